#include "scene/MapPlace.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"

namespace {

constexpr float kPictureInset = 4;  // the map's picture lies this far inside its panel
constexpr float kGap = 2;           // reference pixels kept between two badges
constexpr float kStep = 2;          // how far a badge moves along the rim at a time

// The rim as a loop: a badge's centre on the rectangle of half sizes `h`, by the distance along
// it from the top left corner, clockwise.
engine::Vec2 rim_point(float p, engine::Vec2 h) {
    const float top = 2 * h.x, side = 2 * h.y, loop = 2 * (top + side);
    p = std::fmod(std::fmod(p, loop) + loop, loop);
    if (p < top) return {-h.x + p, h.y};
    if ((p -= top) < side) return {h.x, h.y - p};
    if ((p -= side) < top) return {h.x - p, -h.y};
    p -= top;
    return {-h.x, -h.y + p};
}

float rim_distance(engine::Vec2 q, engine::Vec2 h) {
    const float top = 2 * h.x, side = 2 * h.y;
    const float tx = std::abs(q.x) / std::max(h.x, 1e-3f), ty = std::abs(q.y) / std::max(h.y, 1e-3f);
    if (ty >= tx) return q.y > 0 ? q.x + h.x : top + side + (h.x - q.x);
    return q.x > 0 ? top + (h.y - q.y) : 2 * top + side + (q.y + h.y);
}

struct Placed {
    engine::Vec2 centre, size;
};

bool overlaps(const Placed& a, const Placed& b) {
    return std::abs(a.centre.x - b.centre.x) * 2 < a.size.x + b.size.x + 2 * kGap &&
           std::abs(a.centre.y - b.centre.y) * 2 < a.size.y + b.size.y + 2 * kGap;
}

}  // namespace

MapPlace::View MapPlace::view_of(const engine::SceneObject& camera_object, const engine::Camera& camera) {
    const engine::Quat q = camera_object.rotation();
    return {camera_object.position(), q * engine::Vec3{0, 0, 1}, q * engine::Vec3{1, 0, 0},
            q * engine::Vec3{0, 1, 0}, std::tan(camera.field_of_view * 0.5f * 3.14159265f / 180.f)};
}

MapPlace::Spot MapPlace::place_on_map(const View& view, const engine::Vec3& world, engine::Vec2 half,
                                      float margin) {
    const engine::Vec3 d = world - view.eye;
    const float depth = engine::dot(d, view.forward);
    const float x = engine::dot(d, view.right), y = engine::dot(d, view.up);
    const float aspect = half.y > 0 ? half.x / half.y : 1;
    const float reach = view.reach;
    Spot s;
    // In the picture's -1..1 square; a point behind the camera keeps its direction.
    float u = x, v = y;
    if (depth > 1e-3f) {
        u = x / (depth * reach * aspect);
        v = y / (depth * reach);
    } else {
        s.on_map = false;
    }
    const float limit_u = std::max(1e-3f, 1 - margin / std::max(half.x, 1.f));
    const float limit_v = std::max(1e-3f, 1 - margin / std::max(half.y, 1.f));
    const float over = std::max(std::abs(u) / limit_u, std::abs(v) / limit_v);
    if (over > 1 || !s.on_map) {
        s.on_map = false;
        if (over > 0) {
            u /= over;
            v /= over;
        }
    }
    s.position = {u * half.x, v * half.y};
    return s;
}

void MapPlace::on_start() {
    if (sized_) return;
    if ((rect_ = object().get_component<engine::RectLayout>())) size_ = rect_->size;
    if (!object().children().empty())
        if ((picture_ = object().children().front()->get_component<engine::RectLayout>()))
            picture_size_ = picture_->size;
    sized_ = true;
}

namespace {

struct Badge {
    engine::RectLayout* rect;
    engine::RectLayout* picture;  // may be missing
    engine::Vec2 size, picture_size;
    MapPlace::Spot spot;
    float along = 0;  // on the rim: the distance along it
};

// Round the rim from its top left corner: each badge moves on until it is clear of the others
// (those on the map already in `placed`).
void make_way(std::vector<Badge>& on_rim, std::vector<Placed>& placed, engine::Vec2 half, float scale) {
    const auto rim_of = [&](const Badge& b) {
        const float margin = b.size.x * scale / 2;
        return engine::Vec2{std::max(half.x - margin, 0.f), std::max(half.y - margin, 0.f)};
    };
    for (Badge& b : on_rim) b.along = rim_distance(b.spot.position, rim_of(b));
    std::stable_sort(on_rim.begin(), on_rim.end(),
                     [](const Badge& a, const Badge& b) { return a.along < b.along; });
    float last = -1e9f;  // where along the rim the badge before ended up
    for (Badge& b : on_rim) {
        const engine::Vec2 h = rim_of(b);
        const float loop = 4 * (h.x + h.y);
        Placed me{b.spot.position, {b.size.x * scale, b.size.y * scale}};
        // Along one side the badge before is cleared a badge's width on; round a corner, or past
        // a badge on the map, the steps go on from there.
        float moved = std::max(0.f, last + me.size.x + kGap - b.along);
        for (; moved < loop; moved += kStep) {
            me.centre = rim_point(b.along + moved, h);
            if (std::none_of(placed.begin(), placed.end(), [&](const Placed& o) { return overlaps(me, o); }))
                break;
        }
        last = b.along + moved;
        b.spot.position = me.centre;
        placed.push_back(me);
    }
}

void apply(const Badge& b, float k) {
    b.rect->anchored_position = b.spot.position;
    b.rect->size = {b.size.x * k, b.size.y * k};
    if (b.picture) b.picture->size = {b.picture_size.x * k, b.picture_size.y * k};
}

}  // namespace

void MapPlaces::on_late_update() {
    engine::Camera* camera = required_once(&MapPlaces::mapCamera);
    if (!camera) return;
    const engine::SceneObject& eye = camera->object();
    const engine::SceneObject* panel = eye.parent();
    const auto* map = panel ? panel->get_component<engine::RectLayout>() : nullptr;
    if (!map) return;
    const engine::Vec2 half{map->size.x / 2 - kPictureInset, map->size.y / 2 - kPictureInset};
    const MapPlace::View view = MapPlace::view_of(eye, *camera);
    // Kept from frame to frame: a frame of the map lays its badges out without allocating.
    static std::vector<Badge> on_map, on_rim;
    static std::vector<Placed> placed;
    on_map.clear();
    on_rim.clear();
    placed.clear();
    for (engine::SceneObject* child : object().children()) {
        auto* place = child->get_component<MapPlace>();
        if (!place || !child->active_self()) continue;
        place->on_start();  // sizes taken before the first layout, whichever starts first
        if (!place->rect_) continue;
        Badge b{place->rect_.get(), place->picture_.get(), place->size_, place->picture_size_, {}};
        b.spot = MapPlace::place_on_map(view, place->at, half, b.size.x / 2);
        if (b.spot.on_map) {
            // Like a pin: the badge stands just above its place, so the truck there shows.
            b.spot.position.y = std::min(b.spot.position.y + b.size.y / 2 + kGap, half.y - b.size.y / 2);
            placed.push_back({b.spot.position, b.size});
            on_map.push_back(b);
        } else {
            b.spot = MapPlace::place_on_map(view, place->at, half, b.size.x * rimScale / 2);
            on_rim.push_back(b);
        }
    }
    make_way(on_rim, placed, half, rimScale);
    for (const Badge& b : on_map) apply(b, 1);
    for (const Badge& b : on_rim) apply(b, rimScale);
}
