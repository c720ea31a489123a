#pragma once
// TALMOREX_DropdownUI: fills a dropdown's options from scripts (texts, and pictures from the
// "image" archive), sets its value, switches it off and listens to its changes.
#include <optional>
#include <string>
#include <vector>

#include "binding/handles.h"
#include "binding/state.h"
#include "engine/core/transform.h"

namespace hall {

class TALMOREX_DropdownUI {
public:
    using Names = std::optional<std::vector<std::string>>;
    static void SetDropdown(engine::Transform* tf, int value, const Names& textNames, const Names& images);
    static void SetCurrentNode(engine::Transform* tf, int index);
    static void DropdownEnabled(engine::Transform* tf);
    static void AddDropdownOnValueChange(engine::Transform* tf, const lua::Function& func);
};

void BindDropdownUI(lua::State& s);

}  // namespace hall
