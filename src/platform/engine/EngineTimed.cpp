#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace engine {

// ---- sequences -------------------------------------------------------------------------------

std::uint64_t Engine::start_sequence(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return 0;
    if (!owner.object_ || !owner.object_->active_in_hierarchy_ || owner.destroying_) {
        log_error("start_sequence: \"" + (owner.object_ ? owner.object_->path() : std::string("?")) +
                  "\" is inactive; the sequence does not run");
        return 0;
    }
    auto run = std::make_unique<SequenceRun>();
    Sequence::Handle h = sequence.release();
    h.promise().run = run.get();
    run->root = h;
    run->id = next_sequence_id_++;
    run->owner = owner.slot_;
    SequenceRun* r = run.get();
    sequences_.push_back(std::move(run));
    ++owner.sequences_;
    resume(*r);
    if (r->finished || r->stop_requested) {
        if (r->root) r->root.destroy();
        r->root = {};
        --owner.sequences_;
        return 0;
    }
    return r->id;
}

void Engine::resume(SequenceRun& run) {
    std::coroutine_handle<> h = run.current ? run.current : run.root;
    run.current = {};
    run.wait = WaitKind::None;
    run.until = nullptr;
    run.running = true;
    h.resume();
    run.running = false;
}

void Engine::end_run(SequenceRun& r, Component* owner) {
    if (r.running) {
        r.stop_requested = true;
        return;
    }
    if (r.root) {
        r.root.destroy();
        r.root = {};
        if (owner) --owner->sequences_;
    }
}

void Engine::stop_sequence(Component& owner, std::uint64_t id) {
    for (auto& r : sequences_)
        if (r->id == id && r->owner == owner.slot_) end_run(*r, &owner);
}

void Engine::stop_sequences(Component& owner) {
    if (owner.sequences_ == 0) return;
    for (auto& r : sequences_)
        if (r->owner == owner.slot_ && r->root) end_run(*r, &owner);
}

void Engine::run_sequences() {
    const std::size_t n = sequences_.size();
    bool any_ended = false;
    for (std::size_t i = 0; i < n; ++i) {
        SequenceRun* r = sequences_[i].get();
        if (!r->root) {
            any_ended = true;
            continue;
        }
        bool due = false;
        switch (r->wait) {
            case WaitKind::Seconds:
                due = time_scale_ > 0 && frame_count_ > r->wait_frame &&
                      time_ - r->wait_start >= r->wait_length - kTimeEpsilon;
                break;
            case WaitKind::RealSeconds:
                due = frame_count_ > r->wait_frame &&
                      unscaled_time_ - r->wait_start >= r->wait_length - kTimeEpsilon;
                break;
            case WaitKind::Frames:
                due = frame_count_ > r->wait_frame;
                break;
            case WaitKind::Until:
                due = frame_count_ > r->wait_frame && (!r->until || r->until());
                break;
            case WaitKind::None:
                break;
        }
        if (!due) continue;
        resume(*r);
        if (r->finished || r->stop_requested) {
            r->stop_requested = false;
            r->running = false;
            end_run(*r, component_at(r->owner));
            any_ended = true;
        }
    }
    if (any_ended) std::erase_if(sequences_, [](const std::unique_ptr<SequenceRun>& r) { return !r->root; });
}

// ---- delayed calls ---------------------------------------------------------------------------

void Engine::invoke(Component& owner, std::string_view method, double delay, double interval) {
    const TypeInfo* t = owner.type();
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) {
        log_error("invoke: " + (t ? t->name : std::string("an unregistered component")) +
                  " has no method \"" + std::string(method) + "\"");
        return;
    }
    if (m->arg != ArgKind::None) {
        log_error("invoke: " + t->name + "." + std::string(method) + " takes an argument");
        return;
    }
    invokes_.push_back({owner.slot_, m, std::string(method), time_ + std::max(delay, 0.0), interval});
}

void Engine::cancel_invokes(Component& owner, std::string_view method) {
    for (Invoke& i : invokes_)
        if (i.owner == owner.slot_ && (method.empty() || i.name == method)) i.dead = true;
}

bool Engine::is_invoking(const Component& owner, std::string_view method) const {
    for (const Invoke& i : invokes_)
        if (!i.dead && i.owner == owner.slot_ && (method.empty() || i.name == method)) return true;
    return false;
}

void Engine::run_invokes() {
    if (time_scale_ <= 0 || invokes_.empty()) return;
    const std::size_t n = invokes_.size();
    bool any_dead = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].dead) {
            any_dead = true;
            continue;
        }
        if (invokes_[i].due > time_ + kTimeEpsilon) continue;
        Component* c = component_at(invokes_[i].owner);
        if (!c || c->destroying_) {
            invokes_[i].dead = true;
            any_dead = true;
            continue;
        }
        const MethodInfo* m = invokes_[i].method;
        if (invokes_[i].interval < 0) {
            invokes_[i].dead = true;
            any_dead = true;
        } else {
            invokes_[i].due += invokes_[i].interval;
            if (invokes_[i].due < time_) invokes_[i].due = time_;  // never fire twice in a frame
        }
        m->call(*c, MethodArg{});  // may push to invokes_: no references held across it
    }
    if (any_dead) std::erase_if(invokes_, [](const Invoke& i) { return i.dead; });
}

}  // namespace engine
