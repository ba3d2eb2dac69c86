// Scene and prefab files: the bytes are written as a scene and as a prefab (so a scene may use
// itself as a prefab), then both are read, built and checked.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzDir.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Engine* engine = [] {
        engine::register_engine_types(engine::Registry::instance());
        engine::Console::instance().set_echo(false);
        return new engine::Engine(fuzz::scratch().string());
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::write_file(fuzz::scratch() / "scenes" / "Fuzz.json", bytes);
    fuzz::write_file(fuzz::scratch() / "prefabs" / "fuzz.json", bytes);
    (void)engine::check_scene_file(*engine, (fuzz::scratch() / "scenes" / "Fuzz.json").string());
    (void)engine::check_scene_file(*engine, (fuzz::scratch() / "prefabs" / "fuzz.json").string());
    // A real load too: objects are made live and destroyed by the next load.
    if (engine->load_scene("Fuzz")) engine->tick(1.0 / 60.0);
    engine::Console::instance().clear();
    return 0;
}
