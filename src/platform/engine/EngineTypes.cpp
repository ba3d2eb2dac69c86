/*
 * Describes the engine's built-in components, records, enums and global values to a Registry, so
 * that they can be reached by name. Each helper covers one group, and register_engine_types runs
 * them all on the same registry. Each entry pairs a string with a member pointer or a function:
 * fields name the data member itself, properties go through a getter and a setter, and methods
 * become callable by name, which Engine::invoke relies on. The compiler checks the pointers but
 * not the strings, so changing a string changes the name that lookups must use.
 */
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Timeline.h"
#include "platform/engine/UI.h"

namespace engine {

namespace {

// Enums come before the components here, and in register_rendering too; keep to that when adding
// one.
void register_ui(Registry& reg) {
    reg.enumeration<TextAnchor>("TextAnchor", kTextAnchorNames);
    reg.enumeration<FillMethod>("FillMethod", kFillMethodNames);
    reg.component<TextLabel>("TextLabel")
        .field("text", &TextLabel::text)
        .field("color", &TextLabel::color)
        .field("font_size", &TextLabel::font_size)
        .field("bold", &TextLabel::bold)
        .field("alignment", &TextLabel::alignment)
        .field("wrap", &TextLabel::wrap)
        .field("shadow", &TextLabel::shadow)
        .method("set_text", &TextLabel::set_text);
    // fill_amount is a property, so a write by name runs set_fill_amount instead of storing
    // straight into the member. The same setter is also registered as a method; since it takes a
    // value, Engine::invoke refuses it and logs an error.
    reg.component<Image>("Image")
        .property("fill_amount", &Image::fill_amount, &Image::set_fill_amount)
        .field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fill_method", &Image::fill_method)
        .field("corner_radius", &Image::corner_radius)
        .field("shadow", &Image::shadow)
        .field("raycast_target", &Image::raycast_target)
        .method("set_fill_amount", &Image::set_fill_amount);
    // The two limits and the value go through their setters, so whatever Slider does there also
    // happens for writes by name. The remaining entries are plain members, and a write to them
    // runs no Slider code.
    reg.component<Slider>("Slider")
        .property("min_value", &Slider::min_value, &Slider::set_min_value)
        .property("max_value", &Slider::max_value, &Slider::set_max_value)
        .property("value", &Slider::value, &Slider::set_value)
        .field("interactable", &Slider::interactable)
        .field("on_value_changed", &Slider::on_value_changed)
        .field("background", &Slider::background)
        .field("fill_color", &Slider::fill_color)
        .method("set_value", &Slider::set_value);
    // The three on_ members are registered as fields next to the colours, while click is a method
    // and so can be looked up by name on a Button.
    reg.component<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("on_click", &Button::on_click)
        .field("on_down", &Button::on_down)
        .field("on_up", &Button::on_up)
        .field("normal_color", &Button::normal_color)
        .field("highlighted_color", &Button::highlighted_color)
        .field("pressed_color", &Button::pressed_color)
        .field("disabled_color", &Button::disabled_color)
        .method("click", &Button::click);
    reg.component<RectLayout>("RectLayout")
        .field("anchor_min", &RectLayout::anchor_min)
        .field("anchor_max", &RectLayout::anchor_max)
        .field("pivot", &RectLayout::pivot)
        .field("anchored_position", &RectLayout::anchored_position)
        .field("size", &RectLayout::size);
}

// Method names belong to their type: "play" is registered for AudioSource, Animator and
// ParticleSystem alike, and Engine::invoke looks the name up on the type of the component it is
// given.
void register_media(Registry& reg) {
    reg.component<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake)
        .field("mute", &AudioSource::mute)
        .field("ignore_pause", &AudioSource::ignore_pause)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause);
    // A record is a described type that is not registered as a component. Both Animator records
    // are registered ahead of Animator itself.
    reg.record<AnimatorReaction>("AnimatorReaction")
        .field("parameter", &AnimatorReaction::parameter)
        .field("value", &AnimatorReaction::value)
        .field("calls", &AnimatorReaction::calls);
    reg.record<AnimatorState>("AnimatorState")
        .field("name", &AnimatorState::name)
        .field("clip", &AnimatorState::clip)
        .field("trigger", &AnimatorState::trigger)
        .field("parameter", &AnimatorState::parameter)
        .field("value", &AnimatorState::value)
        .field("speed", &AnimatorState::speed);
    // "state" and "states" are two separate members, as are the speed here and the speed of each
    // AnimatorState; mixing up the names still finds a valid entry.
    reg.component<Animator>("Animator")
        .field("reactions", &Animator::reactions)
        .field("states", &Animator::states)
        .field("speed", &Animator::speed)
        .field("state", &Animator::state)
        .method("play", &Animator::play)
        .method("set_trigger", &Animator::set_trigger);
}

void register_rendering(Registry& reg) {
    // The registered name drops the shared_ prefix of the member, here and for both MeshRenderer
    // entries, so a search for the C++ name does not lead to the name used in lookups.
    reg.component<MeshFilter>("MeshFilter").field("mesh", &MeshFilter::shared_mesh);
    // "material" and "materials" are bound to different members, so writing one by name does not
    // by itself change the other.
    reg.component<MeshRenderer>("MeshRenderer")
        .field("material", &MeshRenderer::shared_material)
        .field("materials", &MeshRenderer::shared_materials);
    reg.component<LineRenderer>("LineRenderer")
        .field("positions", &LineRenderer::positions)
        .field("width", &LineRenderer::width)
        .field("color", &LineRenderer::color);
    reg.enumeration<CameraClear>("CameraClear", kCameraClearNames);
    // "clear" is a data field on Camera but a method on ParticleSystem; the two do not clash
    // because names are kept per type.
    reg.component<Camera>("Camera")
        .field("field_of_view", &Camera::field_of_view)
        .field("near_clip", &Camera::near_clip)
        .field("far_clip", &Camera::far_clip)
        .field("background", &Camera::background)
        .field("depth", &Camera::depth)
        .field("clear", &Camera::clear);
    reg.enumeration<LightType>("LightType", kLightTypeNames);
    reg.component<Light>("Light")
        .field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("shadows", &Light::shadows);
    // The start and end values of size and colour are separate fields. The four methods at the end
    // are registered by name in the same way as those of AudioSource.
    reg.component<ParticleSystem>("ParticleSystem")
        .field("rate", &ParticleSystem::rate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("speed", &ParticleSystem::speed)
        .field("spread", &ParticleSystem::spread)
        .field("radius", &ParticleSystem::radius)
        .field("size", &ParticleSystem::size)
        .field("end_size", &ParticleSystem::end_size)
        .field("color", &ParticleSystem::color)
        .field("end_color", &ParticleSystem::end_color)
        .field("gravity", &ParticleSystem::gravity)
        .field("max_particles", &ParticleSystem::max_particles)
        .field("emitting", &ParticleSystem::emitting)
        .method("play", &ParticleSystem::play)
        .method("stop", &ParticleSystem::stop)
        .method("emit", &ParticleSystem::emit)
        .method("clear", &ParticleSystem::clear);
    reg.component<SkyboxSetter>("SkyboxSetter").field("material", &SkyboxSetter::material);
    reg.record<TimelineCue>("TimelineCue")
        .field("time", &TimelineCue::time)
        .field("calls", &TimelineCue::calls);
    reg.component<Timeline>("Timeline").field("cues", &Timeline::cues);
}

// Process-wide engine values for scripts.
void register_engine_globals(Registry& reg) {
    // A global value has a getter and a setter instead of a member pointer, as it belongs to no
    // object. The setter answers with a string: empty when the value was taken, otherwise the
    // reason for refusing it.
    reg.global_value<float>(
        "AudioListener.volume", [] { return AudioListener::volume(); },
        [](const float& v) {
            // No range check is made at this point; the value is passed on as it came and the
            // answer is always the empty string.
            AudioListener::set_volume(v);
            return std::string();
        });
    reg.global_value<int>(
        "QualitySettings.level", [] { return QualitySettings::level(); },
        [](const int& level) {
            // Valid levels run from 0 to count - 1. With 3 levels, 2 is accepted, while 3 and -1
            // get "expected a quality level 0..2". The count is asked for on each write, not
            // stored at registration.
            if (level < 0 || level >= QualitySettings::count())
                return "expected a quality level 0.." + std::to_string(QualitySettings::count() - 1);
            // Reached only for a level in range, so a refused write leaves the current level as it
            // was.
            QualitySettings::set_level(level);
            // Spelled as std::string() because both returns of the lambda must deduce the same
            // type; a bare "" would not compile next to the message above.
            return std::string();
        });
}

}  // namespace

// The one function here that other source files can call, since the helpers have internal linkage.
// A new helper has to be added to this list, or its types are never registered.
void register_engine_types(Registry& reg) {
    register_ui(reg);
    register_media(reg);
    register_rendering(reg);
    register_engine_globals(reg);
}

}  // namespace engine
