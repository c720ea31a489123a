// Scene-data fields of the scrolling and choosing widgets.
#include "engine/ui/widget_types.h"
#include "engine/core/type_registry.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine::ui {

namespace {

// A widget event's persistent listeners: [{"target": {"ref": ...}, "method": "Name",
// "argument": value, "useEventArgument": true}, ...].
template <class T, class... A>
FieldInfo ListenersField(std::string name, EngineEvent<A...> T::*event) {
    // Getter and setter both capture the member pointer, so one template serves every widget event
    // in this file. T has to be the class the entry is registered on, because the static_casts
    // below are unchecked.
    return {std::move(name),
            [event](const Object& o) {
                // Optional keys are written only when they say something: an enabled call to
                // "Close" with no argument comes out as just target and method. The setter leaves
                // a missing key at PersistentCall's own default, so a save and load agree only
                // while those defaults are a null argument, false for useEventArgument and true
                // for enabled.
                Variant::Array calls;
                for (const auto& c : (static_cast<const T&>(o).*event).persistentCalls()) {
                    Variant::Map m{{"target", Ref<Object>(c.target.get())}, {"method", c.methodName}};
                    if (!c.argument.isNull()) m["argument"] = c.argument;
                    if (c.useEventArgument) m["useEventArgument"] = true;
                    if (!c.enabled) m["enabled"] = false;
                    calls.emplace_back(std::move(m));
                }
                return Variant(std::move(calls));
            },
            [event](Object& o, const Variant& v) {
                // The new list is collected apart and handed over in one call at the end, so the
                // event is not touched until the whole array has been read.
                std::vector<PersistentCall> calls;
                for (const auto& item : v.AsArray()) {
                    const auto& m = item.AsMap();
                    PersistentCall c;
                    if (auto it = m.find("target"); it != m.end()) c.target = it->second.To<Ref<Object>>();
                    if (auto it = m.find("method"); it != m.end()) c.methodName = it->second.To<std::string>();
                    // The argument stays a Variant, unlike the other keys, which are converted to
                    // a fixed type here. Its type depends on the method it is meant for.
                    if (auto it = m.find("argument"); it != m.end()) c.argument = it->second;
                    if (auto it = m.find("useEventArgument"); it != m.end()) c.useEventArgument = it->second.To<bool>();
                    if (auto it = m.find("enabled"); it != m.end()) c.enabled = it->second.To<bool>();
                    calls.push_back(std::move(c));
                }
                (static_cast<T&>(o).*event).set_persistentCalls(std::move(calls));
            }};
}

}  // namespace

// Each chain ties a class to its base and to the names its data is stored under, so renaming a
// string cuts off data saved with the old one. An entry made with a getter and setter runs the
// widget's own code on each write, while one made with a member pointer names the member itself. A
// member that gains side effects should therefore move from field to property.
void RegisterWidgetTypes(TypeRegistry& r) {
    // The linked objects (content, viewport and the two scrollbars) go through setters; the
    // movement settings are plain members.
    r.Register<ScrollRect>("ScrollRect")
        .base<UIBehaviour>()
        .property("content", &ScrollRect::content, &ScrollRect::set_content)
        .property("viewport", &ScrollRect::viewport, &ScrollRect::set_viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .field("passDragToParent", &ScrollRect::passDragToParent)
        .property("horizontalScrollbar", &ScrollRect::horizontalScrollbar, &ScrollRect::set_horizontalScrollbar)
        .property("verticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::set_verticalScrollbar)
        .field(ListenersField("onValueChanged", &ScrollRect::onValueChanged));
    // The value is written through SetValueWithoutNotify, the setter meant for changes that should
    // not reach the onValueChanged listeners, since loading data is not a user's action. Slider,
    // Toggle and Dropdown do the same.
    r.Register<Scrollbar>("Scrollbar")
        .base<Selectable>()
        .property("handleRect", &Scrollbar::handleRect, &Scrollbar::set_handleRect)
        .property("direction", &Scrollbar::direction, &Scrollbar::set_direction)
        .property("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify)
        .property("size", &Scrollbar::size, &Scrollbar::set_size)
        .property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::set_numberOfSteps)
        .field(ListenersField("onValueChanged", &Scrollbar::onValueChanged));
    // The limits and wholeNumbers are listed before the value, so code that applies entries in
    // listed order has the range in place first.
    r.Register<Slider>("Slider")
        .base<Selectable>()
        .property("fillRect", &Slider::fillRect, &Slider::set_fillRect)
        .property("handleRect", &Slider::handleRect, &Slider::set_handleRect)
        .property("direction", &Slider::direction, &Slider::set_direction)
        .property("minValue", &Slider::minValue, &Slider::set_minValue)
        .property("maxValue", &Slider::maxValue, &Slider::set_maxValue)
        .property("wholeNumbers", &Slider::wholeNumbers, &Slider::set_wholeNumbers)
        .property("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .field(ListenersField("onValueChanged", &Slider::onValueChanged));
    // No list of toggles is stored here: membership is recorded on the other side, in each
    // Toggle's "group".
    r.Register<ToggleGroup>("ToggleGroup")
        .base<UIBehaviour>()
        .property("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::set_allowSwitchOff);
    r.Register<Toggle>("Toggle")
        .base<Selectable>()
        .property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .property("graphic", &Toggle::graphic, &Toggle::set_graphic)
        .property("group", &Toggle::group, &Toggle::set_group)
        .field("toggleTransition", &Toggle::toggleTransition)
        .field(ListenersField("onValueChanged", &Toggle::onValueChanged));
    r.Register<DropdownItem>("DropdownItem")
        .base<UIBehaviour>()
        .field("text", &DropdownItem::text)
        .field("image", &DropdownItem::image)
        .field("toggle", &DropdownItem::toggle);
    // The stored name is "template", but the accessors say templateRect because template is a
    // reserved word in C++. The options are listed ahead of the value that picks one of them.
    r.Register<Dropdown>("Dropdown")
        .base<Selectable>()
        .property("template", &Dropdown::templateRect, &Dropdown::set_templateRect)
        .property("captionText", &Dropdown::captionText, &Dropdown::set_captionText)
        .property("captionImage", &Dropdown::captionImage, &Dropdown::set_captionImage)
        .property("itemText", &Dropdown::itemText, &Dropdown::set_itemText)
        .property("itemImage", &Dropdown::itemImage, &Dropdown::set_itemImage)
        .field({"options",
                [](const Object& o) {
                    // Options are stored as a flat array of their texts, so two options "Low" and
                    // "High" become ["Low", "High"].
                    Variant::Array a;
                    for (const auto& opt : static_cast<const Dropdown&>(o).options()) a.emplace_back(opt.text);
                    return Variant(std::move(a));
                },
                [](Object& o, const Variant& v) {
                    // Each option is built from its text alone, and the list goes to set_options
                    // in a single call, so the widget never sees it half filled.
                    std::vector<Dropdown::OptionData> options;
                    for (const auto& item : v.AsArray()) options.emplace_back(item.To<std::string>());
                    static_cast<Dropdown&>(o).set_options(std::move(options));
                }})
        .property("value", &Dropdown::value, &Dropdown::SetValueWithoutNotify)
        .field(ListenersField("onValueChanged", &Dropdown::onValueChanged));
}

}  // namespace engine::ui
