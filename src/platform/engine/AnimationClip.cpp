/*
 * Reads animation clips from JSON, checks them against the registered component types, and plays
 * them on a tree of scene objects. read_clip resolves component, field and method names to type
 * information once, so that playback needs no name lookup for them. apply then sets the tracked
 * values for a time t, and fire calls the events inside a time window. Both find their target
 * objects by path on each call, relative to the root they are given. Playback relies on what
 * reading ensures: tracks have keys, keys and events are in time order, and event arguments fit
 * their methods.
 */
#include "platform/engine/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/DataFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/UI.h"

namespace engine {

namespace {

// values is how many numbers follow the time in each key, so it fixes the key length that
// read_track accepts.
struct PropertyName {
    const char* name;
    TrackProperty property;
    int values;
};
constexpr PropertyName kProperties[] = {
    {"position", TrackProperty::Position, 3}, {"rotation", TrackProperty::Rotation, 3},
    {"scale", TrackProperty::Scale, 3},       {"active", TrackProperty::Active, 1},
    {"float", TrackProperty::Float, 1},       {"color", TrackProperty::Color, 4},
    {"fill", TrackProperty::Fill, 1},
};

// An empty path means the animated root itself. Callers check the result for null, as the path may
// lead nowhere in this tree.
SceneObject* target_of(SceneObject& root, const std::string& path) {
    return path.empty() ? &root : root.find_child(path);
}

// Takes the first component of the type or of one derived from it, passing over those already
// being destroyed.
Component* component_of(SceneObject& o, const TypeInfo& type) {
    for (const auto& c : o.components()) {
        const TypeInfo* t = c->type();
        if (t && t->is_a(type) && !c->destroying()) return c.get();
    }
    return nullptr;
}

// The value at t between the keys around it; before the first key, the first; after the last, the last.
void sample(const ClipTrack& tr, float t, float out[4], float& frac, const ClipKey*& a, const ClipKey*& b) {
    // The track must have at least one key, since front and back are read without a check.
    const auto& k = tr.keys;
    // Finds the first key strictly later than t. At exactly a key's time that key therefore
    // becomes a, and of several keys at the same time the last one wins.
    auto it = std::upper_bound(k.begin(), k.end(), t,
                               [](float time, const ClipKey& key) { return time < key.time; });
    if (it == k.begin()) {
        a = b = &k.front();
    } else if (it == k.end()) {
        a = b = &k.back();
    } else {
        a = &*(it - 1);
        b = &*it;
    }
    const float span = b->time - a->time;
    // The span is zero when a and b are the same key, before the first or after the last, and the
    // guard avoids dividing by it. With keys at 1 and 3 and t at 1.5, frac is 0.25, so values 10
    // and 20 give 12.5.
    frac = span > 0 ? std::clamp((t - a->time) / span, 0.0f, 1.0f) : 0.0f;
    for (int i = 0; i < 4; ++i) out[i] = a->v[i] + (b->v[i] - a->v[i]) * frac;
}

// Reports its own errors, so callers only need to stop on false. On success out is not null, which
// the field and method searches rely on.
bool read_component(const JsonValue& j, const ReadContext& ctx, const std::string& ptr,
                    const TypeInfo*& out) {
    if (!j.contains("component") || !j["component"].is_string()) {
        ctx.error(ptr, "needs a \"component\" (a registered type name)");
        return false;
    }
    out = Registry::instance().type(j["component"].get<std::string>());
    if (!out) ctx.error(pointer_join(ptr, "component"), "unknown component type " + describe(j["component"]));
    return out != nullptr;
}

// Only reports: it returns nothing, so an unknown key adds an error without making the track,
// event or clip count as failed.
void unknown_keys(const JsonValue& j, const ReadContext& ctx, const std::string& ptr,
                  std::initializer_list<const char*> keys) {
    for (const JsonMember& m : j.members()) {
        const std::string_view k = m.key;  // a named copy: lambdas cannot capture bindings in clang 14
        if (std::none_of(keys.begin(), keys.end(), [&](const char* key) { return k == key; }))
            ctx.error(pointer_join(ptr, k), "unknown key \"" + std::string(k) + "\"");
    }
}

// On false the caller leaves the whole track out. Errors in the property, component or field stop
// at once because the rest depends on them, while bad keys are passed over so that each gets its
// own message.
bool read_track(const JsonValue& j, const ReadContext& ctx, const std::string& ptr, ClipTrack& tr) {
    if (!j.is_object()) {
        ctx.error(ptr, "expected a track {\"path\", \"property\", \"keys\"}");
        return false;
    }
    unknown_keys(j, ctx, ptr, {"path", "property", "component", "field", "keys"});
    bool ok = true;
    if (j.contains("path"))
        ok &= Codec<std::string>::read(j["path"], tr.path, ctx, pointer_join(ptr, "path"));
    const PropertyName* prop = nullptr;
    if (j.contains("property") && j["property"].is_string())
        for (const auto& p : kProperties)
            if (j["property"].str() == p.name) prop = &p;
    if (!prop) {
        ctx.error(pointer_join(ptr, "property"),
                  "expected one of position, rotation, scale, active, float, color, fill, got " +
                      (j.contains("property") ? describe(j["property"]) : std::string("nothing")));
        return false;
    }
    tr.property = prop->property;
    if (tr.property == TrackProperty::Float || tr.property == TrackProperty::Color ||
        tr.property == TrackProperty::Fill) {
        if (!read_component(j, ctx, ptr, tr.component)) return false;
        // Color and fill tracks have a default field that "field" may override. A float track has
        // no sensible default, so the next check demands one.
        std::string field = tr.property == TrackProperty::Color ? "color" : "fill_amount";
        if (tr.property == TrackProperty::Float && !(j.contains("field") && j["field"].is_string())) {
            ctx.error(ptr, "a float track needs a \"field\"");
            return false;
        }
        if (j.contains("field") && j["field"].is_string()) field = j["field"].get<std::string>();
        // Searches the type itself first and then its bases, so a field of the derived type is
        // found before one of the same name further up.
        for (const TypeInfo* t = tr.component; t && !tr.field; t = t->base) tr.field = t->field(field);
        if (!tr.field) {
            ctx.error(pointer_join(ptr, j.contains("field") ? "field" : "component"),
                      tr.component->name + " has no field \"" + field + "\"");
            return false;
        }
    }
    const std::string kp = pointer_join(ptr, "keys");
    // An empty list is refused here, and a track with any bad key is dropped later, so the tracks
    // that read_clip keeps have at least one key.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        ctx.error(kp, "expected a list of keys [[time, values...], ...]");
        return false;
    }
    for (std::size_t i = 0; i < j["keys"].size(); ++i) {
        const JsonValue& k = j["keys"][i];
        const std::string p = pointer_join(kp, i);
        // One time plus the property's values: a position key needs 4 numbers, a float key 2.
        if (!k.is_array() || int(k.size()) != 1 + prop->values ||
            !std::all_of(k.begin(), k.end(), [](const JsonValue& v) { return v.is_number(); })) {
            ctx.error(p, "expected [time" + std::string(prop->values == 1 ? ", value" : ", values...") +
                             "] with " + std::to_string(prop->values) + " value" +
                             (prop->values == 1 ? "" : "s") + " for " + prop->name + ", got " + describe(k));
            ok = false;
            continue;
        }
        ClipKey key;
        key.time = k[0].get<float>();
        for (int v = 0; v < prop->values; ++v) key.v[v] = k[std::size_t(v) + 1].get<float>();
        // Equal times are allowed and make a jump: with two keys at 1, sampling just before 1
        // approaches the first, and sampling at 1 gives the second. Order is checked against the
        // last accepted key, as rejected ones are not stored.
        if (key.time < 0 || (!tr.keys.empty() && key.time < tr.keys.back().time)) {
            ctx.error(pointer_join(p, 0), "key times must be 0 or more and in order");
            ok = false;
            continue;
        }
        tr.keys.push_back(key);
    }
    return ok;
}

// Finds the component type and method by name and checks the argument's type now, so that fire can
// make the call without checking again. On false the caller drops the event.
bool read_event(const JsonValue& j, const ReadContext& ctx, const std::string& ptr, ClipEvent& ev) {
    if (!j.is_object()) {
        ctx.error(ptr, "expected an event {\"time\", \"component\", \"method\"}");
        return false;
    }
    unknown_keys(j, ctx, ptr, {"time", "path", "component", "method", "arg"});
    // The comma expression reports the missing time and then yields false. Reading goes on, so
    // later mistakes in the same event are reported too.
    bool ok = j.contains("time") ? Codec<float>::read(j["time"], ev.time, ctx, pointer_join(ptr, "time"))
                                 : (ctx.error(ptr, "an event needs a \"time\""), false);
    if (ok && ev.time < 0) {
        ctx.error(pointer_join(ptr, "time"), "must be 0 or more");
        ok = false;
    }
    if (j.contains("path"))
        ok &= Codec<std::string>::read(j["path"], ev.path, ctx, pointer_join(ptr, "path"));
    if (!read_component(j, ctx, ptr, ev.component)) return false;
    if (!j.contains("method") || !j["method"].is_string()) {
        ctx.error(ptr, "an event needs a \"method\"");
        return false;
    }
    const std::string name = j["method"].get<std::string>();
    // Base types are searched after the type itself, as for track fields.
    for (const TypeInfo* t = ev.component; t && !ev.method; t = t->base) ev.method = t->method(name);
    if (!ev.method) {
        ctx.error(pointer_join(ptr, "method"), ev.component->name + " has no method \"" + name + "\"");
        return false;
    }
    if (j.contains("arg")) ev.arg = j["arg"].to_value();
    const Json& a = ev.arg;
    bool fits = false;
    // The argument must match the method's kind: 2 fits both an int and a float method, 2.5 only a
    // float one. A method without an argument accepts null alone, and one that takes an object
    // can't be called from a clip.
    switch (ev.method->arg) {
        case ArgKind::None:
            fits = a.is_null();
            break;
        case ArgKind::Bool:
            fits = a.is_boolean();
            break;
        case ArgKind::Int:
            fits = a.is_number_integer();
            break;
        case ArgKind::Float:
            fits = a.is_number();
            break;
        case ArgKind::String:
            fits = a.is_string();
            break;
        case ArgKind::Object:
            fits = false;
            break;
    }
    if (!fits) {
        // Indexed by the number of the ArgKind, so the texts must stay in the order of that enum.
        static constexpr const char* kinds[] = {
            "no argument", "a bool", "an int", "a number", "a string", "an object (not possible in a clip)"};
        ctx.error(pointer_join(ptr, "arg"), ev.component->name + "." + name + " takes " +
                                                kinds[int(ev.method->arg)] + ", got " +
                                                (a.is_null() ? std::string("none") : describe(a)));
        return false;
    }
    return ok;
}

}  // namespace

// Returns false if a part could not be read, but the good tracks and events are still stored in
// out. A caller that wants all or nothing must check the result.
bool read_clip(const JsonValue& j, const ReadContext& ctx, const std::string& ptr, AnimationClip& out) {
    if (!j.is_object()) {
        ctx.error(ptr, "expected a clip {\"tracks\": [...], \"events\": [...]}");
        return false;
    }
    unknown_keys(j, ctx, ptr, {"type", "length", "loop", "tracks", "events"});
    bool ok = true;
    if (j.contains("loop")) ok &= Codec<bool>::read(j["loop"], out.loop, ctx, pointer_join(ptr, "loop"));
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) {
            ctx.error(pointer_join(ptr, "tracks"), "expected a list of tracks");
            ok = false;
        } else {
            for (std::size_t i = 0; i < j["tracks"].size(); ++i) {
                ClipTrack tr;
                if (read_track(j["tracks"][i], ctx, pointer_join(pointer_join(ptr, "tracks"), i), tr))
                    out.tracks.push_back(std::move(tr));
                else
                    ok = false;
            }
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) {
            ctx.error(pointer_join(ptr, "events"), "expected a list of events");
            ok = false;
        } else {
            for (std::size_t i = 0; i < j["events"].size(); ++i) {
                ClipEvent ev;
                if (read_event(j["events"][i], ctx, pointer_join(pointer_join(ptr, "events"), i), ev))
                    out.events.push_back(std::move(ev));
                else
                    ok = false;
            }
        }
    }
    // fire stops at the first event past its window, so the order matters. The stable sort keeps
    // events with equal times in the order they have in the file.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    // Without a "length" the clip ends at its latest key or event: a last key at 2 and an event at
    // 2.5 give 2.5. With nothing later than 0 the length is 0, although an explicit 0 is refused
    // below.
    float last = 0;
    for (const ClipTrack& t : out.tracks) last = std::max(last, t.keys.back().time);
    for (const ClipEvent& e : out.events) last = std::max(last, e.time);
    out.length = last;
    if (j.contains("length")) {
        float length = 0;
        if (!Codec<float>::read(j["length"], length, ctx, pointer_join(ptr, "length"))) return false;
        if (length <= 0) {
            ctx.error(pointer_join(ptr, "length"), "must be more than 0");
            return false;
        }
        // An explicit length may be shorter than the keys. apply then clamps t to it, so values
        // from later times are not reached.
        out.length = length;
    }
    return ok;
}

// Writes the pose for time t directly, without keeping state between calls, so times can be
// applied in any order.
void AnimationClip::apply(SceneObject& root, float t) const {
    t = std::clamp(t, 0.0f, length);
    for (const ClipTrack& tr : tracks) {
        SceneObject* o = target_of(root, tr.path);
        // A missing object only skips its own track, and without a message, unlike a missing event
        // target in fire.
        if (!o || tr.keys.empty()) continue;
        float v[4], frac;
        const ClipKey *a, *b;
        sample(tr, t, v, frac, a, b);
        switch (tr.property) {
            case TrackProperty::Position:
                o->set_local_position({v[0], v[1], v[2]});
                break;
            case TrackProperty::Rotation:
                // Interpolates between the two keys' rotations and not v, which blends the three
                // angles one by one: halfway between angles of 350 and 10 that would give 180.
                o->set_local_rotation(slerp(Quat::from_euler({a->v[0], a->v[1], a->v[2]}),
                                            Quat::from_euler({b->v[0], b->v[1], b->v[2]}), frac));
                break;
            case TrackProperty::Scale:
                o->set_local_scale({v[0], v[1], v[2]});
                break;
            case TrackProperty::Active: {
                // Steps: a key's value holds until the next key.
                const bool on = (frac >= 1 ? b->v[0] : a->v[0]) >= 0.5f;
                // Called only on a change, so applying the same state frame after frame doesn't go
                // through set_active again.
                if (o->active_self() != on) o->set_active(on);
                break;
            }
            case TrackProperty::Float:
            case TrackProperty::Fill:
            case TrackProperty::Color: {
                Component* c = component_of(*o, *tr.component);
                // This continue belongs to the track loop, so a missing component skips the track
                // and the others are still applied.
                if (!c) continue;
                // sample fills all four values whatever the property, so the array can be built
                // before it is known whether one or four are needed.
                const JsonValue rgba[4] = {JsonValue::number(v[0]), JsonValue::number(v[1]),
                                           JsonValue::number(v[2]), JsonValue::number(v[3])};
                const JsonValue value =
                    tr.property == TrackProperty::Color ? JsonValue::array(rgba, 4) : rgba[0];
                // The first read may fail as a matter of course when the field is an int, so its
                // error goes to this local list and not to the log.
                std::vector<std::string> ignored;  // values were checked when the clip was read
                ReadContext quiet;
                quiet.errors = &ignored;
                // An int field takes the nearest whole number.
                if (!tr.field->read(c, value, quiet, "") && tr.property == TrackProperty::Float)
                    tr.field->read(c, JsonValue::integer(std::lround(v[0])), quiet, "");
                break;
            }
        }
    }
}

// Fires events after from and up to and including to; from itself counts only when from_inclusive
// is set. With steps 1 to 1.5 and 1.5 to 2, an event at 1.5 fires in the first step and not again
// in the second. An event at the very start of a clip needs the inclusive form.
void AnimationClip::fire(SceneObject& root, float from, float to, bool from_inclusive) const {
    // Event methods can run arbitrary component code, so the root is watched through a Ref that is
    // tested before each further use.
    const Ref<SceneObject> keep(&root);
    for (const ClipEvent& e : events) {
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !from_inclusive)) continue;
        if (!keep) return;  // an event destroyed the animated object
        // Looked up anew for each event, as an earlier one may have changed the children or
        // components.
        SceneObject* o = target_of(root, e.path);
        Component* c = o ? component_of(*o, *e.component) : nullptr;
        if (!c) {
            log_error("clip \"" + name + "\": event at " + std::to_string(e.time) + " s: no " +
                      e.component->name + " on \"" + root.path() + (e.path.empty() ? "" : "/" + e.path) +
                      "\"");
            // A missing target costs only this event; later ones still fire.
            continue;
        }
        MethodArg arg;
        arg.value = e.arg;
        e.method->call(*c, arg);
    }
}

// Returns the problems found, or an empty list when there are none. display, not path, is the name
// used in the messages.
std::vector<std::string> check_clip_file(const std::string& path, const std::string& display) {
    std::vector<std::string> errors;
    std::string text, error;
    JsonDocument j;
    // If the file can't be read or parsed there is nothing further to check, so that single error
    // is the whole result.
    if (!read_data_file(path, text, error)) return {display + ": " + error};
    if (!parse_json_document(std::move(text), j, error)) return {display + ": /: " + error};
    ReadContext ctx;
    ctx.file = display;
    ctx.errors = &errors;
    AnimationClip clip;
    // The result is ignored because the messages in errors tell more, including unknown keys,
    // which don't make read_clip fail. The clip itself is thrown away.
    read_clip(j.root(), ctx, "", clip);
    return errors;
}

}  // namespace engine
