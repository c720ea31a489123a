/*
 * Drives the engine's event system from injected mouse state and collects what the handlers
 * receive. The fixture injects input and steps the player, the input module and event system run
 * inside that step, and recorders on the objects under test append to one shared log that a test
 * then drains and compares. The rectangle raycaster supplies hits without any canvas or layout.
 * The log and the engine's state are global, so the fixture's setup has to run before a test
 * creates objects.
 */
#pragma once
// Shared pieces of the event-system tests: a frame driver that injects pointer input the way the
// window does, a recorder of every handler call, and a raycaster that hits screen rectangles.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/ui/base_raycaster.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_module.h"

namespace ui_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;
using Strings = std::vector<std::string>;

// Every call, as "object:Event", in order.
inline std::vector<std::string>& Log() {
    // A local static in an inline function is one object for the whole program, so each source
    // file including this header shares the same log.
    static std::vector<std::string> log;
    return log;
}

// Handles the whole set of pointer events in one component, so the log shows their order as well
// as their presence. A plain press and release on an object "Child" reads Child:Down,
// Child:InitDrag, Child:Up, Child:Click.
class Recorder : public engine::Behaviour,
                 public ui::IPointerEnterHandler,
                 public ui::IPointerExitHandler,
                 public ui::IPointerDownHandler,
                 public ui::IPointerUpHandler,
                 public ui::IPointerClickHandler,
                 public ui::IInitializePotentialDragHandler,
                 public ui::IBeginDragHandler,
                 public ui::IDragHandler,
                 public ui::IEndDragHandler,
                 public ui::IDropHandler,
                 public ui::IScrollHandler {
public:
    void OnPointerEnter(ui::PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(ui::PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(ui::PointerEventData& d) override {
        Note("Down");
        // Overwritten again by the click, so after a full click it holds the click's count, and
        // after a press alone the press's.
        lastClickCount = d.clickCount;
    }
    void OnPointerUp(ui::PointerEventData&) override { Note("Up"); }
    void OnPointerClick(ui::PointerEventData& d) override {
        // A click that arrives while the drag flag is set gets its own text, so a test can tell
        // the two cases apart.
        Note(d.dragging ? "Click(dragging)" : "Click");
        lastClickCount = d.clickCount;
    }
    void OnInitializePotentialDrag(ui::PointerEventData&) override { Note("InitDrag"); }
    void OnBeginDrag(ui::PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(ui::PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(ui::PointerEventData&) override { Note("EndDrag"); }
    void OnDrop(ui::PointerEventData&) override { Note("Drop"); }
    void OnScroll(ui::PointerEventData&) override { Note("Scroll"); }
    int lastClickCount = 0;

private:
    // The name is copied into the entry at the time of the call, so the log stays readable after
    // the object is gone.
    void Note(const char* what) { Log().push_back(gameObject()->name() + ":" + what); }
};

// Hits the objects whose screen rectangle holds the pointer, in the order they were added
// (front first).
class RectRaycaster : public ui::BaseRaycaster {
public:
    struct Target {
        // May go null during a test, which is why the raycast checks it before anything else.
        engine::Ref<GameObject> go;
        engine::Rect rect;
    };
    void Raycast(ui::PointerEventData& data, std::vector<ui::RaycastResult>& out) override {
        int index = 0;
        for (auto& t : targets) {
            // The null check must come first, as the next test dereferences the object.
            if (!t.go.get() || !t.go->activeInHierarchy() || !t.rect.Contains(data.position)) continue;
            ui::RaycastResult r;
            r.gameObject = t.go;
            r.module = this;
            // Counts hits, not targets: if the first of three targets is missed, the second gets
            // 1000 and the third 999. Earlier targets thus rank in front.
            r.depth = 1000 - index;
            // Taken from the shared output list, so numbering continues after results that other
            // raycasters have already added.
            r.index = static_cast<float>(out.size());
            r.screenPosition = data.position;
            out.push_back(r);
            ++index;
        }
    }
    engine::Camera* eventCamera() const override { return nullptr; }
    std::vector<Target> targets;
};

class EventFixture : public ::testing::Test {
protected:
    // Clears the global engine state before creating the event system. A derived fixture calls
    // this first and then applies its own settings, such as the screen resolution, which the reset
    // here would otherwise undo.
    void SetUp() override {
        engine::MainThread::ResetForTests();
        // Makes the thread running the test the main thread before any object is created.
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
        engine::Screen::ResetForTests();
        Log().clear();
        esObject = GameObject::Create("EventSystem");
        eventSystem = esObject->AddComponent<ui::EventSystem>();
        module = esObject->AddComponent<ui::StandaloneInputModule>();
        // The mouse starts outside the window.
        engine::Input::InjectMousePosition(Vector3(-100, -100, 0));
    }
    // Runs while esObject is still held, since the fixture's members are destroyed only
    // afterwards. Screen and main thread state are left for the next setup to reset.
    void TearDown() override {
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
        Log().clear();
    }

    // Injected input takes effect in a step, so the helpers below inject first and step
    // afterwards.
    void Frame(float dt = 0.02f) { engine::Player::Current().Step(dt); }
    void MoveTo(float x, float y) {
        engine::Input::InjectMousePosition(Vector3(x, y, 0));
        Frame();
    }
    // Position and button change before the same step, so the press is seen at the new place
    // without a separate move frame.
    void Press(float x, float y) {
        engine::Input::InjectMousePosition(Vector3(x, y, 0));
        engine::Input::InjectMouseButton(0, true);
        Frame();
    }
    void Release(float x, float y) {
        engine::Input::InjectMousePosition(Vector3(x, y, 0));
        engine::Input::InjectMouseButton(0, false);
        Frame();
    }
    // Takes two frames, one with the button down and one with it up, so that both changes are
    // seen.
    void Click(float x, float y) {
        Press(x, y);
        Release(x, y);
    }
    // Log entries since the last call.
    std::vector<std::string> Take() {
        // Swapping with an empty vector hands over the entries and clears the log in one go.
        std::vector<std::string> out;
        out.swap(Log());
        return out;
    }

    // Owns the object whose components the two raw pointers below refer to, so they must not be
    // used after it is destroyed.
    std::shared_ptr<GameObject> esObject;
    ui::EventSystem* eventSystem = nullptr;
    ui::StandaloneInputModule* module = nullptr;
};

}  // namespace ui_test
