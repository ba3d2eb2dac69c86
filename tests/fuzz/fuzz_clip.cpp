// Animation clip files: the bytes are a clip file; a clip that reads is played over a small
// tree (tracks applied and events fired at times in and past its length).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzDir.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/DataFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The engine and the tree below are built on the first input and kept for the whole process,
    // so a change a clip makes to the tree can still be there when the next input runs.
    static engine::Engine* engine = [] {
        engine::register_engine_types(engine::Registry::instance());
        engine::Console::instance().set_echo(false);
        return new engine::Engine(fuzz::scratch().string());
    }();
    static engine::SceneObject* root = [] {
        engine::SceneObject* r = engine->create_object("Root");
        engine->create_object("Fade", engine->create_object("Ramp", r));
        return r;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = (fuzz::scratch() / "clip.json").string();
    fuzz::write_file(path, bytes);
    // An empty result means the check found nothing to complain about; only then are the same
    // bytes parsed again, from memory, into a clip that can be played.
    if (!engine::check_clip_file(path, "clip.json").empty()) return 0;
    engine::JsonDocument j;
    std::string error;
    if (!engine::parse_json_document(std::string(bytes), j, error)) return 0;
    std::vector<std::string> errors;
    engine::ReadContext ctx;
    ctx.file = "clip.json";
    ctx.errors = &errors;
    engine::AnimationClip clip;
    if (!engine::read_clip(j.root(), ctx, "", clip)) return 0;
    // For a clip of length 2 the times are -1, 0, 1, 2 and 3: before the start, both ends, the
    // middle and past the end.
    for (float t : {-1.0f, 0.0f, clip.length * 0.5f, clip.length, clip.length + 1.0f}) clip.apply(*root, t);
    clip.fire(*root, -1.0f, clip.length + 1.0f, true);
    // The console outlives the input, so its lines would pile up over a long run.
    engine::Console::instance().clear();
    return 0;
}
