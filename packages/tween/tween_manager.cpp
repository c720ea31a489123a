#include "packages/tween/tween_manager.h"

#include <algorithm>
#include <bit>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "packages/tween/transform_shortcuts.h"

namespace tween {

namespace {

// A run of local moves (or scales) in one phase and time: the pass writes them in a loop of its own.
enum : std::uint8_t { kRunLocalPosition = 1, kRunLocalScale = 2, kRunKinds = 3, kRunLate = 4, kRunUnscaled = 8 };

std::uint8_t RunCode(const LaneClock& c, const LaneTarget& e) {
    if (c.dims != 3 || c.snapping) return 0;
    std::uint8_t kind = e.setter.of3 == &setters::LocalPosition ? kRunLocalPosition
                        : e.setter.of3 == &setters::LocalScale  ? kRunLocalScale
                                                                : 0;
    if (kind == 0) return 0;
    return kind | (c.phase ? kRunLate : 0) | (c.independent ? kRunUnscaled : 0);
}

}  // namespace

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
        clocks_.clear();
        values_.clear();
        targets_.clear();
    }
    NotePhase(tween->updateType());
    tweens_.push_back(std::move(tween));
    clocks_.emplace_back();
    values_.emplace_back();
    targets_.emplace_back();
}

void TweenManager::Enter(std::size_t i) {
    Tween& t = *tweens_[i];
    LaneValue& v = values_[i];
    LaneTarget& e = targets_[i];
    LaneClock& c = clocks_[i];
    // Only a live target: the lane trusts its targets while no object is removed. An ease number
    // past what a clock holds stays with the ordinary path (it eases linearly there).
    if (!t.target_ || static_cast<unsigned>(t.ease_) > 255u || !t.FillLane(v, e, c)) return;
    e.target = t.target_;
    v.object = t.target_.raw();
    c.position = t.fullPosition_;
    c.duration = t.duration_;
    c.ease = static_cast<std::uint8_t>(t.ease_);
    c.phase = static_cast<std::uint8_t>(t.updateType_);
    c.independent = t.independentUpdate_;
    c.run = RunCode(c, e);
    t.laneSlot_ = static_cast<int>(i);
}

void TweenManager::Leave(Tween& t) {
    const auto slot = static_cast<std::size_t>(t.laneSlot_);
    t.fullPosition_ = t.position_ = clocks_[slot].position;
    clocks_[slot].dims = 0;
    clocks_[slot].run = 0;
    targets_[slot].target.reset();
    values_[slot].object = nullptr;
    t.laneSlot_ = -1;
}

namespace {

// The value Tweener<T>::Apply sets for eased progress `p` of its one run.
template <typename T, typename Setter>
void WriteAs(const LaneValue& v, const LaneTarget& e, bool snapping, engine::Object& o, float p, Setter set) {
    T value = values::Add(lane::StartOf<T>(v, e), values::Mul(lane::ChangeOf<T>(v, e), p + 0.0f));
    if (snapping) value = values::Snap(value);
    set(o, value);
}

// The commonest transform writes, made here rather than through the setter.
struct SetVector3 {
    void (*setter)(engine::Object&, const engine::Vector3&);
    void operator()(engine::Object& o, const engine::Vector3& v) const {
        if (setter == &setters::LocalPosition)
            static_cast<engine::Transform&>(o).set_localPosition(v);
        else if (setter == &setters::LocalScale)
            static_cast<engine::Transform&>(o).set_localScale(v);
        else
            setter(o, v);
    }
};

void Write(const LaneClock& c, const LaneValue& v, const LaneTarget& e, engine::Object& o, float p) {
    switch (c.dims) {
        case 1: WriteAs<float>(v, e, c.snapping, o, p, e.setter.of1); break;
        case 2: WriteAs<engine::Vector2>(v, e, c.snapping, o, p, e.setter.of2); break;
        case 3: WriteAs<engine::Vector3>(v, e, c.snapping, o, p, SetVector3{e.setter.of3}); break;
        default: WriteAs<engine::Color>(v, e, c.snapping, o, p, e.setter.of4); break;
    }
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

namespace {

// Returns where the run stopped: past its last entry, or at the one whose write threw `failed`.
template <void (engine::Transform::*Set)(const engine::Vector3&)>
std::size_t RunOf(std::vector<LaneClock>& clockList, const std::vector<LaneValue>& valueList, std::size_t i,
                  std::size_t count, std::uint8_t run, float dt, std::uint64_t removals, std::exception_ptr& failed) {
    LaneClock* const clocks = clockList.data();
    const LaneValue* const lane = valueList.data();
    // Tweens started together share their clock: ease once for a run of them.
    // Keyed by the bits of time and length (a whole number stays in a register across the writes).
    std::uint64_t easedKey = ~std::uint64_t{0};  // a time that is no number: never a running clock's
    float progress = 0;
    std::uint8_t easedBy = 0;
    for (; i < count; ++i) {
        LaneClock& c = clocks[i];
        if (c.run != run) return i;
        const float full = c.position + dt;
        // Its end, and any removal (by a write) that may have taken a target, are for the other paths.
        if (!(full >= 0 && full < c.duration) || engine::Object::removals() != removals) return i;
        c.position = full;
        const std::uint64_t key =
            std::bit_cast<std::uint32_t>(full) | std::uint64_t{std::bit_cast<std::uint32_t>(c.duration)} << 32;
        if (key != easedKey || c.ease != easedBy) {
            easedKey = key;
            easedBy = c.ease;
            progress = Evaluate(static_cast<Ease>(c.ease), std::clamp(full / c.duration, 0.0f, 1.0f));
        }
        const LaneValue& e = lane[i];
        auto* t = static_cast<engine::Transform*>(e.object);
        try {
            (t->*Set)(values::Add(lane::Load<engine::Vector3>(e.start),
                                  values::Mul(lane::Load<engine::Vector3>(e.change), progress + 0.0f)));
        } catch (const std::exception&) {
            failed = std::current_exception();
            return i;
        }
        // A write that added tweens moved the arrays: the pass goes on the other way.
        if (clockList.data() != clocks) return i + 1;
    }
    return i;
}

}  // namespace

std::size_t TweenManager::RunTransforms(std::size_t i, std::size_t count, std::uint8_t run, float dt,
                                        std::uint64_t removals, bool& dropped) {
    std::exception_ptr failed;
    const std::size_t next =
        (run & kRunKinds) == kRunLocalPosition
            ? RunOf<&engine::Transform::set_localPosition>(clocks_, values_, i, count, run, dt, removals, failed)
            : RunOf<&engine::Transform::set_localScale>(clocks_, values_, i, count, run, dt, removals, failed);
    if (!failed) return next;
    try {
        std::rethrow_exception(failed);
    } catch (const std::exception& e) {
        LaneFailed(next, e);
    }
    dropped = true;
    return next + 1;
}

void TweenManager::Step(UpdateType phase) {
    bool& inUse = phaseInUse_[static_cast<int>(phase)];
    if (!inUse) return;
    // Tweens made during this pass wait for the next one.
    const std::size_t count = tweens_.size();
    bool dropped = false;
    bool phaseSeen = false;
    const float scaledDt = engine::Time::deltaTime(), unscaledDt = engine::Time::unscaledDeltaTime();
    // While no object is removed, the lane's targets (alive when last looked at) need no look.
    const std::uint64_t removals = engine::Object::removals();
    std::uint64_t& seenAlive = targetsSeenAlive_[static_cast<int>(phase)];
    const bool trustTargets = seenAlive == removals;
    stepping_ = true;
    for (std::size_t i = 0; i < count && parked_.empty(); ++i) {
        // The list only grows during a pass (a callback may add tweens and move it); the tween
        // itself stays put, and a player change parks the old list until the pass ends.
        if (LaneClock& c = clocks_[i]; c.dims != 0) {
            if (c.phase != static_cast<std::uint8_t>(phase)) continue;
            phaseSeen = true;
            if (c.run != 0 && trustTargets) {
                const std::size_t next =
                    RunTransforms(i, count, c.run, c.independent ? unscaledDt : scaledDt, removals, dropped);
                if (next > i) {
                    i = next - 1;
                    continue;
                }
            }
            const LaneTarget& e = targets_[i];
            engine::Object* o =
                trustTargets && engine::Object::removals() == removals ? e.target.raw() : e.target.get();
            if (!o) {
                LaneExit(i, true);
                dropped = true;
                continue;
            }
            const float full = c.position + (c.independent ? unscaledDt : scaledDt);
            if (full >= 0 && full < c.duration) {
                c.position = full;
                try {
                    Write(c, values_[i], e, *o,
                          Evaluate(static_cast<Ease>(c.ease), std::clamp(full / c.duration, 0.0f, 1.0f)));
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
    // Every target was looked at (or trusted) with no removal since.
    if (engine::Object::removals() == removals) seenAlive = removals;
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
            clocks_[kept] = clocks_[i];
            values_[kept] = values_[i];
            targets_[kept] = std::move(targets_[i]);
            if (t.laneSlot_ >= 0) t.laneSlot_ = static_cast<int>(kept);
        }
        ++kept;
    }
    tweens_.resize(kept);
    clocks_.resize(kept);
    values_.resize(kept);
    targets_.resize(kept);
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
