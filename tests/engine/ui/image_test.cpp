// Image meshes: simple, preserved aspect, sliced, every fill method and origin; the vertex
// helper's streams and the shadow and outline effects; missing sprites and empty rects.
#include "engine/ui/image.h"

#include <cmath>

#include "engine/assets/asset_types.h"
#include "engine/render/texture2d.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/vertex_helper.h"
#include "ui_core_support.h"

namespace ui_test {
namespace {

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::Vector4;
using Fill = ui::Image::FillMethod;

// Triangles of a mesh as points.
std::vector<std::array<Vector2, 3>> Triangles(const ui::VertexHelper& vh) {
    std::vector<std::array<Vector2, 3>> out;
    const auto& v = vh.vertices();
    const auto& idx = vh.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        // Takes a place in the index list, not a vertex number, and drops z, since these checks
        // are made in the plane.
        auto p = [&](std::size_t k) { return Vector2{v[idx[k]].position.x, v[idx[k]].position.y}; };
        out.push_back({p(i), p(i + 1), p(i + 2)});
    }
    return out;
}

// Sums half the absolute cross product of each triangle, so winding does not matter. Overlapping
// triangles count twice, which means a match with the expected area also speaks against overlaps
// and gaps that do not cancel out.
float Area(const ui::VertexHelper& vh) {
    float a = 0;
    for (const auto& t : Triangles(vh))
        a += std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2;
    return a;
}

// A point is inside a triangle when the three signed sides do not disagree; a zero means it lies
// on an edge, which counts as covered. Three zeros mean a triangle collapsed onto a line through
// the point, and that one is skipped.
bool Covers(const ui::VertexHelper& vh, Vector2 p) {
    for (const auto& t : Triangles(vh)) {
        auto side = [](Vector2 a, Vector2 b, Vector2 q) {
            return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        };
        float d0 = side(t[0], t[1], p), d1 = side(t[1], t[2], p), d2 = side(t[2], t[0], p);
        bool neg = d0 < 0 || d1 < 0 || d2<0, pos = d0> 0 || d1 > 0 || d2 > 0;
        if (!(neg && pos) && (d0 != 0 || d1 != 0 || d2 != 0)) return true;
    }
    return false;
}

// Gives each test a 100 x 100 image under a canvas, showing the right half of a 64 x 32 texture.
// The sprite's u therefore runs from 0.5 to 1 and its v from 0 to 1.
class ImageTest : public UiCoreTest {
protected:
    void SetUp() override {
        UiCoreTest::SetUp();
        canvas = MakeCanvas();
        GameObject* go = Child(canvas->transform(), "Image");
        image = go->AddComponent<ui::Image>();
        Rt(image)->set_sizeDelta({100, 100});  // local rect -50..50
        texture = std::make_shared<engine::Texture2D>(64, 32);
        texture->set_name("sheet");
        // The right half of the sheet, with a 4-pixel border all round.
        sprite = engine::Sprite::Create(texture, {32, 0, 32, 32}, {0.5f, 0.5f}, 100, {4, 4, 4, 4});
        image->set_sprite(sprite);
    }
    // Runs a frame first so that property changes reach the mesh. The result refers to the image's
    // own mesh, so a reference kept from an earlier call is not a snapshot: read what you need
    // from it before changing the image and calling again.
    const ui::VertexHelper& Mesh() {
        Frame();
        return image->mesh();
    }
    ui::Canvas* canvas = nullptr;
    ui::Image* image = nullptr;
    std::shared_ptr<engine::Texture2D> texture;
    std::shared_ptr<engine::Sprite> sprite;
};

TEST_F(ImageTest, SimpleQuadCoversTheRectWithTheSpritesUVs) {
    const auto& vh = Mesh();
    // Vertex 0 is the bottom-left corner and vertex 2 the top-right, so these two fix the whole
    // rect and the whole UV range.
    ASSERT_EQ(vh.currentVertCount(), 4);
    EXPECT_EQ(vh.vertices()[0].position, Vector3(-50, -50, 0));
    EXPECT_EQ(vh.vertices()[2].position, Vector3(50, 50, 0));
    EXPECT_EQ(vh.vertices()[0].uv0, Vector4(0.5f, 0, 0, 0));
    EXPECT_EQ(vh.vertices()[2].uv0, Vector4(1, 1, 0, 0));
    EXPECT_EQ(image->mainTexture(), texture.get());
}

TEST_F(ImageTest, PreserveAspectShrinksTheLongSideAroundThePivot) {
    Rt(image)->set_sizeDelta({200, 100});
    // A pivot x of 0 puts the local rect at 0..200 by -50..50. Shrinking around the pivot keeps
    // the left edge at 0; shrinking around the centre would give 50..150 instead.
    Rt(image)->set_pivot({0, 0.5f});
    image->set_preserveAspect(true);
    const auto& vh = Mesh();
    // A square sprite in a 200 x 100 rect: 100 wide, starting at the pivot's side.
    EXPECT_EQ(vh.vertices()[0].position, Vector3(0, -50, 0));
    EXPECT_EQ(vh.vertices()[2].position, Vector3(100, 50, 0));
}

TEST_F(ImageTest, SlicedKeepsBordersAndShrinksThemInSmallRects) {
    image->set_type(ui::Image::Type::Sliced);
    const auto& vh = Mesh();
    EXPECT_EQ(vh.currentVertCount(), 36);  // nine quads
    // The nine pieces must tile the rect exactly. Wrong border positions would show up here as an
    // overlap or a gap.
    EXPECT_FLOAT_EQ(Area(vh), 100 * 100);
    // The first quad is the bottom-left corner: 4 units, the sprite's corner pixels.
    EXPECT_EQ(vh.vertices()[2].position, Vector3(-46, -46, 0));
    // The inner corner of that quad lies 4 pixels into the sprite, which starts at pixel 32 of the
    // sheet: u = (32 + 4) / 64 and v = 4 / 32.
    EXPECT_EQ(vh.vertices()[2].uv0, Vector4(36 / 64.0f, 4 / 32.0f, 0, 0));

    // Leaving out the centre drops one quad, so 36 - 4 = 32 vertices. The hole is 100 - 4 - 4 = 92
    // units on each side.
    image->set_fillCenter(false);
    EXPECT_EQ(Mesh().currentVertCount(), 32);
    EXPECT_FLOAT_EQ(Area(Mesh()), 100 * 100 - 92 * 92);

    // A rect smaller than both borders: they meet in the middle.
    Rt(image)->set_sizeDelta({4, 100});
    const auto& small = Mesh();
    // The borders ask for 4 + 4 = 8 units but the rect is 4 wide, so each shrinks to 2 and the
    // middle column has no width. Unshrunk borders would cross, which would raise the area and
    // push vertices beyond x = 2.
    EXPECT_FLOAT_EQ(Area(small), 4 * 100 - 0);
    for (const auto& v : small.vertices()) EXPECT_LE(std::fabs(v.position.x), 2.0f);
}

// One row of the fill table. The area alone cannot tell a fill from its mirror image, so each row
// also names a point that must be covered and one that must not.
struct FillCase {
    const char* name;
    Fill method;
    // The meaning depends on the method. Linear fills use 0 for left or bottom and 1 for right or
    // top. The rows take Radial90 from corners 0 (bottom-left) and 2 (top-right), Radial180 from
    // sides 0 (bottom) and 1 (left), and Radial360 from 0 bottom, 1 right, 2 top and 3 left.
    int origin;
    bool clockwise;
    float amount;
    float area;               // fraction of the rect
    Vector2 inside, outside;  // in the -50..50 rect
};

TEST_F(ImageTest, FillMethodsOriginsAndDirections) {
    image->set_type(ui::Image::Type::Filled);
    // The horizontal fill at 0.3 from the left covers x from -50 to -20, so -40 is in and 0 is
    // out. The radial amounts put the cut on an edge or a diagonal of a part, where area equals
    // amount: Radial360 at 0.125 is half of one 50 x 50 quarter, 1250 of 10000 square units.
    const FillCase cases[] = {
        {"horizontal from left", Fill::Horizontal, 0, true, 0.3f, 0.3f, {-40, 0}, {0, 0}},
        {"horizontal from right", Fill::Horizontal, 1, true, 0.3f, 0.3f, {40, 0}, {0, 0}},
        {"vertical from bottom", Fill::Vertical, 0, true, 0.25f, 0.25f, {0, -40}, {0, 0}},
        {"vertical from top", Fill::Vertical, 1, true, 0.25f, 0.25f, {0, 40}, {0, 0}},
        {"radial 90 bottom-left cw", Fill::Radial90, 0, true, 0.5f, 0.5f, {-40, 30}, {30, -40}},
        {"radial 90 bottom-left ccw", Fill::Radial90, 0, false, 0.5f, 0.5f, {30, -40}, {-40, 30}},
        {"radial 90 top-right cw", Fill::Radial90, 2, true, 0.5f, 0.5f, {40, -30}, {-30, 40}},
        {"radial 180 bottom cw", Fill::Radial180, 0, true, 0.5f, 0.5f, {-30, 10}, {30, 10}},
        {"radial 180 bottom ccw", Fill::Radial180, 0, false, 0.5f, 0.5f, {30, 10}, {-30, 10}},
        {"radial 180 left cw", Fill::Radial180, 1, true, 0.25f, 0.25f, {-10, 40}, {-10, -40}},
        {"radial 360 top cw", Fill::Radial360, 2, true, 0.25f, 0.25f, {25, 25}, {-25, 25}},
        {"radial 360 top ccw", Fill::Radial360, 2, false, 0.25f, 0.25f, {-25, 25}, {25, 25}},
        {"radial 360 bottom cw", Fill::Radial360, 0, true, 0.125f, 0.125f, {-10, -40}, {10, -40}},
        {"radial 360 right cw", Fill::Radial360, 1, true, 0.75f, 0.75f, {-25, -25}, {25, 25}},
        {"radial 360 left ccw", Fill::Radial360, 3, false, 0.625f, 0.625f, {30, 20}, {-25, 10}},
        {"radial 360 full", Fill::Radial360, 0, true, 1, 1, {0, 0}, {60, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One image serves all the rows, so each row sets all four fill properties; one left out
        // would carry over from the row before.
        image->set_fillMethod(c.method);
        image->set_fillOrigin(c.origin);
        image->set_fillClockwise(c.clockwise);
        image->set_fillAmount(c.amount);
        const auto& vh = Mesh();
        EXPECT_NEAR(Area(vh), c.area * 100 * 100, 0.5f);
        EXPECT_TRUE(Covers(vh, c.inside));
        EXPECT_FALSE(Covers(vh, c.outside));
        // Texture coordinates follow the positions across the sprite's part of the sheet.
        for (const auto& v : vh.vertices()) {
            // A partial fill must cut the sprite off, not squeeze it into the smaller shape.
            // Position x = 0 has u = 0.5 + 0.5 * 0.5 = 0.75 whatever the amount, and this also
            // holds for vertices made where a radial cut meets an edge.
            EXPECT_NEAR(v.uv0.x, 0.5f + (v.position.x + 50) / 100 * 0.5f, 1e-5f);
            EXPECT_NEAR(v.uv0.y, (v.position.y + 50) / 100, 1e-5f);
        }
    }
    // Amounts are clamped; nothing is drawn at zero.
    image->set_fillAmount(-2);
    EXPECT_EQ(image->fillAmount(), 0);
    // At zero there are no vertices at all, not quads of zero size.
    EXPECT_EQ(Mesh().currentVertCount(), 0);
    image->set_fillAmount(7);
    EXPECT_EQ(image->fillAmount(), 1);
}

TEST_F(ImageTest, RadialFillAreaGrowsSteadily) {
    image->set_type(ui::Image::Type::Filled);
    image->set_fillMethod(Fill::Radial360);
    float last = 0;
    // Steps of 2.5% cross a quarter turn after every tenth one. Strict growth catches a cut that
    // stalls or jumps back at those crossings, where the radial fill moves on to another part of
    // the rect.
    for (int i = 1; i <= 40; ++i) {
        image->set_fillAmount(i / 40.0f);
        float a = Area(Mesh());
        EXPECT_GT(a, last) << i;
        last = a;
    }
    EXPECT_FLOAT_EQ(last, 100 * 100);
}

TEST_F(ImageTest, NativeSizeAndPreferredSizeComeFromTheSprite) {
    // Stretched anchors make the rect depend on the parent's size. SetNativeSize has to bring the
    // maximum anchor back to the minimum, so that the size delta alone gives 32 x 32.
    Rt(image)->set_anchorMin({0, 0});
    Rt(image)->set_anchorMax({1, 1});
    image->SetNativeSize();
    EXPECT_EQ(Rt(image)->anchorMax(), Vector2(0, 0));
    EXPECT_EQ(Rt(image)->rect().size(), Vector2(32, 32));
    EXPECT_FLOAT_EQ(image->preferredWidth(), 32);
    // The sprite was created with 100 pixels per unit, so the ratio is 100 / 50 = 2 and the
    // preferred width is 32 / 2 = 16.
    canvas->set_referencePixelsPerUnit(50);  // sprite pixels per canvas unit: 2
    EXPECT_FLOAT_EQ(image->preferredWidth(), 16);
}

TEST_F(ImageTest, MissingSpriteOrTextureAndEmptyRectsDrawSensibly) {
    image->set_color(Color(0, 1, 0, 1));
    image->set_sprite(nullptr);
    const auto& plain = Mesh();
    ASSERT_EQ(plain.currentVertCount(), 4);  // a plain quad in the colour
    EXPECT_EQ(plain.vertices()[0].color, Color32(0, 255, 0, 255));
    EXPECT_EQ(image->mainTexture(), ui::Graphic::whiteTexture());
    image->SetNativeSize();  // nothing to size by: unchanged
    EXPECT_EQ(Rt(image)->rect().size(), Vector2(100, 100));

    image->set_sprite(sprite);
    // The test's shared pointer still holds the texture, and the sprite still refers to it, but
    // the engine object is destroyed. The image must notice that and fall back to the white
    // texture.
    engine::Object::DestroyImmediate(texture.get());
    EXPECT_EQ(image->mainTexture(), ui::Graphic::whiteTexture());
    image->mainTexture();
    int warnings = 0;
    // Adds 1 for each log line that mentions the missing texture. mainTexture has been read twice
    // since the texture went, so a total of 1 shows that the warning is not repeated on each read.
    for (const auto& l : logs) warnings += l.find("has no texture") != std::string::npos;
    EXPECT_EQ(warnings, 1);

    // Aspect, border and fill sums can divide by the rect's size. A NaN in any vertex would spread
    // into the area, and NaN compares unequal to 0, so these checks would fail.
    Rt(image)->set_sizeDelta({0, 0});
    image->set_type(ui::Image::Type::Sliced);
    EXPECT_FLOAT_EQ(Area(Mesh()), 0);
    image->set_type(ui::Image::Type::Filled);
    image->set_fillAmount(0.5f);
    EXPECT_FLOAT_EQ(Area(Mesh()), 0);
    image->set_preserveAspect(true);
    EXPECT_FLOAT_EQ(Area(Mesh()), 0);
}

TEST_F(ImageTest, RawImageDrawsItsUVRect) {
    GameObject* go = Child(canvas->transform(), "Raw");
    auto* raw = go->AddComponent<ui::RawImage>();
    raw->set_texture(texture);
    raw->set_uvRect({0.25f, 0, 0.5f, 1});
    // The native size is the part of the texture in view: 64 * 0.5 by 32 * 1, which is 32 x 32.
    // The right edge's u is x plus width, 0.25 + 0.5 = 0.75.
    raw->SetNativeSize();
    Frame();
    EXPECT_EQ(Rt(raw)->rect().size(), Vector2(32, 32));
    EXPECT_EQ(raw->mesh().vertices()[0].uv0, Vector4(0.25f, 0, 0, 0));
    EXPECT_EQ(raw->mesh().vertices()[2].uv0, Vector4(0.75f, 1, 0, 0));
    raw->set_texture(nullptr);
    EXPECT_EQ(raw->mainTexture(), ui::Graphic::whiteTexture());
}

// Sets the position and leaves the other vertex fields at their defaults, which is enough to
// follow the order of vertices.
ui::UIVertex At(float x, float y) {
    ui::UIVertex v;
    v.position = {x, y, 0};
    return v;
}

TEST(VertexHelperTest, StreamsGiveSixVerticesPerQuadInTriangleOrder) {
    ui::VertexHelper vh;
    const ui::UIVertex quad[4] = {At(0, 1), At(1, 1), At(1, 0), At(0, 0)};  // TL, TR, BR, BL
    vh.AddUIVertexQuad(quad);
    vh.AddUIVertexQuad(quad);
    EXPECT_EQ(vh.currentVertCount(), 8);
    // Each quad keeps four vertices and uses six indices, because its two triangles share a
    // diagonal.
    EXPECT_EQ(vh.currentIndexCount(), 12);
    std::vector<ui::UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 12u);
    // The quad is split into corners 0, 1, 2 and 2, 3, 0, so in the flat stream bottom-right and
    // top-left each appear twice.
    const Vector3 order[6] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stream[i].position, order[i]) << i;

    ui::VertexHelper copy;
    copy.AddUIVertexTriangleStream(stream);
    // Going back from a stream does not merge equal corners: twelve entries stay twelve vertices,
    // against eight in the source.
    EXPECT_EQ(copy.currentVertCount(), 12);
    EXPECT_EQ(copy.currentIndexCount(), 12);
    stream.pop_back();  // an incomplete triangle is dropped
    // Eleven entries remain, which is three whole triangles and two left over, so nine vertices.
    // The clear keeps the earlier twelve out of the count.
    copy.Clear();
    copy.AddUIVertexTriangleStream(stream);
    EXPECT_EQ(copy.currentVertCount(), 9);

    ui::UIVertex v;
    // Populate fills a separate vertex, so the edit to v reaches the mesh only through
    // SetUIVertex.
    vh.PopulateUIVertex(v, 1);
    EXPECT_EQ(v.position, Vector3(1, 1, 0));
    v.color = {1, 2, 3, 4};
    vh.SetUIVertex(v, 1);
    // The mesh has eight vertices, so 99 and -1 lie outside it on either side. Neither call may
    // change the count or the colour just written at index 1.
    vh.SetUIVertex(v, 99);  // refused
    vh.PopulateUIVertex(v, -1);
    EXPECT_EQ(vh.vertices()[1].color, Color32(1, 2, 3, 4));
    EXPECT_EQ(vh.currentVertCount(), 8);
}

TEST_F(ImageTest, ShadowAndOutlineDrawTintedCopiesBehindTheMesh) {
    // Without a sprite the image is a plain quad of four vertices, which makes the counts below
    // easy to follow.
    image->set_sprite(nullptr);
    image->set_color(Color(1, 1, 1, 0.5f));
    auto* shadow = image->gameObject()->AddComponent<ui::Shadow>();
    shadow->set_effectColor(Color(0, 0, 0, 1));
    shadow->set_effectDistance({3, -2});
    const auto& vh = Mesh();
    ASSERT_EQ(vh.currentVertCount(), 12);  // shadow copy then the original, as triangles
    // The copy is the bottom-left corner moved by the distance: -50 + 3 = -47 and -50 - 2 = -52.
    // It precedes the original in the mesh because later triangles are drawn over earlier ones.
    EXPECT_EQ(vh.vertices()[0].position, Vector3(-47, -52, 0));
    // Alpha is 1 * 0.5 of 255, or 127.5, which rounds up to 128. With useGraphicAlpha off the
    // effect's own alpha gives 255.
    EXPECT_EQ(vh.vertices()[0].color, Color32(0, 0, 0, 128));  // times the graphic's alpha
    EXPECT_EQ(vh.vertices()[6].position, Vector3(-50, -50, 0));
    shadow->set_useGraphicAlpha(false);
    EXPECT_EQ(Mesh().vertices()[0].color.a, 255);
    shadow->set_effectDistance({1000, 0});
    // The distance is clamped when it is set: 1000 reads back as 600.
    EXPECT_EQ(shadow->effectDistance(), Vector2(600, 0));

    shadow->set_enabled(false);
    // With the effect off, the mesh returns to the indexed quad of four vertices from the flat
    // list of triangles.
    EXPECT_EQ(Mesh().currentVertCount(), 4);
    auto* outline = image->gameObject()->AddComponent<ui::Outline>();
    outline->set_effectDistance({1, 1});
    const auto& out = Mesh();
    ASSERT_EQ(out.currentVertCount(), 30);  // four copies and the original
    // Each copy takes six entries, so indices 0, 6, 12 and 18 begin the copies moved by (1, 1),
    // (1, -1), (-1, 1) and (-1, -1). Index 24 begins the original, last and so on top.
    EXPECT_EQ(out.vertices()[0].position, Vector3(-49, -49, 0));
    EXPECT_EQ(out.vertices()[6].position, Vector3(-49, -51, 0));
    EXPECT_EQ(out.vertices()[12].position, Vector3(-51, -49, 0));
    EXPECT_EQ(out.vertices()[18].position, Vector3(-51, -51, 0));
    EXPECT_EQ(out.vertices()[24].position, Vector3(-50, -50, 0));
}

}  // namespace
}  // namespace ui_test
