#pragma once
// Sequence: a timeline of tweens and callbacks placed at times, played as one tween. The sequence
// eases its own timeline (its ease reshapes time, then every item is rendered at the eased time);
// items at the same time run in the order they were added. A tween put in a sequence is played by
// it from then on and no longer by the manager.
#include <memory>
#include <vector>

#include "packages/tween/tween.h"

namespace tween {

class Sequence final : public Tween {
public:
    Sequence() : Tween(0, true) {}

    // At the end of the timeline.
    Sequence& Append(std::shared_ptr<Tween> t);
    // At the start time of the item appended or inserted last.
    Sequence& Join(std::shared_ptr<Tween> t);
    // At `time` seconds (the timeline grows to hold it).
    Sequence& Insert(float time, std::shared_ptr<Tween> t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(TweenCallback cb);
    Sequence& InsertCallback(float time, TweenCallback cb);

    std::size_t itemCount() const { return items_.size(); }
    void ReleaseCallbacks() override;

protected:
    void Startup() override {}
    void Apply(float, int) override {}
    void Render(float position, bool forward) override;

private:
    struct Item {
        float start;
        std::shared_ptr<Tween> tween;  // or a callback
        TweenCallback callback;
    };
    // False when `t` cannot be placed (none, killed, already placed or started, or this very sequence).
    bool Accept(const std::shared_ptr<Tween>& t) const;
    void Place(float at, std::shared_ptr<Tween> t);
    void Drive(Tween& t, float localTime);

    std::vector<Item> items_;
    float lastStart_ = 0;
    float rendered_ = -1;  // eased time rendered last; -1 before the first render
};

}  // namespace tween
