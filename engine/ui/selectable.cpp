/*
 * Keeps the interaction state of a UI control, shows it as a tint and finds the neighbour that
 * directional input moves to. Pointer, selection, group and property changes update flags and then
 * call EvaluateAndTransitionToSelectionState, which derives one state from them and fades the
 * target graphic to its colour. Enabled controls register in a shared list that FindSelectable
 * searches; OnEnable adds them, OnDisable and the destructor take them out. Selection itself
 * belongs to the EventSystem, and hasSelection_ mirrors it through OnSelect and OnDeselect.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
// Raw, non-owning pointers shared by all selectables; created on first use, so it exists whenever
// the first control is enabled.
std::vector<Selectable*>& Enabled() {
    static std::vector<Selectable*> list;
    return list;
}

Color Scaled(const Color& c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }

// The point on the rect's edge in a local direction (the centre for no direction).
Vector3 PointOnRectEdge(const RectTransform* rect, Vector2 dir) {
    if (!rect) return {};
    Rect r = rect->rect();
    Vector2 center{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Dividing by the larger component stretches the direction until it touches the edge. For a
    // 100 by 40 rect centred on the origin, (0.5, 0.25) becomes (1, 0.5) and gives the point (50,
    // 10).
    if (dir.sqrMagnitude() > 0) dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
    return {center.x + r.width * dir.x * 0.5f, center.y + r.height * dir.y * 0.5f, 0};
}
}  // namespace

Selectable::Selectable() = default;
Selectable::~Selectable() {
    auto& list = Enabled();
    // Removing again is harmless after OnDisable, and without it an object destroyed while still
    // listed would leave a dangling pointer.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<Selectable*>& Selectable::allSelectables() { return Enabled(); }

void Selectable::Awake() {
    // A graphic that is already assigned wins over the one found on the same object.
    if (!targetGraphic_.get()) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    EventSystem* es = EventSystem::current();
    // The object may have been selected before this component was enabled, so the flag is read
    // from the event system instead of waiting for OnSelect.
    hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
    isPointerDown_ = false;
    // Has to be cached before the state is worked out, because IsInteractable reads it. The first
    // tint is then applied without a fade.
    groupsAllowInteraction_ = GroupsAllowInteraction();
    DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    InstantClearState();
}

bool Selectable::GroupsAllowInteraction() const { return CanvasGroup::Resolve(transform()).interactable; }

void Selectable::OnCanvasGroupChanged() {
    bool allow = GroupsAllowInteraction();
    // Group changes that leave the resolved answer the same cause neither a deselection nor a new
    // fade.
    if (allow == groupsAllowInteraction_) return;
    groupsAllowInteraction_ = allow;
    if (!allow) {
        EventSystem* es = EventSystem::current();
        // A control that can't be used must not keep the selection, or directional input would
        // still start from it. The flag is already updated, so an evaluation set off by the
        // deselection sees Disabled.
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransitionToSelectionState();
}

// A new parent can bring other canvas groups into effect, so the cached answer is resolved again.
void Selectable::OnTransformParentChanged() { OnCanvasGroupChanged(); }

void Selectable::set_interactable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    if (!on) {
        EventSystem* es = EventSystem::current();
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransitionToSelectionState();
}

// Both the control's own switch and the cached group answer must allow it; the groups aren't
// walked on each call.
bool Selectable::IsInteractable() const { return interactable_ && groupsAllowInteraction_; }

void Selectable::set_transition(Transition t) {
    if (t == transition_) return;
    transition_ = t;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::set_colors(const ColorBlock& c) {
    colors_ = c;
    EvaluateAndTransitionToSelectionState();
}

Graphic* Selectable::targetGraphic() const { return targetGraphic_.get(); }

void Selectable::set_targetGraphic(Graphic* g) {
    targetGraphic_ = g;
    EvaluateAndTransitionToSelectionState();
}

// The order of the checks is the priority: Disabled hides everything else, and a selected control
// under the pointer shows Selected, not Highlighted.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy()) return;
    // Other transition kinds change nothing here.
    if (transition_ != Transition::ColorTint) return;
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    Color tint;
    switch (state) {
        case SelectionState::Normal: tint = colors_.normalColor; break;
        case SelectionState::Highlighted: tint = colors_.highlightedColor; break;
        case SelectionState::Pressed: tint = colors_.pressedColor; break;
        case SelectionState::Selected: tint = colors_.selectedColor; break;
        case SelectionState::Disabled: tint = colors_.disabledColor; break;
    }
    // The tint lives in the canvas renderer's colour, so the graphic's own colour stays.
    g->CrossFadeColor(Scaled(tint, colors_.colorMultiplier), instant ? 0.0f : colors_.fadeDuration, true, true);
}

void Selectable::EvaluateAndTransitionToSelectionState() {
    // An inactive control just keeps its flags; OnEnable applies the matching tint when it comes
    // back.
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), false);
}

// Forgets pointer and selection flags on disable, since the matching exit, up or deselect event
// may not reach a disabled control. White is the neutral tint, set without a fade.
void Selectable::InstantClearState() {
    isPointerInside_ = false;
    isPointerDown_ = false;
    hasSelection_ = false;
    if (transition_ == Transition::ColorTint)
        if (Graphic* g = targetGraphic_.get()) g->CrossFadeColor(Color::white(), 0, true, true);
}

// Best enabled, interactable control in a world-space direction, or null. The search starts from
// the edge of this rect facing that way, so distances don't include half of this control's own
// size.
Selectable* Selectable::FindSelectable(Vector3 dir) const {
    dir = dir.normalized();
    Transform* t = transform();
    if (!t) return nullptr;
    // The edge point is computed in local space, so the world direction is first turned by the
    // inverse rotation.
    Vector3 localDir = Quaternion::Inverse(t->rotation()) * dir;
    Vector3 pos = t->TransformPoint(PointOnRectEdge(AsRect(t), {localDir.x, localDir.y}));
    float best = -std::numeric_limits<float>::infinity();
    Selectable* bestPick = nullptr;
    for (Selectable* sel : Enabled()) {
        if (sel == this || !sel->IsInteractable() || sel->navigation_.mode == Navigation::Mode::None) continue;
        Transform* st = sel->transform();
        Vector3 center;
        if (RectTransform* r = AsRect(st)) {
            Rect rr = r->rect();
            center = {rr.x + rr.width * 0.5f, rr.y + rr.height * 0.5f, 0};
        }
        Vector3 toward = st->TransformPoint(center) - pos;
        float dot = Vector3::Dot(dir, toward);
        // Skips what lies behind or exactly sideways. It also skips a centre that coincides with
        // the start point, which would make the division below 0 / 0.
        if (dot <= 0) continue;
        // Favour what lies straight ahead and near.
        float score = dot / toward.sqrMagnitude();
        if (score > best) {
            best = score;
            bestPick = sel;
        }
    }
    return bestPick;
}

namespace {
bool Has(Navigation::Mode mode, Navigation::Mode bit) {
    // Modes are tested as bit flags; Explicit is excluded by name so that its bits can't pass for
    // a direction.
    return (static_cast<int>(mode) & static_cast<int>(bit)) != 0 && mode != Navigation::Mode::Explicit;
}
}  // namespace

Selectable* Selectable::FindSelectableOnLeft() const {
    // Explicit navigation returns the assigned neighbour even if it is null, with no search as a
    // fallback. Otherwise the direction follows the control's own rotation, so left means its own
    // left.
    if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnLeft.get();
    if (!Has(navigation_.mode, Navigation::Mode::Horizontal) || !transform()) return nullptr;
    return FindSelectable(transform()->rotation() * Vector3(-1, 0, 0));
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnRight.get();
    if (!Has(navigation_.mode, Navigation::Mode::Horizontal) || !transform()) return nullptr;
    return FindSelectable(transform()->rotation() * Vector3(1, 0, 0));
}
Selectable* Selectable::FindSelectableOnUp() const {
    if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnUp.get();
    if (!Has(navigation_.mode, Navigation::Mode::Vertical) || !transform()) return nullptr;
    return FindSelectable(transform()->rotation() * Vector3(0, 1, 0));
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (navigation_.mode == Navigation::Mode::Explicit) return navigation_.selectOnDown.get();
    if (!Has(navigation_.mode, Navigation::Mode::Vertical) || !transform()) return nullptr;
    return FindSelectable(transform()->rotation() * Vector3(0, -1, 0));
}

void Selectable::Navigate(AxisEventData& eventData, Selectable* target) {
    // Explicit neighbours don't come from the enabled list, hence the activity check. With no
    // usable target the selection stays where it is.
    if (target && target->IsActive()) eventData.set_selectedObject(target->gameObject());
}

void Selectable::OnMove(AxisEventData& eventData) {
    switch (eventData.moveDir) {
        case MoveDirection::Right: Navigate(eventData, FindSelectableOnRight()); break;
        case MoveDirection::Up: Navigate(eventData, FindSelectableOnUp()); break;
        case MoveDirection::Left: Navigate(eventData, FindSelectableOnLeft()); break;
        case MoveDirection::Down: Navigate(eventData, FindSelectableOnDown()); break;
        case MoveDirection::None: break;
    }
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // Prevents starting another selection change from inside one that is still running.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    EventSystem* es = EventSystem::current();
    if (IsInteractable() && navigation_.mode != Navigation::Mode::None && es)
        es->SetSelectedGameObject(gameObject(), &eventData);
    // Recorded even when the control is disabled; currentSelectionState then still answers
    // Disabled. Navigation mode None prevents selection by pointer but not the pressed look.
    isPointerDown_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    // The look falls back to Selected, Highlighted or Normal, depending on the remaining flags.
    isPointerDown_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransitionToSelectionState();
}

}  // namespace engine::ui
