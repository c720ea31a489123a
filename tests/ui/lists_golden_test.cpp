// The recycling grid, an open dropdown and a paged banner drawn through the GL device on the
// software rasteriser, against golden pictures.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/ui/dropdown_scene.h"
#include "tests/engine/ui/rect_placement.h"
#include "tests/golden/golden.h"
#include "ui/custom_dropdown.h"
#include "ui/scroll_page.h"
#include "ui/ui_grid_view.h"
#include "ui/ui_registration.h"

namespace {

using namespace engine;
using namespace engine::ui;
using ui_test::Place;

// Each test builds a small scene under one canvas, steps a headless renderer so that scripts and
// layout run, puts the scene into a state that is awkward to draw, and compares the frame from the
// last Step with a named golden picture. The fixture registers the component types and owns the
// root objects. Step counts are part of each picture, since scripts advance with the frames.
// REQUIRE_GL stands in the test body because ASSERT_TRUE returns only from the function that
// contains it.
#define REQUIRE_GL(r) ASSERT_TRUE((r).ok()) << (r).error()

class ListsGoldenTest : public ::testing::Test {
protected:
    // The test's own thread is adopted after the reset, and both sets of types are registered
    // before a test adds its first component.
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
        RegisterUiTypes();
        hall::RegisterHallUiTypes();
    }
    // The returned pointer stays usable because `keep` holds the canvas object until the fixture
    // goes. The backdrop is placed here, ahead of everything a test adds to the canvas.
    Canvas* NewCanvas(Color backdrop, float w, float h) {
        auto go = GameObject::Create("Canvas");
        keep.push_back(go);
        auto* canvas = go->AddComponent<Canvas>();
        Place(canvas->transform(), "Backdrop", 0, 0, w, h)->AddComponent<Image>()->set_color(backdrop);
        return canvas;
    }
    // The 10 x 10 given to Place does not matter: anchors from 0 to 1 with a zero size delta
    // stretch the text over its parent, so in a 72 x 72 cell it is 72 x 72. The grid's listener
    // looks this child up by the name "Label".
    Text* Label(Transform* parent, const std::string& text, int size, Color color) {
        auto* t = Place(parent, "Label", 0, 0, 10, 10)->AddComponent<Text>();
        auto* r = AsRect(t->transform());
        r->set_anchorMin({0, 0});
        r->set_anchorMax({1, 1});
        r->set_sizeDelta({0, 0});
        r->set_anchoredPosition({0, 0});
        t->set_text(text);
        t->set_fontSize(size);
        t->set_color(color);
        t->set_alignment(TextAnchor::MiddleCenter);
        return t;
    }
    // Owns the objects that have no parent: the canvases and the banner's page mark.
    std::vector<std::shared_ptr<GameObject>> keep;
};

TEST_F(ListsGoldenTest, GridMidScroll) {
    golden::HeadlessRenderer r(360, 300);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(Color(0.15f, 0.16f, 0.2f, 1), 360, 300);
    // A masked view 320 x 260 with its pivot at the top left, 4 cells of 72 a line, 8 apart.
    GameObject* gridGo = Place(canvas->transform(), "Grid", 20, 20, 320, 260);
    auto* gr = AsRect(gridGo->transform());
    // Moving the pivot to the top left changes what the position refers to, so it is set again:
    // bottom 20 plus height 260 gives 280.
    gr->set_pivot({0, 1});
    gr->set_anchoredPosition({20, 280});
    gridGo->AddComponent<Image>()->set_color(Color(0.25f, 0.27f, 0.33f, 1));
    gridGo->AddComponent<Mask>();
    GameObject* contentGo = Place(gridGo->transform(), "Content", 0, 0, 320, 260);
    auto* scroll = gridGo->AddComponent<ScrollRect>();
    scroll->set_content(AsRect(contentGo->transform()));
    GameObject* cell = Place(canvas->transform(), "Cell", 0, 0, 72, 72);
    cell->AddComponent<Image>();
    Label(cell->transform(), "0", 24, Color(0.1f, 0.1f, 0.1f, 1));
    // The template is switched off so that it does not appear in the picture itself.
    cell->SetActive(false);
    auto* grid = gridGo->AddComponent<hall::UIGridView>();
    // Repeats the size of the rect above, so the two must change together. Four cells of 72 and
    // three gaps of 8 make 312, which with the left margin of 4 fits into 320.
    grid->viewPort = {320, 260};
    grid->maxPerLine = 4;
    grid->columuSpace = 8;
    grid->rowSpace = 8;
    grid->marginLeft = 4;
    grid->marginTop = 4;
    grid->item = cell;
    grid->childCount = 10000;
    // Cells are reused for other indices, so both colour and number are written on every call.
    // Neighbours differ in colour: index 500 has remainder 3, and the cell one line below, 504,
    // has remainder 0.
    grid->AddChangeItemListener([](Transform* t, int index) {
        float k = static_cast<float>(index % 7) / 7.0f;
        t->gameObject()->GetComponent<Image>()->set_color(Color(0.95f - 0.4f * k, 0.7f + 0.2f * k, 0.4f + 0.5f * k, 1));
        t->Find("Label")->gameObject()->GetComponent<Text>()->set_text(std::to_string(index));
    });
    r.Step(2);
    // Scrolled to line 125 and a half: the top row is cut by the mask.
    AsRect(contentGo->transform())->set_anchoredPosition({0, 80.0f * 125 + 40});
    // The offset is 10040, at 72 + 8 = 80 a line. The three frames let the grid refill its cells
    // after the jump.
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "grid_mid_scroll"));
}

TEST_F(ListsGoldenTest, OpenDropdown) {
    golden::HeadlessRenderer r(300, 260);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(Color(0.93f, 0.93f, 0.9f, 1), 300, 260);
    auto* d = ui_test::BuildDropdown<hall::CustomDropdown>(canvas->transform(), 70, 200, 30, 150);
    d->gameObject()->GetComponent<Image>()->set_color(Color(0.75f, 0.8f, 0.9f, 1));
    d->captionText()->set_color(Color(0.1f, 0.1f, 0.2f, 1));
    d->captionText()->set_alignment(TextAnchor::MiddleCenter);
    d->AddOptions(std::vector<std::string>{"Slots", "Fishing", "Baccarat", "Dice", "Tapping"});
    d->set_value(2);
    // Given in bytes from 0 to 255, unlike the 0 to 1 floats of the other colours.
    d->SetHighlightedColor({200, 40, 40, 255});
    r.Step(2);
    // Options, value and highlight are all set before the list opens, and the picture shows the
    // third frame after opening.
    d->Show();
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "dropdown_open"));
}

TEST_F(ListsGoldenTest, PagedBannerBetweenPages) {
    golden::HeadlessRenderer r(320, 200);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(Color(0.1f, 0.1f, 0.12f, 1), 320, 200);
    GameObject* view = Place(canvas->transform(), "Banner", 10, 50, 300, 140);
    auto* vr = AsRect(view->transform());
    vr->set_pivot({0, 1});
    vr->set_anchoredPosition({10, 190});
    view->AddComponent<Image>()->set_color(Color(0.3f, 0.3f, 0.34f, 1));
    view->AddComponent<Mask>();
    GameObject* content = Place(view->transform(), "Content", 0, 0, 900, 140);
    auto* cr = AsRect(content->transform());
    // Anchors and pivot at the top left with a zero position put the content's left edge on the
    // view's, so the first page shows at rest.
    cr->set_anchorMin({0, 1});
    cr->set_anchorMax({0, 1});
    cr->set_pivot({0, 1});
    cr->set_anchoredPosition({0, 0});
    const Color colours[3] = {Color(0.85f, 0.3f, 0.25f, 1), Color(0.25f, 0.6f, 0.35f, 1), Color(0.25f, 0.4f, 0.8f, 1)};
    for (int i = 0; i < 3; ++i) {
        // Each page takes 300 of the content's 900 and leaves 10 free on either side: 10 to 290,
        // 310 to 590, 610 to 890.
        GameObject* page = Place(content->transform(), "Page " + std::to_string(i), 300.0f * i + 10, 10, 280, 120);
        page->AddComponent<Image>()->set_color(colours[i]);
        Label(page->transform(), "Page " + std::to_string(i + 1), 28, Color::white());
    }
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->set_content(cr);
    scroll->vertical = false;
    auto* pager = view->AddComponent<hall::ScrollPage>();
    // Dots under the banner, one per page.
    GameObject* dots = Place(canvas->transform(), "Dots", 130, 15, 60, 20);
    auto* group = dots->AddComponent<ToggleGroup>();
    GameObject* dot = Place(canvas->transform(), "Dot", 0, 0, 14, 14);
    dot->AddComponent<Image>()->set_color(Color(0.5f, 0.5f, 0.55f, 1));
    auto* mark = Place(dot->transform(), "On", 0, 0, 14, 14)->AddComponent<Image>();
    mark->set_color(Color::white());
    auto* dotToggle = dot->AddComponent<Toggle>();
    dotToggle->set_graphic(mark);
    // Without a transition the mark switches at once, so the picture does not depend on how far a
    // fade has got.
    dotToggle->toggleTransition = Toggle::ToggleTransition::None;
    dotToggle->set_group(group);
    dot->SetActive(false);
    auto markGo = GameObject::Create("Mark");
    keep.push_back(markGo);
    // Inactive until its fields are filled, so that the component wakes with the pager, group and
    // template already set.
    markGo->SetActive(false);
    auto* pageMark = markGo->AddComponent<hall::ScrollPageMark>();
    pageMark->scrollPage = pager;
    pageMark->toggleGroup = group;
    pageMark->toggleTemplate = dotToggle;
    markGo->SetActive(true);
    r.Step(10);  // the pager counts its pages after its start delay
    // Places the three dots at -22, 0 and 22. The index becomes a float before 22 is taken off; in
    // unsigned arithmetic the first dot would wrap round.
    for (std::size_t i = 0; i < pageMark->toggleList.size(); ++i)
        if (auto* t = pageMark->toggleList[i].get())
            AsRect(t->transform())->set_anchoredPosition({static_cast<float>(i) * 22 - 22, 0});
    // Released a quarter of the way to page 2: snapping there, three frames in.
    scroll->set_horizontalNormalizedPosition(0.25f);
    // The handler is called directly, with no event system and no drag before it. The content can
    // travel 900 - 300 = 600, so 0.25 is an offset of 150.
    PointerEventData data(nullptr);
    pager->OnEndDrag(data);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "banner_between_pages"));
}

}  // namespace
