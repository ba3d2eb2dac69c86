#pragma once
// The loading screen that waits for the player: it loads SceneName in the background with the
// switch held back, shows the progress, shows the continue button once the scene is ready, and
// switches only when ContinueLoadScene is called.

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

class LoadScene : public engine::Component {
public:
    // The scene to load; set by the screen that opens this one before it starts.
    static inline std::string SceneName;

    engine::Ref<engine::Image> loadingslider;         // the bar; optional
    engine::Ref<engine::SceneObject> ContinueButton;  // shown when the scene is ready
    engine::Ref<engine::SceneObject> Loadingtext;     // shown while loading
    std::shared_ptr<engine::AsyncLoad> asyncLoad;     // the running load

    // The continue button: lets the loaded scene replace this one.
    void ContinueLoadScene();

    void on_start() override;

private:
    engine::Sequence LoadYourAsyncScene();
};
