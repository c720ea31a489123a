#include "scripting/engine_widget_bindings.h"

#include <stdexcept>

#include "binding/lua.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace hall {

namespace {

using engine::Vector2;
using namespace engine::ui;

// A widget's value-changed event as scripts hold it: safe after the widget is gone, when it
// refuses further use with an error.
template <class W, class... A>
struct EventRef {
    engine::Ref<W> owner;
    EngineEvent<A...> W::*event;
    EngineEvent<A...>& get() const {
        W* w = owner.get();
        if (!w) throw engine::ScriptError("the widget of this event has been destroyed");
        return w->*event;
    }
};

template <class W, class... A>
void RegisterEvent(lua::State& s, const std::string& name) {
    using Ev = EventRef<W, A...>;
    using L = typename EngineEvent<A...>::Listener;
    lua::ClassBuilder<Ev>(s, name)
        .func("AddListener", [](Ev& e, const L& l) { e.get().AddListener(l); })
        .func("RemoveListener", [](Ev& e, const L& l) { e.get().RemoveListener(l); })
        .func("RemoveAllListeners", [](Ev& e) { e.get().RemoveAllListeners(); })
        .func("Invoke", [](Ev& e, A... a) { e.get().Invoke(a...); })
        .func("GetPersistentEventCount", [](Ev& e) { return e.get().GetPersistentEventCount(); });
}

template <class W, class... A>
auto EventProp(EngineEvent<A...> W::*event) {
    return [event](W& w) { return EventRef<W, A...>{engine::Ref<W>(&w), event}; };
}

void ScrollRects(lua::State& s) {
    using S = ScrollRect;
    lua::ClassBuilder<S>(s, "Engine.UI.ScrollRect")
        .base<UIBehaviour>()
        .prop(
            "content", [](S& r) { return r.content(); }, [](S& r, RectTransform* c) { r.set_content(c); })
        .prop(
            "viewport", [](S& r) { return r.viewport(); }, [](S& r, RectTransform* v) { r.set_viewport(v); })
        .prop("horizontal", &S::horizontal)
        .prop("vertical", &S::vertical)
        .prop("movementType", &S::movementType)
        .prop("elasticity", &S::elasticity)
        .prop("inertia", &S::inertia)
        .prop("decelerationRate", &S::decelerationRate)
        .prop("scrollSensitivity", &S::scrollSensitivity)
        .prop(
            "velocity", [](S& r) { return r.velocity(); }, [](S& r, Vector2 v) { r.set_velocity(v); })
        .prop(
            "normalizedPosition", [](S& r) { return r.normalizedPosition(); },
            [](S& r, Vector2 v) { r.set_normalizedPosition(v); })
        .prop(
            "horizontalNormalizedPosition", [](S& r) { return r.horizontalNormalizedPosition(); },
            [](S& r, float v) { r.set_horizontalNormalizedPosition(v); })
        .prop(
            "verticalNormalizedPosition", [](S& r) { return r.verticalNormalizedPosition(); },
            [](S& r, float v) { r.set_verticalNormalizedPosition(v); })
        .prop(
            "horizontalScrollbar", [](S& r) { return r.horizontalScrollbar(); },
            [](S& r, Scrollbar* b) { r.set_horizontalScrollbar(b); })
        .prop(
            "verticalScrollbar", [](S& r) { return r.verticalScrollbar(); },
            [](S& r, Scrollbar* b) { r.set_verticalScrollbar(b); })
        .prop("onValueChanged", EventProp(&S::onValueChanged))
        .func("StopMovement", [](S& r) { r.StopMovement(); });
    lua::EnumBuilder<S::MovementType>(s, "Engine.UI.ScrollRect.MovementType")
        .value("Unrestricted", S::MovementType::Unrestricted)
        .value("Elastic", S::MovementType::Elastic)
        .value("Clamped", S::MovementType::Clamped);
    RegisterEvent<S, Vector2>(s, "Engine.UI.ScrollRect.ScrollRectEvent");
}

void BarsAndSliders(lua::State& s) {
    using B = Scrollbar;
    lua::ClassBuilder<B>(s, "Engine.UI.Scrollbar")
        .base<Selectable>()
        .prop(
            "value", [](B& b) { return b.value(); }, [](B& b, float v) { b.set_value(v); })
        .prop(
            "size", [](B& b) { return b.size(); }, [](B& b, float v) { b.set_size(v); })
        .prop(
            "numberOfSteps", [](B& b) { return b.numberOfSteps(); }, [](B& b, int n) { b.set_numberOfSteps(n); })
        .prop(
            "handleRect", [](B& b) { return b.handleRect(); }, [](B& b, RectTransform* r) { b.set_handleRect(r); })
        .prop("onValueChanged", EventProp(&B::onValueChanged))
        .func("SetValueWithoutNotify", [](B& b, float v) { b.SetValueWithoutNotify(v); });
    RegisterEvent<B, float>(s, "Engine.UI.Scrollbar.ScrollEvent");
    using L = Slider;
    lua::ClassBuilder<L>(s, "Engine.UI.Slider")
        .base<Selectable>()
        .prop(
            "value", [](L& l) { return l.value(); }, [](L& l, float v) { l.set_value(v); })
        .prop(
            "normalizedValue", [](L& l) { return l.normalizedValue(); },
            [](L& l, float v) { l.set_normalizedValue(v); })
        .prop(
            "minValue", [](L& l) { return l.minValue(); }, [](L& l, float v) { l.set_minValue(v); })
        .prop(
            "maxValue", [](L& l) { return l.maxValue(); }, [](L& l, float v) { l.set_maxValue(v); })
        .prop(
            "wholeNumbers", [](L& l) { return l.wholeNumbers(); }, [](L& l, bool on) { l.set_wholeNumbers(on); })
        .prop(
            "fillRect", [](L& l) { return l.fillRect(); }, [](L& l, RectTransform* r) { l.set_fillRect(r); })
        .prop(
            "handleRect", [](L& l) { return l.handleRect(); }, [](L& l, RectTransform* r) { l.set_handleRect(r); })
        .prop("onValueChanged", EventProp(&L::onValueChanged))
        .func("SetValueWithoutNotify", [](L& l, float v) { l.SetValueWithoutNotify(v); });
    RegisterEvent<L, float>(s, "Engine.UI.Slider.SliderEvent");
}

void Toggles(lua::State& s) {
    lua::ClassBuilder<Toggle>(s, "Engine.UI.Toggle")
        .base<Selectable>()
        .prop(
            "isOn", [](Toggle& t) { return t.isOn(); }, [](Toggle& t, bool on) { t.set_isOn(on); })
        .prop(
            "group", [](Toggle& t) { return t.group(); }, [](Toggle& t, ToggleGroup* g) { t.set_group(g); })
        .prop(
            "graphic", [](Toggle& t) { return t.graphic(); }, [](Toggle& t, Graphic* g) { t.set_graphic(g); })
        .prop("onValueChanged", EventProp(&Toggle::onValueChanged))
        .func("SetIsOnWithoutNotify", [](Toggle& t, bool on) { t.SetIsOnWithoutNotify(on); });
    RegisterEvent<Toggle, bool>(s, "Engine.UI.Toggle.ToggleEvent");
    using G = ToggleGroup;
    lua::ClassBuilder<G>(s, "Engine.UI.ToggleGroup")
        .base<UIBehaviour>()
        .prop(
            "allowSwitchOff", [](G& g) { return g.allowSwitchOff(); }, [](G& g, bool on) { g.set_allowSwitchOff(on); })
        .func("AnyTogglesOn", [](G& g) { return g.AnyTogglesOn(); })
        .func("SetAllTogglesOff", [](G& g) { g.SetAllTogglesOff(); })
        .func("GetFirstActiveToggle", [](G& g) { return g.GetFirstActiveToggle(); });
}

void Dropdowns(lua::State& s) {
    using D = Dropdown;
    using O = D::OptionData;
    lua::ClassBuilder<D>(s, "Engine.UI.Dropdown")
        .base<Selectable>()
        .prop(
            "value", [](D& d) { return d.value(); }, [](D& d, int v) { d.set_value(v); })
        .prop(
            "options", [](D& d) { return d.options(); }, [](D& d, std::vector<O> o) { d.set_options(std::move(o)); })
        .prop(
            "captionText", [](D& d) { return d.captionText(); }, [](D& d, Text* t) { d.set_captionText(t); })
        .prop(
            "captionImage", [](D& d) { return d.captionImage(); }, [](D& d, Image* i) { d.set_captionImage(i); })
        .prop(
            "template", [](D& d) { return d.templateRect(); }, [](D& d, RectTransform* t) { d.set_templateRect(t); })
        .prop("onValueChanged", EventProp(&D::onValueChanged))
        .func("AddOptions", [](D& d, const std::vector<std::string>& texts) { d.AddOptions(texts); })
        .func("ClearOptions", [](D& d) { d.ClearOptions(); })
        .func("RefreshShownValue", [](D& d) { d.RefreshShownValue(); })
        .func("SetValueWithoutNotify", [](D& d, int v) { d.SetValueWithoutNotify(v); })
        .func("Show", [](D& d) { d.Show(); })
        .func("Hide", [](D& d) { d.Hide(); });
    lua::ClassBuilder<O>(s, "Engine.UI.Dropdown.OptionData")
        .ctor<>()
        .ctor<std::string>()
        .prop("text", &O::text)
        .prop("image", &O::image);
    RegisterEvent<D, int>(s, "Engine.UI.Dropdown.DropdownEvent");
}

}  // namespace

void RegisterEngineWidgetClasses(lua::State& s) {
    ScrollRects(s);
    BarsAndSliders(s);
    Toggles(s);
    Dropdowns(s);
}

}  // namespace hall
