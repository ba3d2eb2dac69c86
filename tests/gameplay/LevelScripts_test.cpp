/*
 * Exercises the scripts that carry a level along: the career task's steps, the phone call, the
 * cargo on the truck, missions, checkpoints, gauges and the map follower. Tests call a step
 * directly, or hand an object to on_trigger_enter, instead of driving a vehicle there. They then
 * read flags, shown objects, the route's target and the log. Scripts reach one another through
 * shared static instances, so the truck, the manager and the route are set up and given a frame
 * before the task is switched on.
 */
#include "GameplayFixture.h"
#include "gameplay/LevelTriggers.h"
#include "platform/engine/Animator.h"
#include "platform/engine/UI.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "scene/MapLine.h"
#include "scene/RouteHelpers.h"

namespace {

using engine::SceneObject;

// The task object is built hidden. A test can still change the task's fields and then activate it,
// which is the moment the task takes its place as the instance and shows its first trigger.
class LevelScriptsTest : public GameplayTest {
protected:
    // A truck with cargo models and per-level spots, a level manager and a career task.
    void build(int cargo = 3) {
        truck = make("Truck");
        body = truck->add_component<physics::PhysicsBody>();
        // Without gravity the truck stays exactly where the script puts it, which the position
        // checks rely on.
        body->use_gravity = false;
        cargo_ = truck->add_component<truckObjects>();
        for (int i = 0; i < cargo; ++i)
            cargo_->allObjects.push_back(make("Cargo" + std::to_string(i), truck));
        // Each spot has its own place and heading: spot 3 is at (3, 0, 6), turned by 90 degrees.
        for (int i = 0; i < 4; ++i) {
            SceneObject* spot = make("Spot" + std::to_string(i));
            spot->set_position({1.0f * i, 0, 2.0f * i});
            spot->set_euler_angles({0, 30.0f * i, 0});
            cargo_->allPositions.push_back(spot);
        }
        SceneObject* m = make("Manager");
        manager = m->add_component<levelManager>();
        manager->phoneCallPanel = make("Phone", nullptr, false);
        manager->orignalCharacter = make("Character");
        manager->orignalCharacter->set_position({3, 0, 4});
        manager->fakeCharacter = make("Fake", nullptr, false);
        manager->goToTheTruck = make("GoToTruck", nullptr, false);
        manager->characterAnim = manager->orignalCharacter->add_component<engine::Animator>();
        SceneObject* line = make("Route");
        line->add_component<engine::LineRenderer>();
        route = line->add_component<MapLine>();
        // Lets the truck, manager and route run their first frame before the task exists.
        frames(1);
        task_object = make("Task", nullptr, false);
        task = task_object->add_component<levelTask>();
        // The first trigger starts hidden and the second shown, the reverse of what activating the
        // task must give.
        task->trigger1 = make("Meeting", nullptr, false);
        task->trigger2 = make("Farm");
        task->trigger3 = make("Destination");
        task->point1_Objects = make("MeetingProps");
        // The route's first point is the trigger itself, so a test can compare the route's target
        // with the trigger.
        task->mapPoint1 = task->trigger1;
        task->carController = make("Driving");
        task->loadAnimalInTruck = make("LoadSet", nullptr, false);
        task->fadingScreen = make("Fade", nullptr, false);
        task->Dad = make("Dad")->add_component<engine::Animator>();
        // Index of the cargo model expected on the truck after loading; entry 0 is the one shown
        // after the meeting point.
        task->animalNo = 2;
    }
    // Reads the model's own flag, whatever the state of the truck above it. The index must be
    // below the number given to build().
    bool shown(int cargo) const { return cargo_->allObjects[cargo]->active_self(); }

    SceneObject* truck = nullptr;
    physics::PhysicsBody* body = nullptr;
    truckObjects* cargo_ = nullptr;
    levelManager* manager = nullptr;
    MapLine* route = nullptr;
    SceneObject* task_object = nullptr;
    levelTask* task = nullptr;
};

TEST_F(LevelScriptsTest, TaskStepsRunOnceEachAndOnlyInOrder) {
    build();
    // Activation alone sets the instance, swaps the triggers and points the route; no frame is
    // needed.
    task_object->set_active(true);
    EXPECT_EQ(levelTask::instance.get(), task);
    EXPECT_TRUE(task->trigger1->active_self());
    EXPECT_FALSE(task->trigger2->active_self());
    EXPECT_EQ(route->target.get(), task->trigger1.get());
    frames(1);
    EXPECT_FALSE(shown(0));  // cargo starts hidden

    task->animalLoaded();  // before the meeting point: nothing
    EXPECT_EQ(task->taskNumber, 0);
    task->startWalking();
    EXPECT_TRUE(task->Dad->get_bool("walk"));
    // The second call must change nothing: the number stays at 1.
    task->taskCompleted();
    task->taskCompleted();
    EXPECT_EQ(task->taskNumber, 1);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(task->point1_Objects->active_self());
    EXPECT_EQ(route->target.get(), task->trigger2.get());

    task->loadAnimal();
    EXPECT_FALSE(task->carController->active_self());
    EXPECT_TRUE(task->loadAnimalInTruck->active_self());
    // The level picks the spot, entry 3 of the list. The drag starts at 10, so that 0.1 afterwards
    // is the script's doing.
    SaveData::Instance().CurrentLevel = 3;
    body->drag = 10;
    task->animalLoaded();
    // Repeated on purpose; the number must stop at 2 and not count the step twice.
    task->animalLoaded();
    EXPECT_EQ(task->taskNumber, 2);
    EXPECT_TRUE(shown(2));
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(task->carController->active_self());
    EXPECT_TRUE(task->trigger3->active_self());
    EXPECT_FALSE(task->trigger2->active_self());
    // After loading on career level 3 the truck stands at the fourth spot with drag 0.1.
    EXPECT_FLOAT_EQ(truck->position().x, 3);
    EXPECT_FLOAT_EQ(truck->position().z, 6);
    EXPECT_NEAR(truck->euler_angles().y, 90, 1e-3);
    EXPECT_FLOAT_EQ(body->drag, 0.1f);

    task->levelCompleted();  // needs the flag set: nothing
    EXPECT_EQ(task->taskNumber, 2);
    // The debug line shows the flag as it was before the call, hence "False" now and "True" the
    // second time.
    task->levelCompleted2();
    EXPECT_TRUE(logged("False"));
    EXPECT_FALSE(shown(2));
    EXPECT_FALSE(task->trigger3->active_self());
    EXPECT_FALSE(route->target);
    // Cleared so that the line found below can only come from the second call.
    engine::Console::instance().clear();
    task->levelCompleted2();  // once more: only the debug line
    EXPECT_TRUE(logged("True"));
}

TEST_F(LevelScriptsTest, LevelWithoutMeetingCargoShowsNothingAfterTheMeetingPoint) {
    build();
    // Set before activation. The meeting point then puts no cargo on the truck, but the task still
    // moves on to its second trigger.
    task->level3 = true;
    task_object->set_active(true);
    frames(1);
    task->taskCompleted();
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(task->trigger2->active_self());
}

TEST_F(LevelScriptsTest, CargoBeyondTheTruckIsReportedAndEmptyTrucksShowNothing) {
    build(0);
    frames(1);
    // The truck has no models at all, so any index is out of range and is reported by its number.
    manager->addObjects(4);
    EXPECT_TRUE(logged("truckObjects.allObjects has no entry 4"));
    manager->deleteObjects();  // nothing shown, nothing to hide
    // Only four spots exist, so level 9 has none.
    SaveData::Instance().CurrentLevel = 9;
    cargo_->startAfterLoad();
    EXPECT_TRUE(logged("truckObjects.allPositions has no entry 9"));
}

TEST_F(LevelScriptsTest, CallInFreeModeSwapsTheCharacterButActivatesNoLevel) {
    build();
    play(2);
    SceneObject* gcObject = make("GameController");
    GameController* gc = gcObject->add_component<GameController>();
    Level_Data level;
    // Starts hidden; were the call to activate a level, this object would show it.
    level.LevelObject = make("LevelObjects", nullptr, false);
    gc->levels.push_back(level);
    frames(2);
    // The panel comes up by itself after about a second, without a call from the test.
    seconds(1);
    EXPECT_TRUE(manager->phoneCallPanel->active_self());
    manager->acceptCall();
    EXPECT_FALSE(manager->phoneCallPanel->active_self());
    EXPECT_TRUE(manager->characterAnim->get_bool("call"));
    EXPECT_FALSE(manager->orignalCharacter->active_self());
    EXPECT_TRUE(manager->fakeCharacter->active_self());
    EXPECT_FLOAT_EQ(manager->fakeCharacter->position().x, 3);
    EXPECT_FALSE(gc->levels[0].LevelObject->active_self());
    manager->fakeCharacter->set_position({7, 0, 7});
    manager->callDone();
    EXPECT_TRUE(manager->orignalCharacter->active_self());
    EXPECT_FLOAT_EQ(manager->orignalCharacter->position().x, 7);
    EXPECT_TRUE(manager->goToTheTruck->active_self());
}

TEST_F(LevelScriptsTest, AfterTheCallTheHintShowsAndItsRouteLeadsToTheTrucksDoor) {
    build();
    truck->add_component<vehicle_kit::DrivingController>();
    // Where the enter button shows: the object tagged "TruckEnter" somewhere below the truck.
    SceneObject* door = make("DoorArea", make("Cab", truck));
    door->set_tag("TruckEnter");
    frames(1);
    // The call's end only shows the hint; the hint's own component points the route.
    manager->callDone();
    EXPECT_TRUE(manager->goToTheTruck.get()->active_self());
    EXPECT_EQ(route->target.get(), nullptr);
    SceneObject* hint = manager->goToTheTruck.get();
    // The hint must be hidden before each callDone(), because its component acts when the hint
    // becomes active and a hint already shown would not be activated again.
    hint->set_active(false);
    hint->add_component<RouteToTruck>();
    manager->callDone();
    EXPECT_EQ(route->target.get(), door);
    // A truck without one: the truck itself.
    engine().destroy(door);
    // Gives the destruction a frame to take effect before the route is asked for again.
    frames(1);
    hint->set_active(false);
    manager->callDone();
    EXPECT_EQ(route->target.get(), truck);
    // No truck: the route is left as it was.
    engine().destroy(truck);
    frames(1);
    hint->set_active(false);
    // Emptied by hand, so a target found afterwards could only have been set by callDone().
    route->target = nullptr;
    manager->callDone();
    EXPECT_EQ(route->target.get(), nullptr);
}

TEST_F(LevelScriptsTest, FreeMissionTriggersByTag) {
    SceneObject* vehicle = make("Vehicle");
    auto* b = vehicle->add_component<physics::PhysicsBody>();
    b->use_gravity = false;
    MissionsFreeMod* missions = vehicle->add_component<MissionsFreeMod>();
    missions->Obj_Panel = make("Panel", nullptr, false);
    missions->PanelTxt = make("Text")->add_component<engine::TextLabel>();
    frames(1);
    // Tag, expected number and expected text. The first two missions have a sentence of their own;
    // the others show "Mission_" and the number, so "DropTiger" gives "Mission_3".
    const struct {
        const char* tag;
        int number;
        const char* text;
    } cases[] = {{"Mission_0", 0, "Drive A Ship And Go To The Destination"},
                 {"Mission_1", 1, "Drop The Animal into the Destination Point"},
                 {"Mission_2", 2, "Mission_2"},
                 {"DropTiger", 3, "Mission_3"}};
    for (const auto& c : cases) {
        SceneObject* trigger = make(c.tag);
        trigger->set_tag(c.tag);
        // Touching a trigger brakes the vehicle with a drag of 20 and uses the trigger up by
        // hiding it.
        missions->on_trigger_enter(*trigger);
        EXPECT_EQ(missions->Mission_No, c.number) << c.tag;
        EXPECT_EQ(missions->PanelTxt->text, c.text) << c.tag;
        EXPECT_FLOAT_EQ(b->drag, 20);
        EXPECT_FALSE(trigger->active_self());
        // Releases the vehicle again, so the next round must set the drag of 20 anew.
        missions->MissionMode();
        EXPECT_FLOAT_EQ(b->drag, 0.05f);
    }
    SceneObject* other = make("Other");
    other->set_tag("mission_1");  // tags match exactly
    missions->on_trigger_enter(*other);
    // Still 3 from "DropTiger", the last case of the table.
    EXPECT_EQ(missions->Mission_No, 3);
    EXPECT_TRUE(other->active_self());
}

TEST_F(LevelScriptsTest, GaugesFillAndDrainWithGameTime) {
    SceneObject* gauge = make("Gauge");
    auto* fuel = gauge->add_component<freeMode>();
    fuel->fuelBar = gauge->add_component<engine::Image>();
    SceneObject* petrol = make("Petrol");
    auto* bar = petrol->add_component<engine::Image>();
    bar->set_fill_amount(0);
    petrol->add_component<PetrolFillingBar>();
    // The petrol bar gains a tenth per second: 0.5 after five seconds.
    seconds(5);
    EXPECT_FLOAT_EQ(fuel->fuelBar->fill_amount(), 1);  // fuel clear: untouched
    EXPECT_NEAR(bar->fill_amount(), 0.5f, 0.01f);
    fuel->fuel = true;
    // Fuel drains a hundredth per second, from 1 to 0.9 in ten seconds. The petrol bar would reach
    // 1.5 and is held at 1.
    seconds(10);
    EXPECT_NEAR(fuel->fuelBar->fill_amount(), 0.9f, 0.01f);
    EXPECT_FLOAT_EQ(bar->fill_amount(), 1);
    // A hundred seconds would take a whole bar from the 0.9 left, so the fuel stops at 0.
    seconds(100);
    EXPECT_FLOAT_EQ(fuel->fuelBar->fill_amount(), 0);
}

TEST_F(LevelScriptsTest, CheckpointsNeedTheirTagsAndReportShortLists) {
    SceneObject* cp = make("Checkpoint");
    auto* check = cp->add_component<NewCheckPoint>();
    check->Checkpoint1 = make("Before");
    check->Checkpoint2 = make("After", nullptr, false);
    // The source is there, but both lists stay empty, so the emoji and the sound are the only
    // things that can be missing.
    check->audioSource = cp->add_component<engine::AudioSource>();
    frames(1);
    SceneObject* player = make("Truck");
    player->set_tag("Player");
    check->on_trigger_enter(*player);  // wants "PlayerTruck"
    EXPECT_TRUE(check->Checkpoint1->active_self());
    player->set_tag("PlayerTruck");
    check->on_trigger_enter(*player);  // no emoji, no sound in the lists: reported, no crash
    // The swap of the two checkpoints happens in spite of the empty lists.
    EXPECT_FALSE(check->Checkpoint1->active_self());
    EXPECT_TRUE(check->Checkpoint2->active_self());
    EXPECT_TRUE(logged("NewCheckPoint.Emoji has no entry"));
    EXPECT_TRUE(logged("NewCheckPoint.audioclip has no entry 0"));
}

}  // namespace

#include "gameplay/targetCamera.h"

namespace {

// Game modes 1 (career) and 2 (free mode).
class FollowerTest : public GameplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(FollowerTest, TakesTheTruckAfterTwoAndAHalfSecondsAndItsControlInCareerMode) {
    const int mode = GetParam();
    play(mode);
    engine::SceneObject* truck = make("Truck");
    auto* driving = truck->add_component<DrivingController>();
    truck->set_position({10, 0, 20});
    GameController* gc = make("GameController")->add_component<GameController>();
    gc->players.push_back(truck);
    Level_Data level;
    level.SpawnPoint = make("Spawn");
    gc->levels.push_back(level);
    engine::SceneObject* camera = make("MiniMapCamera");
    // A height of 5 tells an untouched camera from a following one, which stands at the truck's 0
    // plus the offset of 60.
    camera->set_position({0, 5, 0});
    camera->add_component<targetCamera>()->offset = {0, 60, 0};
    frames(2);
    EXPECT_TRUE(driving->enabled());
    // With the two frames before it this makes about 2.33 s, just short of the 2.5 s delay; the
    // next 0.3 s passes it.
    seconds(2.3);
    EXPECT_FLOAT_EQ(camera->position().y, 5);  // not following yet
    seconds(0.3);
    EXPECT_FLOAT_EQ(camera->position().y, 60);
    // When the follower takes the truck, career mode switches its controller off; free mode leaves
    // it on.
    EXPECT_EQ(driving->enabled(), mode != 1);
}

// The mini map's follower keeps to whatever is driven: the ship on a sea leg, the truck again after.
TEST_F(GameplayTest, AFollowerOfTheDrivenVehicleMovesToTheShipWhileItIsDrivenAndBackToTheTruck) {
    play(5);
    engine::SceneObject* truck = make("Truck");
    auto* truck_driving = truck->add_component<DrivingController>();
    truck->set_position({10, 0, 20});
    engine::SceneObject* ship = make("Ship");
    auto* ship_driving = ship->add_component<DrivingController>();
    // Which controller is enabled decides what counts as driven, so the ship starts with its own
    // switched off.
    ship_driving->set_enabled(false);
    ship->set_position({-300, 0, 400});
    GameController* gc = make("GameController")->add_component<GameController>();
    gc->players.push_back(truck);
    Level_Data level;
    level.SpawnPoint = make("Spawn");
    gc->levels.push_back(level);
    engine::SceneObject* camera = make("MiniMapCamera");
    auto* follower = camera->add_component<targetCamera>();
    follower->offset = {0, 60, 0};
    follower->followDriven = true;
    // Past the 2.5 s delay, so the camera already follows the truck.
    seconds(2.6);
    EXPECT_FLOAT_EQ(camera->position().x, 10);
    truck_driving->set_enabled(false);
    ship_driving->set_enabled(true);
    // One frame is enough for the whole way from x = 10 to x = -300: the camera jumps and does not
    // glide.
    frames(1);
    EXPECT_FLOAT_EQ(camera->position().x, -300);
    EXPECT_FLOAT_EQ(camera->position().z, 400);
    ship_driving->set_enabled(false);
    frames(1);
    EXPECT_FLOAT_EQ(camera->position().x, 10);  // nothing driven: the truck, as without the field
}

// The parameter is the game mode; the names replace the bare index in the test's output.
INSTANTIATE_TEST_SUITE_P(Modes, FollowerTest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "career" : "free_mode"; });

}  // namespace
