/*
 * Keeps the screen's properties in one process-wide record that every getter reads and every
 * setter writes. Values are stored and handed back; nothing here calls a window or device. Sizes,
 * the refresh rate and the insets are corrected as they are stored, while the safe area is worked
 * out from size and insets at each call, so setters can run in any order.
 */
#include "engine/core/screen.h"

#include <algorithm>

namespace engine {
namespace {
struct State {
    int width = 1280, height = 720;
    float dpi = 160;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool portrait = true, portraitUpsideDown = true, landscapeLeft = true, landscapeRight = true;
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool fullScreen = true;
    int refreshRate = 60;
    float insetLeft = 0, insetBottom = 0, insetRight = 0, insetTop = 0;
};
// The record is built on first use, so code running during static initialisation can already read
// the defaults.
State& S() {
    static State s;
    return s;
}
}  // namespace

int Screen::width() { return S().width; }
// Zero and negative widths become 1, so a division by the width never meets zero.
void Screen::set_width(int w) { S().width = w > 0 ? w : 1; }
int Screen::height() { return S().height; }
void Screen::set_height(int h) { S().height = h > 0 ? h : 1; }
float Screen::dpi() { return S().dpi; }
void Screen::set_dpi(float d) { S().dpi = d; }
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::set_orientation(ScreenOrientation o) { S().orientation = o; }
bool Screen::autorotateToPortrait() { return S().portrait; }
void Screen::set_autorotateToPortrait(bool on) { S().portrait = on; }
bool Screen::autorotateToPortraitUpsideDown() { return S().portraitUpsideDown; }
void Screen::set_autorotateToPortraitUpsideDown(bool on) { S().portraitUpsideDown = on; }
bool Screen::autorotateToLandscapeLeft() { return S().landscapeLeft; }
void Screen::set_autorotateToLandscapeLeft(bool on) { S().landscapeLeft = on; }
bool Screen::autorotateToLandscapeRight() { return S().landscapeRight; }
void Screen::set_autorotateToLandscapeRight(bool on) { S().landscapeRight = on; }
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::set_sleepTimeout(int t) { S().sleepTimeout = t; }
int Screen::refreshRate() { return S().refreshRate; }
// Zero or negative falls back to the default of 60.
void Screen::set_refreshRate(int hz) { S().refreshRate = hz > 0 ? hz : 60; }
bool Screen::fullScreen() { return S().fullScreen; }
void Screen::set_fullScreen(bool on) { S().fullScreen = on; }
void Screen::SetResolution(int w, int h, bool fs) {
    set_width(w);
    set_height(h);
    S().fullScreen = fs;
}
// At 1280x720 with left 100 and right 50, the area starts at x = 100 and is 1130 wide. Insets
// larger than the screen give zero size, not a negative one, and the corner is held to the
// screen's edge.
Rect Screen::safeArea() {
    const State& s = S();
    const float w = std::max(0.0f, static_cast<float>(s.width) - s.insetLeft - s.insetRight);
    const float h = std::max(0.0f, static_cast<float>(s.height) - s.insetBottom - s.insetTop);
    return Rect(std::min(s.insetLeft, static_cast<float>(s.width)),
                std::min(s.insetBottom, static_cast<float>(s.height)), w, h);
}
void Screen::SetSafeAreaInsets(float left, float bottom, float right, float top) {
    auto clean = [](float v) { return v > 0 ? v : 0.0f; };  // NaN and negatives: no inset
    S().insetLeft = clean(left);
    S().insetBottom = clean(bottom);
    S().insetRight = clean(right);
    S().insetTop = clean(top);
}
void Screen::ResetForTests() { S() = State{}; }

}  // namespace engine
