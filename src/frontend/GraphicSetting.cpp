/*
 * Applies, stores and shows one of three quality levels. The kLevels table drives it, and a
 * graphicID is an index into that table. Enabling the component runs loadGraphic, which restores a
 * stored level quietly or, with nothing stored, goes through updateGraphics as if the player had
 * chosen. Both paths finish in show_chosen, which redraws the three level buttons.
 */
#include "frontend/GraphicSetting.h"

#include <string>
#include <string_view>

#include "frontend/MenuKeys.h"
#include "frontend/NamedRefs.h"
#include "frontend/SoundManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Rendering.h"

namespace {

struct Level {
    std::string_view stored;  // the "QualityLevel" value
    int engine_level;         // index in the engine's quality list
    // A pointer to member lets one constant table serve whichever component is running;
    // show_chosen resolves it with this->*.
    GraphicSetting::LevelLook GraphicSetting::*look;
    const char* field;
};
// Index = updateGraphics argument.
constexpr Level kLevels[] = {
    {"Low", 1, &GraphicSetting::lowGraphic, "lowGraphic"},
    {"Medium", 3, &GraphicSetting::mediumGraphic, "mediumGraphic"},
    {"High", 4, &GraphicSetting::highGraphic, "highGraphic"},
};
}  // namespace

void GraphicSetting::loadGraphic() {
    // A first run chooses High; on a software rasterizer the renderer makes each level cheaper.
    if (!engine::Prefs::has_key(menu_keys::kQualityLevel)) return updateGraphics(2);
    const std::string stored = engine::Prefs::get_string(menu_keys::kQualityLevel, "");
    // The match is exact, so "high" finds no row; the engine level and the button looks then stay
    // as they were.
    for (int g = 0; g < 3; ++g) {
        if (kLevels[g].stored != stored) continue;
        engine::QualitySettings::set_level(kLevels[g].engine_level);
        show_chosen(g);
        return;
    }
    engine::log_error("GraphicSetting: stored \"QualityLevel\" \"" + stored +
                      "\" is not Low, Medium or High; the quality level stays " +
                      std::to_string(engine::QualitySettings::level()));
}

void GraphicSetting::updateGraphics(int graphicID) {
    if (graphicID < 0 || graphicID > 2) {
        engine::log_error("GraphicSetting.updateGraphics: " + std::to_string(graphicID) +
                          " is not 0, 1 or 2 (\"" + object().path() + "\"); nothing changes");
        return;
    }
    const Level& level = kLevels[graphicID];
    engine::QualitySettings::set_level(level.engine_level);
    engine::Prefs::set_string(menu_keys::kQualityLevel, level.stored);
    SoundManager::playClick();
    show_chosen(graphicID);
}

void GraphicSetting::show_chosen(int graphicID) {
    // Visits all three levels so the previous choice is switched off as well. With graphicID 1,
    // element 0 is on for medium alone, and element 1 is on for low and high.
    for (int g = 0; g < 3; ++g) {
        const LevelLook& look = this->*kLevels[g].look;
        const std::string field = kLevels[g].field;
        set_active_named(look[0], g == graphicID, *this, field + "[0]");
        set_active_named(look[1], g != graphicID, *this, field + "[1]");
    }
}

void GraphicSetting::acticveLowGraphics() {
    show_chosen(0);
}
void GraphicSetting::acticveMediumGraphics() {
    show_chosen(1);
}
void GraphicSetting::acticveHighGraphics() {
    show_chosen(2);
}
