// Pointer listeners driven by injected pointer input: script functions on clicks, presses and
// drags (set, replaced, silenced, their object destroyed mid-event), the click gate of widgets,
// the touch delegate slots, a press that repeats while held, and clicks passed to the object
// underneath.
#include "scripting/pointer_listeners.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/input_module.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/rect_transform.h"
#include "script_ui_fixture.h"
#include "tests/engine/ui/rect_placement.h"

using engine::GameObject;
namespace ui = engine::ui;

namespace {

class Box : public ui::MaskableGraphic {};

// Notes what reaches it.
class Seen : public engine::Behaviour,
             public ui::IPointerDownHandler,
             public ui::IPointerUpHandler,
             public ui::IPointerClickHandler,
             public ui::ISubmitHandler {
public:
    void OnPointerDown(ui::PointerEventData&) override { Note("down"); }
    void OnPointerUp(ui::PointerEventData&) override { Note("up"); }
    void OnPointerClick(ui::PointerEventData&) override { Note("click"); }
    void OnSubmit(ui::BaseEventData&) override { Note("submit"); }
    std::vector<std::pair<std::string, float>> seen;

private:
    void Note(const char* what) { seen.emplace_back(what, engine::Time::time()); }
};

class PointerListenersTest : public script_ui::ScriptUiFixture {
protected:
    void SetUp() override {
        ScriptUiFixture::SetUp();
        es = GameObject::Create("EventSystem");
        es->AddComponent<ui::EventSystem>();
        es->AddComponent<ui::StandaloneInputModule>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        canvas->AddComponent<ui::GraphicRaycaster>();
    }
    GameObject* Target(const std::string& name, float x, float y) {
        GameObject* go = ui_test::Place(canvas->transform(), name, x, y, 100, 100);
        go->AddComponent<Box>();
        return go;
    }
    void Press(float x, float y) {
        engine::Input::InjectMousePosition({x, y, 0});
        engine::Input::InjectMouseButton(0, true);
        Frame();
    }
    void Release(float x, float y) {
        engine::Input::InjectMousePosition({x, y, 0});
        engine::Input::InjectMouseButton(0, false);
        Frame();
    }
    void Click(float x, float y) {
        Press(x, y);
        Release(x, y);
    }
    void MoveTo(float x, float y) {
        engine::Input::InjectMousePosition({x, y, 0});
        Frame();
    }
    std::shared_ptr<GameObject> es, canvas;
};

TEST_F(PointerListenersTest, ClickListenerIsReplacedAndSilencedAndGetsTheTransformAndEventData) {
    GameObject* go = Target("Card", 100, 100);
    SetGlobal("go", go);
    Frame();
    Run(R"(
        log = {}
        l = go:AddComponent("PointerEventListener")
        l.onClick = function(t, e) log[#log + 1] = "f" end
        l.onClick = function(t, e) log[#log + 1] = "g:" .. t.name .. ":" .. e.position.x end
    )");
    Click(150, 150);
    EXPECT_EQ(ScriptLog(), "g:Card:150");
    EXPECT_EQ(go->GetComponents<hall::OnClickFunc>().size(), 1u);
    Run("log = {} l.onClick = nil");
    Click(150, 150);
    EXPECT_EQ(ScriptLog(), "");
}

TEST_F(PointerListenersTest, AClickPassesOnlyWithoutADragAndThroughAnInteractableWidget) {
    GameObject* plain = Target("Plain", 0, 0);
    GameObject* button = Target("Button", 200, 0);
    auto* b = button->AddComponent<ui::Button>();
    SetGlobal("plain", plain);
    SetGlobal("button", button);
    Frame();
    Run(R"(
        log = {}
        plain:AddComponent("PointerEventListener").onClick = function(t) log[#log + 1] = t.name end
        button:AddComponent("PointerEventListener").onClick = function(t) log[#log + 1] = t.name end
    )");
    Click(50, 50);
    Click(250, 50);
    b->set_interactable(false);
    Click(250, 50);
    // A click that ends a drag is no click.
    ui::PointerEventData dragged(ui::EventSystem::current());
    dragged.dragging = true;
    plain->GetComponent<hall::OnClickFunc>()->OnPointerClick(dragged);
    EXPECT_EQ(ScriptLog(), "Plain Button");
}

TEST_F(PointerListenersTest, DownUpAndDragListenersAndAnObjectDestroyedMidEvent) {
    GameObject* go = Target("Piece", 100, 100);
    GameObject* other = Target("Other", 300, 100);
    SetGlobal("go", go);
    SetGlobal("other", other);
    Frame();
    Run(R"(
        log = {}
        local l = go:AddComponent("PointerEventListener")
        l.onDown = function(t) log[#log + 1] = "down" end
        l.onUp = function(t) log[#log + 1] = "up" end
        l.onBeginDrag = function(t) log[#log + 1] = "begin" end
        l.onDrag = function(t) log[#log + 1] = "drag" end
        l.onEndDrag = function(t) log[#log + 1] = "end" end
        -- This one destroys its own object from inside its press.
        other:AddComponent("PointerEventListener").onDown = function(t)
            log[#log + 1] = "gone"
            Engine.Object.DestroyImmediate(t.gameObject)
        end
    )");
    Press(120, 150);
    MoveTo(150, 150);
    Release(150, 150);
    EXPECT_EQ(ScriptLog(), "down begin drag up end");
    Run("log = {}");
    Click(350, 150);
    Click(350, 150);  // nothing is there any more
    EXPECT_EQ(ScriptLog(), "gone");
}

TEST_F(PointerListenersTest, TouchSlotsGetTheirOwnObjectAndGetReturnsOneComponent) {
    GameObject* go = Target("Touch", 100, 100);
    SetGlobal("tf", go->transform());
    Frame();
    Run(R"(
        log = {}
        local u = TouchTriggerUtility.Get(tf)
        same = u == TouchTriggerUtility.Get(tf)
        for _, slot in ipairs({"onClick", "onDown", "onUp", "onEnter", "onExit"}) do
            u[slot] = TouchTriggerUtility.VoidDelegate(function(g) log[#log + 1] = slot .. ":" .. g.name end)
        end
        missing = not pcall(TouchTriggerUtility.Get, nil)
    )");
    EXPECT_TRUE(Global<bool>("same"));
    EXPECT_TRUE(Global<bool>("missing"));
    EXPECT_EQ(go->GetComponents<hall::TouchTriggerUtility>().size(), 1u);
    MoveTo(150, 150);
    Click(150, 150);
    MoveTo(500, 500);
    EXPECT_EQ(ScriptLog(), "onEnter:Touch onDown:Touch onUp:Touch onClick:Touch onExit:Touch");
}

TEST_F(PointerListenersTest, APressHeldRepeatsAfterEachIntervalAndReleaseAndExitEndIt) {
    GameObject* go = Target("Repeat", 100, 100);
    auto* r = go->AddComponent<hall::RepeatPressEventTrigger>();
    std::vector<float> repeats;
    int exits = 0;
    float pressedAt = 0;
    r->m_OnLongpress.AddListener([&] { repeats.push_back(engine::Time::time() - pressedAt); });
    r->m_OnMoveexit.AddListener([&] { ++exits; });
    Frame(0.04f);
    engine::Input::InjectMousePosition({150, 150, 0});
    engine::Input::InjectMouseButton(0, true);
    Frame(0.04f);
    pressedAt = r->lastInvokeTime;
    for (int i = 0; i < 12; ++i) Frame(0.04f);  // held for 0.48 s
    engine::Input::InjectMouseButton(0, false);
    Frame(0.04f);
    ASSERT_EQ(repeats.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(repeats[static_cast<std::size_t>(i)], 0.12f * (i + 1), 1e-4) << i;
    EXPECT_EQ(exits, 1);
    // Released, then left by the pointer: a second end.
    engine::Input::InjectMousePosition({600, 500, 0});
    Frame(0.04f);
    EXPECT_EQ(exits, 2);
}

TEST_F(PointerListenersTest, AClickIsPassedToTheObjectUnderneath) {
    GameObject* below = Target("Below", 100, 100);
    auto* seen = below->AddComponent<Seen>();
    GameObject* cover = Target("Cover", 100, 100);  // drawn later: in front
    cover->AddComponent<hall::PassClickEvent>();
    Frame();
    Click(150, 150);
    float clickedAt = engine::Time::time();
    ASSERT_EQ(seen->seen.size(), 2u);
    EXPECT_EQ(seen->seen[0].first, "down");
    EXPECT_EQ(seen->seen[1].first, "up");
    Frame(0.005f);
    EXPECT_EQ(seen->seen.size(), 2u);  // not yet: 0.01 s after the click
    Frame(0.01f);
    ASSERT_EQ(seen->seen.size(), 4u);
    EXPECT_EQ(seen->seen[2].first, "submit");
    EXPECT_EQ(seen->seen[3].first, "click");
    EXPECT_GE(seen->seen[2].second - clickedAt, 0.01f);
    // Nothing under a lone cover: nothing to pass to, nothing breaks.
    GameObject* lone = Target("Lone", 500, 300);
    lone->AddComponent<hall::PassClickEvent>();
    Click(550, 350);
    Frame(0.02f);
    EXPECT_EQ(seen->seen.size(), 4u);
}

}  // namespace
