/*
 * Exposes the UI event system to Lua under Engine.EventSystems: event payloads, raycast results,
 * input modules, raycasters and the event system itself. The public entry point runs two helpers,
 * one for the data carried by events and one for the objects that work with it. The bindings are
 * thin lambdas or member pointers that forward to the C++ object, so no state is kept here.
 * RaycastAll handles the Lua stack by hand, since it can fill a table the script already owns.
 */
#include "scripting/engine_event_bindings.h"

#include "binding/lua.h"
#include "engine/render/camera.h"
#include "engine/ui/base_raycaster.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_module.h"
#include "engine/ui/ui_behaviour.h"

namespace hall {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace engine::ui;

// Binds the payload types, with plain fields exposed by member pointer and the rest through
// lambdas. A property given only a getter cannot be assigned by scripts: used, for instance, is
// only readable, and scripts call Use or Reset instead.
void RegisterEventData(lua::State& s) {
    lua::ClassBuilder<BaseEventData>(s, "Engine.EventSystems.BaseEventData")
        .prop("used", [](BaseEventData& d) { return d.used(); })
        .func("Use", [](BaseEventData& d) { d.Use(); })
        .func("Reset", [](BaseEventData& d) { d.Reset(); })
        .prop("currentInputModule", [](BaseEventData& d) { return d.currentInputModule(); })
        .prop(
            "selectedObject", [](BaseEventData& d) { return d.selectedObject(); },
            [](BaseEventData& d, GameObject* go) { d.set_selectedObject(go); });

    using P = PointerEventData;
    // The object references are read with get() and written as raw pointers, so scripts deal in
    // GameObjects and not in the handles stored inside. The two raycast getters return a copy:
    // changing a field of the result leaves the event as it was until the whole value is assigned
    // back. pointerPress goes through accessors instead of a field, and lastPress has no setter.
    lua::ClassBuilder<P>(s, "Engine.EventSystems.PointerEventData")
        .base<BaseEventData>()
        .staticFunc("New", [](EventSystem* es) { return std::make_shared<P>(es); })
        .prop(
            "pointerEnter", [](P& d) { return d.pointerEnter.get(); }, [](P& d, GameObject* g) { d.pointerEnter = g; })
        .prop(
            "pointerPress", [](P& d) { return d.pointerPress(); }, [](P& d, GameObject* g) { d.set_pointerPress(g); })
        .prop("lastPress", [](P& d) { return d.lastPress(); })
        .prop(
            "rawPointerPress", [](P& d) { return d.rawPointerPress.get(); },
            [](P& d, GameObject* g) { d.rawPointerPress = g; })
        .prop(
            "pointerDrag", [](P& d) { return d.pointerDrag.get(); }, [](P& d, GameObject* g) { d.pointerDrag = g; })
        .prop(
            "pointerCurrentRaycast", [](P& d) { return d.pointerCurrentRaycast; },
            [](P& d, const RaycastResult& r) { d.pointerCurrentRaycast = r; })
        .prop(
            "pointerPressRaycast", [](P& d) { return d.pointerPressRaycast; },
            [](P& d, const RaycastResult& r) { d.pointerPressRaycast = r; })
        .prop("hovered",
              [](P& d) {
                  // Builds a new list on each read, so a script that edits the result does not
                  // change d.hovered.
                  std::vector<GameObject*> out;
                  // Handles whose object is gone yield null and are left out. With three entries
                  // and the middle one destroyed the script gets two, so positions in the list
                  // need not match those in d.hovered.
                  for (auto& h : d.hovered)
                      if (h.get()) out.push_back(h.get());
                  return out;
              })
        .prop("eligibleForClick", &P::eligibleForClick)
        .prop("pointerId", &P::pointerId)
        .prop("position", &P::position)
        .prop("delta", &P::delta)
        .prop("pressPosition", &P::pressPosition)
        .prop("clickTime", &P::clickTime)
        .prop("clickCount", &P::clickCount)
        .prop("scrollDelta", &P::scrollDelta)
        .prop("useDragThreshold", &P::useDragThreshold)
        .prop("dragging", &P::dragging)
        .prop("button", &P::button)
        .prop("enterEventCamera", [](P& d) { return d.enterEventCamera(); })
        .prop("pressEventCamera", [](P& d) { return d.pressEventCamera(); })
        .func("IsPointerMoving", [](P& d) { return d.IsPointerMoving(); })
        .func("IsScrolling", [](P& d) { return d.IsScrolling(); });
    // Scripts see this enum nested under PointerEventData, although the C++ code here names it on
    // its own; the string alone sets the script path.
    lua::EnumBuilder<InputButton>(s, "Engine.EventSystems.PointerEventData.InputButton")
        .value("Left", InputButton::Left)
        .value("Right", InputButton::Right)
        .value("Middle", InputButton::Middle);

    lua::ClassBuilder<AxisEventData>(s, "Engine.EventSystems.AxisEventData")
        .base<BaseEventData>()
        .prop("moveVector", &AxisEventData::moveVector)
        .prop("moveDir", &AxisEventData::moveDir);
    lua::EnumBuilder<MoveDirection>(s, "Engine.EventSystems.MoveDirection")
        .value("Left", MoveDirection::Left)
        .value("Up", MoveDirection::Up)
        .value("Right", MoveDirection::Right)
        .value("Down", MoveDirection::Down)
        .value("None", MoveDirection::None);

    using R = RaycastResult;
    // A value with editable fields, but module can only be read. Like the event data, gameObject
    // is stored as a handle and resolved when read.
    lua::ClassBuilder<R>(s, "Engine.EventSystems.RaycastResult")
        .prop(
            "gameObject", [](R& r) { return r.gameObject.get(); }, [](R& r, GameObject* g) { r.gameObject = g; })
        .prop("module", [](R& r) { return r.module.get(); })
        .prop("distance", &R::distance)
        .prop("index", &R::index)
        .prop("depth", &R::depth)
        .prop("sortingLayer", &R::sortingLayer)
        .prop("sortingOrder", &R::sortingOrder)
        .prop("worldPosition", &R::worldPosition)
        .prop("worldNormal", &R::worldNormal)
        .prop("screenPosition", &R::screenPosition)
        .prop("isValid", [](R& r) { return r.isValid(); })
        .func("Clear", [](R& r) { r.Clear(); });
}

// RaycastAll(eventData[, list]): the hits front first, written into `list` (cleared) when given.
int RaycastAll(lua_State* L) {
    // Both pointers are dereferenced below without a null test, so this relies on CheckObjectPtr,
    // called with false, to reject a missing object.
    auto* es = lua::CheckObjectPtr<EventSystem>(L, 1, false);
    auto* data = lua::CheckObjectPtr<PointerEventData>(L, 2, false);
    std::vector<RaycastResult> hits;
    es->RaycastAll(*data, hits);
    // Anything other than a table in the third slot, including an absent argument, leads to a new
    // table.
    bool intoList = lua_istable(L, 3);
    if (intoList) {
        // Pushing a copy of the reference puts the table on top, where a new one would also be, so
        // the fill loop and the return serve both cases.
        lua_pushvalue(L, 3);
        // Old entries must go first: a list that held three hits and now receives one would
        // otherwise keep stale entries at 2 and 3. The length is read once and the loop runs down
        // to 1; fields outside the array part stay.
        for (int i = static_cast<int>(lua_objlen(L, -1)); i >= 1; --i) {
            lua_pushnil(L);
            lua_rawseti(L, -2, i);
        }
    } else {
        lua_createtable(L, static_cast<int>(hits.size()), 0);
    }
    // Lua arrays start at 1, so hits[0] lands in slot 1. After each push the table sits at -2, and
    // lua_rawseti pops the value, leaving the table on top again for the next round.
    for (std::size_t i = 0; i < hits.size(); ++i) {
        lua::Stack<RaycastResult>::push(L, hits[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    // The result is the table on top, so a script that passed a list gets that same table back.
    return 1;
}

void RegisterSystemAndModules(lua::State& s) {
    // The current selection is readable only as a property; changing it goes through
    // SetSelectedGameObject, with or without event data. Names registered twice differ in their
    // parameter lists, and the shorter form leaves the missing argument to the C++ default or
    // overload. RaycastAll is bound raw because its table argument is optional and reused.
    lua::ClassBuilder<EventSystem>(s, "Engine.EventSystems.EventSystem")
        .base<UIBehaviour>()
        .staticProp(
            "current", [] { return EventSystem::current(); }, [](EventSystem* es) { EventSystem::set_current(es); })
        .prop("currentSelectedGameObject", [](EventSystem& es) { return es.currentSelectedGameObject(); })
        .prop(
            "firstSelectedGameObject", [](EventSystem& es) { return es.firstSelectedGameObject(); },
            [](EventSystem& es, GameObject* g) { es.set_firstSelectedGameObject(g); })
        .prop("alreadySelecting", [](EventSystem& es) { return es.alreadySelecting(); })
        .prop(
            "pixelDragThreshold", [](EventSystem& es) { return es.pixelDragThreshold(); },
            [](EventSystem& es, int px) { es.set_pixelDragThreshold(px); })
        .prop(
            "sendNavigationEvents", [](EventSystem& es) { return es.sendNavigationEvents(); },
            [](EventSystem& es, bool on) { es.set_sendNavigationEvents(on); })
        .prop("currentInputModule", [](EventSystem& es) { return es.currentInputModule(); })
        .func("SetSelectedGameObject", [](EventSystem& es, GameObject* g) { es.SetSelectedGameObject(g); })
        .func("SetSelectedGameObject",
              [](EventSystem& es, GameObject* g, BaseEventData* d) { es.SetSelectedGameObject(g, d); })
        .func("IsPointerOverGameObject", [](EventSystem& es) { return es.IsPointerOverGameObject(); })
        .func("IsPointerOverGameObject", [](EventSystem& es, int id) { return es.IsPointerOverGameObject(id); })
        .func("UpdateModules", [](EventSystem& es) { es.UpdateModules(); })
        .raw("RaycastAll", &RaycastAll);

    lua::ClassBuilder<BaseInputModule>(s, "Engine.EventSystems.BaseInputModule")
        .base<UIBehaviour>()
        .func("IsPointerOverGameObject", [](BaseInputModule& m, int id) { return m.IsPointerOverGameObject(id); });
    lua::ClassBuilder<StandaloneInputModule>(s, "Engine.EventSystems.StandaloneInputModule")
        .base<BaseInputModule>()
        .prop(
            "inputActionsPerSecond", [](StandaloneInputModule& m) { return m.inputActionsPerSecond(); },
            [](StandaloneInputModule& m, float v) { m.set_inputActionsPerSecond(v); })
        .prop(
            "repeatDelay", [](StandaloneInputModule& m) { return m.repeatDelay(); },
            [](StandaloneInputModule& m, float v) { m.set_repeatDelay(v); });

    // Every property here is read-only, so scripts can inspect a raycaster's camera and priorities
    // but not set them through this class.
    lua::ClassBuilder<BaseRaycaster>(s, "Engine.EventSystems.BaseRaycaster")
        .base<UIBehaviour>()
        .prop("eventCamera", [](BaseRaycaster& r) { return r.eventCamera(); })
        .prop("sortOrderPriority", [](BaseRaycaster& r) { return r.sortOrderPriority(); })
        .prop("renderOrderPriority", [](BaseRaycaster& r) { return r.renderOrderPriority(); })
        .prop("rootRaycaster", [](BaseRaycaster& r) { return r.rootRaycaster(); });

    // The base of UI components (registered last in its module: others name it as their base).
    lua::ClassBuilder<UIBehaviour>(s, "Engine.EventSystems.UIBehaviour")
        .base<engine::Behaviour>()
        .func("IsActive", [](UIBehaviour& b) { return b.IsActive(); });
}

}  // namespace

// RegisterEngineUiClasses already calls this, so a state set up through that function has these
// classes too.
void RegisterEngineEventClasses(lua::State& s) {
    RegisterEventData(s);
    RegisterSystemAndModules(s);
}

}  // namespace hall
