/*
 * Keeps a selected index into a list of options, mirrors it on the caption, and builds a temporary
 * popup to pick from. Show prepares the template, copies it under the dropdown, makes one item per
 * option and puts a blocker behind the list. A toggled item comes back through OnSelectItem, which
 * sets the value and calls Hide. The list reference doubles as the open state, and the items are
 * kept in option order so that an item's position is its option's index.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/data/instantiate.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

void DropdownItem::OnPointerEnter(PointerEventData&) {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void DropdownItem::OnCancel(BaseEventData& eventData) {
    // The parent search finds the dropdown because Show places the list under the dropdown's own
    // transform.
    if (auto* dropdown = gameObject()->GetComponentInParent<Dropdown>()) dropdown->OnCancel(eventData);
}

Dropdown::~Dropdown() = default;

RectTransform* Dropdown::templateRect() const { return template_.get(); }
void Dropdown::set_templateRect(RectTransform* t) { template_ = t; }
Text* Dropdown::captionText() const { return captionText_.get(); }
void Dropdown::set_captionText(Text* t) {
    captionText_ = t;
    RefreshShownValue();
}
Image* Dropdown::captionImage() const { return captionImage_.get(); }
void Dropdown::set_captionImage(Image* i) {
    captionImage_ = i;
    RefreshShownValue();
}
Text* Dropdown::itemText() const { return itemText_.get(); }
void Dropdown::set_itemText(Text* t) { itemText_ = t; }
Image* Dropdown::itemImage() const { return itemImage_.get(); }
void Dropdown::set_itemImage(Image* i) { itemImage_ = i; }

void Dropdown::set_options(std::vector<OptionData> options) {
    options_ = std::move(options);
    RefreshShownValue();
}
void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.emplace_back(t);
    RefreshShownValue();
}
void Dropdown::ClearOptions() {
    options_.clear();
    // Reset directly, not through Set, so clearing raises no event.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
    // Without options there is nothing to select: the value stays.
    if (options_.empty()) return;
    // With three options 7 becomes 2 and -1 becomes 0; the comparison below uses the clamped
    // result, so asking for 7 when 2 is selected does nothing.
    int next = std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
    if (next == value_) return;
    value_ = next;
    // Value and caption are both updated before the event, so listeners see the new state.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    // An index with no option behind it, such as 0 in an empty list, gives null: the caption text
    // is blanked and the image switched off.
    const OptionData* shown = value_ >= 0 && value_ < static_cast<int>(options_.size())
                                  ? &options_[static_cast<std::size_t>(value_)]
                                  : nullptr;
    if (Text* t = captionText_.get()) t->set_text(shown ? shown->text : "");
    if (Image* i = captionImage_.get()) {
        i->set_sprite(shown ? shown->image : nullptr);
        i->set_enabled(shown && shown->image);
    }
}

void Dropdown::Start() {
    if (RectTransform* t = template_.get()) t->gameObject()->SetActive(false);
    RefreshShownValue();
}

bool Dropdown::IsExpanded() const { return list_.get() != nullptr; }

// Runs on every Show. The DropdownItem is added only the first time, but its references are
// rewritten each time, so a later change of itemText or itemImage reaches the next list.
bool Dropdown::SetupTemplate(std::string& error) {
    RectTransform* t = template_.get();
    if (!t) {
        error = "The dropdown template is not assigned.";
        return false;
    }
    Transform* itemT = t->Find("Viewport/Content/Item");
    Toggle* toggle = itemT ? itemT->gameObject()->GetComponent<Toggle>() : nullptr;
    if (!toggle) {
        error = "The dropdown template has no toggle at \"Viewport/Content/Item\".";
        return false;
    }
    auto* item = itemT->gameObject()->GetComponent<DropdownItem>();
    if (!item) item = itemT->gameObject()->AddComponent<DropdownItem>();
    item->toggle = toggle;
    item->text = itemText_.get();
    item->image = itemImage_.get();
    t->gameObject()->SetActive(false);
    return true;
}

void Dropdown::Show() {
    // The last test keeps a second list from being built while one is open.
    if (!IsActive() || !IsInteractable() || list_.get()) return;
    std::string error;
    if (!SetupTemplate(error)) {
        Debug::LogError(error);
        return;
    }
    // The list is a copy of the template; copies are built through the UI types.
    RegisterUiTypes();
    GameObject* templateGo = template_->gameObject();
    GameObject* list = Instantiate(templateGo, transform(), false);
    list->set_name("Dropdown List");
    list->SetActive(true);
    // Stored before the remaining steps so that the Hide call on the failure path below can remove
    // the half-built list.
    list_ = list;

    // Its own canvas, drawn above the canvas the dropdown sits on.
    Canvas* own = list->GetComponent<Canvas>();
    if (!own) own = list->AddComponent<Canvas>();
    own->set_overrideSorting(true);
    own->set_sortingOrder(30000);
    if (!list->GetComponent<GraphicRaycaster>()) list->AddComponent<GraphicRaycaster>();
    if (!list->GetComponent<CanvasGroup>()) list->AddComponent<CanvasGroup>();

    Transform* contentT = list->transform()->Find("Viewport/Content");
    Transform* itemT = list->transform()->Find("Viewport/Content/Item");
    auto* content = contentT ? AsRect(contentT) : nullptr;
    auto* itemTemplate = itemT ? itemT->gameObject()->GetComponent<DropdownItem>() : nullptr;
    if (!content || !itemTemplate) {
        Hide();
        return;
    }
    itemT->gameObject()->SetActive(true);
    auto* itemRect = AsRect(itemT);
    float itemHeight = itemRect ? itemRect->rect().height : 0;
    // What the content has beyond one item: a content height of 28 with an item of 20 leaves 8.
    float padding = content->rect().height - itemHeight;
    Vector2 itemStart = itemRect ? itemRect->anchoredPosition() : Vector2{};

    items_.clear();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const OptionData& option = options_[i];
        GameObject* copy = Instantiate(itemT->gameObject(), contentT, false);
        copy->set_name("Item " + std::to_string(i) + ": " + option.text);
        copy->SetActive(true);
        auto* item = copy->GetComponent<DropdownItem>();
        if (Text* text = item->text.get()) text->set_text(option.text);
        if (Image* image = item->image.get()) {
            image->set_sprite(option.image);
            image->set_enabled(option.image != nullptr);
        }
        // Y points up, so row i sits i item heights below the first: with a height of 20, row 3 is
        // 60 lower.
        if (auto* r = AsRect(copy->transform()))
            r->set_anchoredPosition(itemStart - Vector2{0, itemHeight * static_cast<float>(i)});
        if (Toggle* toggle = item->toggle.get()) {
            // Set silently and before the listener is added, so building the list does not count
            // as picking an option.
            toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
            Ref<Toggle> ref(toggle);
            toggle->onValueChanged.AddListener([this, ref](bool) { OnSelectItem(ref.get()); });
        }
        // One entry per option in the same order; OnSelectItem relies on this to turn a position
        // into a value.
        items_.emplace_back(item);
    }
    // The item was active only to be measured and copied; left on, it would show as an extra row.
    itemT->gameObject()->SetActive(false);

    Vector2 size = content->sizeDelta();
    // Adds the difference between the wanted and the present height. With 5 options, items of 20,
    // padding 8 and a content height of 28, it adds 80 and the content becomes 108.
    size.y += itemHeight * static_cast<float>(options_.size()) + padding - content->rect().height;
    content->set_sizeDelta(size);
    // A list shorter than its frame shrinks the frame.
    if (auto* listRect = AsRect(list->transform())) {
        // A frame of 150 around content of 108 loses 42; longer content gives a negative value and
        // leaves the frame as it is.
        float extra = listRect->rect().height - content->rect().height;
        if (extra > 0) listRect->set_sizeDelta(listRect->sizeDelta() - Vector2{0, extra});
    }

    Canvas* root = gameObject()->GetComponentInParent<Canvas>();
    // The nearest canvas may be a nested one, while the blocker has to cover the whole root
    // canvas.
    if (root) root = root->rootCanvas();
    // One order below the list, so the blocker covers the rest of the UI but not the items.
    if (root) CreateBlocker(root->gameObject(), own->sortingOrder() - 1);
}

void Dropdown::CreateBlocker(GameObject* rootCanvas, int sortingOrder) {
    auto blocker = GameObject::Create("Blocker");
    auto* r = blocker->AddComponent<RectTransform>();
    r->SetParent(rootCanvas->transform(), false);
    // Anchors at opposite corners with a zero size delta make the rect fill its parent.
    r->set_anchorMin({0, 0});
    r->set_anchorMax({1, 1});
    r->set_sizeDelta({0, 0});
    auto* canvas = blocker->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(sortingOrder);
    blocker->AddComponent<GraphicRaycaster>();
    auto* image = blocker->AddComponent<Image>();
    // Invisible, but still a graphic for the raycaster to hit.
    image->set_color(Color::clear());
    auto* button = blocker->AddComponent<Button>();
    // Holds a Ref, not a bare pointer, because the blocker lives outside the dropdown's subtree
    // and may outlast it.
    button->onClick().AddListener([self = Ref<Dropdown>(this)] {
        if (Dropdown* d = self.get()) d->Hide();
    });
    blocker_ = blocker.get();
}

// Also works on a closed or half-built list, since empty references are skipped.
void Dropdown::Hide() {
    items_.clear();
    // The list goes at the end of the frame (its handlers may be running); it is out of sight and
    // no longer the open list from now on.
    for (Ref<GameObject>* ref : {&list_, &blocker_}) {
        if (GameObject* go = ref->get()) {
            go->SetActive(false);
            go->transform()->SetParent(nullptr, false);
            Object::Destroy(go);
        }
        *ref = nullptr;
    }
}

void Dropdown::OnSelectItem(Toggle* toggle) {
    if (!toggle) return;
    // Clicking the option already selected turns its toggle off. It is put back on silently,
    // set_value then finds no change, and the list closes without an event.
    if (!toggle->isOn()) toggle->SetIsOnWithoutNotify(true);
    int index = -1;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (DropdownItem* item = items_[i].get(); item && item->toggle.get() == toggle) index = static_cast<int>(i);
    if (index < 0) return;
    // Listeners of onValueChanged run here, while the list is still open.
    set_value(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    Show();
}
void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisable() {
    // The blocker hangs under the root canvas, so disabling the dropdown alone would leave it
    // covering the screen.
    Hide();
    Selectable::OnDisable();
}

}  // namespace engine::ui
