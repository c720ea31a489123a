/*
 * Keeps injected input apart from the input being read: events collect in the queued fields of one
 * shared State, and ApplyFrame moves them into the fields the getters use. Composition text,
 * orientation and the multi-touch switch are written directly instead. Keys and mouse buttons
 * share one code space and one queue, so their relative order survives. Mouse position and
 * acceleration hold until a new value arrives, while scroll, text and touches are replaced at each
 * ApplyFrame.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <unordered_set>

namespace engine {
namespace {

struct KeyEvent {
    int code;
    bool down;
};

struct State {
    std::unordered_set<int> held, down, up;  // keys, and mouse buttons as Mouse0 + n
    std::vector<KeyEvent> queuedKeys;
    std::vector<Touch> queuedTouches, touches;
    Vector3 mouse, queuedMouse;
    Vector2 scroll, queuedScroll;
    std::string text, queuedText, composition;
    bool mouseMoved = false;
    bool multiTouch = true;
    Vector3 acceleration, queuedAcceleration;
    bool accelerationChanged = false;
    DeviceOrientation orientation = DeviceOrientation::Portrait;
};

State& S() {
    static State s;
    return s;
}

// Button 1 becomes 323 + 1 = 324, the value of KeyCode::Mouse1, so GetKey(KeyCode::Mouse1) and
// GetMouseButton(1) agree, and anyKey also reports held buttons.
constexpr int kMouseBase = static_cast<int>(KeyCode::Mouse0);

bool In(const std::unordered_set<int>& set, int code) { return set.count(code) != 0; }

}  // namespace

bool Input::GetKey(KeyCode key) { return In(S().held, static_cast<int>(key)); }
bool Input::GetKeyDown(KeyCode key) { return In(S().down, static_cast<int>(key)); }
bool Input::GetKeyUp(KeyCode key) { return In(S().up, static_cast<int>(key)); }
bool Input::anyKey() { return !S().held.empty(); }
bool Input::anyKeyDown() { return !S().down.empty(); }

bool Input::GetMouseButton(int button) { return In(S().held, kMouseBase + button); }
bool Input::GetMouseButtonDown(int button) { return In(S().down, kMouseBase + button); }
bool Input::GetMouseButtonUp(int button) { return In(S().up, kMouseBase + button); }
Vector3 Input::mousePosition() { return S().mouse; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
const std::string& Input::inputString() { return S().text; }
const std::string& Input::compositionString() { return S().composition; }
void Input::InjectComposition(std::string_view utf8) { S().composition = std::string(utf8); }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    // An index out of range yields a default Touch, whose phase is Began; compare with
    // touchCount() to tell it from a real one.
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<std::size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::set_multiTouchEnabled(bool on) { S().multiTouch = on; }

Vector3 Input::acceleration() { return S().acceleration; }
DeviceOrientation Input::deviceOrientation() { return S().orientation; }

void Input::InjectKey(KeyCode key, bool down) { S().queuedKeys.push_back({static_cast<int>(key), down}); }
void Input::InjectMouseButton(int button, bool down) { S().queuedKeys.push_back({kMouseBase + button, down}); }
void Input::InjectMousePosition(const Vector3& position) {
    S().queuedMouse = position;
    S().mouseMoved = true;
}
void Input::InjectMouseScroll(const Vector2& delta) { S().queuedScroll = S().queuedScroll + delta; }
void Input::InjectTouch(const Touch& touch) { S().queuedTouches.push_back(touch); }
void Input::InjectText(std::string_view utf8) { S().queuedText.append(utf8); }
void Input::InjectAcceleration(const Vector3& a) {
    S().queuedAcceleration = a;
    S().accelerationChanged = true;
}
void Input::InjectDeviceOrientation(DeviceOrientation o) { S().orientation = o; }

void Input::ResetForTests() { S() = State{}; }

void Input::ApplyFrame() {
    State& s = S();
    s.down.clear();
    s.up.clear();
    for (const auto& e : s.queuedKeys) {
        if (e.down) {
            // Only a change of the held set counts: a repeated press gives no second "down", and a
            // release of a key not held is dropped. A press and release queued together leave the
            // key in both down and up but not in held, so a quick tap is still seen.
            if (s.held.insert(e.code).second) s.down.insert(e.code);
        } else if (s.held.erase(e.code)) {
            s.up.insert(e.code);
        }
    }
    s.queuedKeys.clear();
    if (s.mouseMoved) {
        s.mouse = s.queuedMouse;
        s.mouseMoved = false;
    }
    s.scroll = s.queuedScroll;
    s.queuedScroll = Vector2{};
    // Swapping hands over the new text and keeps both buffers' storage for reuse; the clear that
    // follows drops last frame's text, which would otherwise return next frame.
    s.text.swap(s.queuedText);
    s.queuedText.clear();
    if (s.accelerationChanged) {
        s.acceleration = s.queuedAcceleration;
        s.accelerationChanged = false;
    }
    s.touches.swap(s.queuedTouches);
    s.queuedTouches.clear();
    // Applied to the whole batch, so a switch made between frames also governs touches queued
    // before it.
    if (!s.multiTouch && s.touches.size() > 1) s.touches.resize(1);
}

}  // namespace engine
