/*
 * Shows one model per kind of tyre, spoiler and decal on a vehicle and keeps the choice in Prefs
 * under the vehicle's playerID. The check functions show what is stored, the update functions show
 * the active index without storing it, and the buy functions show, store and mark it as bought.
 * All of them go through a Kind and the range test in show. Coins are not handled here; the
 * customization panel charges before it calls a buy function.
 */
#include "vehicles/PlayerCustomization.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "vehicles/CustomizationKeys.h"

namespace keys = vehicle_keys;
using engine::Ref;
using engine::SceneObject;

// Returned by value rather than kept static, because count depends on the models of this
// particular vehicle.
struct PlayerCustomization::Kind {
    const char* name;  // "tyre", "spoiler", "decal"
    std::string (*choice_key)(int P);
    std::string (*bought_key)(int P, int i);
    int count;
    // Hides every model of the kind, then shows item `i` (-1: none).
    void (*apply)(const PlayerCustomization& self, int i);
};

namespace {

// Hides all first, so -1 leaves the vehicle without the part. The item is not checked against the
// list here; show does that beforehand.
void show_one(const std::vector<Ref<SceneObject>>& models, int item) {
    for (const auto& m : models) engine::set_active(m, false);
    if (item >= 0) engine::set_active(models[static_cast<std::size_t>(item)], true);
}

void apply_tyres(const PlayerCustomization& self, int item) {
    for (const TyresModel& wheel : self.tyres)
        for (const auto& m : wheel.Models) engine::set_active(m, false);
    if (item < 0) return;
    // Indexing each wheel with the same item is valid because tyre_count limits items to the
    // shortest wheel list.
    for (const TyresModel& wheel : self.tyres)
        engine::set_active(wheel.Models[static_cast<std::size_t>(item)], true);
}
void apply_spoiler(const PlayerCustomization& self, int item) {
    show_one(self.spoilers, item);
}
void apply_decal(const PlayerCustomization& self, int item) {
    show_one(self.decals, item);
}

}  // namespace

PlayerCustomization::Kind PlayerCustomization::tyre_kind() const {
    return {"tyre", keys::player_tyres, keys::tyre_purchased, tyre_count(), apply_tyres};
}
PlayerCustomization::Kind PlayerCustomization::spoiler_kind() const {
    return {"spoiler", keys::player_spoilers, keys::spoiler_purchased, spoiler_count(), apply_spoiler};
}
PlayerCustomization::Kind PlayerCustomization::decal_kind() const {
    return {"decal", keys::player_decals, keys::decals_purchased, decal_count(), apply_decal};
}

// Wheels with 5, 4 and 5 models give 4, so items 0 to 3 are offered; item 4 would be missing on
// one wheel. Without wheels the count is 0 and show refuses every item.
int PlayerCustomization::tyre_count() const {
    if (tyres.empty()) return 0;
    std::size_t fewest = tyres.front().Models.size();
    for (const TyresModel& wheel : tyres) fewest = std::min(fewest, wheel.Models.size());
    return static_cast<int>(fewest);
}

bool PlayerCustomization::show(const Kind& kind, int item, std::string_view source) {
    // Tested before apply, which starts by hiding everything; a bad index would otherwise strip
    // the part from the vehicle.
    if (item < 0 || item >= kind.count) {
        engine::log_error("PlayerCustomization: " + std::string(source) + " is " + std::to_string(item) +
                          ", which names none of the " + std::to_string(kind.count) + " " + kind.name +
                          " models of \"" + object().path() + "\"; the shown " + kind.name + " stays");
        return false;
    }
    kind.apply(*this, item);
    return true;
}

void PlayerCustomization::show_stored(const Kind& kind, bool optional) {
    const std::string key = kind.choice_key(playerID);
    if (optional && !engine::Prefs::has_key(key)) {
        // Calls apply directly, since show rejects -1 as out of range.
        kind.apply(*this, -1);
        return;
    }
    show(kind, engine::Prefs::get_int(key, 0), "\"" + key + "\"");
}

// Shows first and writes only on success, so Prefs never receives an index that names no model
// here. The item also becomes the stored choice, so the next check shows it.
void PlayerCustomization::buy(const Kind& kind, int item) {
    if (!show(kind, item, std::string("the active ") + kind.name + " item")) return;
    engine::Prefs::set_int(kind.choice_key(playerID), item);
    engine::Prefs::set_int(kind.bought_key(playerID, item), keys::kBought);
}

void PlayerCustomization::checkTyres() {
    show_stored(tyre_kind(), false);
}
void PlayerCustomization::checkSpoilers() {
    show_stored(spoiler_kind(), true);
}
void PlayerCustomization::checkDecals() {
    show_stored(decal_kind(), true);
}

void PlayerCustomization::updateTyres() {
    show(tyre_kind(), activeTyresID, "the active tyre item");
}
void PlayerCustomization::updateSpoilers() {
    show(spoiler_kind(), activeSpoilerID, "the active spoiler item");
}
void PlayerCustomization::updateDecals() {
    show(decal_kind(), activeDecalsID, "the active decal item");
}

void PlayerCustomization::buyTyres() {
    buy(tyre_kind(), activeTyresID);
}
void PlayerCustomization::buySpoilers() {
    buy(spoiler_kind(), activeSpoilerID);
}
void PlayerCustomization::buyDecals() {
    buy(decal_kind(), activeDecalsID);
}

void PlayerCustomization::on_enable() {
    // Set on every enable, so the vehicle shown last is the one the customization panel works on.
    // playerID must be right by now, as the checks below build their keys from it.
    instance = this;
    checkTyres();
    checkSpoilers();
    checkDecals();
}
