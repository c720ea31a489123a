/*
 * Fills a dropdown with names and, on opening, scrolls its list to the selected option and colours
 * that option's label. Show lets the base class open the list first, because the scrolling and
 * colouring work on the object that dropdownList() returns afterwards. A click runs the same Show
 * as a script call. The template and the opened list are found by child name at the time of each
 * call, and a missing one ends that call quietly.
 */
#include "ui/custom_dropdown.h"

#include <stdexcept>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace hall {

namespace ui = engine::ui;

void CustomDropdown::UpdateDropdownView(const std::vector<std::string>& showNames) {
    // Checked first: the caption shows the first name, so there has to be one.
    if (showNames.empty()) throw std::invalid_argument("UpdateDropdownView: the list of names is empty");
    ClearOptions();
    AddOptions(showNames);
    // Written directly, so the caption changes without set_value being called here; a dropdown
    // without a caption label is accepted.
    if (ui::Text* caption = captionText()) caption->set_text(showNames.front());
}

void CustomDropdown::SetTempleteRect(engine::Vector2 rect) {
    engine::Transform* t = transform()->Find("Template");
    auto* r = t ? ui::AsRect(t) : nullptr;
    if (!r) return;
    r->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Horizontal, rect.x);
    r->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Vertical, rect.y);
}

void CustomDropdown::SetCanvasSoringOrder(const std::string& layerName, int order) {
    engine::Transform* list = transform()->Find("Dropdown List");
    auto* canvas = list ? list->gameObject()->GetComponent<ui::Canvas>() : nullptr;
    if (!canvas) return;
    canvas->set_sortingLayerName(layerName);
    // Zero or a negative order selects the default: 0 gives 3000, while 5 stays 5.
    canvas->set_sortingOrder(order <= 0 ? 3000 : order);
}

void CustomDropdown::Show() {
    Dropdown::Show();
    engine::GameObject* list = dropdownList();
    if (!list) return;
    engine::Transform* contentT = list->transform()->Find("Viewport/Content");
    auto* content = contentT ? ui::AsRect(contentT) : nullptr;
    if (!content || options().empty()) return;
    engine::Transform* itemT = contentT->Find("Item");
    auto* item = itemT ? ui::AsRect(itemT) : nullptr;
    // Without an "Item" row the height counts as 0, so the selection adds no offset.
    const float h = item ? item->rect().height : 0;
    const float v = static_cast<float>(value());
    const float c = content->rect().height;
    // With rows 40 high and a content height of 200, value 3 adds 120 to y; value 5 reaches 200,
    // the limit.
    engine::Vector3 p = content->localPosition();
    // The selected option comes to the top; past the end the whole content height is the limit.
    p.y += h * v >= c ? c : h * v;
    content->set_localPosition(p);
    // Counts rows other than "Item", so the walk ends once there has been one for each option.
    std::size_t seen = 0;
    for (int i = 0; i < contentT->childCount() && seen < options().size(); ++i) {
        engine::Transform* child = contentT->GetChild(i);
        if (child == itemT) continue;
        ++seen;
        auto* toggle = child->gameObject()->GetComponent<ui::Toggle>();
        // The row whose toggle is on is the selected one; the others keep their label colour.
        if (!toggle || !toggle->isOn()) continue;
        if (engine::Transform* label = child->Find("Item Label"))
            if (auto* text = label->gameObject()->GetComponent<ui::Text>())
                text->set_color(textHighlightedColor.ToColor());
    }
}

void CustomDropdown::OnPointerClick(ui::PointerEventData&) { Show(); }

void BindCustomDropdown(lua::State& s) {
    using C = CustomDropdown;
    lua::ClassBuilder<C>(s, "CustomDropdown")
        .base<ui::Dropdown>()
        .prop("textHighlightedColor", &C::textHighlightedColor)
        .func("UpdateDropdownView", [](C& c, const std::vector<std::string>& names) { c.UpdateDropdownView(names); })
        .func("SetTempleteRect", [](C& c, engine::Vector2 r) { c.SetTempleteRect(r); })
        .func("SetCanvasSoringOrder",
              [](C& c, const std::string& layer, int order) { c.SetCanvasSoringOrder(layer, order); })
        .func("SetHighlightedColor", [](C& c, engine::Color32 color) { c.SetHighlightedColor(color); })
        .func("Show", [](C& c) { c.Show(); })
        .func("OnPointerClick", [](C& c, ui::PointerEventData* data) {
            // The method takes a reference, so a nil event from a script has to stop here.
            if (data) c.OnPointerClick(*data);
        });
}

}  // namespace hall
