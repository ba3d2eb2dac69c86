/*
 * Turns JSON asset entries into objects in an AssetTable and gathers problems as messages, so one
 * bad entry does not stop the rest. read_assets_into() walks an "assets" object, and the entry's
 * "type" picks the reader that fills the asset. common_assets() builds one table per assets
 * directory from the clip folder and then common.json, with the built-in assets as its fallback.
 * The scene builder puts that table behind each scene's own, so it has to outlive the scenes.
 */
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/DataFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Meshes.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneFiles.h"
#include "platform/engine/SceneLoader.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// One asset entry being read: its value, where it is, and where its problems go.
struct AssetEntry {
    // All members are references, so an entry is good only during the reader call it is made for.
    const JsonValue& j;
    const std::string& ptr;
    const std::string& type;
    const std::string& name;
    ReadContext& ctx;

    // Reports every key that is neither "type" nor one of `keys`.
    void known(std::initializer_list<const char*> keys) const {
        // Only reports: the asset is still read from the keys that are known.
        for (const auto& [k, v] : j.members()) {
            bool ok = k == "type";
            for (const char* key : keys) ok = ok || k == key;
            if (!ok) ctx.error(pointer_join(ptr, k), "unknown key \"" + std::string(k) + "\" of " + type);
        }
    }
    // Reads `key` into `out` when the entry has it.
    template <typename T>
    void read(const char* key, T& out) const {
        // A missing key leaves the default already in `out`. The codec's result is not used, so
        // one bad value does not keep the other keys from being read.
        if (j.contains(key)) Codec<T>::read(j[key], out, ctx, pointer_join(ptr, key));
    }
};

std::shared_ptr<Asset> read_audio_clip(const AssetEntry& e) {
    e.known({"file", "length"});
    auto a = std::make_shared<AudioClip>();
    e.read("file", a->file);
    e.read("length", a->length);
    return a;
}

std::shared_ptr<Asset> read_sprite(const AssetEntry& e) {
    e.known({"file", "tint"});
    auto a = std::make_shared<Sprite>();
    e.read("file", a->file);
    e.read("tint", a->tint);
    return a;
}

std::shared_ptr<Asset> read_material(const AssetEntry& e) {
    e.known({"color", "colors", "texture", "metallic", "roughness", "unlit"});
    auto a = std::make_shared<Material>();
    e.read("color", a->color);
    e.read("texture", a->texture);
    e.read("metallic", a->metallic);
    e.read("roughness", a->roughness);
    e.read("unlit", a->unlit);
    // Read by hand because the keys are free property names, which known() could not list.
    if (e.j.contains("colors")) {
        const std::string colors_ptr = pointer_join(e.ptr, "colors");
        if (!e.j["colors"].is_object())
            e.ctx.error(colors_ptr, "expected {\"property\": [r, g, b, a]}");
        else
            for (const auto& [k, v] : e.j["colors"].members()) {
                Color c;
                // A colour that fails to read gets no entry in the map, while the others are kept.
                if (Codec<Color>::read(v, c, e.ctx, pointer_join(colors_ptr, k)))
                    a->colors[std::string(k)] = c;
            }
    }
    return a;
}

std::shared_ptr<Asset> read_mesh(const AssetEntry& e) {
    e.known({"vertices", "normals", "triangles"});
    auto a = std::make_shared<Mesh>();
    e.read("vertices", a->vertices);
    e.read("normals", a->normals);
    e.read("triangles", a->triangles);
    // With 3 vertices the valid indices are 0 to 2. A 3 at position 5 is reported at
    // ".../triangles/5", and the loop stops there, so a badly broken mesh gives one message rather
    // than hundreds.
    for (std::size_t i = 0; i < a->triangles.size(); ++i)
        if (a->triangles[i] < 0 || static_cast<std::size_t>(a->triangles[i]) >= a->vertices.size()) {
            e.ctx.error(pointer_join(pointer_join(e.ptr, "triangles"), i), "vertex index out of range");
            break;
        }
    // Needs the vertices and triangles, so it comes after both are read.
    if (a->normals.empty()) a->recalculate_normals();
    return a;
}

std::shared_ptr<Asset> read_animation_clip(const AssetEntry& e) {
    auto a = std::make_shared<AnimationClip>();
    a->name = e.name;
    // Null tells read_asset_entry() to add nothing. Unlike the other readers this one does not
    // call known(); the whole entry goes to read_clip().
    if (!read_clip(e.j, e.ctx, e.ptr, *a)) return nullptr;
    return a;
}

// The asset types a file may hold, by their "type".
const std::map<std::string, std::shared_ptr<Asset> (*)(const AssetEntry&), std::less<>> kAssetReaders = {
    {"AudioClip", read_audio_clip},
    {"Sprite", read_sprite},
    {"Material", read_material},
    {"Mesh", read_mesh},
    {"AnimationClip", read_animation_clip},
};

void read_asset_entry(const std::string& name, const JsonValue& j, const std::string& file,
                      const std::string& ptr, AssetTable& into, std::vector<std::string>& errors) {
    ReadContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    // The order matters: the key is looked up only in an object, and its text is taken only once
    // it is known to be a string.
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.error(ptr, "an asset needs a \"type\" (AudioClip, Sprite, Material, Mesh, AnimationClip)");
        return;
    }
    const std::string type = j["type"].get<std::string>();
    const auto reader = kAssetReaders.find(type);
    if (reader == kAssetReaders.end()) {
        ctx.error(pointer_join(ptr, "type"), "unknown asset type \"" + type + "\"");
        return;
    }
    const std::shared_ptr<Asset> asset = reader->second(AssetEntry{j, ptr, type, name, ctx});
    // Only a null result keeps an asset out. One with reported errors is still added, so
    // references to it do not bring further messages; a scene build fails on the errors anyway.
    if (!asset) return;
    // The name is the entry's key in the "assets" object, set here for every type before the table
    // gets the asset.
    asset->name = name;
    into.add(asset);
}

// Every assets/clips/NAME.json is the clip NAME, shared by all scenes (in name order).
void read_clip_folder(const std::string& assets_dir, AssetTable& into, std::vector<std::string>& errors) {
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code, a missing clips folder gives an empty loop instead of an exception, so
    // the folder is optional.
    for (const auto& entry : fs::directory_iterator(assets_dir + "/clips", ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the order of adding and of messages the same
    // on every run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string display = "clips/" + f.filename().string();
        JsonDocument doc;
        if (!read_json_file(f.string(), display, doc, errors)) continue;
        ReadContext ctx;
        ctx.file = display;
        ctx.errors = &errors;
        auto clip = std::make_shared<AnimationClip>();
        // The file name without its extension: clips/walk.json becomes the clip "walk".
        clip->name = f.stem().string();
        // The empty pointer stands for the document root, as the whole file is the clip.
        if (read_clip(doc.root(), ctx, "", *clip)) into.add(clip);
    }
}

}  // namespace

void read_assets_into(const JsonValue& j, const std::string& file, AssetTable& into,
                      std::vector<std::string>& errors) {
    if (!j.is_object()) {
        errors.push_back(file + ": /assets: expected {\"name\": {\"type\": ...}}");
        return;
    }
    // Each entry is reported under its own pointer, such as "/assets/rock". The table may already
    // hold assets: the scene builder calls this for the scene and then for each prefab, with one
    // table.
    for (const auto& [name, entry] : j.members())
        read_asset_entry(std::string(name), entry, file, pointer_join("/assets", name), into, errors);
}

const AssetTable& common_assets(const std::string& assets_dir) {
    // Tables stay until the program ends, so the returned reference can be kept as a fallback.
    // Files changed after the first call for a directory are not read again.
    static std::map<std::string, std::unique_ptr<AssetTable>> cache;
    auto& slot = cache[assets_dir];
    if (slot) return *slot;
    slot = std::make_unique<AssetTable>();
    slot->fallback = &builtin_assets();
    std::vector<std::string> errors;
    read_clip_folder(assets_dir, *slot, errors);
    const std::string path = assets_dir + "/common.json";
    JsonDocument doc;
    // A missing common.json is no error. The tests run left to right, so the document is looked at
    // only after it was read.
    if (path_exists(path) && read_json_file(path, "common.json", doc, errors) &&
        doc.root().contains("assets"))
        read_assets_into(doc.root()["assets"], "common.json", *slot, errors);
    // Problems here are logged once and not passed to the caller, which gets whatever could be
    // read; they do not fail a scene.
    for (const std::string& e : errors) log_error(e);
    return *slot;
}

}  // namespace engine
