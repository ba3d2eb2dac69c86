#pragma once
// The phone conversation at the start of a career or story level: lines 0, 1 and 2 of
// `allConversation` appear at 0, 4 and 8 s; at 12 s the level's call objects go and the level
// script hands the player back the walk to the truck.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

class conversationManager : public engine::Component {
public:
    engine::Ref<engine::TextLabel> conversation;
    std::vector<std::string> allConversation;  // entries 0 to 2 are shown

    void on_start() override;

private:
    engine::Sequence delay();
    void show_line(std::size_t index);
};
