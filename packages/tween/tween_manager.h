#pragma once
// The one list of running tweens, advanced in the frame's Tweens phase (normal tweens) and
// LateTweens phase (late ones), each by scaled or unscaled time as the tween asks. Tweens are
// found by id or by target for kill, complete, pause, play and restart.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/player_hook.h"
#include "packages/tween/sequence.h"
#include "packages/tween/tweener.h"

namespace tween {

class TweenManager {
public:
    static TweenManager& Instance();

    // Starts advancing the tween from the next pass of its phase.
    void Add(std::shared_ptr<Tween> tween);
    // Running tweens (completed or killed ones may stay listed until the next pass).
    std::size_t activeCount() const;
    void KillAll();

    // Each returns how many top-level tweens it reached.
    int Kill(const std::string& id, bool complete = false);
    int Kill(const engine::Object* target, bool complete = false);
    int Complete(const std::string& id);
    int Complete(const engine::Object* target);
    int Pause(const std::string& id);
    int Pause(const engine::Object* target);
    int Play(const std::string& id);
    int Play(const engine::Object* target);
    int Restart(const std::string& id);
    int Restart(const engine::Object* target);

    // A tween may run in `phase` from now on (a pass over a phase nobody uses is skipped).
    void NotePhase(UpdateType phase) { phaseInUse_[static_cast<int>(phase)] = true; }

    // A tween running in the lane: its time, and taking it back out.
    float LanePosition(int slot) const { return clocks_[static_cast<std::size_t>(slot)].position; }
    void Leave(Tween& tween);

private:
    TweenManager();
    void Step(UpdateType phase);
    // Moves tweens_[i] into its lane entry when it may run there.
    void Enter(std::size_t i);
    // Tween `i` leaves its lane entry for the ordinary step, or, `lost`, ends with its object.
    void LaneExit(std::size_t i, bool lost);
    void LaneFailed(std::size_t i, const std::exception& e);
    void Compact();
    // Writes the run of transform tweens from lane entry `i` on (see RunCode); returns where it stopped.
    std::size_t RunTransforms(std::size_t i, std::size_t count, std::uint8_t run, float dt, std::uint64_t removals,
                              bool& dropped);
    int ForEach(const std::function<bool(const Tween&)>& match, const std::function<void(Tween&)>& op);

    engine::PlayerHook normalHook_;
    engine::PlayerHook lateHook_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<LaneClock> clocks_;               // one beside each of tweens_
    std::vector<LaneValue> values_;               // one beside each of tweens_
    std::vector<LaneTarget> targets_;             // one beside each of tweens_
    std::vector<std::shared_ptr<Tween>> parked_;  // a previous world's tweens, kept to the end of a pass
    bool stepping_ = false;
    bool phaseInUse_[2] = {false, false};
    // Per phase, a count of removals at which every lane target of that phase was seen alive.
    std::uint64_t targetsSeenAlive_[2] = {~std::uint64_t{0}, ~std::uint64_t{0}};
};

// A tween of a value through a getter and a setter, started at once.
std::shared_ptr<FloatTweener> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                 float duration);
std::shared_ptr<IntTweener> To(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                               float duration);
std::shared_ptr<Vector3Tweener> To(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
                                   engine::Vector3 endValue, float duration);
// An empty sequence, started at once.
std::shared_ptr<Sequence> MakeSequence();

// Adds a tween built elsewhere and hands it back typed.
template <typename T>
std::shared_ptr<T> Started(std::shared_ptr<T> t) {
    TweenManager::Instance().Add(t);
    return t;
}

}  // namespace tween
