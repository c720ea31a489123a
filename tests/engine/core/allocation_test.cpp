// The steady frame (Update loop, routine resumes, waits) allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace {
// Switched on only around the measured frames, so setup, warm-up and the test framework's own
// allocations are not counted.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Counting replacement of the global allocator (free() pairs with the malloc() below).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null without having failed, so a size of zero asks for one byte and
    // null then always means out of memory. The standard array form of new calls this function, so
    // arrays are counted as well.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {
class Busy : public Behaviour {
public:
    int n = 0;
    void Update() override { ++n; }
    void LateUpdate() override { ++n; }
    void FixedUpdate() override { ++n; }
};

// Passes through four kinds of wait in each round, so the measured frames cover the resume path of
// each.
Routine Loop(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame{};
        co_await WaitForSeconds{0.05f};
        co_await EndOfFrame{};
        co_await FixedStep{};
    }
}
// Waits far longer than the test runs, so each frame also has waiting routines that do not resume.
Routine Parked() { co_await WaitForSecondsRealtime{1e9f}; }
}  // namespace

TEST(FrameAllocation, SteadyFramesAllocateNothing) {
    std::vector<std::shared_ptr<GameObject>> objects;
    int count = 0;
    for (int i = 0; i < 100; ++i) {
        auto go = GameObject::Create("b");
        auto* b = go->AddComponent<Busy>();
        b->StartRoutine(Loop(&count));
        b->StartRoutine(Parked());
        objects.push_back(go);
    }
    for (int i = 0; i < 20; ++i) Player::Current().Step(0.02f);  // warm up list capacities
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 50; ++i) Player::Current().Step(0.02f);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    // Shows that the routines really ran: more than 1000 rounds is over ten for each of the 100
    // loops within the 70 steps.
    EXPECT_GT(count, 1000);
}
