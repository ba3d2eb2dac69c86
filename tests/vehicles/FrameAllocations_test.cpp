// A frame of the shown vehicle selection screen allocates nothing: every allocation of this test
// program is counted while a counting window is open.

#include "VehiclesFixture.h"

#include "vehicles/PlayerSelection.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocations{0};
}  // namespace

// Out of line: inlined, GCC 12 takes the malloc/free pair for a mismatched new/delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The no-throw form too (temporary buffers use it): every new of the program then pairs with the
// deletes below.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST_F(VehiclesTest, AShownVehicleSelectionFrameAllocatesNothing) {
    ASSERT_TRUE(engine_->load_scene("PlayerSelection"));
    run(30);
    // The camera returning to its rest pose and the stat bars closing in are per-frame work too.
    engine_->find_path("Main Camera")->set_position({9, 4, 9});
    if (auto* selection = engine_->object_by_id("selection")->get_component<PlayerSelection>())
        selection->defaultPosition = true;
    run(1);
    g_allocations = 0;
    g_counting = true;
    run(120);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
