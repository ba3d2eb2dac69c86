/*
 * Previews, sells and restores paint, tyres, spoilers and decals on the vehicle model held in
 * PlayerCustomization::instance, with the preference store keeping what is owned and chosen.
 * Tyres, spoilers and decals share preview() and buy(), steered by a Kind record of member
 * pointers and key functions. Paint goes through updateColor() and buyColor() and colours the
 * materials listed for PlayerSelection::current. A purchase takes the item last previewed, so a
 * preview has to come first. The tab flags select the pose toward which on_update() moves the
 * selection screen's camera.
 */
#include "vehicles/Customization.h"

#include <string>

#include "frontend/NamedRefs.h"
#include "frontend/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "progress/SaveData.h"
#include "vehicles/CustomizationKeys.h"
#include "vehicles/PlayerCustomization.h"
#include "vehicles/PlayerSelection.h"

namespace keys = vehicle_keys;
using engine::Ref;
using engine::SceneObject;

namespace {

// Share of the remaining way covered by one step at time scale 1, so 0.5 halves the distance on
// each update.
constexpr float kCameraRate = 0.5f;
constexpr std::string_view kPurchasedLabel = "Purchased";
// The amount is spelled out here and not built from kItemPrice, so a new price has to be entered
// in both places.
constexpr std::string_view kPriceLabel = "Price:100";

}  // namespace

// What tyres, spoilers and decals share: their buttons, buy button, keys and the vehicle's side.
struct Customization::Kind {
    // Used in log messages only.
    const char* name;
    std::vector<Ref<SceneObject>> Customization::*buttons;
    Ref<SceneObject> Customization::*buy_button;
    const char* buy_field;
    // Key of the chosen item for customization key P; preview() writes it for owned items.
    std::string (*choice_key)(int P);
    std::string (*bought_key)(int P, int i);
    // This pointer and the three after it are null in the paint record of isColorPurchased(), so
    // that record must not reach preview() or buy(), which call through them.
    int (PlayerCustomization::*count)() const;
    // The index on the vehicle that `show` and `buy` act on; preview() sets it before calling
    // `show`.
    int PlayerCustomization::*active;
    void (PlayerCustomization::*show)();
    // Stores the item as chosen and bought. The coins are taken by Customization::buy() before
    // this is called.
    void (PlayerCustomization::*buy)();
};

// The initializer is positional, so its entries must stay in the order of Kind's fields. The
// record is built on the first call and shared by later ones.
const Customization::Kind& Customization::tyre_kind() {
    static const Kind kind{"tyre",
                           &Customization::UI_TyresObj,
                           &Customization::buyTyresBtn,
                           "buyTyresBtn",
                           keys::player_tyres,
                           keys::tyre_purchased,
                           &PlayerCustomization::tyre_count,
                           &PlayerCustomization::activeTyresID,
                           &PlayerCustomization::updateTyres,
                           &PlayerCustomization::buyTyres};
    return kind;
}

const Customization::Kind& Customization::spoiler_kind() {
    static const Kind kind{"spoiler",
                           &Customization::UI_SpoilersObj,
                           &Customization::buySpoilerBtn,
                           "buySpoilerBtn",
                           keys::player_spoilers,
                           keys::spoiler_purchased,
                           &PlayerCustomization::spoiler_count,
                           &PlayerCustomization::activeSpoilerID,
                           &PlayerCustomization::updateSpoilers,
                           &PlayerCustomization::buySpoilers};
    return kind;
}

const Customization::Kind& Customization::decal_kind() {
    static const Kind kind{"decal",
                           &Customization::UI_DecalsObj,
                           &Customization::buyDecalsBtn,
                           "buyDecalsBtn",
                           keys::player_decals,
                           keys::decals_purchased,
                           &PlayerCustomization::decal_count,
                           &PlayerCustomization::activeDecalsID,
                           &PlayerCustomization::updateDecals,
                           &PlayerCustomization::buyDecals};
    return kind;
}

// ---- opening, leaving, tabs ------------------------------------------------------------------

void Customization::on_enable() {
    // Opens on the paint tab and hides all four buy buttons, since nothing has been previewed yet.
    colors();
    if (PlayerCustomization* v = vehicle("opening")) {
        if (engine::Image* swatch = required(&Customization::defaultColor)) swatch->color = v->defaultColor;
        // Entry 0 depends on the vehicle: each opening overwrites it with this model's stock
        // paint, so that painting colour 0 gives the stock look back.
        if (allColors.empty())
            engine::log_error("Customization.allColors is empty (\"" + object().path() + "\")");
        else
            allColors[0] = v->defaultColor;
    }
    set_active_required(&Customization::buyColorsBtn, false);
    set_active_required(&Customization::buyTyresBtn, false);
    // The bought keys contain the vehicle's playerID, so the labels are read again for whichever
    // vehicle is on show now.
    isColorPurchased();
    isTyrePurchased();
    isSpoilerPurchased();
    isDecalPurchased();
    onStart();
}

// Hands the camera back: PlayerSelection::on_update() eases it to the rest pose while
// defaultPosition is set.
void Customization::on_disable() {
    if (PlayerSelection* selection = PlayerSelection::instance.get()) selection->defaultPosition = true;
}

// Drops previews that were not bought by showing the stored choices again, paint before the event
// and the models after it.
void Customization::backBtn() {
    playBtnSound();
    PlayerCustomization* v = vehicle("leaving");
    // Must precede the event: paint() finds the materials through PlayerSelection::current, which
    // would point elsewhere once another vehicle is selected.
    if (v) paint(engine::Prefs::get_int(keys::player_color(v->playerID), 0), "the stored colour");
    if (PlayerSelection* selection = PlayerSelection::instance.get())
        selection->backtoPlayerSelection.invoke();
    // The event may have switched models; the vehicle found above is the one that was previewed.
    if (v) {
        // These calls go to the saved pointer and read the keys of that vehicle, so they do not
        // depend on which model is `instance` by now.
        v->checkTyres();
        v->checkSpoilers();
        v->checkDecals();
    }
}

void Customization::showStoredColor() {
    // With no stored choice the default 0 selects the stock colour in palette entry 0.
    if (PlayerCustomization* v = vehicle("changing tabs"))
        paint(engine::Prefs::get_int(keys::player_color(v->playerID), 0), "the stored colour");
}

// on_update() moves the camera toward every pose whose flag is on, so a tab passes exactly one
// true; two would pull the camera both ways within one frame.
void Customization::tab(bool color, bool tyre, bool spoiler, bool decals) {
    colorPosition = color;
    tyrePosition = tyre;
    spoilerPosition = spoiler;
    decalsPosition = decals;
}

// A buy button belongs to a previewed item, so changing tabs hides them all until preview() or
// updateColor() meets an unowned item again.
void Customization::hide_buy_buttons() {
    set_active_required(&Customization::buyColorsBtn, false);
    set_active_required(&Customization::buyTyresBtn, false);
    set_active_required(&Customization::buySpoilerBtn, false);
    set_active_required(&Customization::buyDecalsBtn, false);
}

void Customization::colors() {
    tab(true, false, false, false);
    hide_buy_buttons();
}
void Customization::tyres() {
    tab(false, true, false, false);
    hide_buy_buttons();
}
void Customization::Spoilers() {
    tab(false, false, true, false);
    hide_buy_buttons();
}
void Customization::Decals() {
    tab(false, false, false, true);
    hide_buy_buttons();
}
void Customization::engines() {
    colorPosition = false;
    tyrePosition = false;
    spoilerPosition = true;
    set_active_required(&Customization::buyTyresBtn, false);
    set_active_required(&Customization::buyColorsBtn, false);
}

// Runs last in on_enable() and shows the bar that fits the paint tab chosen there.
void Customization::onStart() {
    set_active_required(&Customization::colorBar, true);
    set_active_required(&Customization::tyreBar, false);
}

void Customization::playBtnSound() {
    SoundManager::playClick();
}

// ---- camera ----------------------------------------------------------------------------------

void Customization::on_update() {
    // Pairs each tab flag with its camera pose. The table is rebuilt on each call, so it reflects
    // the flags as they are in this frame.
    const struct {
        bool on;
        const Ref<SceneObject>& pose;
    } poses[] = {{colorPosition, cameraColorPosition},
                 {tyrePosition, cameraTyrePosition},
                 {spoilerPosition, cameraSpoilerPosition},
                 {decalsPosition, cameraDecalsPosition}};
    for (const auto& p : poses)
        if (p.on) updateCameraPosition(p.pose.get());
}

void Customization::updateCameraPosition(SceneObject* position) {
    PlayerSelection* selection = PlayerSelection::instance.get();
    SceneObject* camera = selection ? selection->mainCamera.get() : nullptr;
    if (!camera || !position) {
        // This runs every frame, so the problem is logged once per component; nothing resets the
        // flag afterwards. The message names the camera when that is absent, otherwise the pose.
        if (!camera_reported_)
            engine::log_error("Customization: no " +
                              std::string(camera ? "camera pose" : "selection camera") +
                              " to move toward (\"" + object().path() + "\")");
        camera_reported_ = true;
        return;
    }
    approach_pose(*camera, *position, kCameraRate);
}

// ---- items -----------------------------------------------------------------------------------

PlayerCustomization* Customization::vehicle(const char* step) {
    PlayerCustomization* v = PlayerCustomization::instance.get();
    if (!v) engine::log_error(std::string("Customization: no vehicle model on show when ") + step);
    return v;
}

// Also returns false when the selected vehicle has no entry in Players, which is indexed like the
// selection list. It changes materials only and stores nothing; `source` says in the log where the
// index came from.
bool Customization::paint(int colorID, const char* source) {
    if (colorID < 0 || colorID >= static_cast<int>(allColors.size())) {
        engine::log_error("Customization: " + std::string(source) + " " + std::to_string(colorID) +
                          " names none of the " + std::to_string(allColors.size()) +
                          " colours; the paint stays");
        return false;
    }
    PlayerSelection* selection = PlayerSelection::instance.get();
    // Without a selection screen the index becomes -1, which the range test below rejects.
    const int current = selection ? selection->current : -1;
    if (current < 0 || current >= static_cast<int>(Players.size())) {
        engine::log_error("Customization.Players has no materials for vehicle " + std::to_string(current));
        return false;
    }
    const engine::Color& c = allColors[static_cast<std::size_t>(colorID)];
    for (const auto& m : Players[static_cast<std::size_t>(current)].playerMat)
        if (m) m->color = c;
    return true;
}

void Customization::refresh_labels(const Kind& kind, int P) {
    const auto& buttons = this->*kind.buttons;
    // Starts at 1 because item 0 is free and has no purchase state. A button without a text label
    // on its first child is passed over silently.
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        SceneObject* button = buttons[i].get();
        SceneObject* first = button ? button->child(0) : nullptr;
        engine::TextLabel* label = first ? first->get_component<engine::TextLabel>() : nullptr;
        if (!label) continue;
        // For tyres with P 3 and item 2 the key is "tyrePurchased32"; a stored 2 (kBought) gives
        // "Purchased", while a missing key reads 0 and gives the price.
        const bool bought =
            engine::Prefs::get_int(kind.bought_key(P, static_cast<int>(i)), 0) == keys::kBought;
        label->set_text(std::string(bought ? kPurchasedLabel : kPriceLabel));
    }
}

// Reads `instance` directly and returns quietly without a vehicle, where vehicle() would log an
// error. The three functions below do the same.
void Customization::isColorPurchased() {
    const PlayerCustomization* v = PlayerCustomization::instance.get();
    if (!v) return;
    // refresh_labels() reads only the button list and the bought key of the record, so the
    // vehicle-side members can stay null.
    const Kind colour{"colour",
                      &Customization::UI_ColorsObj,
                      &Customization::buyColorsBtn,
                      "buyColorsBtn",
                      keys::player_color,
                      keys::color_purchased,
                      nullptr,
                      nullptr,
                      nullptr,
                      nullptr};
    refresh_labels(colour, v->playerID);
}
void Customization::isTyrePurchased() {
    if (const PlayerCustomization* v = PlayerCustomization::instance.get())
        refresh_labels(tyre_kind(), v->playerID);
}
void Customization::isSpoilerPurchased() {
    if (const PlayerCustomization* v = PlayerCustomization::instance.get())
        refresh_labels(spoiler_kind(), v->playerID);
}
void Customization::isDecalPurchased() {
    if (const PlayerCustomization* v = PlayerCustomization::instance.get())
        refresh_labels(decal_kind(), v->playerID);
}

void Customization::updateColor(int colorID) {
    playBtnSound();
    PlayerCustomization* v = vehicle("previewing a colour");
    if (!v) return;
    // Tested before anything is written, so a bad index leaves the stored choice, the buy button
    // and activeColorID as they were.
    if (colorID < 0 || colorID >= static_cast<int>(allColors.size())) {
        paint(colorID, "colour item");  // reports it
        return;
    }
    const int P = v->playerID;
    // Colour 0 counts as owned without a key. An owned colour becomes the stored choice at once;
    // any other only brings up the buy button, so backBtn() and showStoredColor() can return to
    // the earlier choice.
    if (colorID == 0 || engine::Prefs::get_int(keys::color_purchased(P, colorID), 0) == keys::kBought) {
        set_active_required(&Customization::buyColorsBtn, false);
        engine::Prefs::set_int(keys::player_color(P), colorID);
    } else {
        set_active_required(&Customization::buyColorsBtn, true);
    }
    paint(colorID, "colour item");
    activeColorID = colorID;
}

// Shows an item on the model and either stores it as the choice or offers it for sale. For
// example, unowned item 2 of 4 appears on the vehicle with the buy button, while the choice key
// keeps its old value.
void Customization::preview(const Kind& kind, int item) {
    playBtnSound();
    PlayerCustomization* v = vehicle("previewing an item");
    if (!v) return;
    const int count = (v->*kind.count)();
    // The limit is the number of models on this vehicle, not the number of buttons, so a surplus
    // button is reported and changes nothing.
    if (item < 0 || item >= count) {
        engine::log_error("Customization: " + std::string(kind.name) + " item " + std::to_string(item) +
                          " names none of the " + std::to_string(count) + " " + kind.name + " models of \"" +
                          v->object().path() + "\"; nothing changes");
        return;
    }
    // Has to be set before `show` runs, because that call takes no argument and displays the
    // active index. buy() later reads the same index.
    v->*kind.active = item;
    (v->*kind.show)();
    const int P = v->playerID;
    const bool owned = item == 0 || engine::Prefs::get_int(kind.bought_key(P, item), 0) == keys::kBought;
    set_active_named(this->*kind.buy_button, !owned, *this, kind.buy_field);
    // Storing an unowned item here would let it survive leaving the panel without payment.
    if (owned) engine::Prefs::set_int(kind.choice_key(P), item);
}

void Customization::updateTyres(int tyresID) {
    preview(tyre_kind(), tyresID);
}
void Customization::updateSpoiler(int SpoilerID) {
    preview(spoiler_kind(), SpoilerID);
}
void Customization::updateDecals(int DecalsID) {
    preview(decal_kind(), DecalsID);
}

// Takes the price of one item, or opens the panel for too little cash and returns false. 250 coins
// become 150, exactly 100 become 0, and 99 are refused with the balance unchanged.
bool Customization::pay() {
    SaveData& save = SaveData::Instance();
    if (save.Coins() < kItemPrice) {
        set_active_required(&Customization::insufficentCash, true);
        return false;
    }
    save.Coins(save.Coins() - kItemPrice);
    return true;
}

void Customization::buyColor() {
    PlayerCustomization* v = vehicle("buying a colour");
    if (!v) return;
    // Tested ahead of the paint and the keys, so a purchase that cannot be paid for leaves both
    // untouched.
    if (SaveData::Instance().Coins() < kItemPrice) {
        set_active_required(&Customization::insufficentCash, true);
        return;
    }
    // A colour or vehicle that paint() rejects ends the purchase before any coins are taken.
    if (!paint(activeColorID, "the previewed colour")) return;
    const int P = v->playerID;
    engine::Prefs::set_int(keys::player_color(P), activeColorID);
    // The balance was compared with the same price above, so the result is not read here.
    pay();
    engine::Prefs::set_int(keys::color_purchased(P, activeColorID), keys::kBought);
    set_active_required(&Customization::buyColorsBtn, false);
    set_active_required(&Customization::successfullyPurchased, true);
    // Follows the write of the bought key, which the labels are read from.
    isColorPurchased();
}

void Customization::buy(const Kind& kind) {
    PlayerCustomization* v = vehicle("buying an item");
    if (!v) return;
    const int item = v->*kind.active;
    // The active index is a field that other code can set, so it is checked again, and before
    // pay(), so that an index without a model costs nothing.
    if (item < 0 || item >= (v->*kind.count)()) {
        engine::log_error("Customization: the previewed " + std::string(kind.name) + " item " +
                          std::to_string(item) + " names no model of \"" + v->object().path() +
                          "\"; nothing is bought");
        return;
    }
    // Payment comes before the vehicle's own buy call, which marks the item as bought; a refused
    // payment leaves the keys alone.
    if (!pay()) return;
    (v->*kind.buy)();
    set_active_named(this->*kind.buy_button, false, *this, kind.buy_field);
    set_active_required(&Customization::successfullyPurchased, true);
    // Reads the keys just written, so the button of the bought item changes from its price to
    // "Purchased".
    refresh_labels(kind, v->playerID);
}

// This and the two functions below take no item number: each sells whatever its kind's active
// index on the vehicle names.
void Customization::buyTyres() {
    buy(tyre_kind());
}
void Customization::buySpoiler() {
    buy(spoiler_kind());
}
void Customization::buyDecals() {
    buy(decal_kind());
}
