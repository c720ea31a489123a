#pragma once
// Dropdown: a caption that opens a list of options. `Show` builds the list from the inactive
// template child: a copy named "Dropdown List" on its own canvas (drawn above the rest), with one
// copy of the template's "Viewport/Content/Item" per option, each a toggle that is on for the
// selected option, and a full-screen "Blocker" under it that closes the list when pressed. Picking
// an item sets `value` and closes the list. `value` is kept within the options; every change
// raises `onValueChanged`, unless it was set without notification.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/engine_event.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class RectTransform;

// What the list's copy of the template item keeps of its parts (references survive the copy).
class DropdownItem : public UIBehaviour, public IPointerEnterHandler, public ICancelHandler {
public:
    Ref<Text> text;
    Ref<Image> image;
    Ref<Toggle> toggle;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;
};

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
        OptionData() = default;
        explicit OptionData(std::string t, std::shared_ptr<Sprite> i = nullptr)
            : text(std::move(t)), image(std::move(i)) {}
    };
    using DropdownEvent = EngineEvent<int>;

    ~Dropdown() override;

    RectTransform* templateRect() const;
    void set_templateRect(RectTransform* t);
    Text* captionText() const;
    void set_captionText(Text* t);
    Image* captionImage() const;
    void set_captionImage(Image* i);
    Text* itemText() const;
    void set_itemText(Text* t);
    Image* itemImage() const;
    void set_itemImage(Image* i);

    const std::vector<OptionData>& options() const { return options_; }
    void set_options(std::vector<OptionData> options);
    void AddOptions(const std::vector<OptionData>& options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    void set_value(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    // Shows the selected option on the caption.
    void RefreshShownValue();

    DropdownEvent onValueChanged;

    bool IsExpanded() const;
    virtual void Show();
    void Hide();
    // The opened list, or null.
    GameObject* dropdownList() const { return list_.get(); }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;
    void OnDisable() override;
    void Start() override;

private:
    void Set(int v, bool notify);
    bool SetupTemplate(std::string& error);
    void OnSelectItem(Toggle* toggle);
    void CreateBlocker(GameObject* rootCanvas, int sortingOrder);

    Ref<RectTransform> template_;
    Ref<Text> captionText_;
    Ref<Image> captionImage_;
    Ref<Text> itemText_;
    Ref<Image> itemImage_;
    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    std::vector<Ref<DropdownItem>> items_;
};

}  // namespace engine::ui
