#pragma once
// DragEx: reports each step of a drag to a script function and re-sends it to the scroll views
// underneath (objects named "Container", and "Scroller" ones other than the one under the
// pointer), so a drag on an item can move the lists around it.
#include "binding/handles.h"
#include "binding/state.h"
#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace hall {

class DragEx : public engine::Behaviour,
               public engine::ui::IBeginDragHandler,
               public engine::ui::IDragHandler,
               public engine::ui::IEndDragHandler {
public:
    lua::Function func1, func2, func3;  // begin drag, drag, end drag

    void OnBeginDrag(engine::ui::PointerEventData& eventData) override;
    void OnDrag(engine::ui::PointerEventData& eventData) override;
    void OnEndDrag(engine::ui::PointerEventData& eventData) override;

private:
    enum class Step { Begin, Drag, End };
    void Relay(Step step, const lua::Function& func, engine::ui::PointerEventData& eventData);
    bool relaying_ = false;
};

void BindDragEx(lua::State& s);

}  // namespace hall
