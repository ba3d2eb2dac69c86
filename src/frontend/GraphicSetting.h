#pragma once
// The graphics quality setting of the settings dialogue: three levels (low, medium, high) on
// the engine's quality levels 1, 3 and 4, stored under "QualityLevel" and applied whenever the
// component is enabled.

#include <array>

#include "platform/engine/Component.h"

class GraphicSetting : public engine::Component {
public:
    // A level button's two looks: element 0 while the level is chosen, element 1 while it is not.
    using LevelLook = std::array<engine::Ref<engine::SceneObject>, 2>;

    LevelLook lowGraphic;
    LevelLook mediumGraphic;
    LevelLook highGraphic;

    // Applies the stored level (no click, nothing stored); without one, chooses high.
    void loadGraphic();
    // 0 low, 1 medium, 2 high: sets the engine level, stores the choice, clicks, shows the look.
    void updateGraphics(int graphicID);
    void acticveLowGraphics();
    void acticveMediumGraphics();
    void acticveHighGraphics();

    void on_enable() override { loadGraphic(); }

private:
    void show_chosen(int graphicID);
};
