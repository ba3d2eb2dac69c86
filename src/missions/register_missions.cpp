/*
 * Gives mission component classes, and chosen members of them, text names in the engine's
 * registry. register_missions_types is the one entry point; it hands the same Registry to seven
 * file-local helpers grouped by theme. Each helper opens a type with component and chains field
 * and method calls onto the result. Name and member pointer are separate arguments: the compiler
 * checks that the member exists, but not that the string agrees with whatever looks it up, so
 * renaming a member must not silently change its string.
 */
#include "missions/register_missions.h"

#include "missions/AnimalEnterManager.h"
#include "missions/AnimalFinding.h"
#include "missions/AnimalFirstCutScene.h"
#include "missions/DropPassenger.h"
#include "missions/DropPassenger1.h"
#include "missions/GenerateWaves.h"
#include "missions/GoatWalkingLockat.h"
#include "missions/HeliCopterControl.h"
#include "missions/HeliCopterControl1.h"
#include "missions/Level9Ship.h"
#include "missions/Mode5Controll.h"
#include "missions/PassengerAnimation1.h"
#include "missions/SeaGrid.h"
#include "missions/Sheep.h"
#include "missions/ShipControl.h"
#include "missions/ShipRoute.h"
#include "missions/Typingtext.h"
#include "missions/Waves.h"
#include "missions/animalSound.h"
#include "missions/cars.h"
#include "missions/conversationManager.h"
#include "missions/dog.h"
#include "missions/fadeInOut.h"
#include "missions/playerDetection.h"
#include "missions/thirdPersonDetection.h"
#include "missions/tiger.h"
#include "missions/truckAtSetPiece.h"
#include "missions/truckDetection.h"
#include "missions/truckID.h"
#include "missions/waterSplash.h"
#include "platform/engine/Registry.h"

namespace {

void register_cargo(engine::Registry& reg) {
    // Only id is bound; the static instance is filled by on_create at run time. The id selects an
    // entry of the allTrucks list that AnimalEnterManager binds further down, so the numbers and
    // the order of that list have to agree.
    reg.component<truckID>("truckID").field("id", &truckID::id);
}

void register_actors(engine::Registry& reg) {
    reg.component<Sheep>("Sheep")
        .field("audioSource", &Sheep::audioSource)
        .field("SheepSound", &Sheep::SheepSound)
        .field("Partical", &Sheep::Partical);
    reg.component<dog>("dog")
        .field("audioSource", &dog::audioSource)
        .field("CarSound", &dog::CarSound)
        .field("SheepSound", &dog::SheepSound)
        .field("Partical", &dog::Partical);
    reg.component<tiger>("tiger").field("Deer", &tiger::Deer).field("DeerBlood", &tiger::DeerBlood);
    // The 10 s period is not a field, so a different rhythm needs a change in the component's own
    // code.
    reg.component<animalSound>("animalSound").field("animalVoice", &animalSound::animalVoice);
    reg.component<DropPassenger>("DropPassenger")
        .field("target1", &DropPassenger::target1)
        .field("target2", &DropPassenger::target2)
        .field("target3", &DropPassenger::target3)
        .field("target4", &DropPassenger::target4)
        .field("target5", &DropPassenger::target5);
    // These five names start with a capital, while DropPassenger and PassengerAnimation1 use
    // lower-case target names. The difference is part of the names, so entries copied from one
    // type to another need their strings adapted too.
    reg.component<DropPassenger1>("DropPassenger1")
        .field("Target1", &DropPassenger1::Target1)
        .field("Target2", &DropPassenger1::Target2)
        .field("Target3", &DropPassenger1::Target3)
        .field("Target4", &DropPassenger1::Target4)
        .field("Target5", &DropPassenger1::Target5)
        .field("Position", &DropPassenger1::Position)
        .field("Rotation", &DropPassenger1::Rotation);
    reg.component<PassengerAnimation1>("PassengerAnimation1")
        .field("target1", &PassengerAnimation1::target1)
        .field("target2", &PassengerAnimation1::target2)
        .field("target3", &PassengerAnimation1::target3)
        .field("target4", &PassengerAnimation1::target4);
    // A type without fields still needs its line, since this is what makes its name known to the
    // registry.
    reg.component<playerDetection>("playerDetection");
    reg.component<GoatWalkingLockat>("GoatWalkingLockat");
}

void register_cut_scenes(engine::Registry& reg) {
    // calling and allFalse are bound as methods, so they can be reached by name as well as from
    // C++; changing their signatures affects this binding too.
    reg.component<AnimalFirstCutScene>("AnimalFirstCutScene")
        .field("canvas", &AnimalFirstCutScene::canvas)
        .field("talkingConversation", &AnimalFirstCutScene::talkingConversation)
        .field("num", &AnimalFirstCutScene::num)
        .field("fading", &AnimalFirstCutScene::fading)
        .method("calling", &AnimalFirstCutScene::calling)
        .method("allFalse", &AnimalFirstCutScene::allFalse);
    // Delay is in seconds for each UTF-16 unit, so a text of 40 units at 0.05 takes about 2 s to
    // type. CurrentText is the running result, not a setting.
    reg.component<Typingtext>("Typingtext")
        .field("Delay", &Typingtext::Delay)
        .field("FullText", &Typingtext::FullText)
        .field("CurrentText", &Typingtext::CurrentText);
    // Just the two objects are bound; the 1.5 s and 0.3 s waits belong to the component's code.
    reg.component<fadeInOut>("fadeInOut")
        .field("fadeIn", &fadeInOut::fadeIn)
        .field("fadeOut", &fadeInOut::fadeOut);
}

void register_sea(engine::Registry& reg) {
    // These five values shape Waves::height. The sine gives between -scale and +scale and the
    // noise between 0 and noiseStrength, so the defaults 0.1 and 1 keep the sea between -0.1 and
    // 1.1. waveDistance is a divisor there and must not be 0; at 1 the swell repeats about every
    // 6.28 units along z.
    reg.component<Waves>("Waves")
        .field("scale", &Waves::scale)
        .field("speed", &Waves::speed)
        .field("waveDistance", &Waves::waveDistance)
        .field("noiseStrength", &Waves::noiseStrength)
        .field("noiseWalk", &Waves::noiseWalk);
    reg.component<GenerateWaves>("GenerateWaves");
    reg.component<SeaGrid>("SeaGrid").field("cells", &SeaGrid::cells).field("size", &SeaGrid::size);
}

void register_ship(engine::Registry& reg) {
    reg.component<Level9Ship>("Level9Ship")
        .field("Ship", &Level9Ship::Ship)
        .field("VehicleCameraRig", &Level9Ship::VehicleCameraRig)
        .field("ShipSpawnPoint", &Level9Ship::ShipSpawnPoint);
}

void register_helicopter(engine::Registry& reg) {
    reg.component<HeliCopterControl>("HeliCopterControl")
        .field("LevelComplete", &HeliCopterControl::LevelComplete)
        .field("LevelCompletetxt", &HeliCopterControl::LevelCompletetxt)
        .field("DummyHali", &HeliCopterControl::DummyHali)
        .field("Hali", &HeliCopterControl::Hali)
        .field("HaliRigedBody", &HeliCopterControl::HaliRigedBody)
        .field("ConfigCube", &HeliCopterControl::ConfigCube)
        .field("HaliPartical", &HeliCopterControl::HaliPartical)
        .field("FinnalTriggers", &HeliCopterControl::FinnalTriggers);
    // Registered after its parent, so the type that base refers to is already described. The eight
    // fields of HeliCopterControl come through that link, and only the two members this class adds
    // are listed.
    reg.component<HeliCopterControl1>("HeliCopterControl1")
        .base<HeliCopterControl>()
        .field("audioSource", &HeliCopterControl1::audioSource)
        .field("audioClip", &HeliCopterControl1::audioClip);
}

void register_mission_steps(engine::Registry& reg) {
    // The three flags guard the meeting point, destination and farm steps, so one that is already
    // true keeps its step from running. The spelling omeTime3 is the same in the string and the
    // member; changing the string alone would break lookups by the old name. StartGoatLoadMission
    // is bound for the farm popup's OK button.
    reg.component<truckDetection>("truckDetection")
        .field("oneTime", &truckDetection::oneTime)
        .field("oneTime2", &truckDetection::oneTime2)
        .field("omeTime3", &truckDetection::omeTime3)
        .method("StartGoatLoadMission", &truckDetection::StartGoatLoadMission);
    // Needs no fields, because it takes the target position and heading from the object it sits
    // on.
    reg.component<truckAtSetPiece>("truckAtSetPiece");
    // The position of a truck in allTrucks matters, as truckID::id counts into this list from 0.
    // Reordering it without changing the ids would pick another model.
    reg.component<AnimalEnterManager>("AnimalEnterManager")
        .field("Animal", &AnimalEnterManager::Animal)
        .field("Animal2", &AnimalEnterManager::Animal2)
        .field("driverPlant", &AnimalEnterManager::driverPlant)
        .field("fadingWhenAnimalLoaded", &AnimalEnterManager::fadingWhenAnimalLoaded)
        .field("taskCompleteParticles", &AnimalEnterManager::taskCompleteParticles)
        .field("fadedWhenAnimalUnloaded", &AnimalEnterManager::fadedWhenAnimalUnloaded)
        .field("allTrucks", &AnimalEnterManager::allTrucks)
        .field("unload", &AnimalEnterManager::unload)
        .method("enterAnimal", &AnimalEnterManager::enterAnimal)
        .method("exitAnimal", &AnimalEnterManager::exitAnimal)
        .method("animalStop", &AnimalEnterManager::animalStop)
        .method("activeDriver", &AnimalEnterManager::activeDriver);
    // The name oneTime also occurs in truckDetection and ShipControl, but each chain binds a
    // member of its own class, so the flags are independent.
    reg.component<Mode5Controll>("Mode5Controll")
        .field("LoadLevel", &Mode5Controll::LoadLevel)
        .field("LoadLevel3", &Mode5Controll::LoadLevel3)
        .field("LoadLevel7", &Mode5Controll::LoadLevel7)
        .field("LoadLevel8", &Mode5Controll::LoadLevel8)
        .field("Elephant", &Mode5Controll::Elephant)
        .field("CowGoat", &Mode5Controll::CowGoat)
        .field("Zeerfa", &Mode5Controll::Zeerfa)
        .field("Buffalo", &Mode5Controll::Buffalo)
        .field("TruckMode6Animal", &Mode5Controll::TruckMode6Animal)
        .field("Mode6Animal", &Mode5Controll::Mode6Animal)
        .field("VehicleCameraRig", &Mode5Controll::VehicleCameraRig)
        .field("Day1", &Mode5Controll::Day1)
        .field("Rain", &Mode5Controll::Rain)
        .field("Dad", &Mode5Controll::Dad)
        .field("oneTime", &Mode5Controll::oneTime)
        .method("startWalking", &Mode5Controll::startWalking)
        .method("ElephantShow", &Mode5Controll::ElephantShow)
        .method("CowGoatShow", &Mode5Controll::CowGoatShow)
        .method("BuffaloHide", &Mode5Controll::BuffaloHide)
        .method("ElephantHide", &Mode5Controll::ElephantHide);
    // A value given to Truck1 lasts only until on_start, which overwrites it with the controller's
    // active player if there is a controller. Truck2 and point2 are not looked up by the class and
    // have to be set through these fields.
    reg.component<cars>("cars")
        .field("Truck1", &cars::Truck1)
        .field("Truck2", &cars::Truck2)
        .field("point2", &cars::point2)
        .field("point1", &cars::point1)
        .method("SetPlayer", &cars::SetPlayer);
    reg.component<AnimalFinding>("AnimalFinding").field("Elephant", &AnimalFinding::Elephant);
    reg.component<conversationManager>("conversationManager")
        .field("conversation", &conversationManager::conversation)
        .field("allConversation", &conversationManager::allConversation);
    reg.component<thirdPersonDetection>("thirdPersonDetection")
        .field("notDone", &thirdPersonDetection::notDone);
    reg.component<ShipControl>("ShipControl")
        .field("VehicleCameraRig", &ShipControl::VehicleCameraRig)
        .field("ShipCameraRig", &ShipControl::ShipCameraRig)
        .field("DrivingControlsCanvas", &ShipControl::DrivingControlsCanvas)
        .field("TruckWithElephent", &ShipControl::TruckWithElephent)
        .field("TruckWithCowAndGoat", &ShipControl::TruckWithCowAndGoat)
        .field("OtherAnimal", &ShipControl::OtherAnimal)
        .field("Day1", &ShipControl::Day1)
        .field("Rain", &ShipControl::Rain)
        .field("oneTime", &ShipControl::oneTime);
    // The order of checkpoints is the order of passing. next can be bound with a value, but
    // on_start puts it back to 0, so a course cannot be started halfway through this field.
    reg.component<ShipRoute>("ShipRoute")
        .field("checkpoints", &ShipRoute::checkpoints)
        .field("arrival", &ShipRoute::arrival)
        .field("next", &ShipRoute::next);
    // Has no fields: what counts as falling in is decided by the tags of the objects that enter.
    reg.component<waterSplash>("waterSplash");
}

}  // namespace

// The helpers share nothing but reg, and the one link between types, the helicopter base, stays
// inside its own helper. A new helper has to be called here, or its types remain unknown to the
// registry.
void register_missions_types(engine::Registry& reg) {
    register_cargo(reg);
    register_actors(reg);
    register_cut_scenes(reg);
    register_sea(reg);
    register_ship(reg);
    register_helicopter(reg);
    register_mission_steps(reg);
}
