#pragma once
// A milestone that opens something once the player's progress has reached it: before its first
// frame, when the counter stored under `counterKey` holds at least `reach`, `onReached` runs
// (e.g. a mode's unlock once enough career levels are open). Nothing happens below the mark.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

class ProgressUnlock : public engine::Component {
public:
    std::string counterKey = "Level";
    int reach = 2;
    engine::Event onReached;

    void on_start() override;
    // Whether the stored counter has reached the mark.
    bool reached() const;
};
