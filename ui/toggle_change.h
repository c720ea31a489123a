#pragma once
// ToggleChange: swaps a label's text and shadow colours with the state of the toggle on its
// object; the colours for "off" are the label's own, taken when the component first runs.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {
class Shadow;
class Text;
class Toggle;
}  // namespace engine::ui

namespace hall {

class ToggleChange : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Text> _text;
    engine::Color _dstTxtColor{1, 1, 1, 1};
    engine::Color _dstShadowColor{0, 0, 0, 1};

    void Start() override;
    void Change(bool isOn);

private:
    engine::Color _srcTxtColor;
    engine::Color _srcShadowColor;
    engine::Ref<engine::ui::Shadow> _textShadow;
    engine::Ref<engine::ui::Toggle> _toggle;
};

}  // namespace hall
