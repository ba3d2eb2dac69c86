#pragma once
// User-interface elements as data: the window draws them, scripts and tests read them.

#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/EnumNames.h"
#include "platform/engine/Event.h"

namespace engine {

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline constexpr EnumNames<TextAnchor, 9> kTextAnchorNames{{{"UpperLeft", TextAnchor::UpperLeft},
                                                            {"UpperCenter", TextAnchor::UpperCenter},
                                                            {"UpperRight", TextAnchor::UpperRight},
                                                            {"MiddleLeft", TextAnchor::MiddleLeft},
                                                            {"MiddleCenter", TextAnchor::MiddleCenter},
                                                            {"MiddleRight", TextAnchor::MiddleRight},
                                                            {"LowerLeft", TextAnchor::LowerLeft},
                                                            {"LowerCenter", TextAnchor::LowerCenter},
                                                            {"LowerRight", TextAnchor::LowerRight}}};

// Text in DejaVu Sans; titles (40 px and up) and labels on a button or its child are drawn bold.
class TextLabel final : public Component {
public:
    std::string text;
    Color color;
    float font_size = 24;  // pixels at the 1280x720 reference
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;     // break lines at blanks to fit the rectangle's width
    bool shadow = false;  // a dark copy just below and right, for words over the 3D view
    void set_text(std::string value) { text = std::move(value); }
};

// How fill_amount shows. Simple: it does not; Horizontal and Vertical grow from the left / bottom;
// Radial360 sweeps clockwise from the top (as a ring when the image has no sprite); Auto: bars
// (more than twice as wide as high) fill horizontally, other shapes radially, whole when full.
enum class FillMethod { Auto, Simple, Horizontal, Vertical, Radial360 };
inline constexpr EnumNames<FillMethod, 5> kFillMethodNames{{{"Auto", FillMethod::Auto},
                                                            {"Simple", FillMethod::Simple},
                                                            {"Horizontal", FillMethod::Horizontal},
                                                            {"Vertical", FillMethod::Vertical},
                                                            {"Radial360", FillMethod::Radial360}}};

class Image final : public Component {
public:
    float fill_amount() const { return fill_amount_; }
    // Kept within 0..1.
    void set_fill_amount(float v) { fill_amount_ = clamp01(v); }
    Color color;
    std::shared_ptr<Sprite> sprite;
    FillMethod fill_method = FillMethod::Auto;
    // Pixels at the reference size; -1: rounded on buttons and panels smaller than the screen.
    float corner_radius = -1;
    bool shadow = false;         // a soft drop shadow (buttons always get one)
    bool raycast_target = true;  // blocks presses to what lies below

private:
    float fill_amount_ = 1;
};

class Slider final : public Component {
public:
    float value() const { return value_; }
    // Kept within min_value..max_value; raises on_value_changed when the value changes.
    void set_value(float v);
    float min_value() const { return min_value_; }
    float max_value() const { return max_value_; }
    void set_min_value(float v);
    void set_max_value(float v);
    bool interactable = true;
    Event on_value_changed;
    Color background{0.1f, 0.12f, 0.1f, 0.6f};
    Color fill_color{0.98f, 0.76f, 0.22f, 1};

private:
    float value_ = 0;
    float min_value_ = 0;
    float max_value_ = 1;
};

// The window tints the Image on the same object by the state's colour (multiplied).
class Button final : public Component {
public:
    bool interactable = true;
    Event on_click;
    Color normal_color{1, 1, 1, 1};
    Color highlighted_color{1.08f, 1.08f, 1.08f, 1};
    Color pressed_color{0.8f, 0.8f, 0.8f, 1};
    Color disabled_color{0.6f, 0.6f, 0.6f, 0.6f};
    // While a pointer holds the button down over it (the window sets it): on_down when the hold
    // starts, on_up when it ends (release, or the finger slides off). On-screen pedals and
    // steering buttons use these; a click still needs the release inside.
    Event on_down;
    Event on_up;
    bool held() const { return held_; }
    void set_held(bool held) { held_ = held; }
    // As a finger that comes down on the button or lets go of it: raises on_down or on_up when
    // the hold changes. A hold starts only on an active, interactable button; false otherwise.
    bool hold(bool held);
    // As a player's tap: nothing unless the object is active, the button enabled and interactable.
    // Runs the scene's list, then listeners added at run time.
    bool click();

private:
    bool held_ = false;
};

// A rectangle of the screen layout: anchors (0..1 of the parent), offset and size in pixels at the
// 1280x720 reference. Where the anchors differ on an axis, size is added to the anchored span
// (0 = exactly the span). A root object with a RectLayout is a canvas covering the window; an
// object without one takes its parent's rectangle.
class RectLayout final : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position;
    Vec2 size{100, 100};
};

}  // namespace engine
