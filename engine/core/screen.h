#pragma once
// Screen properties as settable values (the window or device layer sets them).
#include "engine/core/geometry.h"

namespace engine {

enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static int width();
    static void set_width(int w);
    static int height();
    static void set_height(int h);
    static float dpi();
    static void set_dpi(float d);
    static ScreenOrientation orientation();
    static void set_orientation(ScreenOrientation o);
    static bool autorotateToPortrait();
    static void set_autorotateToPortrait(bool on);
    static bool autorotateToPortraitUpsideDown();
    static void set_autorotateToPortraitUpsideDown(bool on);
    static bool autorotateToLandscapeLeft();
    static void set_autorotateToLandscapeLeft(bool on);
    static bool autorotateToLandscapeRight();
    static void set_autorotateToLandscapeRight(bool on);
    static int sleepTimeout();
    static void set_sleepTimeout(int t);
    // Refresh rate of the current resolution, in Hz.
    static int refreshRate();
    static void set_refreshRate(int hz);
    static bool fullScreen();
    static void set_fullScreen(bool on);
    static void SetResolution(int w, int h, bool fullScreen);
    // The part of the screen clear of notches and rounded corners, in pixels from the bottom left:
    // the screen less the insets, so it follows the screen's size (a desktop window has none).
    static Rect safeArea();
    static void SetSafeAreaInsets(float left, float bottom, float right, float top);
    static void ResetForTests();
};

}  // namespace engine
