// The mission components that work with level play: the truck's trigger steps, the set pieces,
// the multi-animal controller, the phone conversation, the enter button, the ship and the water.

#include "MissionsFixture.h"
#include "gameplay/FreeMode.h"
#include "gameplay/GameController.h"
#include "gameplay/Level1.h"
#include "gameplay/LevelTask2.h"
#include "gameplay/levelManager.h"
#include "gameplay/levelTask.h"
#include "gameplay/truckObjects.h"
#include "missions/AnimalEnterManager.h"
#include "missions/Mode5Controll.h"
#include "missions/ShipControl.h"
#include "missions/ShipRoute.h"
#include "missions/cars.h"
#include "missions/conversationManager.h"
#include "missions/thirdPersonDetection.h"
#include "missions/truckDetection.h"
#include "missions/truckID.h"
#include "missions/waterSplash.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "platform/vehicle_kit/FollowCamera.h"
#include "progress/SaveData.h"
#include "scene/MapLine.h"
#include "scene/SceneUtilities.h"
#include "selection/Level_Selections.h"

namespace {

using engine::SceneObject;

// Shared base for the tests below. It supplies stand-alone parts, such as a controller and a
// truck, that each test wires to the component it examines.
class MissionStepsTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        SaveData& save = SaveData::Instance();
        // Level numbers, mode and sky live in statics or singletons that outlast a test, so they
        // are reset here. A test that needs another value sets it after this and before its
        // component starts.
        save.CurrentLevel = save.CurrentLevelShip = save.CurrentLevelHeleped = 0;
        Level_Selections::ModeID = 0;
        engine::RenderSettings::set_skybox(nullptr);
    }
    SceneObject* hidden(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = make(name, parent);
        o->set_active(false);
        return o;
    }
    SceneObject* tagged(const std::string& tag) {
        SceneObject* o = make(tag + "Volume");
        o->set_tag(tag);
        return o;
    }
    // A gameplay controller with its panels and the objects the missions show.
    GameController* controller() {
        // The instance is assigned by hand at the end, so a test that calls this again after
        // destroying the first controller has the new one in place at once. The splash template
        // stays hidden, which lets tests tell it from the visible copies.
        SceneObject* o = make("GameController");
        auto* gc = o->add_component<GameController>();
        gc->Game_Elements.levelFailedText = hidden("FailedText");
        gc->Game_Elements.LevelFailed = hidden("FailedPanel");
        gc->Game_Elements.levelCompleteText = hidden("CompleteText");
        gc->Game_Elements.LevelComplete = hidden("CompletePanel");
        gc->fadeInOut = hidden("Fade");
        gc->PopUpWhenMeetDorran = hidden("PopUp");
        gc->PopUpWhenMeetDorranText = make("PopUpText")->add_component<engine::TextLabel>();
        gc->OkBtn = make("OkBtn")->add_component<engine::Button>();
        SceneObject* splash = hidden("SplashTemplate");
        gc->waterSplashParticles = splash;
        gc->enterTruckBtn = hidden("EnterTruck");
        GameController::instance = gc;
        return gc;
    }
    // A drivable truck: body, collider, driving controller.
    SceneObject* truck(const std::string& name = "Truck") {
        SceneObject* t = make(name);
        t->add_component<physics::PhysicsBody>()->mass = 1500;
        t->add_component<physics::BoxCollider>()->size = {2, 1, 4};
        t->add_component<vehicle_kit::DrivingController>();
        return t;
    }
    static float drag(SceneObject* o) { return o->get_component<physics::PhysicsBody>()->drag; }
    // Counts root objects only and leaves out those already marked for destruction. A hidden
    // template counts as well, so one spawned copy of it gives 2.
    std::size_t copies_of(const std::string& name) const {
        std::size_t n = 0;
        for (SceneObject* r : engine_->roots())
            if (r->name() == name && !r->destroying()) ++n;
        return n;
    }
};

// ---- the truck's trigger steps ----

class TruckStepsTest : public MissionStepsTest {
protected:
    // The script object is switched off while levelTask is added and filled in, and switched on
    // last, so the component first becomes active with its references set. The frame that follows
    // lets it start before a test touches a trigger.
    void SetUp() override {
        MissionStepsTest::SetUp();
        gc_ = controller();
        truck_ = truck();
        steps_ = truck_->add_component<truckDetection>();
        SceneObject* script = make("LevelScript");
        script->set_active(false);
        task_ = script->add_component<levelTask>();
        task_->point1_Objects = make("MeetingProps");
        task_->trigger1 = make("Trigger1");
        task_->trigger2 = hidden("Trigger2");
        task_->trigger3 = hidden("Trigger3");
        task_->Dad = make("Dad")->add_component<engine::Animator>();
        task_->carController = make("CarControls");
        task_->fadingScreen = hidden("FadingScreen");
        task_->unloadScene = hidden("UnloadScene");
        task_->level3 = true;
        script->set_active(true);
        run(1);
    }
    GameController* gc_ = nullptr;
    SceneObject* truck_ = nullptr;
    truckDetection* steps_ = nullptr;
    levelTask* task_ = nullptr;
};

// The waits add up to 0.95, 1.05, 2.45 and 2.55 s after the contact. The fade must therefore
// appear at about 1 s and the popup 1.5 s later, together with the change to the next trigger and
// task number.
TEST_F(TruckStepsTest, MeetingPointSlowsTheTruckThenFadesAndShowsThePopupOnce) {
    SceneObject* point = tagged("point");
    steps_->on_trigger_enter(*point);
    EXPECT_FLOAT_EQ(drag(truck_), 10);
    EXPECT_TRUE(task_->Dad.get()->get_bool("walk"));
    run_for(0.95);
    EXPECT_FALSE(gc_->fadeInOut.get()->active_self());
    run_for(0.1);
    EXPECT_TRUE(gc_->fadeInOut.get()->active_self());
    run_for(1.4);
    EXPECT_FALSE(gc_->PopUpWhenMeetDorran.get()->active_self());
    run_for(0.1);
    EXPECT_TRUE(gc_->PopUpWhenMeetDorran.get()->active_self());
    EXPECT_FALSE(task_->point1_Objects.get()->active_self());
    EXPECT_TRUE(task_->trigger2.get()->active_self());  // the farm is the next target
    EXPECT_EQ(task_->taskNumber, 1);
    // A second contact does nothing.
    gc_->fadeInOut.get()->set_active(false);
    steps_->on_trigger_enter(*point);
    run_for(3);
    EXPECT_FALSE(gc_->fadeInOut.get()->active_self());
    EXPECT_EQ(task_->taskNumber, 1);
}

// Covers the two later steps of the truck. The farm shows a popup whose OK button hides it, closes
// the farm trigger and opens the fading screen. The destination fades at once and swaps the
// driving controls for the unloading scene about a second later.
TEST_F(TruckStepsTest, FarmPopupsOkStartsTheLoadingOnceAndDestinationShowsTheUnloading) {
    SceneObject* farm = tagged("farmTrigger");
    task_->trigger2.get()->set_active(true);
    steps_->on_trigger_enter(*farm);
    steps_->on_trigger_enter(*farm);
    EXPECT_TRUE(gc_->PopUpWhenMeetDorran.get()->active_self());
    EXPECT_EQ(gc_->PopUpWhenMeetDorranText.get()->text,
              "Now,load the Animal and transport it to the Dorran house");
    // Two contacts must leave a single listener, since with two of them one press of OK would
    // start the loading twice.
    EXPECT_EQ(gc_->OkBtn.get()->on_click.listener_count(), 1u);
    EXPECT_TRUE(gc_->OkBtn.get()->click());
    EXPECT_FALSE(gc_->PopUpWhenMeetDorran.get()->active_self());
    EXPECT_FALSE(task_->trigger2.get()->active_self());
    EXPECT_TRUE(task_->fadingScreen.get()->active_self());

    SceneObject* destination = tagged("Destination");
    steps_->on_trigger_enter(*destination);
    EXPECT_TRUE(gc_->fadeInOut.get()->active_self());
    run_for(0.95);
    EXPECT_FALSE(task_->unloadScene.get()->active_self());
    run_for(0.1);
    EXPECT_FALSE(task_->carController.get()->active_self());
    EXPECT_TRUE(task_->unloadScene.get()->active_self());
}

// Contacts are repeated in the same frame, one frame later and after the failure panel has
// appeared. None of them may add a splash, switch the failure text back on or start the failure
// again.
TEST_F(TruckStepsTest, WaterFailsTheLevelOnceWithOneSplash) {
    SceneObject* water = tagged("WaterTruck");
    water->set_position({4, -1, 9});
    SceneObject* cam = make("Camera");
    auto* follow = cam->add_component<vehicle_kit::FollowCamera>();
    steps_->on_trigger_enter(*water);
    steps_->on_trigger_enter(*water);
    run(1);
    steps_->on_trigger_enter(*water);
    EXPECT_EQ(copies_of("SplashTemplate"), 2u);  // the template and one splash
    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(gc_->Game_Elements.levelFailedText.get()->active_self());
    run_for(1.1);
    EXPECT_TRUE(gc_->Game_Elements.LevelFailed.get()->active_self());
    steps_->on_trigger_enter(*water);
    // The text gives way to the panel, so finding it hidden here shows that the late contact did
    // not bring it back.
    EXPECT_FALSE(gc_->Game_Elements.levelFailedText.get()->active_self());
    EXPECT_EQ(copies_of("SplashTemplate"), 2u);
}

TEST_F(TruckStepsTest, WithoutLevelScriptTheTruckStillSlowsAndThePopupShows) {
    // Destroys the whole script object and runs a frame so that it is gone before the truck
    // reaches the meeting point. The slowing and the popup must work without it, and 2.6 s is just
    // past the popup's 2.5 s.
    engine().destroy(&task_->object());
    run(1);
    steps_->on_trigger_enter(*tagged("point"));
    run_for(2.6);
    EXPECT_FLOAT_EQ(drag(truck_), 10);
    EXPECT_TRUE(gc_->PopUpWhenMeetDorran.get()->active_self());
}

// ---- the loading and unloading set pieces ----

class SetPieceTest : public MissionStepsTest {
protected:
    AnimalEnterManager* set_piece(bool unload, bool two_animals) {
        // The root stays hidden so that the caller decides when the timeline begins: switching it
        // on is the start. Animal2 is left unset for the single-animal case, which has an earlier
        // end.
        root_ = hidden(unload ? "Unloading" : "Loading");
        auto* piece = root_->add_component<AnimalEnterManager>();
        piece->unload = unload;
        piece->Animal = make("Goat")->add_component<engine::Animator>();
        if (two_animals) piece->Animal2 = make("Sheep")->add_component<engine::Animator>();
        piece->fadingWhenAnimalLoaded = hidden("LoadedFade");
        piece->fadedWhenAnimalUnloaded = hidden("UnloadedFade");
        piece->taskCompleteParticles = hidden("Particles");
        for (int i = 0; i < 4; ++i) piece->allTrucks.push_back(make("Model" + std::to_string(i)));
        return piece;
    }
    static bool walking(const engine::Ref<engine::Animator>& a) { return a.get()->get_bool("walk"); }
    SceneObject* root_ = nullptr;
};

// Each row samples the state just before or just after a change. The first animal walks from about
// 1.3 s to 6.3 s in both directions. The second sets off at about 1.9 s when loading but 1.6 s
// when unloading, and has stopped by 6.95 s, when the closing fade is up.
TEST_F(SetPieceTest, AnimalsWalkInAndOutOnTheTimelineAndTheClosingFadeComesOnce) {
    // {unload, seconds, first walks, second walks, fade shown}
    const struct {
        bool unload;
        double at;
        bool first, second, fade;
    } rows[] = {{false, 1.25, false, false, false}, {false, 1.35, true, false, false},
                {false, 1.85, true, false, false},  {false, 1.95, true, true, false},
                {false, 6.25, true, true, false},   {false, 6.35, false, true, false},
                {false, 6.95, false, false, true},  {true, 1.35, true, false, false},
                {true, 1.55, true, false, false},   {true, 1.65, true, true, false},
                {true, 6.35, false, true, false},   {true, 6.95, false, false, true}};
    for (bool unload : {false, true}) {
        AnimalEnterManager* piece = set_piece(unload, true);
        root_->set_active(true);
        const double start = engine().time();
        for (const auto& row : rows) {
            if (row.unload != unload) continue;
            // Waits are worked out from the absolute start time, so that the rounding of one wait
            // to whole frames does not add to the next. For the row at 1.35 the wait is what
            // remains after the row at 1.25, about 0.1 s.
            run_for(start + row.at - engine().time());
            EXPECT_EQ(walking(piece->Animal), row.first) << unload << " at " << row.at;
            EXPECT_EQ(walking(piece->Animal2), row.second) << unload << " at " << row.at;
            SceneObject* fade =
                (unload ? piece->fadedWhenAnimalUnloaded : piece->fadingWhenAnimalLoaded).get();
            EXPECT_EQ(fade->active_self(), row.fade) << unload << " at " << row.at;
            // The particles must follow the same moment as the fade, so the fade column serves for
            // both.
            EXPECT_EQ(piece->taskCompleteParticles.get()->active_self(), row.fade);
        }
    }
}

// The first run is cut off at 3 s and then replayed. A timer left over from it would bring the
// fade 3.3 s into the replay, so finding none at 6.25 s shows that the count began again.
TEST_F(SetPieceTest, OneAnimalEndsAtSixPointThreeAndAReplayStartsOver) {
    AnimalEnterManager* piece = set_piece(false, false);
    truckID::instance = make("TruckModel")->add_component<truckID>();
    truckID::instance.get()->id = 2;
    root_->set_active(true);
    // The id 2 picks one truck model out of the four, and the other three, active when made, must
    // be switched off.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(piece->allTrucks[i].get()->active_self(), i == 2);
    run_for(3);
    root_->set_active(false);
    root_->set_active(true);
    run_for(6.25);
    EXPECT_FALSE(piece->fadingWhenAnimalLoaded.get()->active_self());
    run_for(0.1);
    EXPECT_TRUE(piece->fadingWhenAnimalLoaded.get()->active_self());
    EXPECT_FALSE(walking(piece->Animal));
    // The static reference is cleared because the truck it names belongs to this test's scene
    // only.
    truckID::instance = {};
}

// ---- the multi-animal controller ----

class Mode5Test : public MissionStepsTest {
protected:
    // Wires a truck with hidden animal groups, the rain effect as first child of the camera rig,
    // and a Level1 script whose second trigger the story pick-up must open. Everything here is set
    // before the caller runs a frame, so the caller also has to choose mode and ship level
    // beforehand.
    Mode5Controll* truck_with_controller() {
        truck_ = truck();
        auto* m = truck_->add_component<Mode5Controll>();
        for (auto* f : {&m->LoadLevel, &m->LoadLevel3, &m->LoadLevel7, &m->LoadLevel8, &m->Elephant,
                        &m->CowGoat, &m->Zeerfa, &m->Buffalo})
            *f = hidden("Group");
        // This group alone is visible at the beginning, as the one the truck starts from.
        m->LoadLevel.get()->set_active(true);
        m->VehicleCameraRig = make("Rig");
        hidden("Rain", m->VehicleCameraRig.get());
        m->Day1 = std::make_shared<engine::Material>();
        m->Rain = std::make_shared<engine::Material>();
        m->Dad.push_back(make("Dad")->add_component<engine::Animator>());
        m->Mode6Animal.push_back(make("WaitingGoat"));
        m->TruckMode6Animal.push_back(hidden("GoatOnTruck"));
        SceneObject* level = make("Level1");
        auto* l1 = level->add_component<Level1>();
        l1->fadingScreen = hidden("Fading");
        l1->trigger2 = hidden("Hospital");
        return m;
    }
    SceneObject* truck_ = nullptr;
};

// The groups appear within about half a second of the start. After the contact, Buffalo gives way
// to LoadLevel8 by 2.05 s, and the completion text comes between 2.05 + 4.9 = 6.95 s and 7.05 s.
TEST_F(Mode5Test, ShipLevelSevenShowsItsGroupsAndEndsSevenSecondsAfterFinalWithoutParticles) {
    Level_Selections::ModeID = 5;
    SaveData::Instance().CurrentLevelShip = 7;
    GameController* gc = controller();
    Mode5Controll* m = truck_with_controller();
    SceneObject* particles = hidden("Particles");
    make("Particles")->add_component<Paricals>()->paticl = particles;
    run(1);
    run_for(0.55);
    EXPECT_TRUE(m->Buffalo.get()->active_self());
    EXPECT_TRUE(m->Zeerfa.get()->active_self());
    EXPECT_FALSE(m->Elephant.get()->active_self());
    m->on_trigger_enter(*tagged("Final"));
    EXPECT_FLOAT_EQ(drag(truck_), 15);
    run_for(2.05);
    EXPECT_FALSE(m->Buffalo.get()->active_self());
    EXPECT_TRUE(m->LoadLevel8.get()->active_self());
    EXPECT_EQ(log_count("levelComplete"), 1u);
    EXPECT_FALSE(particles->active_self());
    run_for(4.9);
    EXPECT_FALSE(gc->Game_Elements.levelCompleteText.get()->active_self());
    run_for(0.1);
    EXPECT_TRUE(gc->Game_Elements.levelCompleteText.get()->active_self());
}

// The second contact comes 3 s after the first. Had it begun its own seven second countdown, that
// would end at 10 s, so the test clears the text at 7.1 s and watches on until 14.2 s.
TEST_F(Mode5Test, FinalEndsTheLevelOnceAndNotAfterItIsLost) {
    Level_Selections::ModeID = 5;
    SaveData::Instance().CurrentLevelShip = 9;
    GameController* gc = controller();
    Mode5Controll* m = truck_with_controller();
    run(1);
    SceneObject* final = tagged("Final");
    m->on_trigger_enter(*final);
    run_for(3);
    m->on_trigger_enter(*final);  // the truck rolls out of the volume and back in
    run_for(4.1);
    EXPECT_TRUE(gc->Game_Elements.levelCompleteText.get()->active_self());
    gc->Game_Elements.levelCompleteText.get()->set_active(false);
    run_for(7.1);
    EXPECT_FALSE(gc->Game_Elements.levelCompleteText.get()->active_self());
    EXPECT_EQ(log_count("levelComplete"), 1u);

    // A truck that reaches the volume after its level failed is not slowed and completes nothing.
    engine().destroy(&gc->object());
    engine().destroy(truck_);
    run(1);
    gc = controller();
    m = truck_with_controller();
    run(1);
    gc->levelFail();
    m->on_trigger_enter(*tagged("Final"));
    // 15 is the drag the truck takes on when Final is accepted, so any other value shows that the
    // contact was turned away at once and not only at the end of the countdown.
    EXPECT_NE(drag(truck_), 15.0f);
    run_for(7.1);
    EXPECT_FALSE(gc->Game_Elements.levelCompleteText.get()->active_self());
}

// The mode is still 0 from SetUp, so ship level 7 must have no effect here although the same level
// shows Buffalo in mode 5.
TEST_F(Mode5Test, OutsideShipModeNoGroupShowsAtTheStart) {
    SaveData::Instance().CurrentLevelShip = 7;
    Mode5Controll* m = truck_with_controller();
    run_for(2);
    EXPECT_FALSE(m->Buffalo.get()->active_self());
    EXPECT_EQ(Mode5Controll::instance.get(), m);
}

// Follows the story from pick-up to hospital. Dad and the waiting goat disappear by 1.55 s while
// the goat on the truck is still hidden, and it appears within the next half second, so the two
// goats are not seen together at either sample.
TEST_F(Mode5Test, StoryPickUpAndHospitalDrop) {
    GameController* gc = controller();
    Mode5Controll* m = truck_with_controller();
    run(1);
    SceneObject* pick = tagged("PickAnimal");
    m->on_trigger_enter(*pick);
    EXPECT_FALSE(pick->active_self());
    EXPECT_TRUE(m->Dad[0].get()->get_bool("walk"));
    EXPECT_TRUE(Level1::instance.get()->trigger2.get()->active_self());
    run_for(1.55);
    EXPECT_FALSE(m->Dad[0].get()->object().active_self());
    EXPECT_FALSE(m->Mode6Animal[0].get()->active_self());
    EXPECT_FALSE(m->TruckMode6Animal[0].get()->active_self());
    run_for(0.5);
    EXPECT_TRUE(m->TruckMode6Animal[0].get()->active_self());
    // The drag must be low again once the animal is aboard, or the truck could hardly drive on to
    // the hospital.
    EXPECT_FLOAT_EQ(drag(truck_), 0.05f);
    m->on_trigger_enter(*tagged("Hospital"));
    run_for(2.45);
    EXPECT_FALSE(gc->Game_Elements.levelCompleteText.get()->active_self());
    run_for(0.1);
    EXPECT_FALSE(m->TruckMode6Animal[0].get()->active_self());
    EXPECT_TRUE(gc->Game_Elements.levelCompleteText.get()->active_self());
}

// Both trucks are made with a driving controller, yet just one may be enabled after the first
// frame. The hand-over leaves none enabled for about three seconds and then enables the second
// truck's, and in_play() must name the same truck as the enabled flags do.
TEST_F(Mode5Test, HandOverLeavesExactlyOneDrivenTruck) {
    GameController* gc = controller();
    Mode5Controll* m = truck_with_controller();
    gc->Activeplayer = truck_;
    SceneObject* second = truck("Truck2");
    auto* pair = make("Cars")->add_component<cars>();
    pair->Truck2 = second;
    pair->point1 = make("Point1");
    pair->point2 = hidden("Point2");
    run(1);
    auto driven = [&] {
        int n = 0;
        for (SceneObject* t : {truck_, second})
            n += t->get_component<vehicle_kit::DrivingController>()->enabled();
        return n;
    };
    EXPECT_EQ(driven(), 1);
    EXPECT_EQ(vehicle_kit::DrivingController::in_play(),
              truck_->get_component<vehicle_kit::DrivingController>());
    m->on_trigger_enter(*tagged("Final1"));
    EXPECT_EQ(driven(), 0);
    run_for(2.95);
    EXPECT_EQ(driven(), 0);
    run_for(0.1);
    EXPECT_EQ(driven(), 1);
    EXPECT_EQ(vehicle_kit::DrivingController::in_play(),
              second->get_component<vehicle_kit::DrivingController>());
    EXPECT_FALSE(pair->point1.get()->active_self());
    EXPECT_TRUE(pair->point2.get()->active_self());
}

// The first volume sets the rain sky and turns on the effect under the camera rig. The day volume
// changes the sky alone, so the effect is still active at the end.
TEST_F(Mode5Test, SkiesRainThenDayKeepTheRainEffect) {
    Mode5Controll* m = truck_with_controller();
    run(1);
    m->on_trigger_enter(*tagged("SkyBoxRain"));
    EXPECT_EQ(engine::RenderSettings::skybox(), m->Rain);
    m->on_trigger_enter(*tagged("SkyBox"));
    EXPECT_EQ(engine::RenderSettings::skybox(), m->Day1);
    EXPECT_TRUE(m->VehicleCameraRig.get()->child(0)->active_self());
}

// ---- the phone conversation and the enter button ----

TEST_F(MissionStepsTest, ConversationShowsThreeLinesAndHandsOverAtTwelveSeconds) {
    engine::Prefs::set_int("Mode", 1);
    GameController* gc = controller();
    Level_Data level;
    level.LevelObject = make("CallObjects");
    // The call's object sits at index 1 to match levelID. The list holds a copy of the level data,
    // but both copies refer to the same scene object, so the check below can use the local one.
    gc->levels = {Level_Data{}, level};
    gc->levelID = 1;
    SceneObject* manager_object = make("LevelManager");
    auto* manager = manager_object->add_component<levelManager>();
    manager->orignalCharacter = make("Character");
    levelManager::instance = manager;
    auto* talk = make("Conversation")->add_component<conversationManager>();
    talk->conversation = make("Line")->add_component<engine::TextLabel>();
    talk->allConversation = {"one", "two", "three", "four", "five"};
    run(1);
    const double start = engine().time();
    const std::pair<double, const char*> lines[] = {
        {0.1, "one"}, {3.9, "one"}, {4.1, "two"}, {8.1, "three"}, {11.9, "three"}};
    for (auto [at, text] : lines) {
        // The samples are taken at fixed times from the start, just before and after each change
        // of line. The last one, at 11.9 s, also leaves the hand-over 0.1 s away.
        run_for(start + at - engine().time());
        EXPECT_EQ(talk->conversation.get()->text, text) << at;
    }
    EXPECT_FALSE(manager->truckEnter);
    run_for(0.2);
    EXPECT_TRUE(manager->truckEnter);
    EXPECT_FALSE(level.LevelObject.get()->active_self());
    // Well past the hand-over the third line must still stand, which shows that no later line is
    // waiting on a timer.
    run_for(20);
    EXPECT_EQ(talk->conversation.get()->text, "three");
}

// An empty list is reported once, but the call must still hand over at the usual 12 s, or the
// player could not go on to the truck.
TEST_F(MissionStepsTest, ConversationWithoutLinesIsReportedAndStillHandsOver) {
    auto* manager = make("LevelManager")->add_component<levelManager>();
    levelManager::instance = manager;
    make("Conversation")->add_component<conversationManager>();
    run(1);
    run_for(12.1);
    EXPECT_EQ(log_count("conversationManager.allConversation has no lines (\"Conversation\")"), 1u);
    EXPECT_TRUE(manager->truckEnter);
}

TEST_F(MissionStepsTest, EnterButtonAtTheTruckDoorByMode) {
    GameController* gc = controller();
    auto* manager = make("LevelManager")->add_component<levelManager>();
    levelManager::instance = manager;
    auto* walker = make("Character")->add_component<thirdPersonDetection>();
    SceneObject* door = tagged("TruckEnter");
    SceneObject* button = gc->enterTruckBtn.get();
    run(1);

    // In mode 1 the door answers only after the conversation has set truckEnter, and leaving the
    // door hides the button again.
    engine::Prefs::set_int("Mode", 1);
    walker->on_trigger_enter(*door);
    EXPECT_FALSE(button->active_self());  // the call has not ended
    manager->truckEnter = true;
    walker->on_trigger_enter(*door);
    EXPECT_TRUE(button->active_self());
    walker->on_trigger_exit(*door);
    EXPECT_FALSE(button->active_self());

    // The flag is cleared to show that mode 2 offers the button without waiting for a call.
    manager->truckEnter = false;
    engine::Prefs::set_int("Mode", 2);
    walker->on_trigger_enter(*door);
    EXPECT_TRUE(button->active_self());
    EXPECT_EQ(log_count("ddd"), 1u);
    walker->on_trigger_exit(*door);
    EXPECT_TRUE(button->active_self());  // free mode: leaving does not hide it

    // The button was left visible by the step before, so it is hidden first; otherwise the check
    // for mode 5 could not tell whether the door had shown it.
    button->set_active(false);
    engine::Prefs::set_int("Mode", 5);
    walker->on_trigger_enter(*door);
    EXPECT_FALSE(button->active_self());
}

// ---- the ship and the water ----

class ShipMissionTest : public MissionStepsTest {
protected:
    // The ship level is stored before the component exists, because the cargo is chosen when the
    // ship starts. The rain effect is the first child of the ship's camera rig, which the sky test
    // reads by index.
    ShipControl* ship(int level) {
        SaveData::Instance().CurrentLevelShip = level;
        ship_ = make("Ship");
        ship_->add_component<physics::PhysicsBody>()->mass = 5000;
        ship_->add_component<physics::BoxCollider>();
        auto* s = ship_->add_component<ShipControl>();
        s->VehicleCameraRig = make("VehicleCameraRig");
        s->ShipCameraRig = make("ShipCameraRig");
        hidden("Rain", s->ShipCameraRig.get());
        s->DrivingControlsCanvas = make("Controls");
        s->TruckWithElephent = hidden("Elephant");
        s->TruckWithCowAndGoat = hidden("CowGoat");
        s->OtherAnimal = hidden("Other");
        s->Day1 = std::make_shared<engine::Material>();
        s->Rain = std::make_shared<engine::Material>();
        return s;
    }
    // The children start hidden, so a test can see which of them a contact lights. Zero children
    // is a valid request and gives the volume for the report on a missing child.
    SceneObject* volume(const std::string& tag, int children) {
        SceneObject* v = tagged(tag);
        for (int i = 0; i < children; ++i) hidden(tag + "Child" + std::to_string(i), v);
        return v;
    }
    SceneObject* ship_ = nullptr;
};

// Levels 2, 5 and 8 each show one cargo, and 4 stands for a level that shows none. Ships from
// earlier passes stay in the scene, so the checks read only the ship just made.
TEST_F(ShipMissionTest, CargoFitsTheLevel) {
    for (int level : {2, 5, 8, 4}) {
        ShipControl* s = ship(level);
        run(1);
        EXPECT_EQ(s->TruckWithElephent.get()->active_self(), level == 2);
        EXPECT_EQ(s->TruckWithCowAndGoat.get()->active_self(), level == 5);
        EXPECT_EQ(s->OtherAnimal.get()->active_self(), level == 8);
    }
}

TEST_F(ShipMissionTest, FinalCompletesSixSecondsLaterWithTheControlsHiddenMeanwhile) {
    GameController* gc = controller();
    ShipControl* s = ship(2);
    run(1);
    SceneObject* checkpoint = volume("CheckPoint", 2);
    s->on_trigger_enter(*checkpoint);
    EXPECT_TRUE(checkpoint->child(0)->active_self());
    EXPECT_TRUE(checkpoint->child(1)->active_self());
    s->on_trigger_enter(*volume("SkyBoxRain", 0));
    // The day sky replaces the rain sky, but the rain effect switched on by the contact before it
    // stays, as the check on the rig's child shows.
    s->on_trigger_enter(*volume("SkyBox", 0));
    EXPECT_EQ(engine::RenderSettings::skybox(), s->Day1);
    EXPECT_TRUE(s->ShipCameraRig.get()->child(0)->active_self());

    SceneObject* final = volume("Final", 1);
    // The arrival shows its child and hides the camera rig and controls at once. At 5.9 s nothing
    // has changed, and by 6.1 s these are reversed and the completion text is up, while the ship
    // keeps its high drag.
    s->on_trigger_enter(*final);
    EXPECT_FLOAT_EQ(drag(ship_), 15);
    EXPECT_TRUE(final->child(0)->active_self());
    EXPECT_FALSE(s->VehicleCameraRig.get()->active_self());
    EXPECT_FALSE(s->DrivingControlsCanvas.get()->active_self());
    run_for(5.9);
    EXPECT_FALSE(s->DrivingControlsCanvas.get()->active_self());
    EXPECT_FALSE(gc->Game_Elements.levelCompleteText.get()->active_self());
    run_for(0.2);
    EXPECT_TRUE(s->DrivingControlsCanvas.get()->active_self());
    EXPECT_TRUE(s->VehicleCameraRig.get()->active_self());
    EXPECT_FALSE(final->child(0)->active_self());
    EXPECT_TRUE(gc->Game_Elements.levelCompleteText.get()->active_self());
    EXPECT_FLOAT_EQ(drag(ship_), 15);
}

// In free mode the same wait of about six seconds ends without a mission result: the player's
// truck and the mission objects come back and the ship disappears.
TEST_F(ShipMissionTest, FreeModeArrivalHandsBackTheTruck) {
    controller();
    auto* free = make("FreeMode")->add_component<freemode>();
    free->MainPlayer = hidden("FreeTruck");
    free->MissionObjMain = hidden("Missions");
    freemode::instance = free;
    ShipControl* s = ship(0);
    run(1);
    s->on_trigger_enter(*volume("ShipfreeMode", 1));
    run_for(6.05);
    EXPECT_TRUE(free->MainPlayer.get()->active_self());
    EXPECT_TRUE(free->MissionObjMain.get()->active_self());
    EXPECT_FALSE(ship_->active_self());
    // Cleared so that later tests do not find a free mode from this scene.
    freemode::instance = {};
}

TEST_F(ShipMissionTest, VolumeWithoutItsChildIsReported) {
    controller();
    ShipControl* s = ship(0);
    run(1);
    // The volume has no child, so the contact is reported. The wait that follows runs the arrival
    // to its end, where the child would be hidden again, to show that this part copes too.
    s->on_trigger_enter(*volume("Final", 0));
    EXPECT_EQ(log_count("ShipControl: the volume \"FinalVolume\" has no child to show"), 1u);
    run_for(6.1);
}

TEST_F(ShipMissionTest, EveryCheckpointLightsButOnlyTheNextMovesTheCourseOnToTheArrival) {
    controller();
    ShipControl* s = ship(2);
    auto* line = make("RouteLine")->add_component<MapLine>();
    SceneObject* a = volume("CheckPoint", 2);
    SceneObject* b = volume("CheckPoint", 2);
    SceneObject* final = hidden("Final");
    final->set_tag("Final");
    hidden("ArrivalCamera", final);
    auto* course = make("Course")->add_component<ShipRoute>();
    // An unset last entry is reported and skipped: the arrival still opens after b.
    course->checkpoints = {a, b, nullptr};
    // The arrival starts hidden and must be opened by the course, after the last usable checkpoint
    // has been passed.
    course->arrival = final;
    run(1);
    EXPECT_EQ(log_count("ShipRoute.checkpoints[2] is not set (\"Course\")"), 1u);
    EXPECT_EQ(line->target.get(), a);
    s->on_trigger_enter(*b);  // ahead of its turn: lit, but the course still waits for a
    EXPECT_TRUE(b->child(0)->active_self() && b->child(1)->active_self());
    EXPECT_EQ(course->next, 0);
    EXPECT_EQ(line->target.get(), a);
    EXPECT_FALSE(final->active_self());
    s->on_trigger_enter(*a);
    EXPECT_TRUE(a->child(0)->active_self() && a->child(1)->active_self());
    EXPECT_EQ(line->target.get(), b);
    // One light is put out by hand so that the repeated contact has something visible to do. The
    // lights come from the ship and the order from the course, which is why one reacts and the
    // other stays at 1.
    a->child(0)->set_active(false);
    s->on_trigger_enter(*a);  // again, already behind the ship: lit again, the course stays
    EXPECT_TRUE(a->child(0)->active_self());
    EXPECT_EQ(course->next, 1);
    EXPECT_FALSE(final->active_self());
    s->on_trigger_enter(*b);
    EXPECT_TRUE(final->active_self());
    EXPECT_EQ(line->target.get(), final);
}

// The second contact comes at 3 s. A countdown begun by it would end at 9 s, so the text is
// cleared at 6.1 s and watched until 12.2 s.
TEST_F(ShipMissionTest, ArrivalRunsOnceAndNotAfterTheLevelIsLost) {
    GameController* gc = controller();
    ShipControl* s = ship(2);
    run(1);
    SceneObject* final = volume("Final", 1);
    s->on_trigger_enter(*final);
    run_for(3);
    // The child was lit by the first contact. It is hidden here so that a second run of the
    // arrival would be seen to light it again.
    final->child(0)->set_active(false);
    s->on_trigger_enter(*final);  // a second contact while the ship glides in
    EXPECT_FALSE(final->child(0)->active_self());
    run_for(3.1);
    EXPECT_TRUE(gc->Game_Elements.levelCompleteText.get()->active_self());
    gc->Game_Elements.levelCompleteText.get()->set_active(false);
    run_for(6.1);
    EXPECT_FALSE(gc->Game_Elements.levelCompleteText.get()->active_self());
    engine().destroy(&gc->object());
    engine().destroy(ship_);
    run(1);

    // Sunk first: reaching the arrival volume afterwards neither completes nor hides the controls.
    gc = controller();
    s = ship(2);
    run(1);
    gc->levelFail();
    SceneObject* late = volume("Final", 1);
    s->on_trigger_enter(*late);
    // The controls are checked straight after the contact, since hiding them is the first visible
    // step of an arrival. The longer wait then covers the completion at its end.
    EXPECT_TRUE(s->DrivingControlsCanvas.get()->active_self());
    run_for(6.1);
    EXPECT_FALSE(gc->Game_Elements.levelCompleteText.get()->active_self());
}

// Both kinds of faller lose the level, but only the one tagged Player makes a splash, and two
// contacts make just one. The dropped object goes first, because a splash left over from the other
// pass would be counted here.
TEST_F(MissionStepsTest, WaterFailsForAVehicleWithASplashAndForADroppedObjectWithout) {
    for (const char* tag : {"drop", "Player"}) {
        GameController* gc = controller();
        auto* water = make("Water")->add_component<waterSplash>();
        SceneObject* faller = tagged(tag);
        faller->set_position({7, -2, 3});
        run(1);
        water->on_trigger_enter(*faller);
        water->on_trigger_enter(*faller);
        EXPECT_TRUE(gc->Game_Elements.levelFailedText.get()->active_self()) << tag;
        std::size_t splashes = 0;
        for (SceneObject* r : engine().roots())
            if (r->name() == "SplashTemplate" && r->active_self()) {
                ++splashes;
                EXPECT_NEAR(r->position().x, 7, 1e-4f);
            }
        EXPECT_EQ(splashes, std::string(tag) == "Player" ? 1u : 0u) << tag;
        // Each pass needs a controller whose level has not failed yet, so the used one is removed
        // and a frame run before the next is made.
        engine().destroy(&gc->object());
        run(1);
    }
}

}  // namespace

// Both objects are inactive while the components are added, so neither claims the identity early.
// B is enabled first and A last, and the result must be A's id 0, which rules out creation order
// and the higher id as the deciding factor.
TEST_F(MissionsTest, TruckIdentityIsTheTruckEnabledLast) {
    engine::SceneObject* a = make("A");
    engine::SceneObject* b = make("B");
    a->set_active(false);
    b->set_active(false);
    truckID::instance = {};
    a->add_component<truckID>()->id = 0;
    b->add_component<truckID>()->id = 1;
    b->set_active(true);
    a->set_active(true);
    ASSERT_TRUE(truckID::instance);
    EXPECT_EQ(truckID::instance->id, 0);
}
