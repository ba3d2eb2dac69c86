/*
 * Wording and price are worked out afresh on each `ask`, so the question follows the price label
 * as it reads at that moment.
 */
#include "vehicles/PurchaseConfirm.h"

#include "platform/engine/SceneObject.h"

std::string PurchaseConfirm::question() const {
    const engine::TextLabel* shown = priceText.get();
    const std::string amount = shown ? shown->text : std::to_string(price);
    return "Buy for " + amount + " " + currency + "?";
}

void PurchaseConfirm::ask() {
    if (engine::TextLabel* l = line.get()) l->set_text(question());
    object().set_active(true);
}

void PurchaseConfirm::yes() {
    // Hidden before the event, so a handler that shows the dialogue again is not undone.
    object().set_active(false);
    onBuy.invoke();
}

void PurchaseConfirm::no() {
    object().set_active(false);
}
