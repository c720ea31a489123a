#pragma once
// Ready-made tweens of a transform (the transform is their target, so they are found by it).
// Durations below zero count as zero.
#include <memory>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "packages/tween/tweener.h"

namespace tween {

enum class RotateMode {
    Fast = 0,           // the short way, within one turn per axis
    FastBeyond360 = 1,  // the whole difference of the Euler angles, past a full turn if need be
    WorldAxisAdd = 2,   // adds the angles about the world axes to the present rotation
    LocalAxisAdd = 3,   // adds the angles about the object's own axes to the present rotation
};

// Position shakes: a zig-zag around the start that fades out over the duration and ends there.
struct ShakeSettings {
    engine::Vector3 strength{1, 1, 1};
    int vibrato = 10;       // zig-zags per second
    float randomness = 90;  // degrees each zig may turn away from straight back
    bool snapping = false;
};

// The writes the local move and scale tweens make (the manager's lane does them inline).
namespace setters {
void LocalPosition(engine::Object& transform, const engine::Vector3& v);
void LocalScale(engine::Object& transform, const engine::Vector3& v);
}  // namespace setters

std::shared_ptr<Vector3Tweener> DOMove(engine::Transform& t, engine::Vector3 to, float duration, bool snapping = false);
std::shared_ptr<Vector3Tweener> DOLocalMove(engine::Transform& t, engine::Vector3 to, float duration,
                                            bool snapping = false);
std::shared_ptr<Tweener<engine::Vector2>> DOAnchorPos(engine::ui::RectTransform& t, engine::Vector2 to, float duration,
                                                      bool snapping = false);
// Relative moves that add up with others on the same transform.
std::shared_ptr<Vector3Tweener> DOBlendableMoveBy(engine::Transform& t, engine::Vector3 by, float duration,
                                                  bool snapping = false);
std::shared_ptr<Vector3Tweener> DOBlendableLocalMoveBy(engine::Transform& t, engine::Vector3 by, float duration,
                                                       bool snapping = false);

std::shared_ptr<Vector3Tweener> DORotate(engine::Transform& t, engine::Vector3 euler, float duration,
                                         RotateMode mode = RotateMode::Fast);
std::shared_ptr<Vector3Tweener> DOLocalRotate(engine::Transform& t, engine::Vector3 euler, float duration,
                                              RotateMode mode = RotateMode::Fast);
// A relative world rotation that adds up with others on the same transform.
std::shared_ptr<Vector3Tweener> DOBlendableRotateBy(engine::Transform& t, engine::Vector3 euler, float duration);

std::shared_ptr<Vector3Tweener> DOScale(engine::Transform& t, engine::Vector3 to, float duration);
std::shared_ptr<Vector3Tweener> DOBlendableScaleBy(engine::Transform& t, engine::Vector3 by, float duration);

std::shared_ptr<Tween> DOShakePosition(engine::Transform& t, float duration, const ShakeSettings& s);
std::shared_ptr<Tween> DOShakeScale(engine::Transform& t, float duration, const ShakeSettings& s);
std::shared_ptr<Tween> DOShakeRotation(engine::Transform& t, float duration, const ShakeSettings& s);

}  // namespace tween
