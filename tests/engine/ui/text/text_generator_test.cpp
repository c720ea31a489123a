#include <gtest/gtest.h>

#include "engine/ui/text/text_generator.h"

namespace engine::ui {
namespace {

TEST(TextGeneratorSmoke, QuadsPerVisibleCharacter) {
    TextGenerator gen;
    TextGenerationSettings s;
    s.font = Font::GetBuiltin();
    s.generationExtents = {200, 100};
    ASSERT_TRUE(gen.Populate("ab c", s));
    EXPECT_EQ(gen.vertexCount(), 12);
}

}  // namespace
}  // namespace engine::ui
