#pragma once
// Selectable: the base of widgets the pointer and the keyboard act on. It follows the pointer
// (inside, pressed) and the selection into one state (normal, highlighted, pressed, selected,
// disabled) and shows it on its target graphic by tinting it with the colour block. Canvas groups
// above it that are not interactable make it non-interactable as well.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class Graphic;
class Selectable;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
    bool operator==(const ColorBlock&) const = default;
};

// Where keyboard moves go from a selectable.
struct Navigation {
    enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
    Mode mode = Mode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // Explicit mode

    static Navigation defaultNavigation() { return {}; }
};

class Selectable : public UIBehaviour,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable();
    ~Selectable() override;

    // The enabled selectables, in the order they were enabled.
    static const std::vector<Selectable*>& allSelectables();

    bool interactable() const { return interactable_; }
    void set_interactable(bool on);
    // Interactable, and no canvas group above forbids it.
    virtual bool IsInteractable() const;

    Transition transition() const { return transition_; }
    void set_transition(Transition t);
    const ColorBlock& colors() const { return colors_; }
    void set_colors(const ColorBlock& c);
    Graphic* targetGraphic() const;
    void set_targetGraphic(Graphic* g);
    const Navigation& navigation() const { return navigation_; }
    void set_navigation(const Navigation& n) { navigation_ = n; }

    SelectionState currentSelectionState() const;
    bool IsPressed() const { return IsActive() && isPointerDown_; }
    bool IsHighlighted() const { return IsActive() && isPointerInside_ && !isPointerDown_ && !hasSelection_; }

    // The best selectable in a world direction, by the widget's own navigation rules.
    Selectable* FindSelectable(Vector3 direction) const;
    virtual Selectable* FindSelectableOnLeft() const;
    virtual Selectable* FindSelectableOnRight() const;
    virtual Selectable* FindSelectableOnUp() const;
    virtual Selectable* FindSelectableOnDown() const;

    // Makes this widget the event system's selection.
    virtual void Select();

    void OnMove(AxisEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    void OnTransformParentChanged() override;

protected:
    // Shows `state` on the target graphic; `instant` skips the fade.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransitionToSelectionState();
    void InstantClearState();

private:
    void Navigate(AxisEventData& eventData, Selectable* target);
    bool GroupsAllowInteraction() const;

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    Navigation navigation_;
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;
    bool groupsAllowInteraction_ = true;
    bool listed_ = false;
};

}  // namespace engine::ui
