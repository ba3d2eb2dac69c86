#include "frontend/LoadScene.h"

#include <algorithm>

namespace {
// A load held back from switching stops at this progress once the scene is ready.
constexpr float kReadyProgress = 0.9f;
}  // namespace

void LoadScene::on_start() {
    start_sequence(LoadYourAsyncScene());
}

engine::Sequence LoadScene::LoadYourAsyncScene() {
    engine::Engine* e = engine::Engine::current();
    if (!e) co_return;
    asyncLoad = e->load_scene_async(SceneName);
    asyncLoad->allow_activation(false);
    // A failed load has been reported by the engine; the screen stays as it is.
    while (!asyncLoad->done() && !asyncLoad->failed()) {
        const float progress = asyncLoad->progress();
        if (engine::Image* bar = loadingslider.get())
            bar->set_fill_amount(std::clamp(progress / kReadyProgress, 0.0f, 1.0f));
        if (progress >= kReadyProgress) {
            engine::set_active(required_once(&LoadScene::Loadingtext), false);
            engine::set_active(required_once(&LoadScene::ContinueButton), true);
        }
        co_await engine::next_frame();
    }
}

void LoadScene::ContinueLoadScene() {
    if (asyncLoad) asyncLoad->allow_activation(true);
}
