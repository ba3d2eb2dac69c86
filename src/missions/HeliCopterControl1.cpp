/*
 * Puts checkpoint handling in front of the base mission's trigger handling.
 */
#include "missions/HeliCopterControl1.h"

#include "platform/engine/Log.h"

void HeliCopterControl1::on_trigger_enter(engine::SceneObject& other) {
    if (other.compare_tag("chkpoint")) {
        if (engine::AudioSource* source = required(&HeliCopterControl1::audioSource))
            source->play_one_shot(audioClip);
        engine::SceneObject* passed = other.child(0);
        engine::SceneObject* marker = other.child(1);
        if (passed) passed->set_active(false);
        if (marker) marker->set_active(true);
        if (!passed || !marker)
            engine::log_error("HeliCopterControl1: checkpoint \"" + other.path() + "\" needs two children");
    }
    // The base class must still see each contact, because pick-up and arrival hang on the tags it
    // checks itself.
    HeliCopterControl::on_trigger_enter(other);
}
