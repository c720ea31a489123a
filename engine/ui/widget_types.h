#pragma once
namespace engine {
class TypeRegistry;
}

namespace engine::ui {

// The scroll view, scroll bar, slider, toggle, toggle group and dropdown (part of RegisterUiTypes).
void RegisterWidgetTypes(TypeRegistry& r);

}  // namespace engine::ui
