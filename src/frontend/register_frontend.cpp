/*
 * Tells the engine's registry which front-end components exist and which of their members can be
 * reached by name. register_frontend_types is the way in: it has the menu-side types registered
 * through a helper, then adds the loading screens and the sound manager. For components, fields
 * and methods the string equals the C++ name. Scenes wire by these strings, so a renamed member
 * must keep its string or have the scenes changed with it. An enumeration, two computed values and
 * a static member are also registered, outside of any component instance.
 */
#include "frontend/register_frontend.h"

#include "frontend/ChangeSteeringPng.h"
#include "frontend/EnableScene.h"
#include "frontend/FakeLoadingScreen.h"
#include "frontend/GraphicSetting.h"
#include "frontend/LoadScene.h"
#include "frontend/Loading.h"
#include "frontend/LoadingSplash.h"
#include "frontend/MainMenu.h"
#include "frontend/SoundManager.h"
#include "frontend/fakeLoading.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/vehicle_kit/ControlScheme.h"

namespace {

void register_menu_types(engine::Registry& reg) {
    // control1 to control3 go in as whole arrays, so a scene must list the unchosen look first and
    // the chosen one second. openLink and DialogueOpen take an argument, which whoever calls them
    // by name has to supply.
    reg.component<MainMenu>("MainMenu")
        .field("SettingDialogue", &MainMenu::SettingDialogue)
        .field("ExitDialogue", &MainMenu::ExitDialogue)
        .field("LoadingScreen", &MainMenu::LoadingScreen)
        .field("LoadingScreen1", &MainMenu::LoadingScreen1)
        .field("MainEnv", &MainMenu::MainEnv)
        .field("control1", &MainMenu::control1)
        .field("control2", &MainMenu::control2)
        .field("control3", &MainMenu::control3)
        .field("soundOffBtn", &MainMenu::soundOffBtn)
        .field("soundOnBtn", &MainMenu::soundOnBtn)
        .field("txt", &MainMenu::txt)
        .method("InitializeUI", &MainMenu::InitializeUI)
        .method("soundOn", &MainMenu::soundOn)
        .method("soundOff", &MainMenu::soundOff)
        .method("setLeftRight", &MainMenu::setLeftRight)
        .method("setTilt", &MainMenu::setTilt)
        .method("setSteering", &MainMenu::setSteering)
        .method("RewardVideo", &MainMenu::RewardVideo)
        .method("Getcoin", &MainMenu::Getcoin)
        .method("PlayBtn", &MainMenu::PlayBtn)
        .method("playBtnSound", &MainMenu::playBtnSound)
        .method("openLink", &MainMenu::openLink)
        .method("DialogueOpen", &MainMenu::DialogueOpen)
        .method("Exit", &MainMenu::Exit)
        .method("rateus", &MainMenu::rateus)
        .method("CP", &MainMenu::CP);
    // The spelling acticve is part of the registered method names; changing it on one side only
    // would cut the link to the scenes that call them.
    reg.component<GraphicSetting>("GraphicSetting")
        .field("lowGraphic", &GraphicSetting::lowGraphic)
        .field("mediumGraphic", &GraphicSetting::mediumGraphic)
        .field("highGraphic", &GraphicSetting::highGraphic)
        .method("loadGraphic", &GraphicSetting::loadGraphic)
        .method("updateGraphics", &GraphicSetting::updateGraphics)
        .method("acticveLowGraphics", &GraphicSetting::acticveLowGraphics)
        .method("acticveMediumGraphics", &GraphicSetting::acticveMediumGraphics)
        .method("acticveHighGraphics", &GraphicSetting::acticveHighGraphics);
    reg.component<ChangeSteeringPng>("ChangeSteeringPng")
        .field("CarSteeringSprite", &ChangeSteeringPng::CarSteeringSprite)
        .field("ShipSteeringSprite", &ChangeSteeringPng::ShipSteeringSprite)
        .field("SteeringImage", &ChangeSteeringPng::SteeringImage)
        .field("checkSteeringForShip", &ChangeSteeringPng::checkSteeringForShip);
    reg.component<EnableScene>("EnableScene").field("EnableObjects", &EnableScene::EnableObjects);
    // The vehicle kit's scheme and whether the back key is held, for scripts.
    using vehicle_kit::MobileControlScheme;
    // These numbers start at 0 while the stored "control" setting starts at 1: the steering wheel
    // is 2 here and 3 there.
    reg.enumeration<MobileControlScheme>("MobileControlScheme",
                                         {{"TouchButtons", 0}, {"Tilt", 1}, {"SteeringWheel", 2}});
    reg.global_value<MobileControlScheme>(
        "ControlScheme.current", [] { return vehicle_kit::ControlScheme::current(); },
        [](const MobileControlScheme& s) {
            vehicle_kit::ControlScheme::set(s);
            return std::string();
        });
    // Reading accepts either key, while writing presses or releases Escape alone; one held key is
    // enough to read true.
    reg.global_value<bool>(
        "Input.back_key_held",
        [] { return engine::Input::key(engine::Key::Escape) || engine::Input::key(engine::Key::Back); },
        [](const bool& held) {
            engine::Input::set_key(engine::Key::Escape, held);
            return std::string();
        });
}

}  // namespace

void register_frontend_types(engine::Registry& reg) {
    register_menu_types(reg);
    // sceneName goes through scene_field, unlike the plain fields around it, because it names a
    // scene to load. A scene that stores medium or oneTime as true starts with that step counted
    // as done.
    reg.component<fakeLoading>("fakeLoading")
        .field("filBar", &fakeLoading::filBar)
        .scene_field("sceneName", &fakeLoading::sceneName)
        .field("oneTime", &fakeLoading::oneTime)
        .field("medium", &fakeLoading::medium);
    // A type of its own despite the name close to fakeLoading: it has a Screen field and no scene
    // name.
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
    // A static member, so it is registered under its full name and shared by the whole program.
    reg.global("LoadScene.SceneName", &LoadScene::SceneName);
    // gamePlay has to be settable from a scene because on_create reads it to decide whether the
    // manager outlives scene loads. The names of the two music fields also appear in the error
    // line of switch_music.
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
