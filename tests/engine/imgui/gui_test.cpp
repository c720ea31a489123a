// The immediate-mode GUI through its recording back-end: layout, one action per click, the Used
// event, window dragging, scroll clamping and clipping, copied styles.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

#include "engine/core/screen.h"
#include "engine/imgui/gui.h"

using namespace engine;

namespace {

class Gui : public ::testing::Test {
protected:
    void SetUp() override {
        GuiHost::ResetForTests();
        GuiHost::SetRecording(true);
        Screen::set_width(800);
        Screen::set_height(600);
        GuiHost::AddClient([this] {
            if (draw) draw();
        });
    }
    void TearDown() override { GuiHost::ResetForTests(); }

    // Draws once, then clicks the control and draws the frame that handles the click.
    void Click(const char* kind, const char* text) {
        GuiHost::RunFrame();
        const RecordedControl* c = GuiHost::Find(kind, text);
        ASSERT_NE(c, nullptr) << text;
        ASSERT_TRUE(GuiHost::QueueClick(*c));
        GuiHost::RunFrame();
    }

    std::function<void()> draw;
};

TEST_F(Gui, LaysOutRowsColumnsAndFlexibleSpace) {
    draw = [] {
        GUILayout::BeginHorizontal();
        GUILayout::Button("left", {GUILayout::Width(100), GUILayout::Height(30)});
        GUILayout::FlexibleSpace();
        GUILayout::Button("right", {GUILayout::Width(50), GUILayout::Height(30)});
        GUILayout::EndHorizontal();
        GUILayout::Button("below", {GUILayout::Height(40)});
        GUILayout::GetRect(0, 100, {GUILayout::Height(100)});
    };
    GuiHost::RunFrame();
    const auto* left = GuiHost::Find("Button", "left");
    const auto* right = GuiHost::Find("Button", "right");
    const auto* below = GuiHost::Find("Button", "below");
    ASSERT_TRUE(left && right && below);
    EXPECT_EQ(left->rect.width, 100);
    EXPECT_EQ(left->rect.height, 30);
    EXPECT_EQ(right->rect.width, 50);
    // The flexible space pushes the last button to the right edge, less its margin.
    EXPECT_NEAR(right->rect.xMax(), 800 - GUI::skin().button.margin.right, 0.5f);
    // A stretching button fills the width; the next row starts below the first.
    EXPECT_GT(below->rect.y, left->rect.yMax());
    EXPECT_NEAR(below->rect.width, 800 - GUI::skin().button.margin.horizontal(), 0.5f);
    EXPECT_EQ(below->rect.height, 40);
}

TEST_F(Gui, AClickRunsOneActionAndUsesTheEvent) {
    int clicks = 0;
    std::vector<EventType> after;
    bool on = false;
    draw = [&] {
        if (GUILayout::Button("go")) {
            ++clicks;
            after.push_back(Event::current().type);
        }
        on = GUILayout::Toggle(on, "flag");
    };
    Click("Button", "go");
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], EventType::Used);
    GuiHost::RunFrame();
    EXPECT_EQ(clicks, 1);  // repaints alone click nothing

    Click("Toggle", "flag");
    EXPECT_TRUE(on);
    EXPECT_TRUE(GuiHost::Find("Toggle", "flag")->on);
    Click("Toggle", "flag");
    EXPECT_FALSE(on);

    // A press that leaves the control before the release does not click.
    GuiHost::RunFrame();
    const Rect r = GuiHost::Find("Button", "go")->visible;
    Event e;
    e.type = EventType::MouseDown;
    e.mousePosition = r.center();
    GuiHost::QueueEvent(e);
    e.type = EventType::MouseUp;
    e.mousePosition = {r.center().x, r.yMax() + 200};
    GuiHost::QueueEvent(e);
    GuiHost::RunFrame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Gui, DragsAWindowByItsDragArea) {
    Rect window{10, 20, 300, 200};
    draw = [&] {
        window = GUI::Window(
            0, window,
            [](int) {
                GUI::DragWindow({0, 0, 10000, 20});
                GUILayout::Label("inside");
            },
            "Title");
    };
    GuiHost::RunFrame();
    Event e;
    e.type = EventType::MouseDown;
    e.mousePosition = {50, 25};
    GuiHost::QueueEvent(e);
    e.type = EventType::MouseDrag;
    e.mousePosition = {80, 65};
    e.delta = {30, 40};
    GuiHost::QueueEvent(e);
    e.type = EventType::MouseUp;
    GuiHost::QueueEvent(e);
    GuiHost::RunFrame();
    EXPECT_EQ(window, (Rect{40, 60, 300, 200}));
    // Window contents follow: laid out from the window's corner, inside its padding.
    const auto* inside = GuiHost::Find("Label", "inside");
    ASSERT_NE(inside, nullptr);
    EXPECT_GE(inside->rect.x, 40 + GUI::skin().window.padding.left);
    EXPECT_GE(inside->rect.y, 60 + GUI::skin().window.padding.top);
}

TEST_F(Gui, ScrollViewsClampAndClip) {
    Vector2 scroll{0, FLT_MAX};
    int clicked = 0;
    draw = [&] {
        scroll = GUI::BeginScrollView({0, 0, 200, 100}, scroll, {0, 0, 180, 1000});
        if (GUI::Button({0, 0, 180, 30}, "top")) ++clicked;
        GUI::Button({0, 970, 180, 30}, "bottom");
        GUI::EndScrollView();
    };
    GuiHost::RunFrame();
    EXPECT_EQ(scroll.y, 900);  // content 1000 in a view of 100
    // The top button is scrolled out: recorded, but not shown, so it cannot be clicked.
    const auto* top = GuiHost::Find("Button", "top");
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(GuiHost::QueueClick(*top));
    const auto* bottom = GuiHost::Find("Button", "bottom");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->rect.y, 70);
    scroll = {-50, -50};
    GuiHost::RunFrame();
    EXPECT_EQ(scroll, (Vector2{0, 0}));
    Click("Button", "top");
    EXPECT_EQ(clicked, 1);
}

TEST_F(Gui, CopiedStylesAreTheirOwnAndSkinChangesHold) {
    GUIStyle mine = GUI::skin().label;
    mine.fontSize = 30;
    mine.wordWrap = false;
    EXPECT_EQ(GUI::skin().label.fontSize, 0);
    EXPECT_TRUE(GUI::skin().label.wordWrap);
    EXPECT_GT(mine.CalcSize("Abc").y, GUI::skin().label.CalcSize("Abc").y);
    GUI::skin().verticalScrollbar.fixedWidth = 80;
    Vector2 scroll{};
    draw = [&] {
        scroll = GUILayout::BeginScrollView(scroll, {GUILayout::Height(100)});
        for (int i = 0; i < 20; ++i) GUILayout::Label("row " + std::to_string(i));
        GUILayout::EndScrollView();
    };
    GuiHost::RunFrame();
    const auto* row = GuiHost::Find("Label", "row 0");
    ASSERT_NE(row, nullptr);
    // The content leaves room for the 80 px bar.
    EXPECT_LE(row->rect.xMax(), 800 - 80 + 0.5f);
}

TEST_F(Gui, LayoutAndEventPassesThatDisagreeTakeNoInput) {
    // A control that appears between the layout pass and the event pass gets no place and no
    // click; the next frame lays it out.
    bool extra = false;
    int extraClicks = 0;
    draw = [&] {
        if (GUILayout::Button("toggle extra")) extra = !extra;
        if (extra && GUILayout::Button("extra")) ++extraClicks;
    };
    Click("Button", "toggle extra");
    EXPECT_TRUE(extra);
    ASSERT_NE(GuiHost::Find("Button", "extra"), nullptr);
    Click("Button", "extra");
    EXPECT_EQ(extraClicks, 1);
}

}  // namespace
