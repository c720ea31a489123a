#pragma once
// NonBreakingSpaceTextComponent: keeps the UI text on its object from wrapping at blanks by
// turning every blank into a no-break space whenever the text changes.
#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/ui/text.h"

namespace hall {

class NonBreakingSpaceTextComponent : public engine::Behaviour {
public:
    static constexpr char16_t no_breaking_space = u'\u00A0';

    ~NonBreakingSpaceTextComponent() override;
    void Awake() override;
    void OnDestroy() override;
    void OnTextChange();

    engine::ui::Text* text() const { return text_.get(); }

private:
    engine::Ref<engine::ui::Text> text_;
    engine::Delegate<void()> callback_;
};

}  // namespace hall
