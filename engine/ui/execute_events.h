#pragma once
// Delivers one event to the handlers on an object (Execute), on the nearest object up the parent
// chain that handles it (ExecuteHierarchy), and finds that object (GetEventHandler). Handlers are
// the object's enabled behaviours that implement the interface, called in component order; a
// handler that throws is logged and the others still run. Handlers may destroy objects mid-event:
// every target is re-checked before it is called.
#include <stdexcept>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_handlers.h"

namespace engine::ui {

template <class Handler>
using EventFunction = void (*)(Handler& handler, BaseEventData& eventData);

namespace detail {
// A reusable list of handler components; nested events take a fresh one.
std::vector<Ref<Component>>& AcquireHandlerList();
void ReleaseHandlerList();
void ReportHandlerError(const std::exception& e);
void ReportHandlerError();

template <class T>
T& EventDataAs(BaseEventData& data) {
    auto* t = dynamic_cast<T*>(&data);
    if (!t) throw std::invalid_argument("event data of the wrong kind for this handler");
    return *t;
}

inline bool ShouldSendTo(Component* c) {
    if (!IsAlive(c)) return false;
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
    return true;
}

inline void Enter(IPointerEnterHandler& h, BaseEventData& d) { h.OnPointerEnter(EventDataAs<PointerEventData>(d)); }
inline void Exit(IPointerExitHandler& h, BaseEventData& d) { h.OnPointerExit(EventDataAs<PointerEventData>(d)); }
inline void Down(IPointerDownHandler& h, BaseEventData& d) { h.OnPointerDown(EventDataAs<PointerEventData>(d)); }
inline void Up(IPointerUpHandler& h, BaseEventData& d) { h.OnPointerUp(EventDataAs<PointerEventData>(d)); }
inline void Click(IPointerClickHandler& h, BaseEventData& d) { h.OnPointerClick(EventDataAs<PointerEventData>(d)); }
inline void InitDrag(IInitializePotentialDragHandler& h, BaseEventData& d) {
    h.OnInitializePotentialDrag(EventDataAs<PointerEventData>(d));
}
inline void BeginDrag(IBeginDragHandler& h, BaseEventData& d) { h.OnBeginDrag(EventDataAs<PointerEventData>(d)); }
inline void Drag(IDragHandler& h, BaseEventData& d) { h.OnDrag(EventDataAs<PointerEventData>(d)); }
inline void EndDrag(IEndDragHandler& h, BaseEventData& d) { h.OnEndDrag(EventDataAs<PointerEventData>(d)); }
inline void Drop(IDropHandler& h, BaseEventData& d) { h.OnDrop(EventDataAs<PointerEventData>(d)); }
inline void Scroll(IScrollHandler& h, BaseEventData& d) { h.OnScroll(EventDataAs<PointerEventData>(d)); }
inline void UpdateSelected(IUpdateSelectedHandler& h, BaseEventData& d) { h.OnUpdateSelected(d); }
inline void Select(ISelectHandler& h, BaseEventData& d) { h.OnSelect(d); }
inline void Deselect(IDeselectHandler& h, BaseEventData& d) { h.OnDeselect(d); }
inline void Move(IMoveHandler& h, BaseEventData& d) { h.OnMove(EventDataAs<AxisEventData>(d)); }
inline void Submit(ISubmitHandler& h, BaseEventData& d) { h.OnSubmit(d); }
inline void Cancel(ICancelHandler& h, BaseEventData& d) { h.OnCancel(d); }
}  // namespace detail

class ExecuteEvents {
public:
    static constexpr EventFunction<IPointerEnterHandler> pointerEnterHandler = &detail::Enter;
    static constexpr EventFunction<IPointerExitHandler> pointerExitHandler = &detail::Exit;
    static constexpr EventFunction<IPointerDownHandler> pointerDownHandler = &detail::Down;
    static constexpr EventFunction<IPointerUpHandler> pointerUpHandler = &detail::Up;
    static constexpr EventFunction<IPointerClickHandler> pointerClickHandler = &detail::Click;
    static constexpr EventFunction<IInitializePotentialDragHandler> initializePotentialDrag = &detail::InitDrag;
    static constexpr EventFunction<IBeginDragHandler> beginDragHandler = &detail::BeginDrag;
    static constexpr EventFunction<IDragHandler> dragHandler = &detail::Drag;
    static constexpr EventFunction<IEndDragHandler> endDragHandler = &detail::EndDrag;
    static constexpr EventFunction<IDropHandler> dropHandler = &detail::Drop;
    static constexpr EventFunction<IScrollHandler> scrollHandler = &detail::Scroll;
    static constexpr EventFunction<IUpdateSelectedHandler> updateSelectedHandler = &detail::UpdateSelected;
    static constexpr EventFunction<ISelectHandler> selectHandler = &detail::Select;
    static constexpr EventFunction<IDeselectHandler> deselectHandler = &detail::Deselect;
    static constexpr EventFunction<IMoveHandler> moveHandler = &detail::Move;
    static constexpr EventFunction<ISubmitHandler> submitHandler = &detail::Submit;
    static constexpr EventFunction<ICancelHandler> cancelHandler = &detail::Cancel;

    // Calls `fn` on every handler on `target`; true when there was at least one.
    template <class H>
    static bool Execute(GameObject* target, BaseEventData& eventData, EventFunction<H> fn);
    // Execute on the first object from `root` up its parents that has a handler; that object or null.
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& eventData, EventFunction<H> fn);
    template <class H>
    static bool CanHandleEvent(GameObject* go);
    // The first object from `root` up its parents that has a handler, or null.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root);
};

template <class H>
bool ExecuteEvents::CanHandleEvent(GameObject* go) {
    if (!IsAlive(go)) return false;
    for (const auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && detail::ShouldSendTo(c.get())) return true;
    return false;
}

template <class H>
bool ExecuteEvents::Execute(GameObject* target, BaseEventData& eventData, EventFunction<H> fn) {
    if (!IsAlive(target) || !fn) return false;
    auto& list = detail::AcquireHandlerList();
    // A snapshot: handlers may add or remove components while the event runs.
    for (const auto& c : target->components())
        if (dynamic_cast<H*>(c.get()) && detail::ShouldSendTo(c.get())) list.emplace_back(c);
    bool any = !list.empty();
    for (const auto& ref : list) {
        Component* c = ref.get();
        if (!detail::ShouldSendTo(c)) continue;
        try {
            fn(*dynamic_cast<H*>(c), eventData);
        } catch (const std::exception& e) {
            detail::ReportHandlerError(e);
        } catch (...) {
            detail::ReportHandlerError();
        }
    }
    detail::ReleaseHandlerList();
    return any;
}

template <class H>
GameObject* ExecuteEvents::GetEventHandler(GameObject* root) {
    if (!IsAlive(root)) return nullptr;
    for (Transform* t = root->transform(); t; t = t->parent())
        if (CanHandleEvent<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

template <class H>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, BaseEventData& eventData, EventFunction<H> fn) {
    GameObject* handler = GetEventHandler<H>(root);
    if (!handler) return nullptr;
    Ref<GameObject> keep(handler);
    Execute(handler, eventData, fn);
    return keep.get();
}

}  // namespace engine::ui
