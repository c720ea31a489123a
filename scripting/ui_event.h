#pragma once
// TALMOREX_UIEvent: binds script functions to the value-change events of the UI widgets on a
// transform and sets a few widget properties. Each binding adds one listener that owns its
// function handle for as long as the widget lives; a handle whose state has closed is skipped.
#include <string>

#include "binding/handles.h"
#include "binding/state.h"
#include "engine/core/transform.h"

namespace hall {

class TALMOREX_UIEvent {
public:
    static void AddScrollRectOnValueChange(engine::Transform* tf, const lua::Function& func);
    static void AddToggleValueChange(engine::Transform* tf, const lua::Function& func);
    static void AddScrollBarOnValueChange(engine::Transform* tf, const lua::Function& func);
    static void AddSliderOnValueChange(engine::Transform* tf, const lua::Function& func);
    static void AddInputFieldOnValueChange(engine::Transform* tf, const lua::Function& func);
    static void AddInputFieldOnEndEdit(engine::Transform* tf, const lua::Function& func);
    static void AddDropdownValueChange(engine::Transform* tf, const lua::Function& func);

    static void SetVerticalLayoutGroupSpacing(engine::Transform* tf, float spacing, int childAligmentType = 0);
    static void SetHorizontalLayoutGroupSpacing(engine::Transform* tf, float spacing, int padleft);
    static void SetScrollRectVerticalNormalizedPosition(engine::Transform* tf, float position);
    static void SetScrollRectHorizontalNormalizedPosition(engine::Transform* tf, float position);

    static void BtnInteractable(engine::Transform* trans, bool b);
    static engine::Transform* GetChildTrans(engine::Transform* trans, int key);
    static engine::Transform* TableKey(int key);
};

// The text a failure is logged with: its type, then its message.
std::string ExceptionFullText(const std::exception& e);

void RegisterUIEvent(lua::State& s);

}  // namespace hall
