#pragma once
// CustomDropdown: a dropdown whose opened list scrolls to the selected option, colours the
// selected option's label, and can be put on a chosen sorting layer and order.
#include <string>
#include <vector>

#include "binding/state.h"
#include "engine/core/math.h"
#include "engine/ui/dropdown.h"

namespace hall {

class CustomDropdown : public engine::ui::Dropdown {
public:
    engine::Color32 textHighlightedColor{255, 255, 255, 255};

    void UpdateDropdownView(const std::vector<std::string>& showNames);
    void SetTempleteRect(engine::Vector2 rect);
    void SetCanvasSoringOrder(const std::string& layerName, int order);
    void SetHighlightedColor(engine::Color32 color) { textHighlightedColor = color; }
    void Show() override;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
};

void BindCustomDropdown(lua::State& s);

}  // namespace hall
