#pragma once
// Animation parameters: bools, floats, ints and triggers, plus the state the scene content
// plays. A trigger stays set until something consumes it. Scene content reacts to parameters
// through `reactions`: when a parameter takes the reaction's value (or a trigger is set), its
// calls run (a reaction to a trigger consumes it).
//
// States play AnimationClips in game time (time scale 0 holds them): play(name), a trigger named
// by a state's `trigger`, or a bool `parameter` taking the state's `value` starts that state's
// clip from its beginning. A looping clip starts over at its end; another holds its last frame.
// A clip's events fire exactly once per pass. A clip's track for an object that is not under the
// animated one is reported once a state, the first time it plays.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace engine {

// Hand goals of the inverse-kinematics pass.
enum class AvatarIKGoal { LeftHand = 0, RightHand = 1 };

// Where a hand should reach and how strongly (0 leaves the animated pose alone, 1 reaches it).
struct IkGoal {
    float position_weight = 0;
    float rotation_weight = 0;
    Vec3 position;
    Quat rotation;
};

struct AnimationClip;

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    std::string trigger;    // setting this trigger starts the state (and consumes it)
    std::string parameter;  // a bool parameter that starts the state when it takes `value`
    bool value = true;
    float speed = 1;
};

struct AnimatorReaction {
    std::string parameter;
    bool value = true;  // for bools; triggers react when set
    Event calls;
};

class Animator : public Component {
public:
    std::vector<AnimatorReaction> reactions;
    std::vector<AnimatorState> states;
    float speed = 1;
    std::string state;  // the state being played; set in a scene file, it plays from the start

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
    // Starts the named state's clip from its beginning (a name without a state only sets `state`).
    void play(std::string_view state_name);
    // Seconds into the current pass of the state's clip.
    float state_time() const { return time_; }
    // True while a clip runs; false once a clip that does not loop has reached its end.
    bool is_playing() const;
    const AnimatorState* current_state() const;

    void on_start() override;
    void on_update() override;

    // Inverse kinematics, set by components in the animation pass (on_ik_pass). Weights are
    // kept within 0..1.
    void set_ik_position_weight(AvatarIKGoal goal, float weight) {
        ik_goal_(goal).position_weight = clamp01(weight);
    }
    void set_ik_rotation_weight(AvatarIKGoal goal, float weight) {
        ik_goal_(goal).rotation_weight = clamp01(weight);
    }
    void set_ik_position(AvatarIKGoal goal, const Vec3& position) { ik_goal_(goal).position = position; }
    void set_ik_rotation(AvatarIKGoal goal, const Quat& rotation) { ik_goal_(goal).rotation = rotation; }
    const IkGoal& ik_goal(AvatarIKGoal goal) const { return ik_goals_[static_cast<int>(goal)]; }
    void set_look_at_weight(float weight) { look_at_weight_ = clamp01(weight); }
    void set_look_at_position(const Vec3& position) { look_at_position_ = position; }
    float look_at_weight() const { return look_at_weight_; }
    const Vec3& look_at_position() const { return look_at_position_; }

private:
    void react(std::string_view name, bool value, bool trigger);
    void report_lost_tracks();
    std::set<std::string, std::less<>> reported_;  // states whose clips were checked
    bool check_due_ = false;
    void start_states(std::string_view name, bool value, bool trigger);
    void advance(float dt);
    float time_ = 0;
    bool pass_start_ = true;  // events at the start of a pass are still due
    bool finished_ = false;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, bool, std::less<>> triggers_;
    IkGoal& ik_goal_(AvatarIKGoal goal) { return ik_goals_[static_cast<int>(goal)]; }
    IkGoal ik_goals_[2];
    float look_at_weight_ = 0;
    Vec3 look_at_position_;
};

}  // namespace engine
