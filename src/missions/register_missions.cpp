#include "missions/register_missions.h"

#include "missions/AnimalFirstCutScene.h"
#include "missions/DropPassenger.h"
#include "missions/DropPassenger1.h"
#include "missions/GenerateWaves.h"
#include "missions/GoatWalkingLockat.h"
#include "missions/HeliCopterControl.h"
#include "missions/HeliCopterControl1.h"
#include "missions/Level9Ship.h"
#include "missions/PassengerAnimation1.h"
#include "missions/SeaGrid.h"
#include "missions/Sheep.h"
#include "missions/Typingtext.h"
#include "missions/Waves.h"
#include "missions/animalSound.h"
#include "missions/dog.h"
#include "missions/fadeInOut.h"
#include "missions/playerDetection.h"
#include "missions/tiger.h"
#include "missions/truckID.h"
#include "missions/truckObjects.h"
#include "platform/engine/Registry.h"

namespace {

void register_cargo(engine::Registry& reg) {
    reg.component<truckObjects>("truckObjects")
        .field("allObjects", &truckObjects::allObjects)
        .field("positionAfterLoad", &truckObjects::positionAfterLoad)
        .field("positionAfterLoad2", &truckObjects::positionAfterLoad2)
        .field("allPositions", &truckObjects::allPositions)
        .method("startAfterLoad", &truckObjects::startAfterLoad);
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
    reg.component<animalSound>("animalSound").field("animalVoice", &animalSound::animalVoice);
    reg.component<DropPassenger>("DropPassenger")
        .field("target1", &DropPassenger::target1)
        .field("target2", &DropPassenger::target2)
        .field("target3", &DropPassenger::target3)
        .field("target4", &DropPassenger::target4)
        .field("target5", &DropPassenger::target5);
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
    reg.component<playerDetection>("playerDetection");
    reg.component<GoatWalkingLockat>("GoatWalkingLockat");
}

void register_cut_scenes(engine::Registry& reg) {
    reg.component<AnimalFirstCutScene>("AnimalFirstCutScene")
        .field("canvas", &AnimalFirstCutScene::canvas)
        .field("talkingConversation", &AnimalFirstCutScene::talkingConversation)
        .field("num", &AnimalFirstCutScene::num)
        .field("fading", &AnimalFirstCutScene::fading)
        .method("calling", &AnimalFirstCutScene::calling)
        .method("allFalse", &AnimalFirstCutScene::allFalse);
    reg.component<Typingtext>("Typingtext")
        .field("Delay", &Typingtext::Delay)
        .field("FullText", &Typingtext::FullText)
        .field("CurrentText", &Typingtext::CurrentText);
    reg.component<fadeInOut>("fadeInOut")
        .field("fadeIn", &fadeInOut::fadeIn)
        .field("fadeOut", &fadeInOut::fadeOut);
}

void register_sea(engine::Registry& reg) {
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
    reg.component<HeliCopterControl1>("HeliCopterControl1")
        .base<HeliCopterControl>()
        .field("audioSource", &HeliCopterControl1::audioSource)
        .field("audioClip", &HeliCopterControl1::audioClip);
}

}  // namespace

void register_missions_types(engine::Registry& reg) {
    register_cargo(reg);
    register_actors(reg);
    register_cut_scenes(reg);
    register_sea(reg);
    register_ship(reg);
    register_helicopter(reg);
}
