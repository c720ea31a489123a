#pragma once
// What every tween test starts from: this thread as the main thread, a new player (its frame
// phases empty) and the tween defaults as shipped.
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "packages/tween/tween_defaults.h"

namespace tween_test {

inline void FreshTweenWorld() {
    engine::MainThread::ResetForTests();
    engine::MainThread::Adopt();
    engine::Player::ResetForTests();
    tween::TweenDefaults::ResetForTests();
}

}  // namespace tween_test
