// Buttons and selectables under injected pointer and keyboard input: onClick with runtime and
// persistent listeners, interactable and canvas groups, the colour tint of each state, the
// selection, submit and keyboard navigation.
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "engine/core/screen.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/rect_transform.h"
#include "event_test_support.h"

using namespace ui_test;
using engine::Color;
using engine::Input;
using engine::KeyCode;
using engine::Rect;
using ui::Button;
using ui::Selectable;

namespace {

// A plain graphic that gives a button something to be hit by the raycaster and to tint.
class Box : public ui::MaskableGraphic {};

// A component with a message handler, the target of persistent listeners.
class Counter : public engine::Behaviour {
public:
    void Bump() { ++count; }
    // Takes the argument stored in the persistent call.
    void Add(int n) { count += n; }
    int count = 0;
};
// The initialiser runs before main, so the type is registered when the first test starts. The bool
// exists to give the lambda something to initialise.
[[maybe_unused]] const bool counterRegistered = [] {
    engine::TypeRegistry::Instance()
        .Register<Counter>("ButtonTestCounter")
        .base<engine::Behaviour>()
        .message("Bump", &Counter::Bump)
        .message("Add", &Counter::Add);
    return true;
}();

// Sets up an 800 x 600 screen and one canvas with a raycaster. One canvas unit is one pixel here,
// so button rectangles and pointer positions use the same numbers.
class ButtonTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        engine::Screen::SetResolution(800, 600, false);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        canvas->AddComponent<ui::GraphicRaycaster>();
    }
    // Anchors and pivot at the bottom left make r the button's pixel rectangle: {200, 0, 100, 50}
    // covers x 200 to 300 and y 0 to 50. The hierarchy owns the button, so the pointer is good
    // until its object or the canvas is destroyed.
    Button* NewButton(const std::string& name, Rect r) {
        auto go = GameObject::Create(name);
        auto* rt = go->AddComponent<ui::RectTransform>();
        go->transform()->SetParent(canvas->transform(), false);
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({r.x, r.y});
        rt->set_sizeDelta({r.width, r.height});
        // Nothing sets the target graphic by hand: the button uses the graphic on its own object,
        // and Tint relies on that.
        go->AddComponent<Box>();
        auto* b = go->AddComponent<Button>();
        // The name is captured by value, since the listener outlives the parameter.
        b->onClick().AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Press and release get a frame each, so the press is seen and the next Key counts as a new
    // one.
    void Key(KeyCode k) {
        Input::InjectKey(k, true);
        Frame();
        Input::InjectKey(k, false);
        Frame();
    }
    // Reads the renderer's colour, where the state tint goes, and not the graphic's own colour.
    static Color Tint(Button* b) { return b->targetGraphic()->canvasRendererColor(); }

    std::shared_ptr<GameObject> canvas;
    std::vector<std::string> clicks;
};

TEST_F(ButtonTest, AClickRaisesOnClickOnlyWhileInteractable) {
    Button* ok = NewButton("Ok", {0, 0, 100, 50});
    Frame();  // lays the canvas out
    Click(50, 25);
    EXPECT_EQ(clicks, (Strings{"Ok"}));
    ok->set_interactable(false);
    Click(50, 25);
    EXPECT_EQ(clicks.size(), 1u);
    ok->set_interactable(true);
    // A canvas group above that is not interactable disables it too.
    auto* group = canvas->AddComponent<ui::CanvasGroup>();
    group->set_interactable(false);
    // The button's own flag is still true; the group alone turns the answer.
    EXPECT_FALSE(ok->IsInteractable());
    EXPECT_EQ(ok->currentSelectionState(), Selectable::SelectionState::Disabled);
    Click(50, 25);
    EXPECT_EQ(clicks.size(), 1u);
    group->set_interactable(true);
    Click(50, 25);
    EXPECT_EQ(clicks.size(), 2u);
    // A disabled button component hears nothing.
    ok->set_enabled(false);
    Click(50, 25);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ButtonTest, TheRightButtonDoesNotClick) {
    NewButton("Ok", {0, 0, 100, 50});
    Frame();  // lays the canvas out
    // The same point a left click would use, so the mouse button is the one difference.
    Input::InjectMousePosition({50, 25, 0});
    Input::InjectMouseButton(1, true);
    Frame();
    Input::InjectMouseButton(1, false);
    Frame();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, PersistentListenersRunBeforeRuntimeOnesAndSurviveRemoveAll) {
    Button* ok = NewButton("Ok", {0, 0, 100, 50});
    Frame();  // lays the canvas out
    auto* counter = ok->gameObject()->AddComponent<Counter>();
    ok->onClick().AddPersistentListener({counter, "Bump", {}});
    ui::PersistentCall add{counter, "Add", {}};
    add.argument = 10;
    ok->onClick().AddPersistentListener(add);
    ok->onClick().AddListener([&] { clicks.push_back("count " + std::to_string(counter->count)); });
    Click(50, 25);
    // The runtime listeners run in the order added, "Ok" from NewButton first. The second already
    // sees 0 + 1 + 10 = 11, which proves that both persistent calls came before it.
    EXPECT_EQ(clicks, (Strings{"Ok", "count 11"}));
    ok->onClick().RemoveAllListeners();
    // Index 0 is Bump. With it off the next click runs Add alone, 11 + 10 = 21, and no runtime
    // listener is left to add to clicks.
    ok->onClick().SetPersistentListenerState(0, false);
    Click(50, 25);
    EXPECT_EQ(counter->count, 21);
    EXPECT_EQ(clicks.size(), 2u);
    // A listener that is switched off still counts and keeps its index.
    EXPECT_EQ(ok->onClick().GetPersistentEventCount(), 2);
    EXPECT_EQ(ok->onClick().GetPersistentMethodName(1), "Add");
}

TEST_F(ButtonTest, AListenerMayRemoveItselfAndDestroyTheButton) {
    Button* ok = NewButton("Ok", {0, 0, 100, 50});
    Frame();  // lays the canvas out
    // Declared ahead of its body so that the lambda can capture it and pass it to RemoveListener.
    engine::Delegate<void()> once;
    int calls = 0;
    // Runs while onClick is still being raised, so the event has to get through losing both the
    // listener and its own button in the middle of a call.
    once = [&] {
        ++calls;
        ok->onClick().RemoveListener(once);
        engine::Object::DestroyImmediate(ok->gameObject());
    };
    ok->onClick().AddListener(once);
    Click(50, 25);
    // The button is gone, so this click reaches nothing and both records stay at one entry.
    Click(50, 25);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clicks, (Strings{"Ok"}));
}

TEST_F(ButtonTest, TheTintFollowsHighlightPressAndDisable) {
    Button* ok = NewButton("Ok", {0, 0, 100, 50});
    Frame();  // lays the canvas out
    ui::ColorBlock colors;
    colors.normalColor = {1, 1, 1, 1};
    colors.highlightedColor = {0.8f, 0.8f, 0.8f, 1};
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.selectedColor = {0.9f, 0.9f, 1, 1};
    colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    // With no fade the tint jumps to its target, so exact comparison works.
    colors.fadeDuration = 0;
    ok->set_colors(colors);
    Frame();
    EXPECT_EQ(Tint(ok), colors.normalColor);
    MoveTo(50, 25);
    EXPECT_EQ(ok->currentSelectionState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(Tint(ok), colors.highlightedColor);
    Press(50, 25);
    EXPECT_EQ(Tint(ok), colors.pressedColor);
    Release(50, 25);
    // Pressing selected it.
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), ok->gameObject());
    // The pointer still rests on the button, so this also shows that selected wins over
    // highlighted.
    EXPECT_EQ(Tint(ok), colors.selectedColor);
    ok->set_interactable(false);
    EXPECT_EQ(Tint(ok), colors.disabledColor);
    // Disabling the selected button also clears the selection.
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
    // The graphic's own colour is never touched.
    EXPECT_EQ(ok->targetGraphic()->color(), Color::white());
}

TEST_F(ButtonTest, TheTintFadesOverTheFadeDuration) {
    Button* ok = NewButton("Ok", {0, 0, 100, 50});
    Frame();  // lays the canvas out
    ui::ColorBlock colors;
    colors.highlightedColor = {0, 0, 0, 1};
    colors.fadeDuration = 0.1f;
    ok->set_colors(colors);
    MoveTo(50, 25);  // the fade starts in this frame's event phase
    Frame(0.05f);    // 0.07 s of the 0.1 s fade, unscaled
    // Red goes from 1 to 0 over 0.1 s, and 0.02 s of the pointer's frame plus 0.05 s have passed:
    // 1 - 0.07 / 0.1 = 0.3.
    EXPECT_NEAR(Tint(ok).r, 0.3f, 0.02f);
    Frame(0.1f);
    EXPECT_EQ(Tint(ok), colors.highlightedColor);
}

TEST_F(ButtonTest, PressingEmptySpaceClearsTheSelection) {
    Button* ok = NewButton("Ok", {0, 0, 100, 50});
    Frame();  // lays the canvas out
    Click(50, 25);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), ok->gameObject());
    // On the screen but well outside the button, which ends at x = 100 and y = 50.
    Click(500, 500);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

TEST_F(ButtonTest, SubmitClicksTheSelectionAndArrowsMoveIt) {
    // Right lies 200 pixels beside Left, and Up 200 pixels above it, so an arrow from Left has one
    // clear target in each direction.
    Button* left = NewButton("Left", {0, 0, 100, 50});
    Button* right = NewButton("Right", {200, 0, 100, 50});
    Button* up = NewButton("Up", {0, 200, 100, 50});
    Frame();  // lays the canvas out
    // Selected by code, so submit is shown to need no pointer.
    left->Select();
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, (Strings{"Left"}));
    Key(KeyCode::RightArrow);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), right->gameObject());
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, (Strings{"Left", "Right"}));
    Key(KeyCode::LeftArrow);
    Key(KeyCode::UpArrow);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), up->gameObject());
    // Nothing further up: the selection stays.
    Key(KeyCode::UpArrow);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), up->gameObject());
    // A non-interactable button is skipped by navigation and ignores submit.
    right->set_interactable(false);
    Key(KeyCode::DownArrow);
    Key(KeyCode::RightArrow);
    // Down leads from Up to Left. The right arrow then finds no interactable button and the
    // selection stays.
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), left->gameObject());
}

TEST_F(ButtonTest, AHeldArrowRepeatsAfterTheDelay) {
    std::vector<Button*> row;
    // Starts 120 apart and 100 wide, so the row has gaps of 20 pixels.
    for (int i = 0; i < 6; ++i) row.push_back(NewButton("B" + std::to_string(i), {i * 120.0f, 0, 100, 50}));
    Frame();  // lays the canvas out
    row[0]->Select();
    Input::InjectKey(KeyCode::RightArrow, true);
    Frame(0.1f);  // the press moves at once
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), row[1]->gameObject());
    for (int i = 0; i < 4; ++i) Frame(0.1f);  // 0.4 s: within the repeat delay
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), row[1]->gameObject());
    // Held for 0.4 + 0.2 = 0.6 s since the press, which gives the first repeat.
    Frame(0.2f);  // past 0.5 s
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), row[2]->gameObject());
    // 0.15 s holds one full interval of 0.1 s, so the selection moves by one.
    Frame(0.15f);  // then ten a second
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), row[3]->gameObject());
    Input::InjectKey(KeyCode::RightArrow, false);
    // Long enough for several repeats, had the release not ended them.
    Frame(0.5f);
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), row[3]->gameObject());
}

}  // namespace

namespace {

TEST_F(ButtonTest, APointerRestingOverAButtonAllocatesNothingPerFrame) {
    NewButton("Ok", {0, 0, 100, 50});
    NewButton("Other", {200, 0, 100, 50});
    MoveTo(50, 25);
    for (int i = 0; i < 10; ++i) Frame();  // the highlight fade ends
    // Opening the scope sets the count to zero, so the set-up above is left out. Counting is per
    // thread: this covers what the test's own thread allocates in the five frames.
    ui_test::AllocationScope scope;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
