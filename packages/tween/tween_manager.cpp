#include "packages/tween/tween_manager.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/time.h"

namespace tween {

TweenManager& TweenManager::Instance() {
    static auto* manager = new TweenManager();  // used until exit
    return *manager;
}

TweenManager::TweenManager()
    : normalHook_(engine::FramePhase::Tweens, 0, [this] { Step(UpdateType::Normal); }),
      lateHook_(engine::FramePhase::LateTweens, 0, [this] { Step(UpdateType::Late); }) {}

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    bool newPlayer = normalHook_.Ensure();
    newPlayer = lateHook_.Ensure() || newPlayer;
    if (newPlayer) {
        // The tweens of a previous player's world.
        for (auto& t : tweens_) {
            t->LeaveLane();
            t->killed_ = true;
            t->ReleaseCallbacks();
        }
        if (stepping_) parked_.insert(parked_.end(), tweens_.begin(), tweens_.end());
        tweens_.clear();
        lane_.clear();
    }
    NotePhase(tween->updateType());
    tweens_.push_back(std::move(tween));
    lane_.emplace_back();
}

void TweenManager::Enter(std::size_t i) {
    Tween& t = *tweens_[i];
    LaneEntry& e = lane_[i];
    if (!t.FillLane(e)) return;
    e.target = t.target_;
    e.position = t.fullPosition_;
    e.duration = t.duration_;
    e.ease = t.ease_;
    e.phase = t.updateType_;
    e.independent = t.independentUpdate_;
    t.laneSlot_ = static_cast<int>(i);
}

void TweenManager::Leave(Tween& t) {
    LaneEntry& e = lane_[static_cast<std::size_t>(t.laneSlot_)];
    t.fullPosition_ = t.position_ = e.position;
    e.dims = 0;
    e.target.reset();
    t.laneSlot_ = -1;
}

namespace {

// The value Tweener<T>::Apply sets for eased progress `p` of its one run.
template <typename T, typename Setter>
void WriteAs(const LaneEntry& e, engine::Object& o, float p, Setter set) {
    T value = values::Add(lane::Load<T>(e.start), values::Mul(lane::Load<T>(e.change), p + 0.0f));
    if (e.snapping) value = values::Snap(value);
    set(o, value);
}

void Write(const LaneEntry& e, engine::Object& o, float p) {
    switch (e.dims) {
        case 1: WriteAs<float>(e, o, p, e.setter.of1); break;
        case 2: WriteAs<engine::Vector2>(e, o, p, e.setter.of2); break;
        case 3: WriteAs<engine::Vector3>(e, o, p, e.setter.of3); break;
        default: WriteAs<engine::Color>(e, o, p, e.setter.of4); break;
    }
}

// How far ahead the lane fetches, and what: the object's first lines (its header, and the
// fields a transform keeps its values in).
constexpr std::size_t kLaneAhead = 8;
inline void Prefetch(const engine::Object* o) {
    const char* p = reinterpret_cast<const char*>(o);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
}

}  // namespace

void TweenManager::LaneExit(std::size_t i, bool lost) {
    Tween& t = *tweens_[i];
    Leave(t);
    if (lost) t.killed_ = true;  // quietly: its object is gone
}

void TweenManager::LaneFailed(std::size_t i, const std::exception& e) {
    LaneExit(i, true);
    engine::Debug::LogException(e);
}

std::size_t TweenManager::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsActive() && !t->IsNested(); }));
}

void TweenManager::KillAll() {
    auto copy = tweens_;
    for (auto& t : copy) t->Kill();
}

int TweenManager::ForEach(const std::function<bool(const Tween&)>& match, const std::function<void(Tween&)>& op) {
    auto copy = tweens_;  // an operation's callbacks may add tweens
    int n = 0;
    for (auto& t : copy) {
        if (!t->IsActive() || t->IsNested() || !match(*t)) continue;
        op(*t);
        ++n;
    }
    return n;
}

namespace {
auto ById(const std::string& id) {
    return [id](const Tween& t) { return !id.empty() && t.id() == id; };
}
auto ByTarget(const engine::Object* target) {
    return [target](const Tween& t) { return target && t.target() == target; };
}
}  // namespace

int TweenManager::Kill(const std::string& id, bool c) {
    return ForEach(ById(id), [c](Tween& t) { t.Kill(c); });
}
int TweenManager::Kill(const engine::Object* o, bool c) {
    return ForEach(ByTarget(o), [c](Tween& t) { t.Kill(c); });
}
int TweenManager::Complete(const std::string& id) {
    return ForEach(ById(id), [](Tween& t) { t.Complete(); });
}
int TweenManager::Complete(const engine::Object* o) {
    return ForEach(ByTarget(o), [](Tween& t) { t.Complete(); });
}
int TweenManager::Pause(const std::string& id) {
    return ForEach(ById(id), [](Tween& t) { t.Pause(); });
}
int TweenManager::Pause(const engine::Object* o) {
    return ForEach(ByTarget(o), [](Tween& t) { t.Pause(); });
}
int TweenManager::Play(const std::string& id) {
    return ForEach(ById(id), [](Tween& t) { t.Play(); });
}
int TweenManager::Play(const engine::Object* o) {
    return ForEach(ByTarget(o), [](Tween& t) { t.Play(); });
}
int TweenManager::Restart(const std::string& id) {
    return ForEach(ById(id), [](Tween& t) { t.Restart(); });
}
int TweenManager::Restart(const engine::Object* o) {
    return ForEach(ByTarget(o), [](Tween& t) { t.Restart(); });
}

void TweenManager::Step(UpdateType phase) {
    bool& inUse = phaseInUse_[static_cast<int>(phase)];
    if (!inUse) return;
    // Tweens made during this pass wait for the next one.
    const std::size_t count = tweens_.size();
    bool dropped = false;
    bool phaseSeen = false;
    const float scaledDt = engine::Time::deltaTime(), unscaledDt = engine::Time::unscaledDeltaTime();
    stepping_ = true;
    for (std::size_t i = 0; i < count && parked_.empty(); ++i) {
        // The list only grows during a pass (a callback may add tweens and move it); the tween
        // itself stays put, and a player change parks the old list until the pass ends.
        if (LaneEntry& e = lane_[i]; e.dims != 0) {
            if (e.phase != phase) continue;
            phaseSeen = true;
            // The objects a few entries on, fetched while this one is worked out.
            if (i + kLaneAhead < count) Prefetch(lane_[i + kLaneAhead].target.raw());
            engine::Object* o = e.target.get();
            if (!o) {
                LaneExit(i, true);
                dropped = true;
                continue;
            }
            const float full = e.position + (e.independent ? unscaledDt : scaledDt);
            if (full >= 0 && full < e.duration) {
                e.position = full;
                try {
                    Write(e, *o, Evaluate(e.ease, std::clamp(full / e.duration, 0.0f, 1.0f)));
                } catch (const std::exception& ex) {
                    LaneFailed(i, ex);
                    dropped = true;
                }
                continue;
            }
            LaneExit(i, false);  // its end is the ordinary step's to reach
        }
        Tween* t = tweens_[i].get();
        if (t->IsNested()) {
            dropped = true;  // played by its sequence
            continue;
        }
        if (t->IsActive() && t->updateType() != phase) continue;
        phaseSeen = true;
        if (t->IsActive() && t->targetLost()) t->killed_ = true;  // quietly: its object is gone
        if (t->IsActive()) {
            const float dt = t->isIndependentUpdate() ? unscaledDt : scaledDt;
            try {
                t->Advance(dt);
                if (t->laneCapable_ && parked_.empty() && t->LaneReady()) Enter(i);
            } catch (const std::exception& e) {
                // One failing tween must not stop the others.
                t->killed_ = true;
                engine::Debug::LogException(e);
            }
        }
        if (!t->IsActive()) dropped = true;
    }
    stepping_ = false;
    // No tween of this phase is left: skip its passes until one is added or switched to it.
    if (!phaseSeen && parked_.empty() && tweens_.size() == count) inUse = false;
    parked_.clear();
    if (dropped) Compact();
}

void TweenManager::Compact() {
    // Stable, so that a later tween of the same value still writes last.
    std::vector<std::shared_ptr<Tween>> dead;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        if (!t.IsActive() || t.IsNested()) {
            dead.push_back(std::move(tweens_[i]));
            continue;
        }
        if (i != kept) {
            tweens_[kept] = std::move(tweens_[i]);
            lane_[kept] = std::move(lane_[i]);
            if (t.laneSlot_ >= 0) t.laneSlot_ = static_cast<int>(kept);
        }
        ++kept;
    }
    tweens_.resize(kept);
    lane_.resize(kept);
    // Callbacks may hold what holds the tween: let go once it is out of the list.
    for (auto& t : dead)
        if (!t->IsActive()) t->ReleaseCallbacks();
}

std::shared_ptr<FloatTweener> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                 float duration) {
    return Started(std::make_shared<FloatTweener>(std::move(getter), std::move(setter), endValue, duration));
}

std::shared_ptr<IntTweener> To(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                               float duration) {
    return Started(std::make_shared<IntTweener>(std::move(getter), std::move(setter), endValue, duration));
}

std::shared_ptr<Vector3Tweener> To(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
                                   engine::Vector3 endValue, float duration) {
    return Started(std::make_shared<Vector3Tweener>(std::move(getter), std::move(setter), endValue, duration));
}

std::shared_ptr<Sequence> MakeSequence() { return Started(std::make_shared<Sequence>()); }

}  // namespace tween
