#pragma once
// Gradient: the engine's colour gradient, colour keys (each a colour with its alpha, and a time
// in 0..1) evaluated by linear blending between the neighbouring keys. A new gradient runs
// white to white.
#include <algorithm>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GradientColorKey {
    Color color;
    float time = 0;
};

class Gradient {
public:
    Gradient() : keys_{{Color::white(), 0.0f}, {Color::white(), 1.0f}} {}

    // Keys in time order (sorted when set).
    const std::vector<GradientColorKey>& colorKeys() const { return keys_; }
    void set_colorKeys(std::vector<GradientColorKey> keys) {
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
        keys_ = std::move(keys);
    }
    // Before the first key its colour, after the last key its colour; black with no keys.
    Color Evaluate(float time) const {
        if (keys_.empty()) return Color(0, 0, 0, 1);
        if (!(time > keys_.front().time)) return keys_.front().color;
        for (std::size_t k = 1; k < keys_.size(); ++k) {
            const GradientColorKey& a = keys_[k - 1];
            const GradientColorKey& b = keys_[k];
            if (time <= b.time) {
                const float span = b.time - a.time;
                return span <= 0 ? b.color : Color::Lerp(a.color, b.color, (time - a.time) / span);
            }
        }
        return keys_.back().color;
    }

private:
    std::vector<GradientColorKey> keys_;
};

}  // namespace engine
