#pragma once
// The screen's one layout: where every UI element of the loaded scenes and every ad the ad
// networks show lies on a screen of a given size, and what a finger at (x, y) hits. The window
// draws from it and routes its pointer through it; the built-in player and the scripts' `click`
// tap through it headless; layout tests check it. Nothing else lays out the screen.
//
// Rules:
// - A root object with a RectLayout is a canvas over the whole screen, whatever its authored size;
//   canvases may also lie inside plain objects. Objects without a RectLayout take their parent's
//   rectangle. Only active objects are laid out.
// - RectLayout anchors and pivot count from the bottom left, offsets and sizes are pixels of the
//   1280x720 reference times `scale` = min(width / 1280, height / 720); pixels run down from the
//   top left.
// - The safe area (`safe_insets`: a phone's cut-outs and rounded corners) keeps the controls clear
//   of the screen's edges: an element that fills its parent on both axes (a backdrop, a fade, a
//   full-screen panel) covers the whole of its parent's rectangle, every other element is anchored
//   within its parent's safe part, which for the screen is the screen less the insets.
// - A button held down is drawn, and hit, 3 % smaller on each side (the press feedback).
// - Later elements lie on top. An element takes presses when it has an enabled Image that is a
//   raycast target, or an enabled Button or Slider; a press goes to the topmost such element under
//   it and from there to the nearest enabled Button or Slider at or above it in the tree.
// - Over all of it the ad networks' layers, in this order from below: banners (each takes the
//   presses on it), the consent form (takes every press; only its two answers do anything), the
//   full-screen ad (takes every press; its close button closes it, anywhere else is a tap on the
//   ad). The ads are described to the layout as plain data (`ScreenAds`), so the engine does not
//   know the ad networks; `platform/ads_sdk/ScreenAds.h` fills it from what the networks show.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/UI.h"

namespace engine {

class Engine;
class SceneObject;

// A screen rectangle in pixels, y running down.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    float centre_x() const { return x + w / 2; }
    float centre_y() const { return y + h / 2; }
};

// Where a banner sits on the screen.
enum class BannerPlace { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The screen's edges that a device's cut-outs and rounded corners take, in pixels; none on a
// desktop window.
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// What the ad networks draw over the game, as the layout needs it.
struct ScreenAds {
    struct Banner {
        BannerPlace place = BannerPlace::Bottom;
        float width = 320, height = 50;  // the ad size in device-independent points
        std::function<void()> click;
    };
    struct FullScreen {
        bool finished = false;  // its time is up: the close button is what a player looks for
        std::function<void()> close, click;
    };
    struct Consent {
        bool answerable = false;  // waits for the player (else it answers itself)
        std::function<void(bool agreed)> answer;
    };
    std::vector<Banner> banners;  // visible, loaded ones only
    std::optional<Consent> consent;
    std::optional<FullScreen> full_screen;
};

// What a finger at a point hits.
struct UiHit {
    enum class Kind {
        Nothing,        // the game's world: no element takes presses there
        Element,        // an element (index), its press handled by `handler` (-1: by nothing)
        Banner,         // an ad banner (index into the banners)
        ConsentAnswer,  // one of the consent form's answers (index 1 agree, 0 do not)
        Consent,        // elsewhere on the consent form: nothing happens
        AdClose,        // the full-screen ad's close button
        Ad,             // elsewhere on the full-screen ad
    };
    Kind kind = Kind::Nothing;
    int index = -1;
    int handler = -1;
};

class UiLayout {
public:
    struct Element {
        const SceneObject* object;  // valid only while the frame it was laid out for lasts
        SlotId slot;
        ScreenRect rect;
        int parent;   // index of the element it lies in, -1 for a canvas
        bool target;  // takes presses
        int handler;  // index of the element whose Button or Slider handles its presses, -1 none
        Ref<Button> button;
        Ref<Slider> slider;
    };

    // Lays out the screen of `width` x `height` pixels as the engine's scenes and `ads` are now.
    // `visit`, when given, sees every active object the walk passes (inside canvases or not), in
    // drawing order; the window uses it to find its own widgets (the steering wheel, the stick).
    static UiLayout of(const Engine& engine, float width, float height, ScreenAds ads,
                       const std::function<void(const SceneObject&)>& visit = {});
    // The same, reusing this layout's storage.
    void lay_out(const Engine& engine, float width, float height, ScreenAds ads,
                 const std::function<void(const SceneObject&)>& visit = {});

    // The device's safe area for every layout made from now on (process-wide; none by default).
    static void set_safe_insets(SafeInsets insets);
    static SafeInsets safe_insets();

    float width() const { return width_; }
    float height() const { return height_; }
    float scale() const { return scale_; }
    const std::vector<Element>& elements() const { return elements_; }
    const ScreenAds& ads() const { return ads_; }
    const std::vector<ScreenRect>& banner_rects() const { return banner_rects_; }
    ScreenRect consent_panel() const;
    ScreenRect consent_button(bool agree) const;
    ScreenRect ad_close_button() const;

    UiHit hit(float x, float y) const;
    // The element of this object, or -1.
    int find(const SceneObject& object) const;
    std::optional<ScreenRect> rect_of(const SceneObject& object) const;
    // Whether any part of the object's rectangle lies on the screen.
    bool on_screen(const SceneObject& object) const;
    // Whether a finger at the middle of the button's visible part would press this button (and it
    // is interactable): not hidden, not off screen, not under another element or an ad.
    bool tappable(const Button& button) const;
    // Where to tap the button (the middle of its part on screen), when it is laid out.
    std::optional<std::pair<float, float>> tap_point(const Button& button) const;
    // What lies over the button's tap point when something else takes the press there: "an ad
    // banner", "the consent form", "a full-screen ad", the covering element's path; "" when
    // nothing covers it or it is not laid out.
    std::string covered_by(const Button& button) const;

private:
    // `safe`: the part of `parent` that elements anchored in it keep to.
    void walk(const SceneObject& o, ScreenRect parent, ScreenRect safe, int parent_index, int handler,
              bool in_canvas, const std::function<void(const SceneObject&)>& visit);
    void place_banners();

    float width_ = 0, height_ = 0, scale_ = 1;
    std::vector<Element> elements_;
    ScreenAds ads_;
    std::vector<ScreenRect> banner_rects_;
};

// A finger on the screen: press, move and release, each against the layout of the frame the
// player saw. A button is held while the finger is down on it (sliding off lets go) and clicks on
// a release inside it; a slider follows the finger; the ads' layers act on release as their
// rules say. `tap` is a press and a release at one point.
class UiPointer {
public:
    void press(const UiLayout& layout, float x, float y);
    void move(const UiLayout& layout, float x, float y);
    void release(const UiLayout& layout, float x, float y);
    void tap(const UiLayout& layout, float x, float y);

    bool down() const { return down_; }
    float x() const { return x_; }
    float y() const { return y_; }
    // The consent answer pressed (1 + answer), 0 none; for the window's press feedback.
    int pressed_consent() const { return pressed_consent_; }
    // Forget what the finger holds (another widget took the press).
    void cancel();

private:
    bool down_ = false;
    float x_ = -1, y_ = -1;
    Ref<Button> pressed_button_;
    SlotId pressed_object_{};
    Ref<Slider> dragged_slider_;
    ScreenRect dragged_rect_;
    bool pressed_ad_ = false;
    int pressed_consent_ = 0;
};

}  // namespace engine
