/*
 * Runs component work spread over time: coroutine sequences and methods called by name after a
 * delay. Both kinds sit in engine-wide lists whose entries name their owner by slot, while
 * counters on the owner let stop and query calls return early. Ending an entry only marks it, by
 * an empty root or a dead flag, and the passes run_sequences and run_invokes remove marked
 * entries. This lets running code start or stop work, its own included, while a pass walks the
 * list.
 */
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
    // The raw pointer stays good when the sequence starts others and the vector grows, because the
    // records are held by unique_ptr.
    SequenceRun* r = run.get();
    sequences_.push_back(std::move(run));
    ++owner.sequences_;
    resume(*r);
    if (r->finished || r->stop_requested) {
        if (r->root) r->root.destroy();
        // The record stays in the list with an empty root until run_sequences erases it.
        r->root = {};
        --owner.sequences_;
        return 0;
    }
    return r->id;
}

// Continues at run.current if one is set, else at the root. The old wait is cleared beforehand, so
// that the coroutine can set its next one while it runs.
void Engine::resume(SequenceRun& run) {
    std::coroutine_handle<> h = run.current ? run.current : run.root;
    run.current = {};
    run.wait = WaitKind::None;
    run.until = nullptr;
    run.running = true;
    h.resume();
    run.running = false;
}

// A coroutine frame must not be destroyed while its own code is executing, so a running sequence
// is only flagged and its resumer finishes the job. The root test makes a second call harmless to
// the owner's count.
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
    // The count is fixed here, so sequences started during the pass, which have already run their
    // first stretch, are first looked at in the next pass.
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
                // Scaled time: a wait of 0.5 begun at 2.0 is due from 2.5, less the epsilon, and
                // not while the time scale is 0. The frame test keeps even a zero wait from ending
                // in the frame it began.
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
                // An empty condition counts as met, but the wait still lasts until a later frame.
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
            // The owner may be gone by now; end_run then frees the coroutine and skips the count.
            end_run(*r, component_at(r->owner));
            any_ended = true;
        }
    }
    if (any_ended) std::erase_if(sequences_, [](const std::unique_ptr<SequenceRun>& r) { return !r->root; });
}

// ---- delayed calls ---------------------------------------------------------------------------

namespace {
// Kept out of line: the messages' strings would otherwise weigh on every call.
[[gnu::noinline, gnu::cold]] void report_uncallable(const TypeInfo* t, const MethodInfo* m,
                                                    std::string_view method) {
    if (!m)
        log_error("invoke: " + (t ? t->name : std::string("an unregistered component")) +
                  " has no method \"" + std::string(method) + "\"");
    else
        log_error("invoke: " + t->name + "." + std::string(method) + " takes an argument");
}
}  // namespace

void Engine::invoke(Component& owner, std::string_view method, double delay, double interval) {
    const TypeInfo* t = owner.type();
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m || m->arg != ArgKind::None) return report_uncallable(t, m, method);
    // A negative delay counts as 0. The sign of the interval picks the kind of call: below 0 fires
    // once, 0 or more repeats.
    invokes_.push_back({owner.slot_, m, time_ + (delay > 0 ? delay : 0.0), interval});
    ++owner.invokes_;
}

// A null method ends every call of the owner. Entries are flagged, not erased, because run_invokes
// may be in the middle of its pass.
void Engine::end_invokes(Component& owner, const MethodInfo* method) {
    if (owner.invokes_ == 0) return;
    for (Invoke& i : invokes_)
        if (!i.dead && i.owner == owner.slot_ && (!method || i.method == method)) {
            i.dead = true;
            --owner.invokes_;
        }
}

void Engine::cancel_invokes(Component& owner, std::string_view method) {
    if (method.empty()) return end_invokes(owner, nullptr);
    const TypeInfo* t = owner.type();
    if (const MethodInfo* m = t ? t->method(method) : nullptr) end_invokes(owner, m);
}

bool Engine::is_invoking(const Component& owner, std::string_view method) const {
    if (owner.invokes_ == 0) return false;
    const TypeInfo* t = owner.type();
    const MethodInfo* m = method.empty() || !t ? nullptr : t->method(method);
    // An unknown name must stop here, since a null method would match any call below.
    if (!method.empty() && !m) return false;
    for (const Invoke& i : invokes_)
        if (!i.dead && i.owner == owner.slot_ && (!m || i.method == m)) return true;
    return false;
}

void Engine::run_invokes() {
    if (time_scale_ <= 0 || invokes_.empty()) return;
    // One pass that also closes the gaps: kept calls move down to `kept`. Calls asked for
    // during the pass are appended past `n` and join the kept ones afterwards.
    const std::size_t n = invokes_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Invoke& call = invokes_[i];  // not used once the method has run
        if (call.dead) continue;
        // A call moved down leaves a dead copy behind and a fired one-shot is dead, so that a
        // cancel from inside a method never counts one call twice.
        if (call.due > time_ + kTimeEpsilon) {
            if (kept != i) {
                invokes_[kept] = call;
                call.dead = true;
            }
            ++kept;
            continue;
        }
        Component* c = component_at(call.owner);
        if (!c || c->destroying_) continue;
        const MethodInfo* method = call.method;
        if (call.interval < 0) {
            call.dead = true;
            --c->invokes_;
        } else {
            // With due 1.0 and interval 0.5, a pass at 1.1 sets 1.5. A pass at 3.0 would also give
            // 1.5, so due is raised to 3.0: the call fires again in the next pass and the missed
            // periods are dropped.
            call.due += call.interval;
            if (call.due < time_) call.due = time_;  // never fire twice in a frame
            if (kept != i) {                         // before the call, which may cancel it
                invokes_[kept] = call;
                call.dead = true;
            }
            ++kept;
        }
        // The method was found on the component's own type when the call was asked for. It
        // may add to invokes_: nothing is held across it.
        method->call_own(*c);
    }
    if (kept != n) {
        // Say n is 4, kept is 2 and one call was added: the entry at index 4 moves to index 2, and
        // the size goes from 5 to 3.
        std::move(invokes_.begin() + static_cast<std::ptrdiff_t>(n), invokes_.end(),
                  invokes_.begin() + static_cast<std::ptrdiff_t>(kept));
        invokes_.resize(invokes_.size() - (n - kept));
    }
}

}  // namespace engine
