#pragma once
// Components that turn a scene object's pointer events into script calls or pass them on:
// one listener per event holding one script function (added through PointerEventListener), the
// six delegate slots of TouchTriggerUtility, a press that repeats while held and a click passed
// to the object underneath.
#include <memory>

#include "binding/handles.h"
#include "binding/state.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/engine_event.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/selectable.h"
#include "scripting/delegate_types.h"

namespace hall {

class BaseEventListener : public engine::Behaviour {
public:
    lua::Function func;
    // Calls func(own transform, event data) while the function is alive.
    void OnFunc(engine::ui::PointerEventData& eventData);
};

class OnClickFunc : public BaseEventListener, public engine::ui::IPointerClickHandler {
public:
    void Awake() override;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;

private:
    engine::Ref<engine::ui::Selectable> selectable_;
    bool hadSelectable_ = false;
};
class OnDownFunc : public BaseEventListener, public engine::ui::IPointerDownHandler {
public:
    void OnPointerDown(engine::ui::PointerEventData& d) override { OnFunc(d); }
};
class OnUpFunc : public BaseEventListener, public engine::ui::IPointerUpHandler {
public:
    void OnPointerUp(engine::ui::PointerEventData& d) override { OnFunc(d); }
};
class OnExitFunc : public BaseEventListener, public engine::ui::IPointerExitHandler {
public:
    void OnPointerExit(engine::ui::PointerEventData& d) override { OnFunc(d); }
};
class OnDragFunc : public BaseEventListener, public engine::ui::IDragHandler {
public:
    void OnDrag(engine::ui::PointerEventData& d) override { OnFunc(d); }
};
// Takes the drag too (doing nothing with it), so that its object is the one a drag starts on.
class OnBeginDragFunc : public BaseEventListener,
                        public engine::ui::IBeginDragHandler,
                        public engine::ui::IDragHandler {
public:
    void OnBeginDrag(engine::ui::PointerEventData& d) override { OnFunc(d); }
    void OnDrag(engine::ui::PointerEventData&) override {}
};
class OnEndDragFunc : public BaseEventListener, public engine::ui::IEndDragHandler {
public:
    void OnEndDrag(engine::ui::PointerEventData& d) override { OnFunc(d); }
};
// Moves its object with the pointer, through the camera the press was made with.
class OnMoveFunc : public BaseEventListener, public engine::ui::IDragHandler {
public:
    void OnDrag(engine::ui::PointerEventData& d) override;
};

class PointerEventListener : public engine::Behaviour {
public:
    void set_onClick(lua::Function f) { Set<OnClickFunc>(std::move(f)); }
    void set_onDown(lua::Function f) { Set<OnDownFunc>(std::move(f)); }
    void set_onUp(lua::Function f) { Set<OnUpFunc>(std::move(f)); }
    void set_onExit(lua::Function f) { Set<OnExitFunc>(std::move(f)); }
    void set_onDrag(lua::Function f) { Set<OnDragFunc>(std::move(f)); }
    void set_onBeginDrag(lua::Function f) { Set<OnBeginDragFunc>(std::move(f)); }
    void set_onEndDrag(lua::Function f) { Set<OnEndDragFunc>(std::move(f)); }
    void set_onMove(lua::Function f) { Set<OnMoveFunc>(std::move(f)); }

private:
    template <class L>
    void Set(lua::Function f) {
        L* listener = gameObject()->GetComponent<L>();
        if (!listener) listener = gameObject()->AddComponent<L>();
        listener->func = std::move(f);
    }
};

class TouchTriggerUtility : public engine::Behaviour,
                            public engine::ui::IPointerClickHandler,
                            public engine::ui::IPointerDownHandler,
                            public engine::ui::IPointerUpHandler,
                            public engine::ui::IPointerEnterHandler,
                            public engine::ui::IPointerExitHandler,
                            public engine::ui::IDragHandler {
public:
    using VoidDelegate = delegates::TouchTriggerUtility::VoidDelegate;
    VoidDelegate onClick, onDown, onUp, onEnter, onExit, onDrag;

    // The component on the object of `trans`, added when missing.
    static TouchTriggerUtility* Get(engine::Transform* trans);

    void OnPointerClick(engine::ui::PointerEventData&) override { Raise(onClick); }
    void OnPointerDown(engine::ui::PointerEventData&) override { Raise(onDown); }
    void OnPointerUp(engine::ui::PointerEventData&) override { Raise(onUp); }
    void OnPointerEnter(engine::ui::PointerEventData&) override { Raise(onEnter); }
    void OnPointerExit(engine::ui::PointerEventData&) override { Raise(onExit); }
    void OnDrag(engine::ui::PointerEventData&) override { Raise(onDrag); }

private:
    void Raise(const VoidDelegate& slot) {
        if (slot) slot(gameObject());
    }
};

class RepeatPressEventTrigger : public engine::Behaviour,
                                public engine::ui::IPointerDownHandler,
                                public engine::ui::IPointerUpHandler,
                                public engine::ui::IPointerExitHandler {
public:
    float interval = 0.1f;
    engine::ui::EngineEvent<> m_OnLongpress;
    engine::ui::EngineEvent<> m_OnMoveexit;
    bool isPointDown = false;
    float lastInvokeTime = 0;

    void Update() override;
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(engine::ui::PointerEventData& eventData) override;
};

class PassClickEvent : public engine::Behaviour,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler,
                       public engine::ui::IPointerClickHandler {
public:
    // A copy of the last click's data: the event system goes on changing its own record.
    std::shared_ptr<engine::ui::PointerEventData> m_eventData;

    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
    void pass();

private:
    engine::Routine PassLater();
    template <class H>
    void PassOn(engine::ui::PointerEventData& data, engine::ui::EventFunction<H> fn);
};

void RegisterPointerListenerTypes();
void RegisterPointerListeners(lua::State& s);

}  // namespace hall
