#pragma once
// An ad that a load completion stores on the primary SDK's callback thread while the main thread
// reads it. Copies share the one slot: a completion captures a copy, so one that arrives after
// its component is gone stores into the slot and never into freed memory.

#include <memory>
#include <mutex>
#include <utility>

template <class Ad>
class HeldAd {
public:
    std::shared_ptr<Ad> get() const {
        std::lock_guard lock(slot_->mutex);
        return slot_->ad;
    }
    // The ad replaced is released outside the lock (its destructor may call into the SDK).
    void set(std::shared_ptr<Ad> ad) const {
        std::shared_ptr<Ad> previous;
        {
            std::lock_guard lock(slot_->mutex);
            previous = std::exchange(slot_->ad, std::move(ad));
        }
    }
    void reset() const { set(nullptr); }
    explicit operator bool() const { return get() != nullptr; }

private:
    struct Slot {
        std::mutex mutex;
        std::shared_ptr<Ad> ad;
    };
    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};
