// Every test of this executable starts from a fresh engine: an empty player with its time reset,
// no log handlers and an empty main-thread queue. Objects a test leaves in the scene would
// otherwise get the next test's frames and write into its event lists.
#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "test_support.h"

namespace {

class FreshEngine : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { Reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { Reset(); }
    static void Reset() {
        engine::Player::ResetForTests();
        engine::MainThread::ResetForTests();
        engine::Debug::ResetForTests();
        enginetest::Take();
    }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngine);
    return true;
}();

}  // namespace
