// The standalone input module's pointer state machine, driven by injected mouse and touch input:
// press, release and click; the drag threshold; enter and exit along the hierarchy; bubbling to
// the nearest handler; handlers that destroy objects while an event runs.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/execute_events.h"
#include "event_test_support.h"

using namespace ui_test;
using engine::Input;
using engine::Rect;
using engine::Touch;
using engine::TouchPhase;

namespace {

// Adds a raycaster with hand-placed rectangles to the base fixture's event system, so hits do not
// depend on a canvas or on layout. Handlers write "Name:Event" to a shared log that the tests take
// and compare in order.
class InputModuleTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        auto rc = GameObject::Create("Raycaster");
        raycaster = rc->AddComponent<RectRaycaster>();
        rcObject = rc;
    }
    // Registers a named object with its screen rect. Without a recorder it can still be hit but
    // has no handlers, which lets a test see where events go instead.
    GameObject* Target(const std::string& name, Rect rect, GameObject* parent = nullptr, bool recorder = true) {
        auto go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform());
        if (recorder) go->AddComponent<Recorder>();
        // Hits are taken from the front of the list, so create a parent before its children;
        // otherwise the parent's rect would cover them.
        raycaster->targets.insert(raycaster->targets.begin(), {go, rect});  // later ones in front
        return go.get();
    }
    std::shared_ptr<GameObject> rcObject;
    RectRaycaster* raycaster = nullptr;
};

TEST_F(InputModuleTest, PressAndReleaseOverOneObjectClicksIt) {
    Target("A", {0, 0, 100, 100});
    MoveTo(50, 50);
    // Hovering first means Enter is already out of the way. A press without a move before it logs
    // Enter after Down instead.
    EXPECT_EQ(Take(), (Strings{"A:Enter"}));
    Press(50, 50);
    // The drag is prepared on the press itself, before the pointer has moved at all.
    EXPECT_EQ(Take(), (Strings{"A:Down", "A:InitDrag"}));
    Release(50, 50);
    EXPECT_EQ(Take(), (Strings{"A:Up", "A:Click"}));
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    MoveTo(500, 500);
    EXPECT_EQ(Take(), (Strings{"A:Exit"}));
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

TEST_F(InputModuleTest, PressAndReleaseInOneFrameStillClicks) {
    Target("A", {0, 0, 100, 100});
    Input::InjectMousePosition(Vector3(10, 10, 0));
    // Both button edges fall between two frames, so the button is already up when the module
    // looks. It has to work from the edges; reading the held state alone would miss the click.
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    Frame();
    // The pointer had not been over A before, and Enter comes last because the mouse's hover
    // change is handled after its buttons.
    EXPECT_EQ(Take(), (Strings{"A:Down", "A:InitDrag", "A:Up", "A:Click", "A:Enter"}));
}

TEST_F(InputModuleTest, ReleaseOverAnotherObjectSendsUpToThePressedOneAndNoClick) {
    Target("A", {0, 0, 100, 100});
    Target("B", {200, 0, 100, 100});
    Press(50, 50);
    Take();
    Release(250, 50);
    Strings log = Take();
    // Up goes to the object that was pressed, not to the one under the pointer. B only hears that
    // it was entered, and a click needs press and release to agree.
    EXPECT_EQ(log, (Strings{"A:Up", "A:Exit", "B:Enter"}));
}

TEST_F(InputModuleTest, TheDragThresholdSeparatesAClickFromADrag) {
    Target("A", {0, 0, 400, 100});
    eventSystem->set_pixelDragThreshold(10);
    // Below the threshold: still a click.
    Press(50, 50);
    // The distance is the square root of 5 * 5 + 5 * 5, about 7.07, which is below 10.
    MoveTo(55, 55);  // 7 px away
    Release(55, 55);
    Strings small = Take();
    EXPECT_EQ(small, (Strings{"A:Down", "A:InitDrag", "A:Enter", "A:Up", "A:Click"}));

    // Beyond it: begin drag, drag, and on release drop and end drag; an object that handles
    // both still hears the click, marked as dragging.
    Press(50, 50);
    // A 20 px move starts the drag and sends the first Drag in the same go; the next move sends
    // the second. The release at that same spot adds no third one. There is no Enter either, as
    // the pointer was over A from the round before.
    MoveTo(70, 50);
    MoveTo(90, 50);
    Release(90, 50);
    EXPECT_EQ(Take(), (Strings{"A:Down", "A:InitDrag", "A:BeginDrag", "A:Drag", "A:Drag", "A:Up", "A:Click(dragging)",
                               "A:Drop", "A:EndDrag"}));
}

TEST_F(InputModuleTest, APressedObjectThatDoesNotDragHearsItsReleaseWhenADragStarts) {
    GameObject* list = Target("List", {0, 0, 400, 400});
    // The item handles press and click only; its parent list drags.
    class PressOnly : public engine::Behaviour,
                      public ui::IPointerDownHandler,
                      public ui::IPointerUpHandler,
                      public ui::IPointerClickHandler {
    public:
        void OnPointerDown(ui::PointerEventData&) override { Log().push_back("Item:Down"); }
        void OnPointerUp(ui::PointerEventData&) override { Log().push_back("Item:Up"); }
        void OnPointerClick(ui::PointerEventData&) override { Log().push_back("Item:Click"); }
    };
    // No recorder here, so the item's log lines come from PressOnly alone and its lack of a drag
    // handler leaves dragging to the list.
    GameObject* item = Target("Item", {0, 0, 100, 100}, list, false);
    item->AddComponent<PressOnly>();
    Press(50, 50);
    // The press went to the item while the drag was prepared on the list, since each event looks
    // for its own handler up the hierarchy. Once the 30 px move begins the drag, pressed and
    // dragged object differ, and that is what cancels the press.
    MoveTo(80, 50);
    Release(80, 50);
    // The list's drag takes the press over: the item hears its release at once and never a click.
    EXPECT_EQ(Take(), (Strings{"Item:Down", "List:InitDrag", "List:Enter", "List:BeginDrag", "Item:Up", "List:Drag",
                               "List:Drop", "List:EndDrag"}));
}

TEST_F(InputModuleTest, EventsBubbleToTheNearestHandlerUpTheHierarchy) {
    GameObject* panel = Target("Panel", {0, 0, 400, 400});
    Target("Label", {0, 0, 100, 100}, panel, false);  // no handlers of its own
    // The label is in front and takes the hit, but each event climbs to the panel, which handles
    // it under its own name.
    Click(50, 50);
    EXPECT_EQ(Take(), (Strings{"Panel:Down", "Panel:InitDrag", "Panel:Enter", "Panel:Up", "Panel:Click"}));
}

TEST_F(InputModuleTest, EnterAndExitStopAtTheCommonParent) {
    GameObject* panel = Target("Panel", {0, 0, 400, 400});
    Target("A", {0, 0, 100, 100}, panel);
    Target("B", {200, 0, 100, 100}, panel);
    MoveTo(50, 50);
    // Entering a child also enters its parents, the innermost first.
    EXPECT_EQ(Take(), (Strings{"A:Enter", "Panel:Enter"}));
    MoveTo(250, 50);
    // The panel is a parent of both, so it was never left and hears neither Exit nor Enter. Moving
    // on to the panel's bare area likewise sends only the child's Exit.
    EXPECT_EQ(Take(), (Strings{"A:Exit", "B:Enter"}));
    MoveTo(150, 50);  // the panel itself
    EXPECT_EQ(Take(), (Strings{"B:Exit"}));
    MoveTo(900, 900);
    EXPECT_EQ(Take(), (Strings{"Panel:Exit"}));
}

TEST_F(InputModuleTest, DisabledHandlersAndInactiveObjectsGetNothing) {
    GameObject* a = Target("A", {0, 0, 100, 100});
    // Disabling the component leaves the object in place to be hit, but its handler is passed
    // over.
    a->GetComponent<Recorder>()->set_enabled(false);
    Click(50, 50);
    EXPECT_TRUE(Take().empty());
    a->GetComponent<Recorder>()->set_enabled(true);
    // An inactive object is not hit at all, so the event system also reports nothing under the
    // pointer.
    a->SetActive(false);
    Click(50, 50);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

TEST_F(InputModuleTest, TwoQuickPressesCountTwoClicks) {
    GameObject* a = Target("A", {0, 0, 100, 100});
    Click(50, 50);
    Click(50, 50);
    // The recorder keeps the count from its latest click. The second press follows within the time
    // allowed for a multiple click, so it continues the count.
    EXPECT_EQ(a->GetComponent<Recorder>()->lastClickCount, 2);
    // Twenty frames make 0.4 s, or 0.02 s each. That is longer than the allowed gap, so the next
    // click starts again at 1.
    for (int i = 0; i < 20; ++i) Frame();  // 0.4 s later
    Click(50, 50);
    EXPECT_EQ(a->GetComponent<Recorder>()->lastClickCount, 1);
}

// Destroys its own object when the named event reaches it.
class SelfDestroyer : public engine::Behaviour,
                      public ui::IPointerDownHandler,
                      public ui::IPointerClickHandler,
                      public ui::IPointerEnterHandler {
public:
    // One of "Enter", "Down" or "Click"; the other events are logged and otherwise ignored.
    std::string on;
    bool immediate = true;
    void OnPointerEnter(ui::PointerEventData&) override { Maybe("Enter"); }
    void OnPointerDown(ui::PointerEventData&) override { Maybe("Down"); }
    void OnPointerClick(ui::PointerEventData&) override { Maybe("Click"); }

private:
    void Maybe(const char* what) {
        // The log entry is written before the object goes, since its name is read from it and the
        // test looks for this entry as the moment of destruction.
        Log().push_back(gameObject()->name() + ":" + what);
        if (on != what) return;
        // DestroyImmediate takes effect inside the handler, while the module is still sending the
        // event. Destroy waits, so the object can still hear events for a while.
        if (immediate)
            engine::Object::DestroyImmediate(gameObject());
        else
            engine::Object::Destroy(gameObject());
    }
};

TEST_F(InputModuleTest, AHandlerDestroyingItsObjectMidEventEndsThatObjectsEvents) {
    for (const char* when : {"Enter", "Down", "Click"}) {
        for (bool immediate : {true, false}) {
            SCOPED_TRACE(std::string(when) + (immediate ? " immediate" : " deferred"));
            auto parent = GameObject::Create("Parent");
            parent->AddComponent<Recorder>();
            auto a = GameObject::Create("A");
            a->transform()->SetParent(parent->transform());
            auto* d = a->AddComponent<SelfDestroyer>();
            d->on = when;
            d->immediate = immediate;
            // It is added after the destroyer, so the event that kills the object would reach it
            // next. With an immediate destroy it must no longer be called.
            a->AddComponent<Recorder>();  // a second handler on the same object
            raycaster->targets = {{a, {0, 0, 100, 100}}, {parent, {0, 0, 400, 400}}};
            // The path sets off each event in turn: Enter on A, then Down and Click, then a move
            // onto the parent alone, then away from both.
            MoveTo(50, 50);
            Click(50, 50);
            MoveTo(300, 300);
            MoveTo(900, 900);
            Strings log = Take();
            // Once destroyed for good, A hears nothing more; the frame goes on for the others.
            std::string gone = std::string("A:") + when;
            auto at = std::find(log.begin(), log.end(), gone);
            ASSERT_NE(at, log.end());
            // A deferred destroy lets A finish the current events, so silence afterwards is
            // demanded only for the immediate kind.
            if (immediate) {
                // Searching backwards from position 0 can match only at the start, so this tests
                // for the prefix "A:".
                for (auto it = at + 1; it != log.end(); ++it) EXPECT_NE(it->rfind("A:", 0), 0u) << *it;
            }
            // The parent's Exit shows that the module still knew the parent was entered after the
            // child under the pointer had gone.
            EXPECT_NE(std::find(log.begin(), log.end(), "Parent:Exit"), log.end());
            parent.reset();
            a.reset();
            // The next round uses the same names, so the old parent has to go first. The frame and
            // the discarded log keep its last events out of the next round.
            engine::Object::DestroyImmediate(engine::GameObject::Find("Parent"));
            Frame();
            Take();
        }
    }
}

// Switches the event system off (or destroys it) from inside a click.
class SystemKiller : public engine::Behaviour, public ui::IPointerClickHandler {
public:
    GameObject* system = nullptr;
    bool destroy = false;
    // Stops the event system while that system is still handling the click, either by disabling
    // the component or by destroying its object.
    void OnPointerClick(ui::PointerEventData&) override {
        Log().push_back("Killer:Click");
        if (destroy)
            engine::Object::DestroyImmediate(system);
        else
            system->GetComponent<ui::EventSystem>()->set_enabled(false);
    }
};

TEST_F(InputModuleTest, AClickThatStopsTheEventSystemEndsItsFrameSafely) {
    // Disabling comes first because it can be undone; after the destroying round there is no event
    // system left to use.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        GameObject* a = Target(destroy ? "KillerD" : "KillerE", {0, 0, 100, 100});
        auto* k = a->AddComponent<SystemKiller>();
        k->system = esObject.get();
        k->destroy = destroy;
        Click(50, 50);
        Strings log = Take();
        // The target's recorder logs the same click as well, so the test looks for the killer's
        // entry and does not compare the whole log.
        EXPECT_NE(std::find(log.begin(), log.end(), "Killer:Click"), log.end());
        // The fixture has a single event system, so once that one is stopped there is none to take
        // its place.
        EXPECT_EQ(ui::EventSystem::current(), nullptr);
        Click(50, 50);  // nobody processes input now
        EXPECT_TRUE(Take().empty());
        // Brings the system back for the second round and removes the first target, whose rect is
        // the same as the next one's.
        if (!destroy) {
            esObject->GetComponent<ui::EventSystem>()->set_enabled(true);
            engine::Object::DestroyImmediate(a);
            raycaster->targets.clear();
        }
    }
}

TEST_F(InputModuleTest, ATouchClicksAndLeavesWhenLifted) {
    Target("A", {0, 0, 100, 100});
    Touch t;
    // The finger's id names its pointer, so the check below asks about pointer 3 and not about the
    // mouse.
    t.fingerId = 3;
    t.position = {40, 40};
    t.phase = TouchPhase::Began;
    Input::InjectTouch(t);
    Frame();
    // A touch has no hover before it lands, so Enter comes ahead of Down, the reverse of an
    // unannounced mouse press.
    EXPECT_EQ(Take(), (Strings{"A:Enter", "A:Down", "A:InitDrag"}));
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject(3));
    t.phase = TouchPhase::Ended;
    Input::InjectTouch(t);
    Frame();
    // A lifted finger is over nothing, so Exit follows the click even though the position has not
    // changed.
    EXPECT_EQ(Take(), (Strings{"A:Up", "A:Click", "A:Exit"}));
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject(3));
}

TEST_F(InputModuleTest, ATouchDragsPastTheThreshold) {
    Target("A", {0, 0, 400, 100});
    Touch t;
    t.fingerId = 0;
    t.position = {40, 40};
    t.phase = TouchPhase::Began;
    Input::InjectTouch(t);
    Frame();
    t.phase = TouchPhase::Moved;
    // A 40 px move in one frame is enough for both BeginDrag and the first Drag.
    t.position = {80, 40};
    Input::InjectTouch(t);
    Frame();
    t.phase = TouchPhase::Ended;
    Input::InjectTouch(t);
    Frame();
    // The order on lifting is Up, click, Drop, EndDrag and then Exit, so the object is still
    // entered while its drag is being finished.
    EXPECT_EQ(Take(), (Strings{"A:Enter", "A:Down", "A:InitDrag", "A:BeginDrag", "A:Drag", "A:Up", "A:Click(dragging)",
                               "A:Drop", "A:EndDrag", "A:Exit"}));
}

TEST_F(InputModuleTest, TheWheelScrollsTheObjectUnderThePointer) {
    Target("A", {0, 0, 100, 100});
    MoveTo(50, 50);
    // Discards the Enter, leaving the scroll event alone in the log. No press is needed for
    // scrolling.
    Take();
    Input::InjectMouseScroll({0, 1});
    Frame();
    EXPECT_EQ(Take(), (Strings{"A:Scroll"}));
}

TEST_F(InputModuleTest, OnlyTheCurrentEventSystemProcesses) {
    Target("A", {0, 0, 100, 100});
    auto second = GameObject::Create("Second");
    auto* es2 = second->AddComponent<ui::EventSystem>();
    second->AddComponent<ui::StandaloneInputModule>();
    // A system enabled later does not replace the current one. If both handled input, the click
    // below would be logged twice.
    EXPECT_EQ(ui::EventSystem::current(), eventSystem);
    Click(50, 50);
    EXPECT_EQ(Take(), (Strings{"A:Down", "A:InitDrag", "A:Enter", "A:Up", "A:Click"}));
    // A disabled system's pointers leave what they were over; the next one takes input.
    eventSystem->set_enabled(false);
    EXPECT_EQ(ui::EventSystem::current(), es2);
    // No frame has run since the system was disabled, so the Exit comes from the disabling itself.
    EXPECT_EQ(Take(), (Strings{"A:Exit"}));
    Click(50, 50);
    // The second system keeps pointers of its own and has not been over A yet, so Enter is sent
    // again.
    EXPECT_EQ(Take(), (Strings{"A:Down", "A:InitDrag", "A:Enter", "A:Up", "A:Click"}));
}

TEST_F(InputModuleTest, ExecuteReachesOneObjectAndHierarchyTheNearestHandler) {
    GameObject* panel = Target("Panel", {0, 0, 10, 10});
    GameObject* label = Target("Label", {0, 0, 10, 10}, panel, false);
    ui::PointerEventData data(eventSystem);
    // Execute does not climb: the label has no handler, so it returns false although the panel
    // above it could take the event.
    EXPECT_FALSE(ui::ExecuteEvents::Execute(label, data, ui::ExecuteEvents::pointerClickHandler));
    // Finds the handler up the hierarchy without calling it, which is why the log below holds a
    // single click, the one from ExecuteHierarchy.
    EXPECT_EQ(ui::ExecuteEvents::GetEventHandler<ui::IPointerClickHandler>(label), panel);
    EXPECT_EQ(ui::ExecuteEvents::ExecuteHierarchy(label, data, ui::ExecuteEvents::pointerClickHandler), panel);
    EXPECT_EQ(Take(), (Strings{"Panel:Click"}));
    // The wrong kind of record for the handler is an error of that handler only, logged.
    ui::BaseEventData plain(eventSystem);
    // True says that a handler was found, not that it ran: the panel's recorder logs nothing, as a
    // click needs a PointerEventData.
    EXPECT_TRUE(ui::ExecuteEvents::Execute(panel, plain, ui::ExecuteEvents::pointerClickHandler));
    EXPECT_TRUE(Take().empty());
}

}  // namespace
