#pragma once
// A burst of coins: each springs out of a base node to a random point, then flies to an aim node
// and removes itself; the script hears when the first coin of a burst arrives.
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace hall {

class Hall_CoinMotion : public engine::Behaviour {
public:
    engine::Vector3 _scale1{1, 1, 1};  // at the start
    engine::Vector3 _scale2{1, 1, 1};  // after the spring-out
    engine::Vector3 _scale3{1, 1, 1};  // at arrival
    float _expandSpeed = 1;            // 1 / spring-out seconds
    float _expandLenghtMin = 0;
    float _expandLenghtMax = 0;
    float _moveSpeed = 1;  // 1 / flight seconds

    void Init(const engine::Vector3& basePos, const engine::Vector3& aimPos, std::function<void()> cb = {});
    void Update() override;

    // The spring-out point of this coin.
    const engine::Vector3& springOutPoint() const { return _curAimPos; }
    bool flying() const { return _expand; }

private:
    engine::Vector3 _basePos, _aimPos, _curAimPos, _curAimPos2;
    float _t = 0;
    bool _expand = false;
    bool _started = false;
    std::function<void()> _callBack;
};

class HallCoinEffect : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> coinTemplate;
    engine::Ref<engine::Transform> baseNode;
    engine::Ref<engine::Transform> aimNode;

    // coinNum coins, one every createDelta seconds (the first after createDelta); cb runs once,
    // when the burst's first coin arrives.
    void ActiveEffect(int coinNum, float createDelta, std::function<void()> cb);

private:
    // Each burst keeps its own count and callback, so a burst started while another runs
    // neither steals nor loses the other's callback.
    struct Burst {
        int coinNum = 0;
        float createDelta = 0;
        std::function<void()> callBack;
        engine::Vector3 basePos, aimPos;
        bool isFirst = true;
    };
    engine::Routine Run(std::shared_ptr<Burst> burst);
    void MakeCoin(const std::shared_ptr<Burst>& burst);
};

}  // namespace hall
