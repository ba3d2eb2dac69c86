/*
 * Pairs text names with member pointers, one chain of calls for each of four component classes, so
 * that a field or method can be found by its name alone. `register_vehicles_types` is the way in:
 * it runs the two file-local functions for the larger classes, then chains the two smaller ones
 * itself. The compiler checks the pointers but not the strings, so a misspelt name still builds.
 * Nothing is kept here between calls; the registry passed in receives it all.
 */
#include "vehicles/register_vehicles.h"

#include "platform/engine/Registry.h"
#include "vehicles/Customization.h"
#include "vehicles/PlayerCustomization.h"
#include "vehicles/PlayerSelection.h"
#include "vehicles/PurchaseConfirm.h"

namespace {

// Members left out stay on the C++ side: `instance` and `async` are filled while the program runs,
// and `shown` hands a raw pointer to C++ callers. `current` is listed although browsing changes
// it, so a starting vehicle can be given from outside: 2 puts the third entry of `Players` on
// show.
void register_selection(engine::Registry& reg) {
    // Strings repeat the members letter for letter, odd spellings such as `cutmizationActive` and
    // `currentHeleped` included; respelling one also means changing whatever refers to it by name.
    // One pair differs: "LevelStart" leads to `startLevelStart`, because `LevelStart` returns an
    // `engine::Sequence` that must be handed to `start_sequence`. The wrapper does that and
    // returns nothing, like the other methods in this chain.
    reg.component<PlayerSelection>("PlayerSelection")
        .field("NextScene", &PlayerSelection::NextScene)
        .field("Selection_UI", &PlayerSelection::Selection_UI)
        .field("Players", &PlayerSelection::Players)
        .field("LoadingScreen1", &PlayerSelection::LoadingScreen1)
        .field("current", &PlayerSelection::current)
        .field("currentShip", &PlayerSelection::currentShip)
        .field("currentHeleped", &PlayerSelection::currentHeleped)
        .field("mainCamera", &PlayerSelection::mainCamera)
        .field("cameraDefaultPosition", &PlayerSelection::cameraDefaultPosition)
        .field("defaultPosition", &PlayerSelection::defaultPosition)
        .field("ifCustomization", &PlayerSelection::ifCustomization)
        .field("onCustomization", &PlayerSelection::onCustomization)
        .field("backtoPlayerSelection", &PlayerSelection::backtoPlayerSelection)
        .field("onPurchased", &PlayerSelection::onPurchased)
        .field("dustParticle", &PlayerSelection::dustParticle)
        .field("insufficientPanel", &PlayerSelection::insufficientPanel)
        .field("MainEnv", &PlayerSelection::MainEnv)
        .field("WatchVideoUnlockBtn", &PlayerSelection::WatchVideoUnlockBtn)
        .method("GetPlayerInfo", &PlayerSelection::GetPlayerInfo)
        .method("checkPlayerPurchasing", &PlayerSelection::checkPlayerPurchasing)
        .method("Next", &PlayerSelection::Next)
        .method("Previous", &PlayerSelection::Previous)
        .method("buyPlayer", &PlayerSelection::buyPlayer)
        .method("UnlockPlayerWatchVideo", &PlayerSelection::UnlockPlayerWatchVideo)
        .method("buyWithWatchVideo", &PlayerSelection::buyWithWatchVideo)
        .method("PlayLevel", &PlayerSelection::PlayLevel)
        .method("PlayLevelShip", &PlayerSelection::PlayLevelShip)
        .method("PlayLevelHeleped", &PlayerSelection::PlayLevelHeleped)
        .method("BackBtn", &PlayerSelection::BackBtn)
        .method("BackToMenu", &PlayerSelection::BackToMenu)
        .method("cutmizationActive", &PlayerSelection::cutmizationActive)
        .method("playBtnSound", &PlayerSelection::playBtnSound)
        .method("LevelStart", &PlayerSelection::startLevelStart);
}

// Colours, tyres, spoilers and decals each bring a `UI_` field, a buy button, a camera field, a
// position field, and methods to update, buy and test for a purchase. The sets are not quite even:
// only colours and tyres have a bar, and `engines` is a lone method. A further category of the
// same shape needs an entry in each of these groups.
void register_customization(engine::Registry& reg) {
    // Copy names from the class rather than deriving them by pattern: `UI_SpoilersObj` sits beside
    // `buySpoilerBtn`, `Spoilers` and `Decals` are capitalised while `tyres` is not, and
    // `insufficentCash` is spelled unlike `insufficientPanel` of the selection screen.
    reg.component<Customization>("Customization")
        .field("defaultColor", &Customization::defaultColor)
        .field("allColors", &Customization::allColors)
        .field("UI_ColorsObj", &Customization::UI_ColorsObj)
        .field("UI_TyresObj", &Customization::UI_TyresObj)
        .field("UI_SpoilersObj", &Customization::UI_SpoilersObj)
        .field("UI_DecalsObj", &Customization::UI_DecalsObj)
        .field("Players", &Customization::Players)
        .field("insufficentCash", &Customization::insufficentCash)
        .field("successfullyPurchased", &Customization::successfullyPurchased)
        .field("buyColorsBtn", &Customization::buyColorsBtn)
        .field("buyTyresBtn", &Customization::buyTyresBtn)
        .field("buySpoilerBtn", &Customization::buySpoilerBtn)
        .field("buyDecalsBtn", &Customization::buyDecalsBtn)
        .field("colorBar", &Customization::colorBar)
        .field("tyreBar", &Customization::tyreBar)
        .field("cameraColorPosition", &Customization::cameraColorPosition)
        .field("cameraTyrePosition", &Customization::cameraTyrePosition)
        .field("cameraSpoilerPosition", &Customization::cameraSpoilerPosition)
        .field("cameraDecalsPosition", &Customization::cameraDecalsPosition)
        .field("colorPosition", &Customization::colorPosition)
        .field("tyrePosition", &Customization::tyrePosition)
        .field("spoilerPosition", &Customization::spoilerPosition)
        .field("decalsPosition", &Customization::decalsPosition)
        .field("activeColorID", &Customization::activeColorID)
        .method("colors", &Customization::colors)
        .method("tyres", &Customization::tyres)
        .method("Spoilers", &Customization::Spoilers)
        .method("Decals", &Customization::Decals)
        .method("engines", &Customization::engines)
        .method("updateColor", &Customization::updateColor)
        .method("updateTyres", &Customization::updateTyres)
        .method("updateSpoiler", &Customization::updateSpoiler)
        .method("updateDecals", &Customization::updateDecals)
        .method("buyColor", &Customization::buyColor)
        .method("buyTyres", &Customization::buyTyres)
        .method("buySpoiler", &Customization::buySpoiler)
        .method("buyDecals", &Customization::buyDecals)
        .method("isColorPurchased", &Customization::isColorPurchased)
        .method("isTyrePurchased", &Customization::isTyrePurchased)
        .method("isSpoilerPurchased", &Customization::isSpoilerPurchased)
        .method("isDecalPurchased", &Customization::isDecalPurchased)
        .method("onStart", &Customization::onStart)
        .method("backBtn", &Customization::backBtn)
        .method("showStoredColor", &Customization::showStoredColor)
        .method("playBtnSound", &Customization::playBtnSound)
        .method("updateCameraPosition", &Customization::updateCameraPosition);
}

}  // namespace

// A further component of this module needs its include above and a chain here, or in a helper
// called from here; without that its name never reaches `reg`.
void register_vehicles_types(engine::Registry& reg) {
    register_selection(reg);
    register_customization(reg);
    // `onBuy` is a field, so the purchase is supplied from outside and the dialogue knows nothing
    // of what it sells. `question` is left out because `ask` calls it directly. With no
    // `priceText` and the class defaults untouched, the text would be "Buy for 0 coins?", so set
    // one of `priceText` or `price`.
    reg.component<PurchaseConfirm>("PurchaseConfirm")
        .field("line", &PurchaseConfirm::line)
        .field("priceText", &PurchaseConfirm::priceText)
        .field("price", &PurchaseConfirm::price)
        .field("currency", &PurchaseConfirm::currency)
        .field("onBuy", &PurchaseConfirm::onBuy)
        .method("ask", &PurchaseConfirm::ask)
        .method("yes", &PurchaseConfirm::yes)
        .method("no", &PurchaseConfirm::no);
    // Some names also occur in `Customization` with another meaning or form: `tyres` is a field
    // here and a method there, and `updateSpoilers` is plural here and singular there. Check which
    // component a name is meant for before changing it.
    reg.component<PlayerCustomization>("PlayerCustomization")
        .field("playerID", &PlayerCustomization::playerID)
        .field("defaultColor", &PlayerCustomization::defaultColor)
        .field("tyres", &PlayerCustomization::tyres)
        .field("spoilers", &PlayerCustomization::spoilers)
        .field("decals", &PlayerCustomization::decals)
        .field("activeTyresID", &PlayerCustomization::activeTyresID)
        .field("activeSpoilerID", &PlayerCustomization::activeSpoilerID)
        .field("activeDecalsID", &PlayerCustomization::activeDecalsID)
        .method("checkTyres", &PlayerCustomization::checkTyres)
        .method("checkSpoilers", &PlayerCustomization::checkSpoilers)
        .method("checkDecals", &PlayerCustomization::checkDecals)
        .method("updateTyres", &PlayerCustomization::updateTyres)
        .method("updateSpoilers", &PlayerCustomization::updateSpoilers)
        .method("updateDecals", &PlayerCustomization::updateDecals)
        .method("buyTyres", &PlayerCustomization::buyTyres)
        .method("buySpoilers", &PlayerCustomization::buySpoilers)
        .method("buyDecals", &PlayerCustomization::buyDecals);
}
