/*
 * Runs the simulated networks' callbacks on one worker thread, in order of due time on a clock
 * that can be swapped. The schedule and post calls put items in queue_, and run takes them out and
 * either runs them itself or hands them to the engine's main thread. A manual clock holds items
 * back until clock_advanced raises the horizon and waits for them to be delivered. reset and
 * retire cancel work by changing what current_locked accepts, then wait for a running callback to
 * end. The overlay's end is itself a scheduled item, matched to its overlay by id.
 */
#include "platform/ads_sdk/SimCore.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace platform::ads::detail {
namespace {

// Sixty frames of 1/60 s must reach a callback due at 1 s.
constexpr double kManualEpsilon = 1e-9;

}  // namespace

Sim& Sim::get() {
    static Sim sim;
    return sim;
}

Sim::Sim() {
    // Built first so they are torn down after this object's callback thread has stopped.
    engine::MainThreadQueue::instance();
    engine::Console::instance();

    auto profile = std::make_shared<AdProfile>();
    profile->name = "default";
    profile_ = std::move(profile);
    clock_ = std::make_shared<SteadyClock>();

    std::lock_guard lock(mutex_);  // the thread starts once worker_ is set
    // run() begins by taking this mutex, so no callback can compare thread ids before worker_
    // holds the new one.
    worker_ = std::thread([this] { run(); });
}

Sim::~Sim() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined without the lock, since run() must take it again to see stopping_. A job already
    // started is finished; items still queued are never run.
    worker_.join();
}

// reset raises epoch_, so an object stamped before it stops being alive without being touched.
bool Sim::alive_locked(const SimObject& object) const {
    return !object.destroyed && object.epoch == epoch_;
}

double Sim::now_locked() const {
    return clock_->now();
}

void Sim::schedule_locked(double delay, std::shared_ptr<SimObject> owner, Work work, Work locked) {
    // A zero, negative or NaN delay means due now.
    const double due = now_locked() + (delay > 0.0 ? delay : 0.0);
    // The running number breaks ties between equal due times. Two items due at 5.0 with numbers 7
    // and 8 run in that order.
    queue_.emplace(std::pair(due, order_++),
                   Item{epoch_, std::move(owner), std::move(work), std::move(locked), false});
    wake_.notify_all();
}

void Sim::post_locked(double delay, std::shared_ptr<SimObject> owner, Work work, Work locked) {
    const double due = now_locked() + (delay > 0.0 ? delay : 0.0);
    queue_.emplace(std::pair(due, order_++),
                   Item{epoch_, std::move(owner), std::move(work), std::move(locked), true});
    wake_.notify_all();
}

bool Sim::current_locked(const Item& item) const {
    return item.epoch == epoch_ && (!item.owner || alive_locked(*item.owner));
}

// The queue is sorted by due time, so its first item answers for the whole queue.
bool Sim::due_locked(double now) const {
    return !queue_.empty() && queue_.begin()->first.first <= now + kManualEpsilon;
}

// Each pass looks at the head of the queue again after every wait, because the queue, the clock or
// the epoch may have changed while the lock was released.
void Sim::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (queue_.empty()) {
            seen_ = order_;
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        auto next = queue_.begin();
        // A cancelled item skips the waits below and is dropped as soon as it reaches the head, so
        // it can't hold up an advance.
        const bool wanted = current_locked(next->second);
        if (wanted) {
            const double due = next->first.first;
            if (manual_) {
                // With a manual clock nothing runs between advances, even if it is already due.
                // Noting order_ in seen_ records that everything scheduled so far has been looked
                // at.
                if (advancing_ == 0 || due > horizon_ + kManualEpsilon) {
                    seen_ = order_;
                    idle_.notify_all();
                    wake_.wait(lock);
                    continue;
                }
            } else {
                const double now = clock_->now();
                if (due > now) {
                    // A notify ends this wait early when an earlier item arrives or the clock is
                    // swapped.
                    wake_.wait_for(lock, std::chrono::duration<double>(due - now));
                    continue;
                }
            }
        }
        Item job = std::move(next->second);
        queue_.erase(next);
        // Set before the lock is released, so that a waiter on idle_ can't take the gap during the
        // callback for idleness.
        busy_ = true;
        running_ = job.owner.get();
        if (wanted && !job.to_main && job.locked) job.locked();
        lock.unlock();
        if (wanted) {
            if (job.to_main)
                hand_to_main(std::move(job));
            else
                job.work();
        }
        job = Item{};  // what the callback captured goes without the lock held
        lock.lock();
        busy_ = false;
        running_ = nullptr;
        idle_.notify_all();
    }
}

// The item is checked a second time when the main thread drains its queue, since a reset or the
// owner's destruction may come between the handover and that moment.
void Sim::hand_to_main(Item item) {
    engine::MainThreadQueue::instance().post([this, item = std::move(item)] {
        {
            std::lock_guard lock(mutex_);
            if (!current_locked(item)) return;
            if (item.locked) item.locked();
        }
        if (item.work) item.work();
    });
}

// Blocks the caller until the worker has delivered everything due by now, including items that
// those callbacks add with a due time inside the same step.
void Sim::clock_advanced(const Clock& clock, double now) {
    std::unique_lock lock(mutex_);
    // A clock that no longer drives the sim is ignored. On the callback thread the wait below
    // would wait for the very callback that called it.
    if (clock_.get() != &clock || on_callback_thread()) return;
    horizon_ = std::max(horizon_, now);
    // Nothing due and nothing running: the callback thread has nothing to do for this step, so it
    // is not woken (a frame would otherwise pay a round trip to another thread).
    if (!busy_ && !due_locked(now)) return;
    ++advancing_;
    wake_.notify_all();
    idle_.wait(lock, [&] { return !busy_ && !due_locked(now); });
    --advancing_;
}

bool Sim::holding_for_advance() const {
    std::lock_guard lock(mutex_);
    return manual_ && !busy_ && advancing_ == 0 && seen_ == order_;
}

// The caller must hold the lock, and holds it again on return, but it is released in between, so
// other state may have changed.
void Sim::retire(std::unique_lock<std::mutex>& lock, SimObject& object) {
    object.destroyed = true;
    std::optional<OverlayState> gone;
    if (overlay_ && overlay_->owner.get() == &object) gone = take_overlay_locked();
    if (!on_callback_thread()) idle_.wait(lock, [&] { return running_ != &object; });
    lock.unlock();
    // Destroyed while unlocked, because what the overlay's callbacks captured may call back into
    // the SDK.
    gone.reset();
    lock.lock();
}

void Sim::open_overlay_locked(OverlayState overlay) {
    overlay.info.id = next_id_locked();
    overlay.opened_at = now_locked();
    const std::uint64_t id = overlay.info.id;
    // The duration and owner are copied out before the overlay is moved into place. The id lets
    // the timer of an overlay closed early find a different one, or none, and do nothing.
    const double duration = overlay.info.duration;
    std::shared_ptr<SimObject> owner = overlay.owner;
    overlay_ = std::move(overlay);
    schedule_locked(duration, std::move(owner), [this, id] { overlay_time_up(id); });
}

std::optional<OverlayState> Sim::take_overlay_locked() {
    std::optional<OverlayState> taken = std::move(overlay_);
    // A moved-from optional still counts as holding a value, so it has to be emptied explicitly.
    overlay_.reset();
    return taken;
}

void Sim::overlay_time_up(std::uint64_t id) {
    std::function<void()> on_time_up;
    std::optional<OverlayState> gone;
    {
        std::lock_guard lock(mutex_);
        if (!overlay_ || overlay_->info.id != id || overlay_->time_up) return;
        overlay_->time_up = true;
        // Copied, not moved, because without auto-close the overlay stays up after its time has
        // run out.
        on_time_up = overlay_->on_time_up;
        if (auto_close_) {
            gone = take_overlay_locked();
            // The closing callbacks are queued behind this step, so a reward comes first.
            if (gone->on_close_locked) gone->on_close_locked(true);
        }
    }
    if (on_time_up) on_time_up();
}

void Sim::close_overlay(std::uint64_t id) {
    std::optional<OverlayState> gone;
    {
        std::lock_guard lock(mutex_);
        if (!overlay_ || overlay_->info.id != id) return;
        gone = take_overlay_locked();
        // time_up is still false when the overlay is closed early, so the closing code can tell
        // that from a full run.
        if (gone->on_close_locked) gone->on_close_locked(gone->time_up);
    }
}

void Sim::click_overlay(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    if (overlay_ && overlay_->info.id == id && overlay_->on_click_locked) overlay_->on_click_locked();
}

bool Sim::overlay(AdOverlay& out) const {
    std::lock_guard lock(mutex_);
    if (!overlay_) return false;
    const AdOverlay& info = overlay_->info;
    out.id = info.id;
    out.format = info.format;
    out.network = info.network;
    out.unit.assign(info.unit);  // keeps the capacity `out` already has
    out.duration = info.duration;
    out.ran_to_end = overlay_->time_up;
    // Opened at 10 with a duration of 30, an overlay has 15 seconds left at time 25.
    out.seconds_left =
        out.ran_to_end ? 0.0 : std::max(0.0, overlay_->opened_at + info.duration - now_locked());
    return true;
}

void Sim::set_auto_close(bool auto_close) {
    std::lock_guard lock(mutex_);
    auto_close_ = auto_close;
}

void Sim::set_profile(std::shared_ptr<const AdProfile> profile) {
    // Declared before the lock, so the old profile is released only after the mutex is unlocked.
    std::shared_ptr<const AdProfile> previous;
    std::lock_guard lock(mutex_);
    previous = std::exchange(profile_, std::move(profile));
}

std::shared_ptr<const AdProfile> Sim::profile() const {
    std::lock_guard lock(mutex_);
    return profile_;
}

// Keeps the remaining time of each item, not its due time. If the old clock reads 100 and the new
// one 2, an item due at 103 becomes due at 5, and an overdue one at 2. The running numbers are
// kept, so ties stay in order. A null clock is ignored.
void Sim::use_clock(std::shared_ptr<Clock> clock) {
    if (!clock) return;
    std::lock_guard lock(mutex_);
    const double old_now = clock_->now();
    const double new_now = clock->now();
    std::map<std::pair<double, std::uint64_t>, Item> rebased;
    for (auto& [key, item] : queue_)
        rebased.emplace(std::pair(new_now + std::max(0.0, key.first - old_now), key.second), std::move(item));
    queue_.swap(rebased);
    // Keeps the time already elapsed: opened at 90 on a clock reading 100 becomes -8 on one
    // reading 2.
    if (overlay_) overlay_->opened_at = new_now - (old_now - overlay_->opened_at);
    clock_ = std::move(clock);
    manual_ = clock_->is_manual();
    horizon_ = new_now;
    wake_.notify_all();
}

std::shared_ptr<Clock> Sim::clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

// Everything removed is moved into locals declared outside the locked block, so the destructors of
// captured objects run without the mutex.
void Sim::reset() {
    std::function<void()> old_answer;  // let go of outside the lock
    std::map<std::pair<double, std::uint64_t>, Item> dropped;
    std::optional<OverlayState> gone;
    std::vector<std::weak_ptr<BannerState>> old_banners;
    {
        std::unique_lock lock(mutex_);
        ++epoch_;
        dropped.swap(queue_);
        gone = take_overlay_locked();
        old_banners.swap(banners);
        old_answer.swap(consent.answer);
        consent = ConsentState{};
        nimbo = NimboState{};
        // A callback taken before the epoch changed may still be running, so other threads wait
        // for it. The callback thread itself must not, or it would never return.
        if (!on_callback_thread()) idle_.wait(lock, [&] { return !busy_; });
        wake_.notify_all();
    }
}

}  // namespace platform::ads::detail
