#pragma once
// User-interface elements as data: the window draws them, scripts and tests read them.

#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace engine {

class TextLabel : public Component {
public:
    std::string text;
    Color color;
    float font_size = 24;
    void set_text(std::string value) { text = std::move(value); }
};

class Image : public Component {
public:
    float fill_amount() const { return fill_amount_; }
    // Kept within 0..1.
    void set_fill_amount(float v) { fill_amount_ = clamp01(v); }
    Color color;
    std::shared_ptr<Sprite> sprite;

private:
    float fill_amount_ = 1;
};

class Slider : public Component {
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

private:
    float value_ = 0;
    float min_value_ = 0;
    float max_value_ = 1;
};

class Button : public Component {
public:
    bool interactable = true;
    Event on_click;
    // As a player's tap: nothing unless the object is active, the button enabled and interactable.
    // Runs the scene's list, then listeners added at run time.
    bool click();
};

// A rectangle of the screen layout: anchors (0..1 of the parent), offset and size in pixels.
class RectLayout : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position;
    Vec2 size{100, 100};
};

}  // namespace engine
