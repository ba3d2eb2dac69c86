#pragma once
// What the scene loader's sources share: reading a JSON file and a file's "assets" table. Used
// only by the loader (SceneLoader, SceneBuilder, SceneAssets).

#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/JsonDocument.h"

namespace engine {

// Reads and parses `path` into `out`; a problem goes to `errors` as "DISPLAY: reason". `watch`,
// when given, sees the root's members as they are parsed.
bool read_json_file(const std::string& path, const std::string& display, JsonDocument& out,
                    std::vector<std::string>& errors, JsonRootWatch* watch = nullptr);
// Reads a file's {"name": {"type": ...}} assets into `into`; problems go to `errors`.
void read_assets_into(const JsonValue& j, const std::string& file, AssetTable& into,
                      std::vector<std::string>& errors);

}  // namespace engine
