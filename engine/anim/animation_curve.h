#pragma once
// AnimationCurve: keyframes joined by cubic Hermite segments. Outside the key range it holds the
// first or last value exactly, so code can compare an evaluated end with the last key's value.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // Two keys (0, 0) and (1, 1) with flat tangents.
    static AnimationCurve Default01();
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Zero without keys.
    float Evaluate(float time) const;
    // Keeps the keys ordered by time; a key at an existing time is refused (-1). Returns its index.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    void set_keys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
