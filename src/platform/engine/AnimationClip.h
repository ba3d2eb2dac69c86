#pragma once
// Keyframed set pieces: tracks that move, turn, scale, show or hide objects and drive a
// component's float field, a colour or a fill, on objects named by path under the animated
// object; and events that call registered methods at their time. Clips are assets: in a
// scene's or prefab's "assets" table ({"type": "AnimationClip", ...}) or one file each in
// assets/clips/NAME.json. Played by Animator states, in game time.
//
//   { "length": 2, "loop": false,
//     "tracks": [ { "path": "Ramp/Cow", "property": "position", "keys": [[0, 0, 0, 0], [2, 0, 1, 6]] },
//                 { "path": "Fade", "property": "color", "component": "Image", "keys": [[0, 0, 0, 0, 0]] },
//                 { "path": "", "property": "float", "component": "AudioSource", "field": "volume",
//                   "keys": [[0, 1], [2, 0]] } ],
//     "events": [ { "time": 1, "path": "Phone", "component": "Phone", "method": "Ring", "arg": 2 } ] }
//
// A key is [time, values...]: three for position, rotation (Euler degrees) and scale, one for
// active (>= 0.5 shown), float and fill, four for color. Keys are in time order.

#include <string>
#include <vector>

#include "platform/engine/Value.h"

#include "platform/engine/Assets.h"

namespace engine {

struct FieldInfo;
struct MethodInfo;
struct ReadContext;
struct TypeInfo;
class JsonValue;
class SceneObject;

enum class TrackProperty { Position, Rotation, Scale, Active, Float, Color, Fill };

struct ClipKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
};

struct ClipTrack {
    std::string path;  // "" is the animated object itself
    TrackProperty property = TrackProperty::Position;
    const TypeInfo* component = nullptr;  // Float, Color, Fill
    const FieldInfo* field = nullptr;
    std::vector<ClipKey> keys;
};

struct ClipEvent {
    float time = 0;
    std::string path;
    const TypeInfo* component = nullptr;
    const MethodInfo* method = nullptr;
    Value arg;
};

struct AnimationClip : Asset {
    float length = 0;  // seconds
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // in time order

    // Sets every track's value at time t (clamped to the clip) on the objects under `root`.
    void apply(SceneObject& root, float t) const;
    // Calls the events with from < time <= to (from <= time when `from_inclusive`).
    void fire(SceneObject& root, float from, float to, bool from_inclusive) const;
};

template <>
constexpr const char* asset_type_name<AnimationClip>() {
    return "AnimationClip";
}

// Reads a clip; every problem goes to ctx as "FILE: POINTER: message". False when any was found.
bool read_clip(const JsonValue& j, const ReadContext& ctx, const std::string& ptr, AnimationClip& out);
// Reads assets/clips/NAME.json files; `display` names the file in messages.
std::vector<std::string> check_clip_file(const std::string& path, const std::string& display);

}  // namespace engine
