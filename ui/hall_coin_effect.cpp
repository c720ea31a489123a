#include "ui/hall_coin_effect.h"

#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/instantiate.h"
#include "ui/hall_ease_func.h"

namespace hall {

using engine::Vector3;
using Ease = TALMOREX_Hall_EaseFunc;

void Hall_CoinMotion::Init(const Vector3& basePos, const Vector3& aimPos, std::function<void()> cb) {
    transform()->set_localPosition(basePos);
    _basePos = basePos;
    _aimPos = aimPos;
    _callBack = std::move(cb);
    _expand = false;
    const int angle = engine::Random::Range(0, 180);
    const float r = engine::Random::Range(_expandLenghtMin, _expandLenghtMax);
    const float rad = static_cast<float>(angle) * 0.017453292f;
    _curAimPos = {basePos.x + r * std::cos(rad), basePos.y + r * std::sin(rad), 0};
    _t = 0;
    _started = true;
}

void Hall_CoinMotion::Update() {
    if (!_started) return;
    const float dt = engine::Time::deltaTime();
    if (!_expand) {
        _t += dt * _expandSpeed;
        if (_t >= 1) {
            _expand = true;
            _basePos = _curAimPos;
            _curAimPos2 = _aimPos;
            _t = 0;
            return;
        }
        const float e = Ease::BackEaseOut(_t);
        transform()->set_localScale(_scale1 + (_scale2 - _scale1) * e);
        transform()->set_localPosition(_basePos + (_curAimPos - _basePos) * e);
        return;
    }
    _t += dt * _moveSpeed;
    if (_t >= 1) {
        _t = 1;
        _started = false;
        auto cb = std::move(_callBack);
        _callBack = nullptr;
        engine::Object::Destroy(gameObject());
        if (cb) cb();
        return;
    }
    const float e = Ease::BackEaseIn(_t);
    transform()->set_localScale(_scale2 + (_scale3 - _scale2) * e);
    transform()->set_localPosition(_basePos + (_curAimPos2 - _basePos) * e);
}

void HallCoinEffect::ActiveEffect(int coinNum, float createDelta, std::function<void()> cb) {
    auto burst = std::make_shared<Burst>();
    auto* self = transform();
    if (baseNode) burst->basePos = self->InverseTransformPoint(baseNode->position());
    if (aimNode) burst->aimPos = self->InverseTransformPoint(aimNode->position());
    burst->coinNum = coinNum;
    burst->createDelta = createDelta;
    burst->callBack = std::move(cb);
    StartRoutine(Run(std::move(burst)));
}

engine::Routine HallCoinEffect::Run(std::shared_ptr<Burst> burst) {
    while (burst->coinNum > 0) {
        co_await engine::WaitForSeconds{burst->createDelta};
        MakeCoin(burst);
        --burst->coinNum;
    }
}

void HallCoinEffect::MakeCoin(const std::shared_ptr<Burst>& burst) {
    engine::GameObject* coin = coinTemplate ? engine::Instantiate(coinTemplate.get(), transform(), false) : nullptr;
    auto* motion = coin ? coin->GetComponent<Hall_CoinMotion>() : nullptr;
    if (!motion) {
        engine::Debug::LogError("HallCoinEffect: the coin template has no Hall_CoinMotion");
        if (coin) engine::Object::Destroy(coin);
        return;
    }
    std::function<void()> cb = [] {};
    if (burst->isFirst) {
        burst->isFirst = false;
        cb = [burst] {
            auto fn = std::move(burst->callBack);
            burst->callBack = nullptr;
            if (fn) fn();
        };
    }
    motion->Init(burst->basePos, burst->aimPos, std::move(cb));
}

}  // namespace hall
