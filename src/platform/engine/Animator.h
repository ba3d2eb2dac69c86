#pragma once
// Animation parameters: bools, floats, ints and triggers, plus the state the scene content
// plays. A trigger stays set until something consumes it. Scene content reacts to parameters
// through `reactions`: when a parameter takes the reaction's value (or a trigger is set), its
// calls run (a reaction to a trigger consumes it).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace engine {

struct AnimatorReaction {
    std::string parameter;
    bool value = true;  // for bools; triggers react when set
    Event calls;
};

class Animator : public Component {
public:
    std::vector<AnimatorReaction> reactions;
    float speed = 1;
    std::string state;  // the state being played

    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;
    void set_integer(std::string_view name, int value);
    int get_integer(std::string_view name) const;
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool is_trigger_set(std::string_view name) const;
    // True (and clears it) when the trigger was set.
    bool consume_trigger(std::string_view name);
    void play(std::string_view state_name) { state = std::string(state_name); }

private:
    void react(std::string_view name, bool value, bool trigger);
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, bool, std::less<>> triggers_;
};

}  // namespace engine
