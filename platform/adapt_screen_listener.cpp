#include "platform/adapt_screen_listener.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"
#include "scripting/notification_hubs.h"

namespace hall {

void AdaptScreenListener::Start() {
    limitScsle = SPECIAL_WIDHT / SPRECAL_HEIGHT;
    screenWidth = static_cast<float>(engine::Screen::width());
    screenHeight = static_cast<float>(engine::Screen::height());
    ResetSize();
}

void AdaptScreenListener::Update() {
    const auto width = static_cast<float>(engine::Screen::width());
    const auto height = static_cast<float>(engine::Screen::height());
    if (width == screenWidth && height == screenHeight) return;
    screenWidth = width;
    screenHeight = height;
    ResetSize();
}

void AdaptScreenListener::ResetSize() {
    auto* rect = gameObject() ? gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect) throw std::logic_error("AdaptScreenListener needs a UI rect on its object");
    // Single precision throughout, in this order: the threshold case 1791 x 828 must come out 0.
    const float aspect = screenWidth / screenHeight;
    const bool wide = DESIGN_HEIGHT * aspect - limitScsle * DESIGN_HEIGHT > 0;
    const float inset = wide ? DESIGN_HEIGHT * DELTA_PIXEL / SPRECAL_HEIGHT * 2 : 0;
    engine::Vector2 size = rect->sizeDelta();
    size.x = -inset;
    rect->set_sizeDelta(size);
    if (TALMOREX_NotificationToLua::OnAdaptScreenListener) TALMOREX_NotificationToLua::OnAdaptScreenListener(inset);
}

}  // namespace hall
