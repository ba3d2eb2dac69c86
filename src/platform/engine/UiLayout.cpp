/*
 * Turns the active scene tree into a flat list of screen rectangles in drawing order and works out
 * which of them a point lands on. lay_out fixes the scale, walks the roots to fill elements_, then
 * places the banners; hit, find and the button queries read those stored rectangles, so they
 * describe the scene as it was at the last lay_out. UiPointer carries one finger's state from
 * press through move to release. It remembers a pressed object by slot rather than by index,
 * because the layout passed to release may not be the one passed to press.
 */
#include "platform/engine/UiLayout.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace engine {

namespace {

constexpr float kRefWidth = 1280, kRefHeight = 720;
constexpr float kBannerScale = 1.5f;  // reference pixels per ad point

SafeInsets& insets() {
    static SafeInsets value;
    return value;
}

// Anchors must span both axes with no offset. A negative size, such as -40 for a margin, also
// fails the test, so that element is anchored in the safe part instead of covering the parent.
bool fills_parent(const RectLayout& l) {
    return l.anchor_min.x <= 0 && l.anchor_min.y <= 0 && l.anchor_max.x >= 1 && l.anchor_max.y >= 1 &&
           l.size.x >= 0 && l.size.y >= 0 && l.anchored_position.x == 0 && l.anchored_position.y == 0;
}

}  // namespace

void UiLayout::set_safe_insets(SafeInsets value) {
    insets() = value;
}

SafeInsets UiLayout::safe_insets() {
    return insets();
}

UiLayout UiLayout::of(const Engine& engine, float width, float height, ScreenAds ads,
                      const std::function<void(const SceneObject&)>& visit) {
    UiLayout layout;
    layout.lay_out(engine, width, height, std::move(ads), visit);
    return layout;
}

void UiLayout::lay_out(const Engine& engine, float width, float height, ScreenAds ads,
                       const std::function<void(const SceneObject&)>& visit) {
    width_ = width;
    height_ = height;
    // The smaller ratio keeps the whole reference area on screen: 2400x1080 gives min(1.875, 1.5)
    // = 1.5, and the spare width goes to the anchors.
    scale_ = std::min(width / kRefWidth, height / kRefHeight);
    elements_.clear();
    ads_ = std::move(ads);
    const ScreenRect screen{0, 0, width, height};
    const SafeInsets in = insets();
    // Insets wider than the screen leave a size of 0, not a negative one. With 2400 pixels across,
    // left 100 and right 60, the safe part starts at 100 and is 2240 wide.
    const ScreenRect safe{in.left, in.top, std::max(width - in.left - in.right, 0.f),
                          std::max(height - in.top - in.bottom, 0.f)};
    for (const SceneObject* root : engine.roots())
        if (root->active_self()) walk(*root, screen, safe, -1, -1, false, visit);
    // Runs after width_, height_, scale_ and ads_ are set, since the banner rectangles are
    // computed from all four.
    place_banners();
}

// Appends an object before its children, so a higher index lies on top and hit can scan from the
// back. Rectangles and handler are passed by value, so what one child changes never reaches its
// siblings.
void UiLayout::walk(const SceneObject& o, ScreenRect parent, ScreenRect safe, int parent_index, int handler,
                    bool in_canvas, const std::function<void(const SceneObject&)>& visit) {
    if (visit) visit(o);
    ScreenRect r = parent;
    const auto* layout = o.get_component<RectLayout>();
    if (layout && !in_canvas) {
        in_canvas = true;  // a canvas covers the screen, whatever its authored size
    } else if (layout && fills_parent(*layout)) {
        // The whole of its parent (a backdrop, a fade); what it holds keeps to the parent's safe part.
        r = {parent.x, parent.y, parent.w + layout->size.x * scale_, parent.h + layout->size.y * scale_};
    } else if (layout) {
        // Anchored in the parent's safe part, and safe all over itself.
        parent = safe;
        const float s = scale_;
        // Equal anchors give a zero span, and size is then the full width. Spread anchors stretch
        // the element and size is added to the span: anchors 0 to 1 in a 1280 parent with size -40
        // give 1240 at scale 1.
        const float ax0 = parent.x + parent.w * layout->anchor_min.x,
                    ax1 = parent.x + parent.w * layout->anchor_max.x;
        // Anchors count upwards and pixels downwards, hence 1 - anchor: ay0 is the lower edge and
        // has the larger pixel value.
        const float ay0 = parent.y + parent.h * (1 - layout->anchor_min.y);
        const float ay1 = parent.y + parent.h * (1 - layout->anchor_max.y);
        const float w = (ax1 - ax0) + layout->size.x * s, h = (ay0 - ay1) + layout->size.y * s;
        const float px = ax0 + (ax1 - ax0) * layout->pivot.x + layout->anchored_position.x * s;
        const float py = ay0 - (ay0 - ay1) * layout->pivot.y - layout->anchored_position.y * s;
        // The rectangle's y is its top edge, so the pivot's height is taken from the top. Anchors
        // and pivot at 0.5, position (0, 100) and size 200x50 in a 1280x720 parent at scale 1 put
        // the pivot at (640, 260) and the rectangle at (540, 235).
        r = {px - w * layout->pivot.x, py - h * (1 - layout->pivot.y), w, h};
        safe = r;
    }
    // Plain objects get no element and hand the rectangles on unchanged, so a canvas found deeper
    // down still starts from the full screen with no parent index.
    if (!in_canvas) {
        for (const SceneObject* c : o.children())
            if (c->active_self()) walk(*c, r, safe, -1, handler, false, visit);
        return;
    }
    auto* button = o.get_component<Button>();
    auto* slider = o.get_component<Slider>();
    // A disabled control counts as absent: the handler inherited from above stays in force for
    // this element and its children.
    if (button && !button->enabled()) button = nullptr;
    if (slider && !slider->enabled()) slider = nullptr;
    // A 200x50 button at (540, 235) becomes 188x47 at (546, 236.5). safe was set before this, so
    // children anchored in it keep their place, while children that fill the button shrink with
    // it.
    if (button && button->held()) r = {r.x + r.w * 0.03f, r.y + r.h * 0.03f, r.w * 0.94f, r.h * 0.94f};
    const int index = static_cast<int>(elements_.size());
    if (button || slider) handler = index;
    const auto* image = o.get_component<Image>();
    // interactable is not looked at here: a greyed-out button still takes the press and shields
    // what lies below, and UiPointer::press decides whether it reacts.
    const bool target = (image && image->enabled() && image->raycast_target) || button || slider;
    elements_.push_back(
        {&o, o.slot_id(), r, parent_index, target, handler, Ref<Button>(button), Ref<Slider>(slider)});
    for (const SceneObject* c : o.children())
        if (c->active_self()) walk(*c, r, safe, index, handler, true, visit);
}

// Makes one rectangle per banner in the order of ads_.banners; hit returns an index into one list
// that release uses on the other. A 320x50 banner at scale 1 is 480x75, so Bottom on 1280x720 puts
// it at (400, 645).
void UiLayout::place_banners() {
    banner_rects_.clear();
    const float w = width_, h = height_;
    for (const ScreenAds::Banner& b : ads_.banners) {
        const float bw = b.width * scale_ * kBannerScale, bh = b.height * scale_ * kBannerScale;
        float x = (w - bw) / 2, y = 0;
        switch (b.place) {
            case BannerPlace::Top:
                break;
            case BannerPlace::Bottom:
                y = h - bh;
                break;
            case BannerPlace::TopLeft:
                x = 0;
                break;
            case BannerPlace::TopRight:
                x = w - bw;
                break;
            case BannerPlace::BottomLeft:
                x = 0, y = h - bh;
                break;
            case BannerPlace::BottomRight:
                x = w - bw, y = h - bh;
                break;
            case BannerPlace::Center:
                y = (h - bh) / 2;
                break;
        }
        banner_rects_.push_back({x, y, bw, bh});
    }
}

ScreenRect UiLayout::consent_panel() const {
    const float s = scale_;
    return {width_ / 2 - 360 * s, height_ / 2 - 220 * s, 720 * s, 440 * s};
}

// The consent form's answers: "Do not consent" on the left, "Consent" on the right.
ScreenRect UiLayout::consent_button(bool agree) const {
    const float s = scale_;
    const ScreenRect p = consent_panel();
    // On a 1280x720 screen the panel starts at (280, 140), so the left answer spans x 320 to 620,
    // the right one 660 to 960, and both start at y 470.
    return {agree ? p.x + p.w - 340 * s : p.x + 40 * s, p.y + p.h - 110 * s, 300 * s, 76 * s};
}

ScreenRect UiLayout::ad_close_button() const {
    const float s = scale_;
    return {width_ - 96 * s, 24 * s, 72 * s, 72 * s};
}

// Tests the layers from the top down and stops at the first that takes the point. A full-screen ad
// or consent form returns for every point, so nothing beneath them can be hit.
UiHit UiLayout::hit(float x, float y) const {
    using Kind = UiHit::Kind;
    if (ads_.full_screen) return {ad_close_button().contains(x, y) ? Kind::AdClose : Kind::Ad, -1, -1};
    if (ads_.consent) {
        // Until the form is answerable its buttons report plain Consent, so a press on them does
        // nothing.
        for (const bool agree : {false, true})
            if (ads_.consent->answerable && consent_button(agree).contains(x, y))
                return {Kind::ConsentAnswer, agree ? 1 : 0, -1};
        return {Kind::Consent, -1, -1};
    }
    for (auto i = static_cast<int>(banner_rects_.size()) - 1; i >= 0; --i)
        if (banner_rects_[static_cast<std::size_t>(i)].contains(x, y)) return {Kind::Banner, i, -1};
    // An element without a handler still ends the search, which is how a bare panel blocks the
    // buttons behind it.
    for (auto i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
        const Element& e = elements_[static_cast<std::size_t>(i)];
        if (e.target && e.rect.contains(x, y)) return {Kind::Element, i, e.handler};
    }
    return {};
}

// Gives -1 for inactive objects and for those outside a canvas, as neither has an element.
int UiLayout::find(const SceneObject& object) const {
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].slot == object.slot_id()) return static_cast<int>(i);
    return -1;
}

std::optional<ScreenRect> UiLayout::rect_of(const SceneObject& object) const {
    const int i = find(object);
    if (i < 0) return std::nullopt;
    return elements_[static_cast<std::size_t>(i)].rect;
}

// The comparisons are strict: a rectangle that only touches an edge, or has no area, is not on
// screen.
bool UiLayout::on_screen(const SceneObject& object) const {
    const auto r = rect_of(object);
    return r && r->w > 0 && r->h > 0 && r->x < width_ && r->y < height_ && r->x + r->w > 0 && r->y + r->h > 0;
}

std::optional<std::pair<float, float>> UiLayout::tap_point(const Button& button) const {
    const auto r = rect_of(button.object());
    if (!r || !on_screen(button.object())) return std::nullopt;
    // The middle of the part that lies on the screen.
    const float x0 = std::max(r->x, 0.f), x1 = std::min(r->x + r->w, width_);
    const float y0 = std::max(r->y, 0.f), y1 = std::min(r->y + r->h, height_);
    return std::pair{(x0 + x1) / 2, (y0 + y1) / 2};
}

bool UiLayout::tappable(const Button& button) const {
    if (!button.interactable || !button.enabled() || !button.object().active_in_hierarchy()) return false;
    const int i = find(button.object());
    const auto at = tap_point(button);
    if (i < 0 || !at) return false;
    const UiHit h = hit(at->first, at->second);
    // Compares the handler, not the hit element, so an image inside the button that takes the
    // press still counts as the button.
    return h.kind == UiHit::Kind::Element && h.handler == i;
}

std::string UiLayout::covered_by(const Button& button) const {
    const int i = find(button.object());
    const auto at = tap_point(button);
    if (i < 0 || !at) return "";
    const UiHit h = hit(at->first, at->second);
    switch (h.kind) {
        case UiHit::Kind::Banner:
            return "an ad banner";
        case UiHit::Kind::Consent:
        case UiHit::Kind::ConsentAnswer:
            return "the consent form";
        case UiHit::Kind::Ad:
        case UiHit::Kind::AdClose:
            return "a full-screen ad";
        case UiHit::Kind::Element:
            if (h.handler == i) return "";
            // Follows the stored object pointer, so the objects that were laid out must still
            // exist.
            return elements_[static_cast<std::size_t>(h.index)].object->path();
        case UiHit::Kind::Nothing:
            return "";
    }
    return "";
}

// ---- the finger --------------------------------------------------------------------------------

void UiPointer::cancel() {
    if (Button* b = pressed_button_.get()) b->hold(false);
    pressed_button_ = {};
    pressed_object_ = {};
    dragged_slider_ = {};
    pressed_ad_ = false;
    pressed_consent_ = 0;
}

void UiPointer::press(const UiLayout& layout, float x, float y) {
    // Lets go of whatever an earlier press left held, so two buttons are never held by one finger.
    cancel();
    down_ = true;
    x_ = x;
    y_ = y;
    const UiHit h = layout.hit(x, y);
    if (h.kind == UiHit::Kind::Ad || h.kind == UiHit::Kind::AdClose) pressed_ad_ = true;
    // Stored one higher so that 0 can mean none: refusing is 1, agreeing is 2.
    if (h.kind == UiHit::Kind::ConsentAnswer) pressed_consent_ = h.index + 1;
    if (h.kind != UiHit::Kind::Element || h.handler < 0) return;
    const UiLayout::Element& e = layout.elements()[static_cast<std::size_t>(h.handler)];
    // On an element with both controls the button wins while it is interactable; otherwise the
    // slider gets the press.
    if (Button* b = e.button.get(); b && b->interactable) {
        pressed_button_ = e.button;
        pressed_object_ = e.slot;
        b->hold(true);
    } else if (Slider* s = e.slider.get(); s && s->interactable) {
        dragged_slider_ = e.slider;
        // The track is fixed at the press, so the drag keeps its scale even if later layouts move
        // the slider.
        dragged_rect_ = e.rect;
        // Applies the value at once: the slider jumps to the pressed point without waiting for a
        // drag.
        move(layout, x, y);
    }
}

void UiPointer::move(const UiLayout& layout, float x, float y) {
    x_ = x;
    y_ = y;
    // A finger that slides off a held button lets go of it; sliding back holds it again.
    if (Button* b = pressed_button_.get())
        if (const auto r = layout.rect_of(b->object())) b->hold(r->contains(x, y) && b->interactable);
    if (Slider* s = dragged_slider_.get(); s && s->interactable && dragged_rect_.w > 0) {
        // On a track at x 200 and 400 wide, a finger at 300 gives t = 0.25, or 2.5 in a range of 0
        // to 10. Beyond the ends the value stays at the minimum or maximum.
        const float t = std::clamp((x - dragged_rect_.x) / dragged_rect_.w, 0.f, 1.f);
        s->set_value(s->min_value() + t * (s->max_value() - s->min_value()));
    }
}

void UiPointer::release(const UiLayout& layout, float x, float y) {
    down_ = false;
    x_ = x;
    y_ = y;
    dragged_slider_ = {};
    const UiHit h = layout.hit(x, y);
    const ScreenAds& ads = layout.ads();
    if (pressed_ad_) {
        pressed_ad_ = false;
        // The ad may have gone since the press; the release is then swallowed and does not reach
        // the game's buttons.
        if (ads.full_screen) {
            const auto& act =
                h.kind == UiHit::Kind::AdClose ? ads.full_screen->close : ads.full_screen->click;
            if (act) act();
        }
        return;
    }
    if (pressed_consent_) {
        // An answer counts when the press and the release are on the same one.
        const int answer = pressed_consent_ - 1;
        pressed_consent_ = 0;
        if (h.kind == UiHit::Kind::ConsentAnswer && h.index == answer && ads.consent && ads.consent->answer)
            ads.consent->answer(answer == 1);
        return;
    }
    Button* b = pressed_button_.get();
    pressed_button_ = {};
    if (b) b->hold(false);
    const SlotId pressed = pressed_object_;
    pressed_object_ = {};
    if (h.kind == UiHit::Kind::Banner) {
        const auto& click = ads.banners[static_cast<std::size_t>(h.index)].click;
        if (click) click();
        return;
    }
    if (!b || h.kind != UiHit::Kind::Element || h.handler < 0) return;
    // The click needs the release to resolve to the object that was pressed, wherever its element
    // now sits in the list.
    if (layout.elements()[static_cast<std::size_t>(h.handler)].slot == pressed) b->click();
}

// Press and release use the same layout, so the shrinking of a held button cannot make the release
// miss its edge.
void UiPointer::tap(const UiLayout& layout, float x, float y) {
    move(layout, x, y);
    press(layout, x, y);
    release(layout, x, y);
}

}  // namespace engine
