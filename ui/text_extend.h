#pragma once
// TextExtend: a mesh effect on a UI text that spreads the characters of each line apart and
// bends the text into an arch.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/mesh_effect.h"

namespace hall {

class TextExtend : public engine::ui::BaseMeshEffect {
public:
    enum class Align { Left = 0, Center = 1, Right = 2 };

    struct Line {
        std::int32_t _startVertexIndex = 0, _endVertexIndex = 0, _charCount = 0;
        Line(std::int32_t start, std::int32_t length, std::int32_t charCount)
            : _startVertexIndex(start), _endVertexIndex(start + 6 * length - 1), _charCount(charCount) {}
    };

    bool _useColSpacing = false;
    float _colSpacing = 0;
    Align _alignment = Align::Left;
    bool _useWarp = false;
    float _warp = 0;
    float _warpLength = 100;
    float _middleX = 0;

    // Blanks and line feeds: they make no quad.
    static int GetSpaceCount(std::u16string_view text);

    void ModifyMesh(engine::ui::VertexHelper& vh) override;

private:
    std::vector<engine::ui::UIVertex> vertexList_;
};

}  // namespace hall
