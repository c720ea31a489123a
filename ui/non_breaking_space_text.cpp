/*
 * Subscribes in Awake to the vertex-dirty signal of the Text on the same object and rewrites that
 * text in place on each signal.
 */
#include "ui/non_breaking_space_text.h"

#include "engine/core/game_object.h"

namespace hall {

NonBreakingSpaceTextComponent::~NonBreakingSpaceTextComponent() {
    if (auto* t = text_.get()) t->UnregisterDirtyVerticesCallback(callback_);
}

void NonBreakingSpaceTextComponent::Awake() {
    text_ = engine::Ref<engine::ui::Text>(gameObject()->GetComponent<engine::ui::Text>());
    callback_ = engine::Delegate<void()>::Bind<&NonBreakingSpaceTextComponent::OnTextChange>(this);
    if (auto* t = text_.get()) t->RegisterDirtyVerticesCallback(callback_);
}

void NonBreakingSpaceTextComponent::OnDestroy() {
    if (auto* t = text_.get()) t->UnregisterDirtyVerticesCallback(callback_);
    // Emptied so that the destructor, which covers objects that never got OnDestroy, does not
    // unregister twice.
    text_ = {};
}

void NonBreakingSpaceTextComponent::OnTextChange() {
    auto* t = text_.get();
    if (!t) return;
    const std::string& s = t->text();
    // Ends the cycle: writing the text back can raise this callback again, and that pass finds no
    // blank left.
    if (s.find(' ') == std::string::npos) return;
    std::string out;
    out.reserve(s.size() + 8);
    for (char c : s) {
        if (c == ' ')
            out += "\xC2\xA0";
        else
            out.push_back(c);
    }
    t->set_text(std::move(out));
}

}  // namespace hall
