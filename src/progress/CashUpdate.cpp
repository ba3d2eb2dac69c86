#include "progress/CashUpdate.h"

#include <string>

#include "progress/SaveData.h"

void CashUpdate::updateCash() {
    if (cash) {
        if (auto* label = required(&CashUpdate::CashText))
            label->set_text(std::to_string(SaveData::Instance().Coins()));
    } else if (gems) {
        if (auto* label = required(&CashUpdate::GemsText))
            label->set_text(std::to_string(SaveData::Instance().Gems()));
    }
}

void CashUpdate::on_enable() {
    // Overwritten unconditionally: a copy of a subscribed display must not own its original's token.
    subscription_ = 0;
    if (!follows_gems()) return;
    subscription_ = SaveData::allGemsUpdate.subscribe([self = engine::Ref<CashUpdate>(this)] {
        if (CashUpdate* display = self.get()) display->updateCash();
    });
}

void CashUpdate::on_disable() {
    // Removes what on_enable added, even if the flags changed meanwhile, so a disabled or
    // destroyed display is never called.
    SaveData::allGemsUpdate.unsubscribe(subscription_);
    subscription_ = 0;
}

void CashUpdate::on_start() {
    updateCash();
}
