/*
 * Checks that the Text component turns its string, font and rect into a mesh and layout sizes. The
 * component's settings feed a text generator, and UpdateGeometry puts the generated quads into the
 * mesh, divided by pixelsPerUnit. Tests set properties first, then call UpdateGeometry or step the
 * player one frame before they look at the result. The fixture resets the player around each test
 * and collects the log lines.
 */
#include <gtest/gtest.h>

#include "engine/core/debug.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/text/ui_scene.h"

namespace engine::ui {
namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's thread is made the main thread before the player is reset and any scene is
        // built.
        MainThread::ResetForTests();
        MainThread::Adopt();
        Player::ResetForTests();
        logs_ = Debug::AddThreadedHandler(
            [this](const std::string& message, const std::string&, LogType) { lines_.push_back(message); });
    }
    void TearDown() override {
        // The handler captures this, so it must be gone before the fixture and lines_ are
        // destroyed.
        Debug::RemoveHandler(logs_);
        Player::ResetForTests();
    }
    bool Logged(std::string_view part) const {
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::uint64_t logs_ = 0;
    std::vector<std::string> lines_;
};

TEST_F(TextTest, MeshIsTheGeneratorsQuadsInLocalUnits) {
    text_test::UIScene scene;
    scene.canvas->set_scaleFactor(2);
    Text* text = scene.Add<Text>("Label", 10, 10, 200, 50);
    text->set_text("<b>Hi</b> there");
    text->set_fontSize(20);
    EXPECT_EQ(text->pixelsPerUnit(), 2);
    text->UpdateGeometry();
    const auto& gen = text->cachedTextGenerator();
    // "Hi there" has eight characters; the blank draws nothing and the tags leave none, so seven
    // quads remain.
    ASSERT_EQ(gen.vertexCount(), 4 * 7);
    ASSERT_EQ(text->mesh().currentVertCount(), gen.vertexCount());
    // Generated at twice the size, shown at the rect's size.
    EXPECT_EQ(gen.rectExtents().width, 400);
    const auto& local = text->mesh().vertices();
    for (int i = 0; i < gen.vertexCount(); ++i) {
        EXPECT_NEAR(local[i].position.x, gen.verts()[i].position.x / 2, 0.5f);
        EXPECT_NEAR(local[i].position.y, gen.verts()[i].position.y / 2, 0.5f);
    }
    EXPECT_EQ(text->mainTexture(), text->font()->texture().get());
    EXPECT_EQ(text->GetGenerationSettings({200, 50}).pivot, Vector2(0.5f, 0.5f));
}

TEST_F(TextTest, PreferredSizesForLayout) {
    text_test::UIScene scene;
    Text* text = scene.Add<Text>("Label", 0, 0, 60, 30);
    text->set_text("one two three");
    text->set_fontSize(20);
    TextGenerator measure;
    auto s = text->GetGenerationSettings({0, 0});
    const float natural = measure.GetPreferredWidth("one two three", s);
    // The rect is only 60 wide, yet the preferred width is that of the text on one line.
    EXPECT_NEAR(text->preferredWidth(), natural, 0.01f);
    // Wrapped at the rect's 60 pixels: more than one line.
    EXPECT_GT(text->preferredHeight(), 1.5f * Font::GetBuiltin()->GetLineHeight(20));
    EXPECT_EQ(text->minWidth(), 0);
    EXPECT_EQ(text->flexibleWidth(), -1);
}

TEST_F(TextTest, AtlasRebuildMarksTheTextDirtyUnlessIgnored) {
    text_test::UIScene scene;
    Text* text = scene.Add<Text>("Label", 0, 0, 100, 30);
    text->set_text("x");
    // One frame rebuilds the text and clears the flag, so a dirty flag seen later comes from the
    // event raised by hand.
    Player::Current().Step(1.0f / 60);
    ASSERT_FALSE(text->verticesDirty());
    Font::textureRebuilt(text->font());
    EXPECT_TRUE(text->verticesDirty());
    Player::Current().Step(1.0f / 60);
    ASSERT_FALSE(text->verticesDirty());
    // Another font's rebuild is not this text's business.
    auto other = Font::FromFile("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf");
    Font::textureRebuilt(other.get());
    EXPECT_FALSE(text->verticesDirty());
    text->set_disableFontTextureRebuiltCallback(true);
    Font::textureRebuilt(text->font());
    EXPECT_FALSE(text->verticesDirty());
}

TEST_F(TextTest, NoFontLogsOnceAndDrawsWithTheBuiltinFont) {
    text_test::UIScene scene;
    Text* text = scene.Add<Text>("Caption", 0, 0, 100, 30);
    text->set_font(nullptr);
    text->set_text("ok");
    text->UpdateGeometry();
    // The second call is there to show the message isn't repeated; the count below adds one for
    // each matching line.
    text->UpdateGeometry();
    EXPECT_EQ(text->mesh().currentVertCount(), 8);
    int count = 0;
    for (const auto& l : lines_) count += l.find("Text Caption: no font; drawing with Arial.ttf") != std::string::npos;
    EXPECT_EQ(count, 1);
}

TEST_F(TextTest, ZeroSizeRectDrawsNothingAndOverflowStillDraws) {
    text_test::UIScene scene;
    Text* text = scene.Add<Text>("Tiny", 0, 0, 0, 0);
    text->set_text("hidden");
    text->UpdateGeometry();
    EXPECT_EQ(text->mesh().currentVertCount(), 0);
    text->set_horizontalOverflow(HorizontalWrapMode::Overflow);
    text->set_verticalOverflow(VerticalWrapMode::Overflow);
    text->UpdateGeometry();
    // Six letters with four vertices each make 24, though the rect is still 0 by 0.
    EXPECT_EQ(text->mesh().currentVertCount(), 24);
}

}  // namespace
}  // namespace engine::ui
