#pragma once
// The immediate-mode GUI. Each frame, for every input event and then once more for a repaint,
// every registered client draws its whole GUI: first in a Layout pass (GUILayout calls record
// what they need), then in the event's own pass (the same calls get their rectangles, and a
// control that takes the event marks it Used). Only the repaint pass draws.
//
// GUI coordinates are pixels from the top-left corner of the screen (of the current window or
// scroll view inside one), y down; the draw list handed to the renderer is in screen pixels, y up.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/imgui/gui_style.h"
#include "engine/render/draw_list.h"

namespace engine {

enum class EventType { MouseDown, MouseUp, MouseDrag, KeyDown, KeyUp, ScrollWheel, Repaint, Layout, Used, Ignore };

class Event {
public:
    EventType type = EventType::Ignore;
    Vector2 mousePosition;  // screen GUI space
    Vector2 delta;          // drag movement, or wheel lines (y positive: towards the user)
    int button = 0;
    KeyCode keyCode = KeyCode::None;

    // The event being handled; a Repaint event outside any pass.
    static Event& current();
    // Marks the event as taken by a control; Layout and Repaint cannot be taken.
    void Use() {
        if (type != EventType::Layout && type != EventType::Repaint) type = EventType::Used;
    }
};

struct GUILayoutOption {
    enum class Kind { Width, Height, MinWidth, MinHeight, MaxWidth, MaxHeight, ExpandWidth, ExpandHeight };
    Kind kind;
    float value;
};
using GUILayoutOptions = std::initializer_list<GUILayoutOption>;

// Rectangle forms. Coordinates are those of the current window or scroll view.
class GUI {
public:
    static Color color;
    static Color contentColor;
    static Color backgroundColor;
    // The skin in force; changes to it hold for every later drawing.
    static GUISkin& skin();

    static void Label(const Rect& r, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& r, std::string_view text) { Label(r, text, skin().label); }
    static void Box(const Rect& r, std::string_view text, const GUIStyle& style);
    static void Box(const Rect& r, std::string_view text) { Box(r, text, skin().box); }
    static bool Button(const Rect& r, std::string_view text, const GUIStyle& style);
    static bool Button(const Rect& r, std::string_view text) { return Button(r, text, skin().button); }
    static bool Toggle(const Rect& r, bool value, std::string_view text, const GUIStyle& style);
    static bool Toggle(const Rect& r, bool value, std::string_view text) {
        return Toggle(r, value, text, skin().toggle);
    }
    // Shows the text; edits are not kept (the text is what the caller passes each pass).
    static std::string TextArea(const Rect& r, std::string_view text, const GUIStyle& style);

    // A movable window. `func` draws its content (coordinates from the window's top-left) and
    // gets `id`. Returns the rectangle moved by any drag of this pass.
    static Rect Window(int id, const Rect& r, const std::function<void(int)>& func, std::string_view title,
                       const GUIStyle& style);
    static Rect Window(int id, const Rect& r, const std::function<void(int)>& func, std::string_view title) {
        return Window(id, r, func, title, skin().window);
    }
    // Inside a window function: a press in `r` drags the window.
    static void DragWindow(const Rect& r);

    // A view of `r` onto `content`, scrolled to `scroll` (clamped); ends with EndScrollView.
    static Vector2 BeginScrollView(const Rect& r, Vector2 scroll, const Rect& content);
    static void EndScrollView();
};

// Automatic-layout forms.
class GUILayout {
public:
    static GUILayoutOption Width(float w) { return {GUILayoutOption::Kind::Width, w}; }
    static GUILayoutOption Height(float h) { return {GUILayoutOption::Kind::Height, h}; }
    static GUILayoutOption MinWidth(float w) { return {GUILayoutOption::Kind::MinWidth, w}; }
    static GUILayoutOption MinHeight(float h) { return {GUILayoutOption::Kind::MinHeight, h}; }
    static GUILayoutOption MaxWidth(float w) { return {GUILayoutOption::Kind::MaxWidth, w}; }
    static GUILayoutOption MaxHeight(float h) { return {GUILayoutOption::Kind::MaxHeight, h}; }
    static GUILayoutOption ExpandWidth(bool on) { return {GUILayoutOption::Kind::ExpandWidth, on ? 1.0f : 0.0f}; }
    static GUILayoutOption ExpandHeight(bool on) { return {GUILayoutOption::Kind::ExpandHeight, on ? 1.0f : 0.0f}; }

    static void Label(std::string_view text, const GUIStyle& style, GUILayoutOptions options = {});
    static void Label(std::string_view text, GUILayoutOptions options = {}) { Label(text, GUI::skin().label, options); }
    static void Box(std::string_view text, const GUIStyle& style, GUILayoutOptions options = {});
    static bool Button(std::string_view text, const GUIStyle& style, GUILayoutOptions options = {});
    static bool Button(std::string_view text, GUILayoutOptions options = {}) {
        return Button(text, GUI::skin().button, options);
    }
    static bool Toggle(bool value, std::string_view text, const GUIStyle& style, GUILayoutOptions options = {});
    static bool Toggle(bool value, std::string_view text, GUILayoutOptions options = {}) {
        return Toggle(value, text, GUI::skin().toggle, options);
    }
    static std::string TextArea(std::string_view text, const GUIStyle& style, GUILayoutOptions options = {});

    static void BeginHorizontal(GUILayoutOptions options = {});
    static void BeginHorizontal(const GUIStyle& style, GUILayoutOptions options = {});
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions options = {});
    static void BeginVertical(const GUIStyle& style, GUILayoutOptions options = {});
    // A vertical group in `style` with a title drawn at its top.
    static void BeginVertical(std::string_view title, const GUIStyle& style, GUILayoutOptions options = {});
    static void EndVertical();
    static Vector2 BeginScrollView(Vector2 scroll, const GUIStyle& style, GUILayoutOptions options = {});
    static Vector2 BeginScrollView(Vector2 scroll, GUILayoutOptions options = {}) {
        return BeginScrollView(scroll, GUIStyle::none(), options);
    }
    static void EndScrollView();
    static void FlexibleSpace();
    static void Space(float pixels);
    // Reserves a rectangle in the layout (zero outside a pass that knows it).
    static Rect GetRect(float width, float height, GUILayoutOptions options = {});
};

// One control as the last repaint drew it, for tests that click by control.
struct RecordedControl {
    std::string kind;  // "Button", "Toggle", "Label", "Box", "TextArea", "Window"
    std::string text;
    Rect rect;     // screen GUI space
    Rect visible;  // the part inside its clip (empty when clipped away)
    bool on = false;
    Color contentColor;
};

// Runs the passes of every client each frame and keeps the resulting draw list.
class GuiHost {
public:
    using Client = std::function<void()>;
    static std::uint64_t AddClient(Client client);
    static void RemoveClient(std::uint64_t id);
    static std::size_t clientCount();

    // Events for the next frame besides those read from Input (tests click with these).
    static void QueueEvent(const Event& e);
    // One frame of passes: the queued events (and, when `readInput`, those of Input this frame),
    // then a repaint.
    static void RunFrame(bool readInput = false);
    // The repaint's draw list, in screen pixels (y up).
    static const UIDrawList& drawList();
    // Keeps the controls of each repaint in recorded() (off by default: it copies every text).
    static void SetRecording(bool on);
    static const std::vector<RecordedControl>& recorded();
    // The recorded control of that kind whose text equals `text`; null when none.
    static const RecordedControl* Find(std::string_view kind, std::string_view text);
    static const RecordedControl* FindPrefix(std::string_view kind, std::string_view prefix);
    // Queues a press and release at the middle of the control's visible part; false when the
    // control is not shown.
    static bool QueueClick(const RecordedControl& control);

    // Runs RunFrame(true) in the frame loop's render phase (again after a player reset).
    static void EnsureFrameHook();
    // Drops clients, events, skin changes and the recording (tests).
    static void ResetForTests();
};

}  // namespace engine
