#pragma once
// A purchase dialogue that asks before money is spent. `ask` writes "Buy for PRICE CURRENCY?"
// into `line` and shows the dialogue this component sits on; the price is read from `priceText`
// (the screen's own price label) when one is set, else it is `price`. `yes` closes the dialogue
// and runs `onBuy` (the purchase itself); `no` only closes it.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/UI.h"

class PurchaseConfirm : public engine::Component {
public:
    engine::Ref<engine::TextLabel> line;
    engine::Ref<engine::TextLabel> priceText;
    int price = 0;
    std::string currency = "coins";
    engine::Event onBuy;

    void ask();
    void yes();
    void no();
    // The question as `ask` writes it.
    std::string question() const;
};
