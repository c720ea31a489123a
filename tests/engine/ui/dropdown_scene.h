/*
 * Builds a complete dropdown under a given parent and returns its component, with the class as a
 * template parameter so that a test can pass a derived dropdown. Objects are placed from parent to
 * child, since each needs its parent's transform, and the template's rects are then re-anchored to
 * follow their parents. The dropdown component comes last, once the template, caption and item
 * label it is given exist.
 */
#pragma once
// A dropdown as scene data builds one: a caption label, and an inactive "Template" holding
// "Viewport/Content/Item" with a toggle and its "Item Label".
#include <string>

#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "rect_placement.h"

namespace ui_test {

// With the defaults, three items take 120 of the list's 150 units and fit; a fourth would make 160
// and overflow.
template <class DropdownType = engine::ui::Dropdown>
DropdownType* BuildDropdown(engine::Transform* parent, float x, float y, float itemHeight = 40,
                            float listHeight = 150) {
    namespace ui = engine::ui;
    engine::GameObject* go = Place(parent, "Dropdown", x, y, 160, 30);
    go->AddComponent<ui::Image>();
    auto* caption = Place(go->transform(), "Label", 0, 0, 160, 30)->AddComponent<ui::Text>();
    caption->set_fontSize(16);
    // The list hangs below the caption, as wide as it.
    engine::GameObject* tmpl = Place(go->transform(), "Template", 0, -listHeight, 160, listHeight);
    tmpl->AddComponent<ui::Image>()->set_color({0.9f, 0.9f, 0.9f, 1});
    engine::GameObject* viewport = Place(tmpl->transform(), "Viewport", 0, 0, 160, listHeight);
    auto* vr = ui::AsRect(viewport->transform());
    // Anchors at opposite corners with a zero size delta keep this rect equal to the template's at
    // any size.
    vr->set_anchorMin({0, 0});
    vr->set_anchorMax({1, 1});
    vr->set_sizeDelta({0, 0});
    vr->set_anchoredPosition({0, 0});
    engine::GameObject* content = Place(viewport->transform(), "Content", 0, 0, 160, itemHeight);
    auto* cr = ui::AsRect(content->transform());
    // Anchored and pivoted at the top edge, the content grows downwards when its height changes,
    // while its width follows the viewport.
    cr->set_anchorMin({0, 1});
    cr->set_anchorMax({1, 1});
    cr->set_pivot({0.5f, 1});
    cr->set_sizeDelta({0, itemHeight});
    cr->set_anchoredPosition({0, 0});
    engine::GameObject* item = Place(content->transform(), "Item", 0, 0, 160, itemHeight);
    auto* ir = ui::AsRect(item->transform());
    // Same top anchoring, so an item's vertical offset counts from the content's top: with height
    // 40, an offset of -40 is the second row.
    ir->set_anchorMin({0, 1});
    ir->set_anchorMax({1, 1});
    ir->set_pivot({0.5f, 1});
    ir->set_sizeDelta({0, itemHeight});
    ir->set_anchoredPosition({0, 0});
    auto* background = item->AddComponent<ui::Image>();
    background->set_color({1, 1, 1, 1});
    auto* toggle = item->AddComponent<ui::Toggle>();
    toggle->set_targetGraphic(background);
    auto* label = Place(item->transform(), "Item Label", 10, 0, 140, itemHeight)->AddComponent<ui::Text>();
    label->set_fontSize(16);
    label->set_color({0, 0, 0, 1});
    auto* scroll = tmpl->AddComponent<ui::ScrollRect>();
    scroll->set_content(cr);
    scroll->set_viewport(vr);
    scroll->horizontal = false;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    // Only the template's subtree goes inactive; the caption lies outside it and stays visible.
    tmpl->SetActive(false);

    auto* d = go->AddComponent<DropdownType>();
    d->set_templateRect(ui::AsRect(tmpl->transform()));
    d->set_captionText(caption);
    d->set_itemText(label);
    return d;
}

}  // namespace ui_test
