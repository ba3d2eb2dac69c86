#pragma once
// Shows the coin or the gem balance on a text label. A gems display follows every write of
// SaveData::Gems while it is enabled; a coins display shows the balance of its first frame (or
// of its last updateCash call).

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "progress/Notification.h"

class CashUpdate : public engine::Component {
public:
    engine::Ref<engine::TextLabel> CashText;  // the coin balance (when `cash`)
    engine::Ref<engine::TextLabel> GemsText;  // the gem balance (when `gems` and not `cash`)
    bool cash = false;                        // a coins display; wins over `gems`
    bool gems = false;                        // a gems display

    // Writes the balance to its label now.
    void updateCash();

    void on_enable() override;
    void on_disable() override;
    void on_start() override;

private:
    bool follows_gems() const { return !cash && gems; }

    Notification::Token subscription_ = 0;
};
