// The retained UI drawn through the GL device on the software rasteriser, against golden
// pictures: filled images, nested masks, the canvas scaler at three screen sizes, canvas sorting
// and group alpha, and a camera canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/render/camera.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/rect_placement.h"
#include "tests/golden/golden.h"

namespace engine::ui {
namespace {

// A failure leaves the calling function at once, so the macro goes directly into a test body,
// before the scene is built. Inside a loop it ends the whole test, not just that pass.
#define REQUIRE_GL(r) ASSERT_TRUE((r).ok()) << (r).error()

// A 32 x 32 texture: a diagonal colour ramp with a light checker, so orientation and uvs show.
std::shared_ptr<Texture2D> Pattern(const std::string& name) {
    auto t = std::make_shared<Texture2D>(32, 32);
    t->set_name(name);
    std::vector<Color32> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Cells are 8 texels wide and high: texel (0, 0) is in a light cell, (8, 0) in a dark
            // one and (8, 8) in a light one again.
            bool check = ((x / 8) + (y / 8)) % 2 == 0;
            // The largest value is 31 * 8 = 248, so the ramp fits a byte without wrapping.
            auto v = static_cast<std::uint8_t>(x * 8);
            auto w = static_cast<std::uint8_t>(y * 8);
            // Rows are stored one after another. Red grows with x and green with y, and dark cells
            // halve both: texel (16, 8) has v = 128 and w = 64, lies in a dark cell and becomes
            // (64, 32, 120). A flipped or turned picture therefore shows up as a wrong colour.
            px[static_cast<std::size_t>(y * 32 + x)] =
                check ? Color32(v, w, 200, 255) : Color32(v / 2, w / 2, 120, 255);
        }
    t->SetPixels32(px);
    return t;
}

// The sprite covers the whole texture with its pivot in the middle. The border stays empty unless
// the caller wants a sliced image, as the framed panel does.
std::shared_ptr<Sprite> WholeSprite(const std::shared_ptr<Texture2D>& t, Vector4 border = {}) {
    return Sprite::Create(t, {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())}, {0.5f, 0.5f}, 100,
                          border);
}

using ui_test::Place;

// Returns the component instead of the object, so a caller can set a colour in the same statement
// or go on to the object through gameObject().
template <class T>
T* Add(Transform* parent, const std::string& name, float x, float y, float w, float h) {
    return Place(parent, name, x, y, w, h)->AddComponent<T>();
}

Canvas* NewCanvas(std::vector<std::shared_ptr<GameObject>>& keep, const std::string& name) {
    auto go = GameObject::Create(name);
    // The function returns a raw pointer while its own shared pointer ends here, so the root is
    // stored in keep to hold it alive for the test.
    keep.push_back(go);
    return go->AddComponent<Canvas>();
}

class UIGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::ResetForTests();
        MainThread::Adopt();
    }
    // A fixture member outlives the locals of the test body, so these roots are released after the
    // renderer of the test has been destroyed, unless a test clears the list earlier.
    std::vector<std::shared_ptr<GameObject>> keep;
};

TEST_F(UIGoldenTest, FilledImagesAtSeveralAmountsAndOrigins) {
    golden::HeadlessRenderer r(480, 400);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(keep, "Canvas");
    auto sprite = WholeSprite(Pattern("ramp"));
    Add<Image>(canvas->transform(), "Backdrop", 0, 0, 480, 400)->set_color(Color(0.1f, 0.1f, 0.12f, 1));
    struct Row {
        Image::FillMethod method;
        int origins;
    };
    // The second number is how many fill origins the method has: two ends for the straight fills,
    // four for the radial ones.
    const Row rows[] = {{Image::FillMethod::Horizontal, 2},
                        {Image::FillMethod::Vertical, 2},
                        {Image::FillMethod::Radial90, 4},
                        {Image::FillMethod::Radial180, 4},
                        {Image::FillMethod::Radial360, 4}};
    const float amounts[] = {0.2f, 0.45f, 0.7f, 0.95f};
    // Each row: every origin at two amounts, clockwise then counter-clockwise for the radials.
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 8; ++col) {
            // Cells of 54 x 74 with gaps of 5 and 4: the last column starts at x = 419 and ends at
            // 473 of 480, and the rows run from y = 320 down to y = 8.
            float x = 6 + col * 59.0f, y = 400 - 6 - 74 - row * 78.0f;
            auto* img = Add<Image>(canvas->transform(), "Fill", x, y, 54, 74);
            img->set_sprite(sprite);
            img->set_type(Image::Type::Filled);
            img->set_fillMethod(rows[row].method);
            // In a four-origin row, columns 0 to 3 run through all origins and columns 4 to 7
            // repeat them; in a two-origin row the ends alternate.
            img->set_fillOrigin(col % rows[row].origins);
            // The straight fills keep clockwise set throughout, so direction varies in the radial
            // rows alone.
            img->set_fillClockwise(col < 4 || rows[row].origins == 2);
            // Adding the row shifts the amounts along from row to row. Columns four apart get the
            // same amount, so in the first radial row columns 1 and 5 both fill 0.95 from origin 1
            // and differ only in direction.
            img->set_fillAmount(amounts[(col + row) % 4]);
        }
    }
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "ui_filled_images"));
}

TEST_F(UIGoldenTest, NestedMasksClipTheirChildren) {
    golden::HeadlessRenderer r(400, 300);
    REQUIRE_GL(r);
    Canvas* canvas = NewCanvas(keep, "Canvas");
    auto ramp = WholeSprite(Pattern("ramp"));
    Add<Image>(canvas->transform(), "Backdrop", 0, 0, 400, 300)->set_color(Color(0.12f, 0.12f, 0.14f, 1));

    // Outer mask: three quarters of a disc-like radial fill, shown.
    auto* outer = Add<Image>(canvas->transform(), "Outer", 20, 20, 260, 260);
    outer->set_sprite(ramp);
    outer->set_color(Color(0.4f, 0.4f, 0.45f, 1));
    outer->set_type(Image::Type::Filled);
    outer->set_fillMethod(Image::FillMethod::Radial360);
    outer->set_fillAmount(0.75f);
    // The mask sits on the same object as the filled image, so the cut-out quarter clips the
    // children too, not just the rectangle.
    outer->gameObject()->AddComponent<Mask>();
    // Inner mask: a rotated square, its graphic hidden.
    auto* inner = Add<Image>(outer->transform(), "Inner", 50, 50, 160, 160);
    inner->transform()->set_localEulerAngles({0, 0, 30});
    // Hiding the graphic must not stop it clipping: the golden shows the rotated square only
    // through the edges of the stripes.
    inner->gameObject()->AddComponent<Mask>()->set_showMaskGraphic(false);
    // Content wider than both masks: stripes clipped by the inner and outer shapes together.
    for (int i = 0; i < 8; ++i) {
        // Within the inner mask's 160 x 160 the stripes run from x = -60 to 210 and from y = -60
        // to 220, so they stick out on all four sides and every edge has something to clip.
        auto* stripe = Add<Image>(inner->transform(), "Stripe", -60 + i * 36.0f, -60, 18, 280);
        stripe->set_color(Color(1, 0.3f + 0.08f * i, 0.2f, 1));
    }
    // Not maskable: drawn whole across the masks.
    auto* free = Add<Image>(inner->transform(), "Free", 100, 10, 140, 20);
    free->set_color(Color(0.2f, 0.9f, 0.3f, 1));
    // It stays a child of the inner mask, and so turns with it, but reaches x = 240, well past the
    // mask's width of 160; clipping would visibly shorten it.
    free->set_maskable(false);
    // A sibling mask after the nest: its own single level.
    auto* side = Add<Image>(canvas->transform(), "Side", 290, 100, 100, 100);
    side->set_color(Color(0.3f, 0.3f, 0.8f, 1));
    // Placed under the canvas and after the nest, so masking state left over from the two levels
    // above would spoil this picture.
    side->gameObject()->AddComponent<Mask>();
    // Reaches 40 past the side mask on the left and on the right, so both ends must be cut.
    auto* big = Add<Image>(side->transform(), "Big", -40, 30, 180, 40);
    big->set_sprite(ramp);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "ui_nested_masks"));
}

// The same layout at three screen sizes: a 640 x 360 design, matched half by width and half by
// height, with corner badges, a centred panel and a bar stretched along the bottom.
void ScalerScene(std::vector<std::shared_ptr<GameObject>>& keep) {
    Canvas* canvas = NewCanvas(keep, "Canvas");
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({640, 360});
    // The setting matters only where width and height disagree: 640 x 360 gives a ratio of 1 for
    // both, 320 x 240 gives 0.5 and 0.67, and 480 x 480 gives 0.75 and 1.33.
    scaler->set_matchWidthOrHeight(0.5f);
    auto* back = canvas->gameObject()->transform();
    // Objects are stacked in the order of the calls, so the full-size fill has to come first. The
    // rect is returned because the panel later serves as a parent.
    auto stretch = [&](const std::string& name, Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 size, Vector2 pos,
                       Color c) {
        auto go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetParent(back, false);
        rt->set_anchorMin(amin);
        rt->set_anchorMax(amax);
        rt->set_pivot(pivot);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        go->AddComponent<Image>()->set_color(c);
        return rt;
    };
    stretch("Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0.1f, 0.12f, 0.16f, 1));
    // With anchor and pivot both in the corner, the position is simply the inset: 10 to the right
    // and 10 down. The top-right badge mirrors it with -10.
    stretch("TopLeft", {0, 1}, {0, 1}, {0, 1}, {80, 40}, {10, -10}, Color(0.9f, 0.3f, 0.3f, 1));
    stretch("TopRight", {1, 1}, {1, 1}, {1, 1}, {80, 40}, {-10, -10}, Color(0.3f, 0.9f, 0.3f, 1));
    // The anchors span the full width, so the size is relative there: -20 makes the bar 20 units
    // narrower than the canvas, 620 on the 640-wide design. The height of 30 is absolute because
    // both anchors have y = 0.
    stretch("BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {-20, 30}, {0, 10}, Color(0.3f, 0.4f, 0.9f, 1));
    auto* panel =
        stretch("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 120}, {0, 10}, Color(0.8f, 0.8f, 0.5f, 1));
    auto go = GameObject::Create("Framed");
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(panel, false);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    // Relative to the stretched anchors: a panel of 200 x 120 leaves a frame of 180 x 100.
    rt->set_sizeDelta({-20, -20});
    auto* framed = go->AddComponent<Image>();
    // A border of 8 on each side of the 32-texel pattern is exactly one checker cell, which leaves
    // 16 x 16 in the middle to stretch, so a wrong slice cuts visibly through a cell.
    framed->set_sprite(WholeSprite(Pattern("ramp"), {8, 8, 8, 8}));
    framed->set_type(Image::Type::Sliced);
    go->AddComponent<Outline>()->set_effectDistance({2, 2});
}

TEST_F(UIGoldenTest, CanvasScalerAtThreeScreenSizes) {
    const struct {
        int w, h;
        const char* name;
    } sizes[] = {{640, 360, "ui_scaler_640x360"}, {320, 240, "ui_scaler_320x240"}, {480, 480, "ui_scaler_480x480"}};
    for (const auto& s : sizes) {
        // The three pictures share the same lines of code; the trace tells which size failed.
        SCOPED_TRACE(s.name);
        golden::HeadlessRenderer r(s.w, s.h);
        REQUIRE_GL(r);
        // Lets go of the canvas from the previous size before the next is built, so two layouts do
        // not end up in one picture. On the first pass the list is already empty.
        keep.clear();
        ScalerScene(keep);
        // A mismatch is recorded and the loop goes on, so one run can report all three sizes.
        EXPECT_TRUE(golden::MatchesGolden(r.Step(3), s.name));
    }
}

TEST_F(UIGoldenTest, SortingOrderAndCanvasGroupAlpha) {
    golden::HeadlessRenderer r(400, 300);
    REQUIRE_GL(r);
    // Created front to back; the sorting orders put them back to front.
    Canvas* front = NewCanvas(keep, "Front");
    front->set_sortingOrder(10);
    Add<Image>(front->transform(), "Red", 40, 120, 160, 140)->set_color(Color(0.9f, 0.2f, 0.2f, 1));
    Canvas* back = NewCanvas(keep, "Back");
    back->set_sortingOrder(-5);
    Add<Image>(back->transform(), "Backdrop", 0, 0, 400, 300)->set_color(Color(0.15f, 0.15f, 0.2f, 1));
    Add<Image>(back->transform(), "Blue", 120, 60, 160, 140)->set_color(Color(0.2f, 0.3f, 0.9f, 1));
    // A popup nested in the back canvas that overrides sorting: above the red one.
    GameObject* popupGo = Place(back->transform(), "Popup", 0, 0, 400, 300);
    auto* popup = popupGo->AddComponent<Canvas>();
    popup->set_overrideSorting(true);
    popup->set_sortingOrder(20);
    Add<Image>(popupGo->transform(), "Yellow", 160, 180, 120, 80)->set_color(Color(0.95f, 0.85f, 0.2f, 1));
    // A group at half alpha with a child group ignoring it, and a renderer fade.
    GameObject* panel = Place(back->transform(), "Panel", 220, 20, 170, 150);
    panel->AddComponent<CanvasGroup>()->set_alpha(0.5f);
    Add<Image>(panel->transform(), "White", 0, 0, 170, 150)->set_color(Color(1, 1, 1, 1));
    GameObject* solid = Place(panel->transform(), "Solid", 10, 10, 60, 60);
    auto* own = solid->AddComponent<CanvasGroup>();
    // The green square keeps its full strength although the panel around it is at half alpha.
    own->set_ignoreParentGroups(true);
    Add<Image>(solid->transform(), "Green", 0, 0, 60, 60)->set_color(Color(0.2f, 0.8f, 0.3f, 1));
    auto* faded = Add<Image>(panel->transform(), "Faded", 90, 10, 60, 60);
    faded->set_color(Color(0.2f, 0.8f, 0.3f, 1));
    // The same green as the solid square, but under the panel's group and with its own fade. The
    // duration of 0 asks for the end value at once, so the picture does not depend on timing.
    faded->CrossFadeAlpha(0.5f, 0, true);
    // A canvas behind everything with its own group: not drawn at all at alpha 0.
    Canvas* hidden = NewCanvas(keep, "Hidden");
    // The highest order in the scene, with an image over the full 400 x 300: if alpha 0 failed to
    // hide it, it would cover everything else.
    hidden->set_sortingOrder(30);
    hidden->gameObject()->AddComponent<CanvasGroup>()->set_alpha(0);
    Add<Image>(hidden->transform(), "Nothing", 0, 0, 400, 300);
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "ui_sorting_group_alpha"));
}

TEST_F(UIGoldenTest, CameraCanvasFillsTheCameraView) {
    golden::HeadlessRenderer r(320, 240);
    REQUIRE_GL(r);
    auto camGo = GameObject::Create("Camera");
    keep.push_back(camGo);
    auto* cam = camGo->AddComponent<Camera>();
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor(Color(0.05f, 0.05f, 0.1f, 1));
    // On a screen 320 wide the view runs from x = 80 to 320, a square of 240 x 240.
    cam->set_rect({0.25f, 0, 0.75f, 1});  // the right three quarters of the screen
    Canvas* canvas = NewCanvas(keep, "CameraCanvas");
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(cam);
    canvas->set_planeDistance(10);
    auto* rt = AsRect(canvas->transform());
    // Anchor and pivot share one point, so each square touches its corner from the inside without
    // any offset. The red one must start at the view's left edge, x = 80, and not at the screen's.
    auto corner = [&](const std::string& n, Vector2 a, Color c) {
        auto go = GameObject::Create(n);
        auto* crt = go->AddComponent<RectTransform>();
        crt->SetParent(rt, false);
        crt->set_anchorMin(a);
        crt->set_anchorMax(a);
        crt->set_pivot(a);
        crt->set_sizeDelta({40, 40});
        go->AddComponent<Image>()->set_color(c);
    };
    corner("BL", {0, 0}, Color(1, 0, 0, 1));
    corner("TR", {1, 1}, Color(0, 1, 0, 1));
    corner("Mid", {0.5f, 0.5f}, Color(1, 1, 0, 1));
    EXPECT_TRUE(golden::MatchesGolden(r.Step(3), "ui_camera_canvas"));
}

}  // namespace
}  // namespace engine::ui
