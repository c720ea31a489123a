#pragma once
// CanvasGroup: alpha and input settings for a whole subtree. Groups multiply down the tree
// until one ignores its parents.
#include "engine/ui/graphic.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class CanvasGroup : public UIBehaviour, public ICanvasRaycastFilter {
public:
    float alpha() const { return alpha_; }
    void set_alpha(float a);
    bool interactable() const { return interactable_; }
    void set_interactable(bool on);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void set_blocksRaycasts(bool on);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void set_ignoreParentGroups(bool on);

    // What the groups on `t` and above it give together (enabled groups only).
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Resolve(const Transform* t);

    // Raycasts pass a group only when it blocks them.
    bool IsRaycastLocationValid(Vector2, Camera*) const override { return blocksRaycasts_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();

    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine::ui
