#include "frontend/register_frontend.h"

#include "frontend/FakeLoadingScreen.h"
#include "frontend/LoadScene.h"
#include "frontend/Loading.h"
#include "frontend/LoadingSplash.h"
#include "frontend/SoundManager.h"
#include "frontend/fakeLoading.h"
#include "platform/engine/Registry.h"

void register_frontend_types(engine::Registry& reg) {
    reg.component<fakeLoading>("fakeLoading")
        .field("filBar", &fakeLoading::filBar)
        .scene_field("sceneName", &fakeLoading::sceneName)
        .field("oneTime", &fakeLoading::oneTime)
        .field("medium", &fakeLoading::medium);
    reg.component<FakeLoadingScreen>("FakeLoadingScreen")
        .field("filBar", &FakeLoadingScreen::filBar)
        .field("Screen", &FakeLoadingScreen::Screen)
        .field("oneTime", &FakeLoadingScreen::oneTime)
        .field("medium", &FakeLoadingScreen::medium);
    reg.component<Loading>("Loading")
        .field("rectComponent", &Loading::rectComponent)
        .field("imageComp", &Loading::imageComp)
        .field("speed", &Loading::speed)
        .field("nextScene", &Loading::nextScene);
    reg.component<LoadingSplash>("LoadingSplash").field("loadingImage", &LoadingSplash::loadingImage);
    reg.component<LoadScene>("LoadScene")
        .field("loadingslider", &LoadScene::loadingslider)
        .field("ContinueButton", &LoadScene::ContinueButton)
        .field("Loadingtext", &LoadScene::Loadingtext)
        .method("ContinueLoadScene", &LoadScene::ContinueLoadScene);
    reg.global("LoadScene.SceneName", &LoadScene::SceneName);
    reg.component<SoundManager>("SoundManager")
        .field("buttonMainSound", &SoundManager::buttonMainSound)
        .field("soundSource", &SoundManager::soundSource)
        .field("mainMenuSound", &SoundManager::mainMenuSound)
        .field("gamePlaySound", &SoundManager::gamePlaySound)
        .field("gamePlay", &SoundManager::gamePlay)
        .method("playClickSound", &SoundManager::playClickSound)
        .method("playMainMenuSound", &SoundManager::playMainMenuSound)
        .method("playGamePlaySound", &SoundManager::playGamePlaySound);
}
