#include "scripting/ui_event.h"

#include <cxxabi.h>

#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "packages/lists/loop_cell_table.h"

namespace hall {

using engine::Transform;
namespace ui = engine::ui;

std::string ExceptionFullText(const std::exception& e) {
    int status = 0;
    const char* raw = typeid(e).name();
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return std::string(status == 0 && name ? name.get() : raw) + ": " + e.what();
}

namespace {

template <class W>
W* WidgetOn(Transform* tf) {
    if (!tf) throw std::invalid_argument("the transform is nil or destroyed");
    return tf->gameObject()->GetComponent<W>();
}

template <class W>
W& RequireWidget(Transform* tf, const char* kind) {
    W* w = WidgetOn<W>(tf);
    if (!w) throw std::runtime_error(std::string("there is no ") + kind + " on '" + tf->name() + "'");
    return *w;
}

// Runs `body`, logging any failure after `prefix` and returning normally.
template <class F>
void Guarded(const char* prefix, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string(prefix) + ExceptionFullText(e));
    }
}

// A listener that calls the script function with the event's value while its state is open.
template <class... A>
engine::Delegate<void(A...)> ScriptListener(const lua::Function& func) {
    return [func](A... value) {
        if (!func.IsAlive()) return;
        func.Call(value...);
    };
}

template <class W, class... A>
void Bind(const char* prefix, Transform* tf, const lua::Function& func, ui::EngineEvent<A...> W::*event) {
    Guarded(prefix, [&] {
        W* w = WidgetOn<W>(tf);
        if (!w) return;
        (w->*event).AddListener(ScriptListener<A...>(func));
    });
}

}  // namespace

void TALMOREX_UIEvent::AddScrollRectOnValueChange(Transform* tf, const lua::Function& func) {
    Bind("function AddScrollRectValueChange is error: ", tf, func, &ui::ScrollRect::onValueChanged);
}
void TALMOREX_UIEvent::AddToggleValueChange(Transform* tf, const lua::Function& func) {
    Bind("function AddToggleValueChange is error: ", tf, func, &ui::Toggle::onValueChanged);
}
void TALMOREX_UIEvent::AddScrollBarOnValueChange(Transform* tf, const lua::Function& func) {
    Bind("function AddScrollBarOnValueChange is error: ", tf, func, &ui::Scrollbar::onValueChanged);
}
void TALMOREX_UIEvent::AddSliderOnValueChange(Transform* tf, const lua::Function& func) {
    Bind("function AddSliderOnValueChange is error: ", tf, func, &ui::Slider::onValueChanged);
}
void TALMOREX_UIEvent::AddInputFieldOnValueChange(Transform* tf, const lua::Function& func) {
    Guarded("function AddInputFieldOnValueChange is error: ", [&] {
        if (auto* w = WidgetOn<ui::InputField>(tf)) w->onValueChanged += ScriptListener<const std::string&>(func);
    });
}
void TALMOREX_UIEvent::AddInputFieldOnEndEdit(Transform* tf, const lua::Function& func) {
    Guarded("function AddInputFieldOnEndEdit is error: ", [&] {
        if (auto* w = WidgetOn<ui::InputField>(tf)) w->onEndEdit += ScriptListener<const std::string&>(func);
    });
}
void TALMOREX_UIEvent::AddDropdownValueChange(Transform* tf, const lua::Function& func) {
    Bind("function AddDropdownValueChange is error: ", tf, func, &ui::Dropdown::onValueChanged);
}

void TALMOREX_UIEvent::SetVerticalLayoutGroupSpacing(Transform* tf, float spacing, int childAligmentType) {
    Guarded("function SetVerticalLayoutGroupSpacing is error: ", [&] {
        auto& group = RequireWidget<ui::VerticalLayoutGroup>(tf, "VerticalLayoutGroup");
        if (childAligmentType < 0 || childAligmentType > 8)
            throw std::out_of_range("child alignment " + std::to_string(childAligmentType) + " is not 0..8");
        group.set_spacing(spacing);
        group.set_childAlignment(static_cast<ui::TextAnchor>(childAligmentType));
    });
}
void TALMOREX_UIEvent::SetHorizontalLayoutGroupSpacing(Transform* tf, float spacing, int padleft) {
    Guarded("function SetHorizontalLayoutGroupSpacing is error: ", [&] {
        auto& group = RequireWidget<ui::HorizontalLayoutGroup>(tf, "HorizontalLayoutGroup");
        group.set_spacing(spacing);
        ui::RectOffset padding = group.padding();
        padding.left = padleft;
        group.set_padding(padding);
    });
}
void TALMOREX_UIEvent::SetScrollRectVerticalNormalizedPosition(Transform* tf, float position) {
    Guarded("function SetScrollRectVerticalNormalizedPosition is error: ",
            [&] { RequireWidget<ui::ScrollRect>(tf, "ScrollRect").set_verticalNormalizedPosition(position); });
}
void TALMOREX_UIEvent::SetScrollRectHorizontalNormalizedPosition(Transform* tf, float position) {
    Guarded("function SetScrollRectHhorizontalNormalizedPosition is error: ",
            [&] { RequireWidget<ui::ScrollRect>(tf, "ScrollRect").set_horizontalNormalizedPosition(position); });
}

void TALMOREX_UIEvent::BtnInteractable(Transform* trans, bool b) {
    RequireWidget<ui::Button>(trans, "Button").set_interactable(b);
}

Transform* TALMOREX_UIEvent::GetChildTrans(Transform* trans, int key) {
    if (!trans) throw std::invalid_argument("the transform is nil or destroyed");
    std::map<int, ui::RectTransform*> byNumber;
    for (int i = 0; i < trans->childCount(); ++i) {
        Transform* child = trans->GetChild(i);
        const std::string& name = child->name();
        int number = 0;
        const char* end = name.data() + name.size();
        auto [p, ec] = std::from_chars(name.data(), end, number);
        if (name.empty() || ec != std::errc{} || p != end)
            throw std::invalid_argument("child '" + name + "' of '" + trans->name() + "' is not named by a number");
        auto* rect = ui::AsRect(child);
        if (!rect) throw std::invalid_argument("child '" + name + "' is not a UI rect transform");
        if (!byNumber.emplace(number, rect).second)
            throw std::invalid_argument("two children of '" + trans->name() + "' are numbered " + name);
    }
    auto it = byNumber.find(key);
    return it == byNumber.end() ? nullptr : it->second;
}

Transform* TALMOREX_UIEvent::TableKey(int key) { return lists::LoopCellTable::Get(key); }

void RegisterUIEvent(lua::State& s) {
    using E = TALMOREX_UIEvent;
    using F = const lua::Function&;
    lua::ClassBuilder<E>(s, "TALMOREX_UIEvent")
        .ctor<>()
        .staticFunc("AddScrollRectOnValueChange", [](Transform* tf, F f) { E::AddScrollRectOnValueChange(tf, f); })
        .staticFunc("AddToggleValueChange", [](Transform* tf, F f) { E::AddToggleValueChange(tf, f); })
        .staticFunc("AddScrollBarOnValueChange", [](Transform* tf, F f) { E::AddScrollBarOnValueChange(tf, f); })
        .staticFunc("AddSliderOnValueChange", [](Transform* tf, F f) { E::AddSliderOnValueChange(tf, f); })
        .staticFunc("AddInputFieldOnValueChange", [](Transform* tf, F f) { E::AddInputFieldOnValueChange(tf, f); })
        .staticFunc("AddInputFieldOnEndEdit", [](Transform* tf, F f) { E::AddInputFieldOnEndEdit(tf, f); })
        .staticFunc("AddDropdownValueChange", [](Transform* tf, F f) { E::AddDropdownValueChange(tf, f); })
        .staticFunc("SetVerticalLayoutGroupSpacing",
                    [](Transform* tf, float spacing) { E::SetVerticalLayoutGroupSpacing(tf, spacing); })
        .staticFunc("SetVerticalLayoutGroupSpacing",
                    [](Transform* tf, float spacing, int a) { E::SetVerticalLayoutGroupSpacing(tf, spacing, a); })
        .staticFunc(
            "SetHorizontalLayoutGroupSpacing",
            [](Transform* tf, float spacing, int left) { E::SetHorizontalLayoutGroupSpacing(tf, spacing, left); })
        .staticFunc("SetScrollRectVerticalNormalizedPosition",
                    [](Transform* tf, float p) { E::SetScrollRectVerticalNormalizedPosition(tf, p); })
        .staticFunc("SetScrollRectHorizontalNormalizedPosition",
                    [](Transform* tf, float p) { E::SetScrollRectHorizontalNormalizedPosition(tf, p); })
        .staticFunc("BtnInteractable", [](Transform* t, bool b) { E::BtnInteractable(t, b); })
        .staticFunc("GetChildTrans", [](Transform* t, int key) { return E::GetChildTrans(t, key); })
        .staticFunc("TableKey", [](int key) { return E::TableKey(key); });
}

}  // namespace hall
