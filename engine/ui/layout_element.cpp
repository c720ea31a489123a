#include "engine/ui/layout_element.h"

#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void LayoutElement::SetDirty() {
    if (IsActive() || !enabled()) LayoutRebuilder::MarkLayoutForRebuild(AsRect(transform()));
}

namespace {
template <class T>
bool Assign(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void LayoutElement::set_ignoreLayout(bool on) {
    if (Assign(ignoreLayout_, on)) SetDirty();
}
void LayoutElement::set_minWidth(float v) {
    if (Assign(minWidth_, v)) SetDirty();
}
void LayoutElement::set_minHeight(float v) {
    if (Assign(minHeight_, v)) SetDirty();
}
void LayoutElement::set_preferredWidth(float v) {
    if (Assign(preferredWidth_, v)) SetDirty();
}
void LayoutElement::set_preferredHeight(float v) {
    if (Assign(preferredHeight_, v)) SetDirty();
}
void LayoutElement::set_flexibleWidth(float v) {
    if (Assign(flexibleWidth_, v)) SetDirty();
}
void LayoutElement::set_flexibleHeight(float v) {
    if (Assign(flexibleHeight_, v)) SetDirty();
}
void LayoutElement::set_layoutPriority(int p) {
    if (Assign(layoutPriority_, p)) SetDirty();
}

}  // namespace engine::ui
