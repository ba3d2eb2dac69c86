#pragma once
// Scene and prefab files: reading (any thread), building (main thread) and checking.
// A file with problems builds nothing; every problem is reported as
// "FILE: JSON-POINTER (OBJECT-PATH): message", FILE as given (prefabs as prefabs/NAME.json).

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneIds.h"

namespace engine {

class Engine;

// A scene file read and parsed, with the prefab files it names.
struct SceneSource {
    std::string display;  // the file for messages: the path as given
    std::string path;
    JsonDocument doc;
    // name -> parsed prefab file (shared with later reads of the same text: see read_scene_source)
    std::map<std::string, std::shared_ptr<const JsonDocument>, std::less<>> prefabs;
    std::vector<std::string> errors;
    std::size_t object_count = 0;  // objects the scene file lists itself, at any depth (a size hint)
    // When set, fields that name a scene must name one of `scene_names` (`check` sets them).
    bool check_scene_names = false;
    std::vector<std::string> scene_names;
};

struct BuiltScene {
    std::string name;
    std::vector<SceneObject*> roots;
    SceneIds ids;
    std::shared_ptr<AssetTable> assets;
};

// Reads and parses `path` and every prefab it names from <assets_dir>/prefabs. Safe on any thread.
// A prefab file that has not changed since a recent read (its size and time as they were) is not
// read again: the prefabs of the last few scenes read are kept (a level restart, or a menu and
// back, reads the same ones).
std::unique_ptr<SceneSource> read_scene_source(const std::string& path, const std::string& assets_dir);
// Forgets the kept prefabs (and the meshes decoded from them): the next read parses anew, as the
// first one of a run does.
void forget_kept_prefabs();
// Builds the objects as staged (no moments run). On any problem builds nothing and returns false.
bool build_scene(Engine& engine, const SceneSource& source, BuiltScene& out,
                 std::vector<std::string>& errors);
// Checks a scene or prefab file without keeping anything. Returns its problems. A prefab that a
// scene places is checked inside the first such scene (it may name that scene's objects); one that
// no scene places is checked on its own.
std::vector<std::string> check_scene_file(Engine& engine, const std::string& path);
// The scenes of <assets_dir>/scenes, by name, sorted.
std::vector<std::string> scene_names(const std::string& assets_dir);
// The shared assets of <assets_dir>/common.json (read once; problems reported once).
const AssetTable& common_assets(const std::string& assets_dir);

}  // namespace engine
