/*
 * Passes the three steps of a drag through one Relay, which calls the step's script function first
 * and then executes the same step on matching objects from a fresh raycast. No target is
 * remembered between steps, so the receivers follow the pointer. relaying_ is set for the whole of
 * a relay, script call included, which makes a nested step return at once.
 */
#include "ui/drag_ex.h"

#include <memory>
#include <vector>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"

namespace hall {

namespace ui = engine::ui;

void DragEx::OnBeginDrag(ui::PointerEventData& d) { Relay(Step::Begin, func1, d); }
void DragEx::OnDrag(ui::PointerEventData& d) { Relay(Step::Drag, func2, d); }
void DragEx::OnEndDrag(ui::PointerEventData& d) { Relay(Step::End, func3, d); }

void DragEx::Relay(Step step, const lua::Function& func, ui::PointerEventData& eventData) {
    // A re-sent step that comes back here (this object is itself a "Container" under the pointer,
    // or two relays face each other) is not sent round again.
    if (relaying_) return;
    relaying_ = true;
    // The destructor clears the flag on each way out, including the return without an event system
    // and an exception from the script; a flag left set would silence later steps.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{relaying_};
    // The script gets shared ownership of the event, so the event must itself be owned by a
    // shared_ptr: shared_from_this throws otherwise.
    if (func.IsAlive())
        func.Call(transform(), std::static_pointer_cast<ui::PointerEventData>(eventData.shared_from_this()));
    ui::EventSystem* es = ui::EventSystem::current();
    if (!es) return;
    std::vector<ui::RaycastResult> hits;
    es->RaycastAll(eventData, hits);
    engine::GameObject* under = eventData.pointerCurrentRaycast.gameObject.get();
    for (const auto& hit : hits) {
        engine::GameObject* go = hit.gameObject.get();
        if (!go) continue;
        // With an item under the pointer, a "Scroller" and a "Container" behind it both get the
        // step; with the "Scroller" itself under the pointer, just the "Container" does.
        if (!((go != under && go->name() == "Scroller") || go->name() == "Container")) continue;
        switch (step) {
            case Step::Begin: ui::ExecuteEvents::Execute(go, eventData, ui::ExecuteEvents::beginDragHandler); break;
            case Step::Drag: ui::ExecuteEvents::Execute(go, eventData, ui::ExecuteEvents::dragHandler); break;
            case Step::End: ui::ExecuteEvents::Execute(go, eventData, ui::ExecuteEvents::endDragHandler); break;
        }
    }
}

void BindDragEx(lua::State& s) {
    using D = DragEx;
    using ui::PointerEventData;
    lua::ClassBuilder<D>(s, "DragEx")
        .base<engine::Behaviour>()
        .func("OnBeginDrag",
              [](D& d, PointerEventData* e) {
                  if (e) d.OnBeginDrag(*e);
              })
        .func("OnDrag",
              [](D& d, PointerEventData* e) {
                  if (e) d.OnDrag(*e);
              })
        .func("OnEndDrag",
              [](D& d, PointerEventData* e) {
                  if (e) d.OnEndDrag(*e);
              })
        .prop("func1", &D::func1)
        .prop("func2", &D::func2)
        .prop("func3", &D::func3);
}

}  // namespace hall
