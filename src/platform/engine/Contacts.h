#pragma once
// Contacts between two objects, delivered one way whoever finds them: the physics world each
// step, the scripts' `trigger-enter`, `trigger-exit` and `collide` lines, tests.
//
// A contact between `a` and `b` reaches the receivers of `a`, each told of `b`, then the
// receivers of `b`, each told of `a`. An object's receivers are the object itself and then every
// other object one of its components names through Component::contact_receiver (a
// collider's body on an ancestor), each once; they are gathered before anything is told. Each
// receiver's active and enabled components are told in their order. What a component does while
// it is told is seen at once: a component or object deactivated meanwhile is skipped, and so is
// one that is gone (destroyed and freed, not only queued to go at the frame's end); nothing more
// is told once `a` or `b` is gone.

#include "platform/engine/Component.h"

namespace engine {

enum class ContactMoment { TriggerEnter, TriggerExit, CollisionEnter };

void deliver_contact(ContactMoment moment, SceneObject& a, SceneObject& b);

}  // namespace engine
