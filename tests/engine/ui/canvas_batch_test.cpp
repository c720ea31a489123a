// Canvases on the null path: root canvases follow the screen and their scalers, batches merge
// neighbours with equal state, masks nest through the stencil, group alpha and renderer colour
// reach the vertices, canvases sort, and an unchanged frame rebuilds nothing.
#include "engine/ui/canvas_batcher.h"

#include <cmath>
#include "engine/assets/asset_types.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/mesh_effect.h"

#include "alloc_counter.h"
#include "engine/ui/canvas_update_registry.h"
#include "ui_core_support.h"

namespace ui_test {
namespace {

using engine::Color;
using engine::Color32;
using engine::DrawCommand;
using engine::StencilOp;

// Counts mesh builds. Tests compare populated with the batcher's rebuildCount to tell a rebuilt
// mesh from a canvas that was merely batched again. The base call keeps the picture that of a
// plain image.
class CountingImage : public ui::Image {
public:
    int populated = 0;

protected:
    void OnPopulateMesh(ui::VertexHelper& vh) override {
        ++populated;
        Image::OnPopulateMesh(vh);
    }
};

// Each call makes a new texture, so images share batch state when they are given the same sprite,
// not two sprites made alike.
std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name, int w = 8, int h = 8) {
    auto tex = std::make_shared<engine::Texture2D>(w, h);
    tex->set_name(name);
    return engine::Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f});
}

// Gives tests images placed by their bottom-left corner and the draw list of a lone canvas.
class CanvasBatchTest : public UiCoreTest {
protected:
    // An image at (x, y) from the canvas's bottom-left, w x h canvas units.
    CountingImage* Img(engine::Transform* parent, const std::string& name, float x, float y, float w, float h,
                       std::shared_ptr<engine::Sprite> sprite = nullptr) {
        GameObject* go = Child(parent, name);
        auto* rt = Rt(go);
        // Anchors and pivot in one corner turn the anchored position into that corner's place and
        // sizeDelta into the size.
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({x, y});
        rt->set_sizeDelta({w, h});
        // A plain image adds 4 vertices and 6 indices, with vertex 0 at the bottom left and vertex
        // 2 at the top right. The counts in the tests below build on that.
        auto* img = go->AddComponent<CountingImage>();
        img->set_sprite(std::move(sprite));
        return img;
    }

    // For tests with a single drawn canvas. The reference leads into the collected batch, so take
    // it again after a later frame.
    const engine::UIDrawList& OnlyList() {
        const auto& b = Collect();
        EXPECT_EQ(b.size(), 1u);
        // Static because it is returned by reference. It lets a test whose batch is missing report
        // the failed count instead of reading b[0].
        static engine::UIDrawList empty;
        return b.empty() ? empty : *b[0].list;
    }
};

TEST_F(CanvasBatchTest, ScalerAtThreeScreenSizes) {
    ui::Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<ui::CanvasScaler>();
    scaler->set_uiScaleMode(ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({1280, 720});
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // match blends the width ratio and the height ratio by their logarithms. For 1280 x 1440
    // against 1280 x 720 the ratios are 1 and 2: match 0 gives 1, match 1 gives 2, and 0.5 gives
    // the square root of 2, where a plain average would give 1.5. When both ratios agree, as at
    // 1920 x 1080, match has no effect.
    const Case cases[] = {
        {1280, 720, 0, 1},  {640, 360, 0.5f, 0.5f},          {2560, 1440, 1, 2},        {1280, 1440, 0, 1},
        {1280, 1440, 1, 2}, {1280, 1440, 0.5f, 1.41421356f}, {1920, 1080, 0.25f, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        // Screen and match are both set before the frame, because the scaler applies them during
        // it.
        SetScreen(c.w, c.h);
        scaler->set_matchWidthOrHeight(c.match);
        Frame();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        auto* rt = Rt(canvas);
        // The rect is in canvas units: at scale 2 a screen of 1280 x 1440 pixels is 640 x 720
        // units.
        EXPECT_NEAR(rt->rect().width * c.scale, static_cast<float>(c.w), 1e-3f);
        EXPECT_NEAR(rt->rect().height * c.scale, static_cast<float>(c.h), 1e-3f);
        // World space is screen pixels: the canvas's corners are the screen's.
        std::array<Vector3, 4> corners;
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, 0, 1e-3f);
        EXPECT_NEAR(corners[2].x, static_cast<float>(c.w), 1e-2f);
        EXPECT_NEAR(corners[2].y, static_cast<float>(c.h), 1e-2f);
    }
    scaler->set_screenMatchMode(ui::CanvasScaler::ScreenMatchMode::Expand);
    // The same ratios of 1 and 2: Expand takes the smaller and Shrink the larger. The factor is
    // computed directly here, without a frame.
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor({1280, 1440}, 96), 1);
    scaler->set_screenMatchMode(ui::CanvasScaler::ScreenMatchMode::Shrink);
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor({1280, 1440}, 96), 2);
    // A new scale rebuilds the meshes (text and pixel-snapped rects depend on it).
    auto* img = Img(canvas->transform(), "Fixed", 0, 0, 10, 10);
    Frame();
    // The count after the first build is the baseline, so the check below sees the scale change
    // alone.
    int built = img->populated;
    scaler->set_uiScaleMode(ui::CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->set_scaleFactor(3);
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3);
    // Two setters but one build: changes are gathered until the frame.
    EXPECT_EQ(img->populated, built + 1);
}

TEST_F(CanvasBatchTest, CameraCanvasFillsTheViewAtThePlaneDistance) {
    auto camGo = GameObject::Create("Camera");
    roots.push_back(camGo);
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->set_fieldOfView(60);
    ui::Canvas* canvas = MakeCanvas();
    canvas->set_renderMode(ui::RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(cam);
    canvas->set_planeDistance(10);
    Img(canvas->transform(), "A", 0, 0, 10, 10);
    Frame();
    std::array<Vector3, 4> c;
    Rt(canvas)->GetWorldCorners(c);
    // The field of view is vertical, so half of 60 degrees at distance 10 gives 10 x tan 30 = 5.77
    // for the half height. The width follows from the 800 x 600 screen: 5.77 x 800 / 600 = 7.70.
    float halfHeight = 10 * std::tan(30 * engine::Mathf::Deg2Rad);
    EXPECT_NEAR(c[0].x, -halfHeight * 800 / 600, 1e-4f);
    EXPECT_NEAR(c[0].y, -halfHeight, 1e-4f);
    EXPECT_NEAR(c[2].x, halfHeight * 800 / 600, 1e-4f);
    EXPECT_NEAR(c[2].z, 10, 1e-4f);
    // The rect keeps the screen's size in units; it is the transform that shrinks it to the view.
    EXPECT_EQ(Rt(canvas)->rect().size(), Vector2(800, 600));
    const auto& batches = Collect();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].camera, cam);
    // With a camera the vertices are world positions, so the image in the canvas's corner starts
    // at the corner's world x.
    EXPECT_NEAR(batches[0].list->vertices[0].position.x, c[0].x, 1e-4f);

    // The canvas follows its camera.
    camGo->transform()->set_position({5, 0, 0});
    Frame();
    Rt(canvas)->GetWorldCorners(c);
    // The camera moved by 5, so the corner goes from -7.70 to -2.70.
    EXPECT_NEAR(c[0].x, 5 - halfHeight * 800 / 600, 1e-4f);
    EXPECT_NEAR(Collect()[0].list->vertices[0].position.x, c[0].x, 1e-4f);

    // Without its camera it draws as an overlay.
    engine::Object::DestroyImmediate(camGo.get());
    // roots still holds a handle to the camera's object, so this tests a destroyed camera and not
    // freed memory.
    Frame();
    EXPECT_EQ(Collect()[0].camera, nullptr);
    // Back in screen pixels, where the corner is the origin.
    EXPECT_EQ(Collect()[0].list->vertices[0].position, Vector3(0, 0, 0));
}

TEST_F(CanvasBatchTest, PixelPerfectCanvasesSnapRectsToScreenPixels) {
    ui::Canvas* canvas = MakeCanvas();
    canvas->set_scaleFactor(2);
    // At scale 2 the image covers x 20.6 to 61.0 and y 9.2 to 29.2 in pixels.
    auto* img = Img(canvas->transform(), "A", 10.3f, 4.6f, 20.2f, 10);
    Frame();
    EXPECT_NEAR(OnlyList().vertices[0].position.x, 20.6f, 1e-4f);  // 10.3 canvas units at scale 2
    canvas->set_pixelPerfect(true);
    Frame();
    const auto& v = OnlyList().vertices;
    // Each edge is rounded by itself, 20.6 to 21 and 9.2 to 9, so the width may change too: 40.4
    // becomes 40.
    EXPECT_NEAR(v[0].position.x, 21, 1e-4f);
    EXPECT_NEAR(v[0].position.y, 9, 1e-4f);
    EXPECT_NEAR(v[2].position.x, 61, 1e-4f);          // 20.6 + 40.4 = 61.0
    Vector2 snapped = img->PixelAdjustPoint({0, 0});  // the corner at (20.6, 9.2) moves to (21, 9)
    // The shift comes back in canvas units: (21 - 20.6) / 2 = 0.2 and (9 - 9.2) / 2 = -0.1.
    EXPECT_NEAR(snapped.x, 0.2f, 1e-4f);
    EXPECT_NEAR(snapped.y, -0.1f, 1e-4f);
    // Camera and world canvases keep their points.
    canvas->set_renderMode(ui::RenderMode::WorldSpace);
    // pixelPerfect is still on; the render mode alone turns snapping off.
    EXPECT_EQ(img->PixelAdjustPoint({0.3f, 0.3f}), Vector2(0.3f, 0.3f));
}

TEST_F(CanvasBatchTest, NeighboursWithEqualStateShareACommand) {
    ui::Canvas* canvas = MakeCanvas();
    auto atlas = MakeSprite("atlas");
    auto other = MakeSprite("other");
    Img(canvas->transform(), "A", 0, 0, 10, 10, atlas);
    Img(canvas->transform(), "B", 20, 0, 10, 10, atlas);
    Img(canvas->transform(), "C", 40, 0, 10, 10, other);
    Img(canvas->transform(), "D", 45, 0, 10, 10, atlas);  // over C: drawn after it
    Img(canvas->transform(), "E", 80, 0, 10, 10);         // no sprite: the white texture
    auto* f = Img(canvas->transform(), "F", 100, 0, 10, 10);
    Frame();
    const auto& list = OnlyList();
    // The commands are A with B, C, D, and E with F. D covers x 45 to 55 and C covers 40 to 50, so
    // D cannot move ahead of C to join A and B.
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[0].texture.get(), atlas->texture());
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    EXPECT_EQ(list.commands[1].texture.get(), other->texture());
    EXPECT_EQ(list.commands[2].texture.get(), atlas->texture());
    EXPECT_EQ(list.commands[3].texture, nullptr);
    // Four images of 6 indices come before E.
    EXPECT_EQ(list.commands[3].firstIndex, 24u);
    EXPECT_EQ(list.commands[3].indexCount, 12u);
    // 6 images of 4 vertices, so vertex 4 below is B's first corner.
    EXPECT_EQ(list.vertices.size(), 24u);
    // Overlay vertices are screen pixels.
    EXPECT_EQ(list.vertices[4].position, Vector3(20, 0, 0));

    // A material of its own breaks the run.
    f->set_material(engine::Material::Create("special"));
    Frame();
    // F has its own material and no longer shares E's command: 4 + 1 = 5.
    EXPECT_EQ(OnlyList().commands.size(), 5u);
}

TEST_F(CanvasBatchTest, ElementsClearOfOthersJoinAnEarlierCommandOfTheirState) {
    ui::Canvas* canvas = MakeCanvas();
    auto atlas = MakeSprite("atlas");
    auto other = MakeSprite("other");
    Img(canvas->transform(), "A", 0, 0, 10, 10, atlas);
    Img(canvas->transform(), "C", 20, 0, 10, 10, other);
    Img(canvas->transform(), "D", 40, 0, 10, 10, atlas);  // clear of C: drawn with A
    // Covers x 10 to 20 between A, which ends at 10, and C, which starts at 20. A shared edge is
    // not an overlap, so E may still be drawn with C.
    Img(canvas->transform(), "E", 10, 0, 10, 10, other);  // only touches A and C
    // Covers x 25 to 45 and y 5 to 15. Joining the first command would put it under C, so it needs
    // a third one.
    Img(canvas->transform(), "F", 25, 5, 20, 10, atlas);  // over C and D: after C
    Frame();
    const auto& list = OnlyList();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].texture.get(), atlas->texture());
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    EXPECT_EQ(list.commands[1].texture.get(), other->texture());
    EXPECT_EQ(list.commands[1].indexCount, 12u);
    EXPECT_EQ(list.commands[2].texture.get(), atlas->texture());
    // A, D, C and E come first: 4 x 6 = 24 indices.
    EXPECT_EQ(list.commands[2].firstIndex, 24u);
    // Vertices stay in hierarchy order; the first command draws A's quad, then D's.
    EXPECT_EQ(list.vertices[8].position, Vector3(40, 0, 0));
    EXPECT_EQ(list.indices[0], 0u);
    // The second quad of the first command starts at vertex 8, which belongs to D, the third image
    // made. Joining reorders the indices and leaves the vertices where they are.
    EXPECT_EQ(list.indices[6], 8u);
    EXPECT_EQ(list.indices[12], 4u);   // C
    EXPECT_EQ(list.indices[18], 12u);  // E
    EXPECT_EQ(list.indices[24], 16u);  // F

    // Seen through a camera, positions are not screen pixels: the hierarchy's order stands,
    // also for a world canvas drawn as an overlay until a main camera appears.
    canvas->set_renderMode(ui::RenderMode::WorldSpace);
    Frame();
    EXPECT_EQ(OnlyList().commands.size(), 3u);
    auto camGo = GameObject::Create("Camera");
    roots.push_back(camGo);
    // The canvas has no camera of its own set, so it finds this one by the tag.
    camGo->set_tag("MainCamera");
    camGo->AddComponent<engine::Camera>();
    Frame();
    // In hierarchy order the textures alternate between atlas and other, so no neighbours match
    // and each of the five images needs its own command.
    EXPECT_EQ(OnlyList().commands.size(), 5u);
}

TEST_F(CanvasBatchTest, MasksSideBySideShareTheirStencilPasses) {
    ui::Canvas* canvas = MakeCanvas();
    auto atlas = MakeSprite("atlas");
    std::vector<CountingImage*> masks;
    for (int i = 0; i < 3; ++i) {
        // Masks start at x 0, 100 and 200 and are 50 wide. Their children reach 70 from the mask's
        // left edge, which leaves 30 clear before the next mask.
        auto* m = Img(canvas->transform(), "Mask" + std::to_string(i), 100.0f * i, 0, 50, 50, atlas);
        m->gameObject()->AddComponent<ui::Mask>();
        // The child runs past its mask's edge, but not into the next mask.
        Img(m->transform(), "Child", 10, 10, 60, 60, atlas);
        masks.push_back(m);
    }
    Frame();
    {
        const auto& list = OnlyList();
        // The three pushes merge, then the three tests, then the three pops. All images use the
        // atlas, so the texture splits nothing, and each command holds 3 quads of 6 indices.
        ASSERT_EQ(list.commands.size(), 3u);
        EXPECT_EQ(list.commands[0].stencilOp, StencilOp::Push);
        EXPECT_EQ(list.commands[1].stencilOp, StencilOp::Test);
        EXPECT_EQ(list.commands[2].stencilOp, StencilOp::Pop);
        for (const auto& c : list.commands) EXPECT_EQ(c.indexCount, 18u);
    }
    // A child that reaches into the next mask must be drawn before that mask is pushed.
    Rt(masks[0]->transform()->GetChild(0))->set_sizeDelta({120, 20});
    Frame();
    // The first child now spans x 10 to 130 and covers part of the mask at 100. One mask therefore
    // needs a pass of its own, and two passes of push, test and pop make 6 commands.
    EXPECT_EQ(OnlyList().commands.size(), 6u);
}

TEST_F(CanvasBatchTest, NestedMasksPushTestAndPopStencilLevels) {
    ui::Canvas* canvas = MakeCanvas();
    auto* outer = Img(canvas->transform(), "Outer", 0, 0, 100, 100);
    outer->gameObject()->AddComponent<ui::Mask>();
    auto* inner = Img(outer->transform(), "Inner", 10, 10, 50, 50);
    // Hiding the mask's graphic turns off colour writes; its shape still goes into the stencil.
    inner->gameObject()->AddComponent<ui::Mask>()->set_showMaskGraphic(false);
    Img(inner->transform(), "Deep", 0, 0, 80, 80);
    auto* free = Img(inner->transform(), "Free", 0, 0, 80, 80);
    // Drawn without a stencil test, although it sits inside both masks.
    free->set_maskable(false);
    Img(canvas->transform(), "After", 0, 0, 10, 10);
    Frame();
    const auto& list = OnlyList();
    struct Expect {
        StencilOp op;
        int ref;
        bool colorWrite;
    };
    // A push carries the level it creates, a test the level it needs, and pops run from the inner
    // mask outwards. No image has a sprite, so stencil state and overlap alone split the commands.
    // The last image lies over the outer mask's quad, so it has to wait for that mask's pop.
    const Expect expected[] = {
        {StencilOp::Push, 1, true},                                                           // outer mask, shown
        {StencilOp::Push, 2, false},                                                          // inner mask, hidden
        {StencilOp::Test, 2, true},                                                           // deep
        {StencilOp::None, 0, true},                                                           // not maskable
        {StencilOp::Pop, 2, false},  {StencilOp::Pop, 1, false}, {StencilOp::None, 0, true},  // after the masks
    };
    // An assertion, because the loop below indexes expected by the command count.
    ASSERT_EQ(list.commands.size(), std::size(expected));
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.commands[i].stencilOp, expected[i].op);
        EXPECT_EQ(list.commands[i].stencilRef, expected[i].ref);
        EXPECT_EQ(list.commands[i].colorWrite, expected[i].colorWrite);
    }
    // A disabled mask clips nothing.
    inner->GetComponent<ui::Mask>()->set_enabled(false);
    // Inner now counts as an ordinary image under the outer mask, so it is drawn with Deep at
    // level 1.
    Frame();
    EXPECT_EQ(OnlyList().commands.size(), 5u);  // push 1, test 1 (inner, deep), none, pop 1, none
}

TEST_F(CanvasBatchTest, MasksNestedPastTheStencilRangeStopClippingWithOneWarning) {
    ui::Canvas* canvas = MakeCanvas();
    engine::Transform* parent = canvas->transform();
    // Each mask is the parent of the next, giving 257 levels. That is 2 more than the 255 the
    // stencil reference can reach, so the last two masks must not add a level.
    for (int i = 0; i < 257; ++i) {
        auto* img = Img(parent, "M" + std::to_string(i), 0, 0, 10, 10);
        img->gameObject()->AddComponent<ui::Mask>();
        parent = img->transform();
    }
    Frame();
    const auto& list = OnlyList();
    ASSERT_FALSE(list.commands.empty());
    EXPECT_EQ(list.commands.front().stencilOp, StencilOp::Push);
    int deepest = 0;
    // The deepest reference shows that the levels stop at the limit and do not wrap round to 0.
    for (const auto& c : list.commands) deepest = std::max(deepest, static_cast<int>(c.stencilRef));
    EXPECT_EQ(deepest, 255);
    EXPECT_TRUE(Logged("masks nested deeper than 255"));
}

TEST_F(CanvasBatchTest, GroupAlphaAndRendererColourReachTheVertices) {
    ui::Canvas* canvas = MakeCanvas();
    GameObject* panel = Child(canvas->transform(), "Panel");
    auto* group = panel->AddComponent<ui::CanvasGroup>();
    group->set_alpha(0.5f);
    auto* img = Img(panel->transform(), "A", 0, 0, 10, 10);
    img->set_color(Color(1, 0.5f, 0, 1));
    Frame();
    // The group's alpha scales the vertex alpha and leaves the colour alone: 0.5 x 255 = 127.5
    // rounds to 128, as does the image's own green of 0.5.
    EXPECT_EQ(OnlyList().vertices[0].color, Color32(255, 128, 0, 128));

    img->set_canvasRendererColor(Color(1, 1, 1, 0.5f));
    Frame();
    // Group and renderer alpha multiply: 0.5 x 0.5 x 255 = 63.75, which rounds to 64.
    EXPECT_EQ(OnlyList().vertices[0].color, Color32(255, 128, 0, 64));

    // A group that ignores its parents starts again from its own alpha.
    GameObject* inner = Child(panel->transform(), "Inner");
    auto* own = inner->AddComponent<ui::CanvasGroup>();
    own->set_ignoreParentGroups(true);
    own->set_alpha(0.25f);
    Img(inner->transform(), "B", 0, 0, 10, 10);
    Frame();
    // Vertex 4 is B's first. 0.25 x 255 rounds to 64; with the panel's 0.5 multiplied in it would
    // be 32.
    EXPECT_EQ(OnlyList().vertices[4].color.a, 64);
    // Fully transparent graphics draw nothing.
    group->set_alpha(0);
    Frame();
    // A is left out of the batch. B remains, since its group ignores the panel's alpha.
    EXPECT_EQ(OnlyList().vertices.size(), 4u);
}

TEST_F(CanvasBatchTest, CanvasesSortByOrderAndOverrideSortingSplitsABatch) {
    ui::Canvas* top = MakeCanvas("Top");
    // Made first but ordered last, so the order of creation cannot produce the expected result.
    top->set_sortingOrder(5);
    Img(top->transform(), "T", 0, 0, 10, 10);
    ui::Canvas* bottom = MakeCanvas("Bottom");
    bottom->set_sortingOrder(-1);
    Img(bottom->transform(), "B", 0, 0, 10, 10);
    GameObject* popupGo = Child(bottom->transform(), "Popup");
    auto* popup = popupGo->AddComponent<ui::Canvas>();
    // The popup keeps its default rect of 100 x 100, centred on the 800 x 600 screen, so this
    // image's corner is at (400 - 50, 300 - 50) = (350, 250).
    Img(popupGo->transform(), "P", 0, 0, 10, 10);
    Frame();
    // A copy and not a reference: lists is assigned again after the next frame.
    auto lists = Collect();
    ASSERT_EQ(lists.size(), 2u);  // the nested canvas draws inside its parent's batch
    // The bottom canvas comes first and holds two quads, its own image and the popup's.
    EXPECT_EQ(lists[0].list->commands[0].indexCount, 12u);
    EXPECT_EQ(lists[1].list->vertices.size(), 4u);

    // Without the override a nested canvas draws inside its parent, whatever its own order is.
    popup->set_overrideSorting(true);
    popup->set_sortingOrder(10);
    Frame();
    lists = Collect();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].list->vertices.size(), 4u);  // bottom without the popup
    // renderOrder is the place in the sorted sequence, not the sorting order: -1, 5 and 10 become
    // 0, 1 and 2.
    EXPECT_EQ(bottom->renderOrder(), 0);
    EXPECT_EQ(top->renderOrder(), 1);
    EXPECT_EQ(popup->renderOrder(), 2);
    // The popup (100 x 100, centred on the screen) keeps its place in the world.
    EXPECT_EQ(lists[2].list->vertices[0].position, Vector3(350, 250, 0));

    // Unknown sorting layers sort as the default one, with one warning.
    top->set_sortingLayerName("Nowhere");
    Frame();
    Collect();
    Collect();
    EXPECT_TRUE(Logged("unknown sorting layer 'Nowhere'"));
}

TEST_F(CanvasBatchTest, AnUnchangedFrameRebuildsNothing) {
    ui::Canvas* canvas = MakeCanvas();
    std::vector<CountingImage*> imgs;
    for (int i = 0; i < 5; ++i) imgs.push_back(Img(canvas->transform(), "I" + std::to_string(i), 10.0f * i, 0, 10, 10));
    // A mesh effect on one image shows that effects do not cause rebuilds of their own.
    imgs[2]->gameObject()->AddComponent<ui::Shadow>();
    Frame();
    Collect();
    for (auto* img : imgs) EXPECT_EQ(img->populated, 1);
    long rebuilt = ui::CanvasBatcher::rebuildCount();
    // Kept to compare addresses later. They stay equal as long as a rebuild fills the buffer it
    // already has.
    const auto* vertices = OnlyList().vertices.data();

    for (int i = 0; i < 3; ++i) {
        Frame();
        Collect();
    }
    for (auto* img : imgs) EXPECT_EQ(img->populated, 1);
    EXPECT_EQ(ui::CanvasBatcher::rebuildCount(), rebuilt);

    // A colour change rebuilds that one mesh and the canvas's batch, in the same buffers.
    imgs[1]->set_color(Color(1, 0, 0, 1));
    Frame();
    Collect();
    EXPECT_EQ(imgs[1]->populated, 2);
    EXPECT_EQ(imgs[0]->populated, 1);
    EXPECT_EQ(ui::CanvasBatcher::rebuildCount(), rebuilt + 1);
    EXPECT_EQ(OnlyList().vertices.data(), vertices);

    // A move only rebatches; a fade only rebatches.
    Rt(imgs[3])->set_anchoredPosition({200, 200});
    Frame();
    Collect();
    // Positions are applied when the canvas is batched, so a move leaves the image's mesh as it
    // was.
    EXPECT_EQ(imgs[3]->populated, 1);
    EXPECT_EQ(ui::CanvasBatcher::rebuildCount(), rebuilt + 2);
    // The fade lasts 1 s, so one frame leaves it under way. It changes the renderer's colour,
    // which is also applied while batching.
    imgs[4]->CrossFadeAlpha(0.5f, 1, true);
    Frame();
    Collect();
    EXPECT_EQ(imgs[4]->populated, 1);
    EXPECT_EQ(ui::CanvasBatcher::rebuildCount(), rebuilt + 3);
}

TEST_F(CanvasBatchTest, SteadyAndRebatchedFramesAllocateNothing) {
    {
        AllocationScope probe;
        // Shows that the counting allocator is really in use. Without this, the zero counts below
        // would also pass with a counter that sees nothing.
        auto p = std::make_unique<int>(1);
        ASSERT_EQ(probe.count(), 1u) << "the counter sees allocations";
    }
    ui::Canvas* canvas = MakeCanvas();
    canvas->gameObject()->AddComponent<ui::CanvasScaler>()->set_uiScaleMode(
        ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    auto atlas = MakeSprite("atlas");
    GameObject* panel = Child(canvas->transform(), "Panel");
    panel->AddComponent<ui::CanvasGroup>()->set_alpha(0.8f);
    std::vector<CountingImage*> imgs;
    for (int i = 0; i < 40; ++i) {
        // Every third image has no sprite and every tenth is a mask. At 5 units apart and 10 wide,
        // neighbours overlap, so the batch has many commands and stencil changes.
        auto* img = Img(panel->transform(), "I" + std::to_string(i), 5.0f * i, 0, 10, 10, i % 3 ? atlas : nullptr);
        if (i % 10 == 0) img->gameObject()->AddComponent<ui::Mask>();
        imgs.push_back(img);
    }
    imgs[3]->set_type(ui::Image::Type::Filled);
    imgs[5]->gameObject()->AddComponent<ui::Outline>();
    // Drives the canvas update by hand, so the count leaves out the rest of a player frame. The
    // order matters: root canvases get their size and scale first, then changed meshes are built,
    // then the batches are collected from them.
    auto step = [&] {
        canvas->set_enabled(true);  // unchanged: no work
        ui::Canvas::UpdateRootCanvases(width, height, 96);
        ui::CanvasUpdateRegistry::PerformUpdate();
        Collect();
    };
    // Warm up: meshes built, buffers at their sizes, a fill and a move seen once.
    for (int i = 0; i < 2; ++i) {
        // Both values differ from one pass to the next, so each pass does real work and brings the
        // buffers to the size they need.
        imgs[3]->set_fillAmount(0.3f + 0.1f * i);
        Rt(imgs[7])->set_anchoredPosition({1.0f * i, 0});
        step();
    }
    {
        AllocationScope scope;
        // Nothing changes before these two steps.
        step();
        step();
        EXPECT_EQ(scope.count(), 0u) << "steady frames";
    }
    {
        AllocationScope scope;
        // Values the warm-up did not use, so the setters cannot take them for unchanged.
        imgs[3]->set_fillAmount(0.55f);
        Rt(imgs[7])->set_anchoredPosition({2, 0});
        // With a duration of 0 the alpha takes its new value without a running fade.
        imgs[9]->CrossFadeAlpha(0.5f, 0, true);
        step();
        EXPECT_EQ(scope.count(), 0u) << "a mesh rebuilt and the canvas rebatched";
    }
}

TEST_F(CanvasBatchTest, DestroyedAndDisabledGraphicsLeaveTheBatch) {
    ui::Canvas* canvas = MakeCanvas();
    auto* a = Img(canvas->transform(), "A", 0, 0, 10, 10);
    auto* b = Img(canvas->transform(), "B", 20, 0, 10, 10);
    Frame();
    EXPECT_EQ(OnlyList().vertices.size(), 8u);
    a->set_enabled(false);
    Frame();
    EXPECT_EQ(OnlyList().vertices.size(), 4u);
    engine::Object::DestroyImmediate(b->gameObject());
    Frame();
    // a is disabled and b destroyed. A canvas with nothing to draw gives no batch at all, not an
    // empty list.
    EXPECT_TRUE(Collect().empty());
    // The canvas goes off before the image comes back, so the image is enabled under a canvas that
    // does not draw.
    canvas->set_enabled(false);
    a->set_enabled(true);
    Frame();
    EXPECT_TRUE(Collect().empty());
}

// A rect remembers which canvas holds it; it must hear when that changes.
TEST_F(CanvasBatchTest, AMovedRectRedrawsTheCanvasThatHoldsItNow) {
    ui::Canvas* a = MakeCanvas("A");
    ui::Canvas* b = MakeCanvas("B");
    // Fixes the order of the results: B's list comes after A's.
    b->set_sortingOrder(1);
    auto* img = Img(a->transform(), "I", 0, 0, 10, 10);
    Frame();
    Collect();
    // Gives the smallest vertex x of each batch in drawing order. A canvas without graphics has no
    // entry, so the length of the result tells how many canvases drew.
    auto leftEdges = [&] {
        std::vector<float> out;
        for (const auto& batch : Collect()) {
            float x = 1e9f;
            for (const auto& v : batch.list->vertices) x = std::min(x, v.position.x);
            out.push_back(x);
        }
        return out;
    };
    // Taken to the other canvas, then moved there.
    img->transform()->SetParent(b->transform(), false);
    Frame();
    // One entry: A lost its only image and gives no batch, and B draws it.
    EXPECT_EQ(leftEdges(), (std::vector<float>{0}));
    Rt(img)->set_anchoredPosition({50, 0});
    Frame();
    // The image was first attached to A, so this fails if the move is still reported there.
    EXPECT_EQ(leftEdges(), (std::vector<float>{50}));
    // A nested canvas of its own, switched off: its rect now draws with the outer canvas.
    GameObject* nestedGo = Child(b->transform(), "Nested");
    Rt(nestedGo)->set_anchorMin({0, 0});
    // Stretched over all of B with no extra size, so x = 100 inside the nested canvas is also 100
    // on the screen.
    Rt(nestedGo)->set_anchorMax({1, 1});
    Rt(nestedGo)->set_sizeDelta({0, 0});
    auto* nested = nestedGo->AddComponent<ui::Canvas>();
    // Gives the nested canvas a batch of its own, and so an entry of its own in leftEdges.
    nested->set_overrideSorting(true);
    nested->set_sortingOrder(2);
    auto* inner = Img(nestedGo->transform(), "J", 100, 0, 10, 10);
    Frame();
    EXPECT_EQ(leftEdges(), (std::vector<float>{50, 100}));
    Rt(inner)->set_anchoredPosition({120, 0});
    Frame();
    EXPECT_EQ(leftEdges(), (std::vector<float>{50, 120}));
    nested->set_enabled(false);
    Frame();
    // The inner image, at 120, is now in B's batch, where the other image at 50 is further left.
    EXPECT_EQ(leftEdges(), (std::vector<float>{50}));
    Rt(img)->set_anchoredPosition({200, 0});  // the inner image is now the left edge
    Rt(inner)->set_anchoredPosition({150, 0});
    Frame();
    // 150 can come only from the inner image's new place, so its move reached B, the canvas that
    // draws it now.
    EXPECT_EQ(leftEdges(), (std::vector<float>{150}));
}

}  // namespace
}  // namespace ui_test
