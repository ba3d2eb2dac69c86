/*
 * Tells the engine's registry which gameplay components exist and which of their fields and
 * methods can be reached by name. Each chain starts with a component type and its string, then
 * pairs further strings with pointers to members. register_gameplay_types is the way in: it hands
 * one registry to five helpers, grouped by subject, and the code keeps no state of its own. The
 * strings are independent of the C++ identifiers, so renaming a member leaves its registered name
 * as it was, and changing a string breaks whatever still looks up the old one.
 */
#include "gameplay/register_gameplay.h"

#include "gameplay/FreeMode.h"
#include "gameplay/GameController.h"
#include "gameplay/Level1.h"
#include "gameplay/LevelEventLog.h"
#include "gameplay/LevelTask2.h"
#include "gameplay/LevelTriggers.h"
#include "gameplay/ModeContent.h"
#include "gameplay/Unstuck.h"
#include "gameplay/levelManager.h"
#include "gameplay/levelTask.h"
#include "gameplay/levelTimeLimit.h"
#include "gameplay/targetCamera.h"
#include "gameplay/truckObjects.h"
#include "platform/engine/Registry.h"

namespace {

// Some of these fields are also written or indexed by other components. levelTimeLimit overwrites
// LevelTime when it is enabled, so a value set here lasts only until then, and levelTask uses the
// saved player number as an index into `players`, so the order of that list matters.
void register_controller(engine::Registry& reg) {
    using G = GameController;
    // levelFail is overloaded, so its plain address would be ambiguous; the cast picks the
    // overload without arguments. Keep the cast if further overloads are added. The name is also
    // that of a component registered in register_triggers, but here it is a method of
    // GameController.
    reg.component<G>("GameController")
        .field("PreviousScene", &G::PreviousScene)
        .field("MainMenu", &G::MainMenu)
        .field("players", &G::players)
        .field("Shipplayer", &G::Shipplayer)
        .field("playableLevels", &G::playableLevels)
        .field("levels", &G::levels)
        .field("levelsShip", &G::levelsShip)
        .field("levelsHeleped", &G::levelsHeleped)
        .field("Game_Elements", &G::Game_Elements)
        .field("LevelCompleteEvent", &G::LevelCompleteEvent)
        .field("LevelFailedEvent", &G::LevelFailedEvent)
        .field("LevelStartEvent", &G::LevelStartEvent)
        .field("minutes", &G::minutes)
        .field("seconds", &G::seconds)
        .field("time", &G::time)
        .field("isTimerEnabled", &G::isTimerEnabled)
        .field("TimerPaused", &G::TimerPaused)
        .field("LevelTime", &G::LevelTime)
        .field("hornSound", &G::hornSound)
        .field("waterSplashParticles", &G::waterSplashParticles)
        .field("allPlayers", &G::allPlayers)
        .field("characterController", &G::characterController)
        .field("carController", &G::carController)
        .field("MiniMap", &G::MiniMap)
        .field("CutScenes", &G::CutScenes)
        .field("enterTruckBtn", &G::enterTruckBtn)
        .field("fading", &G::fading)
        .field("fadeInOut", &G::fadeInOut)
        .field("PopUpWhenMeetDorran", &G::PopUpWhenMeetDorran)
        .field("PopUpWhenMeetDorranText", &G::PopUpWhenMeetDorranText)
        .field("OkBtn", &G::OkBtn)
        .field("characterPoint1", &G::characterPoint1)
        .field("characterPoint2", &G::characterPoint2)
        .field("LoadingFake", &G::LoadingFake)
        .field("Coin_Check", &G::Coin_Check)
        .field("characterPlayer", &G::characterPlayer)
        .field("freeMode", &G::freeMode)
        .field("truckSound", &G::truckSound)
        .field("env", &G::env)
        .field("LevelCareerMode", &G::LevelCareerMode)
        .field("LevelShipMode", &G::LevelShipMode)
        .field("LevelHelepedMode", &G::LevelHelepedMode)
        .field("VehicleCameraRig", &G::VehicleCameraRig)
        .field("Activeplayer", &G::Activeplayer)
        .field("FreeModeMission", &G::FreeModeMission)
        .field("allLevels", &G::allLevels)
        .field("levelID", &G::levelID)
        .field("failReasonText", &G::failReasonText)
        .field("failReasonHazard", &G::failReasonHazard)
        .field("failReasonWater", &G::failReasonWater)
        .field("failReasonTime", &G::failReasonTime)
        .method("checkModeStats", &G::checkModeStats)
        .method("ActiveLevel", &G::ActiveLevel)
        .method("ActiveLevelShip", &G::ActiveLevelShip)
        .method("ActiveLevelHeleped", &G::ActiveLevelHeleped)
        .method("activeLevelTask", &G::activeLevelTask)
        .method("GameTimer", &G::GameTimer)
        .method("hornPlay", &G::hornPlay)
        .method("hornStop", &G::hornStop)
        .method("levelCompleted", &G::levelCompleted)
        .method("levelFail", static_cast<void (G::*)()>(&G::levelFail))
        .method("NextBtn", &G::NextBtn)
        .method("restart", &G::restart)
        .method("mainMenu", &G::mainMenu)
        .method("gamePause", &G::gamePause)
        .method("resume", &G::resume)
        .method("doubleTheReward", &G::doubleTheReward)
        .method("LevelSkipVideo", &G::LevelSkipVideo)
        .method("CP", &G::CP);
    // Methods only: this component offers no field to set by name.
    reg.component<LevelEventLog>("LevelEventLog")
        .method("LevelStarted", &LevelEventLog::LevelStarted)
        .method("LevelFailed", &LevelEventLog::LevelFailed)
        .method("LevelCompleted", &LevelEventLog::LevelCompleted);
}

// The levels' own scripts: the opening call, mode content, time limits and the step-by-step
// missions. They find one another through static `instance` references, which are set at run time
// and are not registered.
void register_level_scripts(engine::Registry& reg) {
    // GetPlayer has to keep this exact name, since on_start schedules it with the string
    // "GetPlayer". ring is private and started directly as a sequence, so it has no entry.
    // addObjects is the one method here that takes an argument, the index of the cargo model.
    reg.component<levelManager>("levelManager")
        .field("characterAnim", &levelManager::characterAnim)
        .field("phoneCallPanel", &levelManager::phoneCallPanel)
        .field("orignalCharacter", &levelManager::orignalCharacter)
        .field("fakeCharacter", &levelManager::fakeCharacter)
        .field("goToTheTruck", &levelManager::goToTheTruck)
        .field("obj", &levelManager::obj)
        .field("player", &levelManager::player)
        .field("truckEnter", &levelManager::truckEnter)
        .method("GetPlayer", &levelManager::GetPlayer)
        .method("acceptCall", &levelManager::acceptCall)
        .method("callDone", &levelManager::callDone)
        .method("startLevel", &levelManager::startLevel)
        .method("addObjects", &levelManager::addObjects)
        .method("deleteObjects", &levelManager::deleteObjects);
    // No methods are listed because the work is done in the on_start override. A `mode` left at
    // its default of 0 also matches a player who has no stored mode yet.
    reg.component<ModeContent>("ModeContent")
        .field("mode", &ModeContent::mode)
        .field("show", &ModeContent::show)
        .field("hide", &ModeContent::hide);
    // The limit is in whole seconds: the default of 299 is 4 minutes 59 seconds. It is applied
    // each time the component is enabled, so enabling it again restarts the countdown.
    reg.component<levelTimeLimit>("levelTimeLimit")
        .field("seconds", &levelTimeLimit::seconds)
        .field("shown", &levelTimeLimit::shown);
    // oneTime is progress as well as a field: it has to start false, or taskCompleted returns at
    // once and the mission cannot leave its first trigger. animalNo is an index into the truck's
    // allObjects and is used after loading, while the meeting point uses model 0 whatever its
    // value.
    reg.component<levelTask>("levelTask")
        .field("mapPoint1", &levelTask::mapPoint1)
        .field("point1_Objects", &levelTask::point1_Objects)
        .field("point2_Objects", &levelTask::point2_Objects)
        .field("taskNumber", &levelTask::taskNumber)
        .field("oneTime", &levelTask::oneTime)
        .field("trigger1", &levelTask::trigger1)
        .field("trigger2", &levelTask::trigger2)
        .field("trigger3", &levelTask::trigger3)
        .field("Dad", &levelTask::Dad)
        .field("Son", &levelTask::Son)
        .field("carController", &levelTask::carController)
        .field("loadAnimalInTruck", &levelTask::loadAnimalInTruck)
        .field("fadingScreen", &levelTask::fadingScreen)
        .field("unloadScene", &levelTask::unloadScene)
        .field("level3", &levelTask::level3)
        .field("animalNo", &levelTask::animalNo)
        .method("startWalking", &levelTask::startWalking)
        .method("taskCompleted", &levelTask::taskCompleted)
        .method("screenFade", &levelTask::screenFade)
        .method("loadAnimal", &levelTask::loadAnimal)
        .method("animalLoaded", &levelTask::animalLoaded)
        .method("levelCompleted2", &levelTask::levelCompleted2)
        .method("levelCompleted", &levelTask::levelCompleted);
    // Much the same names as levelTask, but a separate type with its own members: here the cargo
    // field is AnimalNo with a capital A, and there is no trigger3. Data written for one does not
    // fit the other unchanged.
    reg.component<LevelTask2>("LevelTask2")
        .field("mapPoint1", &LevelTask2::mapPoint1)
        .field("taskNumber", &LevelTask2::taskNumber)
        .field("oneTime", &LevelTask2::oneTime)
        .field("trigger1", &LevelTask2::trigger1)
        .field("trigger2", &LevelTask2::trigger2)
        .field("carController", &LevelTask2::carController)
        .field("loadAnimalInTruck", &LevelTask2::loadAnimalInTruck)
        .field("fadingScreen", &LevelTask2::fadingScreen)
        .field("unloadScene", &LevelTask2::unloadScene)
        .field("AnimalNo", &LevelTask2::AnimalNo)
        .method("taskCompleted", &LevelTask2::taskCompleted)
        .method("screenFade", &LevelTask2::screenFade)
        .method("loadAnimal", &LevelTask2::loadAnimal)
        .method("animalLoaded", &LevelTask2::animalLoaded)
        .method("levelCompleted", &LevelTask2::levelCompleted)
        .method("levelCompleted2", &LevelTask2::levelCompleted2);
    // Fields only, so none of its steps can be called by name through this entry.
    reg.component<Level1>("Level1")
        .field("mapPoint1", &Level1::mapPoint1)
        .field("trigger1", &Level1::trigger1)
        .field("trigger2", &Level1::trigger2)
        .field("fadingScreen", &Level1::fadingScreen)
        .field("Player", &Level1::Player)
        .field("taskNumber", &Level1::taskNumber)
        .field("oneTime", &Level1::oneTime);
    // SetUnloadAnimal is the single method open to calls by name; the rest are fields.
    reg.component<Level7>("Level7")
        .field("Truck1", &Level7::Truck1)
        .field("point2", &Level7::point2)
        .field("point1", &Level7::point1)
        .field("Unload1", &Level7::Unload1)
        .field("Unload2", &Level7::Unload2)
        .method("SetUnloadAnimal", &Level7::SetUnloadAnimal);
}

// Two of the types here differ only in the case of one letter, freemode and freeMode. They are
// distinct C++ classes with different fields, so both the template argument and the string must
// keep their exact spelling.
void register_free_mode(engine::Registry& reg) {
    // The lower-case one: it has the mission and ship fields and can be called through
    // MissionMode.
    reg.component<freemode>("freemode")
        .field("MissionObject", &freemode::MissionObject)
        .field("Player", &freemode::Player)
        .field("Ship", &freemode::Ship)
        .field("MainPlayer", &freemode::MainPlayer)
        .field("MissionObjMain", &freemode::MissionObjMain)
        .field("Positionship", &freemode::Positionship)
        .method("MissionMode", &freemode::MissionMode);
    // Its MissionMode is separate from the one on freemode; the name is looked up within the
    // component's own entry.
    reg.component<MissionsFreeMod>("MissionsFreeMod")
        .field("Obj_Panel", &MissionsFreeMod::Obj_Panel)
        .field("PanelTxt", &MissionsFreeMod::PanelTxt)
        .field("Mission_No", &MissionsFreeMod::Mission_No)
        .method("MissionMode", &MissionsFreeMod::MissionMode);
    // The one with the capital M, holding the fuel fields. GameController also has a field called
    // freeMode, which is a member name and does not clash with this type name.
    reg.component<freeMode>("freeMode")
        .field("petrol", &freeMode::petrol)
        .field("fuel", &freeMode::fuel)
        .field("fuelBar", &freeMode::fuelBar);
}

// Contacts and the stuck-vehicle watch. The contact handlers are virtual overrides with no entry
// here, so most of these types list fields alone.
void register_triggers(engine::Registry& reg) {
    // Nothing to set: the tag it reacts to is not a field, so the component only has to be present
    // on the vehicle.
    reg.component<levelFail>("levelFail");
    // PutBackOnRoad is registered so that the button can call it. The watched vehicle, its anchor
    // position and the time spent still are left out, because on_enable resets them. With the
    // defaults, 4 seconds of driving without getting more than 3 metres from the anchor shows the
    // button.
    reg.component<Unstuck>("Unstuck")
        .field("button", &Unstuck::button)
        .field("stuckSeconds", &Unstuck::stuckSeconds)
        .field("progressMetres", &Unstuck::progressMetres)
        .field("lift", &Unstuck::lift)
        .method("PutBackOnRoad", &Unstuck::PutBackOnRoad);
    // The reward of 50 coins is not among the fields, so it cannot be changed per coin through
    // this entry.
    reg.component<Coin>("Coin").field("Partical", &Coin::Partical).field("MainPartical", &Coin::MainPartical);
    // The event itself is the field, which lets its listeners be set up per checkpoint.
    reg.component<Checkpoint>("Checkpoint").field("CheckpointActivated", &Checkpoint::CheckpointActivated);
    // audioclip and Emoji are lists, while audioclipNum and EmojiNum are plain ints beside them.
    reg.component<NewCheckPoint>("NewCheckPoint")
        .field("Checkpoint1", &NewCheckPoint::Checkpoint1)
        .field("Checkpoint2", &NewCheckPoint::Checkpoint2)
        .field("audioSource", &NewCheckPoint::audioSource)
        .field("audioclip", &NewCheckPoint::audioclip)
        .field("Emoji", &NewCheckPoint::Emoji)
        .field("audioclipNum", &NewCheckPoint::audioclipNum)
        .field("EmojiNum", &NewCheckPoint::EmojiNum);
    // A type of its own and not a variant of NewCheckPoint, so the shared fields are listed again;
    // there is no Emoji list here.
    reg.component<NewCheckPoint1>("NewCheckPoint1")
        .field("Checkpoint1", &NewCheckPoint1::Checkpoint1)
        .field("Checkpoint2", &NewCheckPoint1::Checkpoint2)
        .field("audioSource", &NewCheckPoint1::audioSource)
        .field("audioclip", &NewCheckPoint1::audioclip)
        .field("audioclipNum", &NewCheckPoint1::audioclipNum);
    // `speed` is a rate per second, not a duration: at the default of 0.1 the bar gains 0.5 in
    // five seconds, and doubling it halves the time to fill.
    reg.component<PetrolFillingBar>("PetrolFillingBar")
        .field("rectComponent", &PetrolFillingBar::rectComponent)
        .field("imageComp", &PetrolFillingBar::imageComp)
        .field("speed", &PetrolFillingBar::speed);
}

// The player's truck: its cargo models and after-loading spots, and the camera that follows it.
void register_truck(engine::Registry& reg) {
    // The order of allObjects is part of the contract: levelManager::addObjects selects a model by
    // its position, and levelTask passes 0 and animalNo. Inserting a model in the middle shifts
    // the numbers that levels already use.
    reg.component<truckObjects>("truckObjects")
        .field("allObjects", &truckObjects::allObjects)
        .field("positionAfterLoad", &truckObjects::positionAfterLoad)
        .field("positionAfterLoad2", &truckObjects::positionAfterLoad2)
        .field("allPositions", &truckObjects::allPositions)
        .method("startAfterLoad", &truckObjects::startAfterLoad);
    // Its GetPlayer is registered apart from the one on levelManager; each name belongs to its own
    // component.
    reg.component<targetCamera>("targetCamera")
        .field("player", &targetCamera::player)
        .field("offset", &targetCamera::offset)
        .field("followDriven", &targetCamera::followDriven)
        .method("GetPlayer", &targetCamera::GetPlayer);
}

}  // namespace

// Call this before anything looks these types up by name. The helpers share no type name and read
// nothing from one another, so their order carries no meaning; a new component goes into the
// helper for its subject, and a new helper has to be called here to take effect.
void register_gameplay_types(engine::Registry& reg) {
    register_controller(reg);
    register_level_scripts(reg);
    register_free_mode(reg);
    register_triggers(reg);
    register_truck(reg);
}
