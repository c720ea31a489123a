#pragma once
// The encoder's pixel source: float RGBA pixels, row by row, the first row being the picture's bottom.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Texture2D;
}

namespace hall {

class TALMOREX_BitmapData {
public:
    TALMOREX_BitmapData(std::vector<engine::Color> pixels, int width, int height);
    explicit TALMOREX_BitmapData(const engine::Texture2D& texture);

    // True when the size fits a JPEG frame (1..65535 each way) and there is a pixel for every place.
    bool IsEncodable() const;

    std::vector<engine::Color> pixels;
    int width = 0;
    int height = 0;
};

}  // namespace hall
