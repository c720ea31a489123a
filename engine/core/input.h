#pragma once
// Input state for the frame. Platform code and tests inject events from the main thread; the
// player applies them at the start of each frame, so "down"/"up" answers hold for one frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    Home = 278,
    End = 279,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    Menu = 319,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    // Wheel movement of this frame (y: away from the user is positive).
    static Vector2 mouseScrollDelta();

    // Text typed this frame (UTF-8), as the keyboard layout produced it.
    static const std::string& inputString();
    // The text an input method is composing (not yet committed), as the window last reported it.
    static const std::string& compositionString();

    // Touches of this frame (only the first one while multi-touch is off).
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled();
    static void set_multiTouchEnabled(bool on);

    static Vector3 acceleration();
    static DeviceOrientation deviceOrientation();

    // Injection (main thread), applied at the next frame start.
    static void InjectKey(KeyCode key, bool down);
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(const Vector3& position);
    static void InjectMouseScroll(const Vector2& delta);  // adds up until the frame applies it
    static void InjectTouch(const Touch& touch);
    static void InjectText(std::string_view utf8);         // adds up until the frame applies it
    static void InjectComposition(std::string_view utf8);  // replaces the composition at once
    static void InjectAcceleration(const Vector3& a);
    static void InjectDeviceOrientation(DeviceOrientation o);

    static void ResetForTests();

private:
    friend class Player;
    static void ApplyFrame();
};

}  // namespace engine
