/*
 * Runs the free missions and drains the fuel gauge. Touching a tagged trigger makes
 * MissionsFreeMod note the mission number, hold the vehicle with high drag and open the panel.
 * freemode::MissionMode later reads that number through MissionsFreeMod::instance and sets the
 * mission up. The instance references are filled in on_start, so such calls work only after that.
 * freeMode, which differs from freemode by one capital, handles just the gauge.
 */
#include "gameplay/FreeMode.h"

#include <array>
#include <string>
#include <string_view>

#include "gameplay/KitLink.h"
#include "gameplay/truckObjects.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

constexpr float kStoppedDrag = 20;
constexpr float kRollingDrag = 0.05f;
constexpr int kFreeAnimalCargo = 10;
// A full gauge (1) is empty after 100 s.
constexpr float kFuelPerSecond = 0.01f;

struct FreeMission {
    std::string_view tag;
    int number;
    std::string_view text;
};

// The first row whose tag matches wins. "Mission_3" and "DropTiger" share number 3, so both lead
// to the same MissionObject entry.
constexpr std::array<FreeMission, 5> kFreeMissions{{
    {"Mission_0", 0, "Drive A Ship And Go To The Destination"},
    {"Mission_1", 1, "Drop The Animal into the Destination Point"},
    {"Mission_2", 2, "Mission_2"},
    {"Mission_3", 3, "Mission_3"},
    {"DropTiger", 3, "Mission_3"},
}};

}  // namespace

void freemode::on_start() {
    instance = this;
    Player = kit::driving_vehicle();
}

void freemode::MissionMode() {
    // The drag is lowered before the lookup below, so the vehicle can roll again even when no
    // mission starts.
    kit::set_drag(Player.get(), kRollingDrag);
    MissionsFreeMod* missions = MissionsFreeMod::instance.get();
    if (!missions) {
        engine::log_error("freemode.MissionMode: no MissionsFreeMod is live; no mission starts");
        return;
    }
    const int n = missions->Mission_No;
    // An index outside the list and an empty slot are reported alike.
    if (n >= 0 && n < static_cast<int>(MissionObject.size()) && MissionObject[n])
        MissionObject[n]->set_active(true);
    else
        engine::log_error("freemode.MissionObject has no entry " + std::to_string(n) + " (\"" +
                          object().path() + "\")");
    if (n == 0) {
        engine::set_active(MainPlayer, false);
        if (engine::SceneObject* ship = required(&freemode::Ship)) {
            ship->set_active(true);
            Player = ship;
            if (engine::SceneObject* at = required(&freemode::Positionship)) {
                kit::place(ship, at->position(), at->rotation());
            }
        }
    } else if (n == 1) {
        truckObjects* truck = truckObjects::instance.get();
        // Index 10 needs a list of at least 11 models.
        if (truck && kFreeAnimalCargo < static_cast<int>(truck->allObjects.size()))
            engine::set_active(truck->allObjects[kFreeAnimalCargo], true);
        else
            engine::log_error("freemode.MissionMode: the truck has no cargo model 10 for the animal mission");
    }
    set_active_required(&freemode::MissionObjMain, false);
}

void MissionsFreeMod::on_start() {
    instance = this;
}

void MissionsFreeMod::on_trigger_enter(engine::SceneObject& other) {
    for (const FreeMission& m : kFreeMissions) {
        if (!other.compare_tag(m.tag)) continue;
        Mission_No = m.number;
        kit::set_drag(&object(), kStoppedDrag);
        set_active_required(&MissionsFreeMod::Obj_Panel, true);
        if (engine::TextLabel* text = required(&MissionsFreeMod::PanelTxt))
            text->set_text(std::string(m.text));
        // The touched trigger is switched off, so it does not open the panel again while it stays
        // inactive.
        other.set_active(false);
        return;
    }
}

void MissionsFreeMod::MissionMode() {
    kit::set_drag(&object(), kRollingDrag);
}

void freeMode::on_start() {
    instance = this;
}

void freeMode::on_update() {
    if (!fuel) return;
    if (engine::Image* bar = required_once(&freeMode::fuelBar))
        bar->set_fill_amount(bar->fill_amount() - kFuelPerSecond * static_cast<float>(engine::delta_time()));
}
