#pragma once
// AnimationClip: what an animator plays. Float curves drive named properties of components on the
// animated object or below it (transform position, Euler rotation and scale, a graphic's colour,
// any float field a component registers); sprite keys swap pictures; events call a named message
// on the animated object's components at their time.
//
// Clip files ("*.anim.json"):
//   {"length": 1, "loop": false,
//    "curves": [{"path": "Body", "type": "Image", "property": "color.a",
//                "keys": [[0, 1], [0.5, 0, 0, 0], ...]}],          // [time, value(, in, out)]
//    "sprites": [{"path": "", "type": "Image", "property": "sprite",
//                 "keys": [{"time": 0, "sprite": {"archive": "ab", "asset": "f1"}}]}],
//    "events": [{"time": 1, "function": "OnComplete", "argument": "text"}]}
// Keys given without tangents join their neighbours in straight lines. "length" defaults to the
// last key or event time.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/anim/animation_data_error.h"
#include "engine/assets/asset_factory.h"
#include "engine/core/object.h"
#include "engine/core/variant.h"

namespace engine {

class AssetResolver;

// Which value a curve drives: a field of the first component of `type` on the object at `path`
// below the animator ("" for its own object). `channel` picks x/y/z/w (or r/g/b/a) of a vector or
// colour field; -1 drives a float field whole.
struct CurveBinding {
    std::string path;
    std::string type;
    std::string property;
    int channel = -1;

    bool operator==(const CurveBinding&) const = default;
};

struct FloatCurve {
    CurveBinding binding;
    AnimationCurve curve;
};

struct SpriteKey {
    float time = 0;
    AssetRef sprite;
};

struct SpriteCurve {
    CurveBinding binding;
    std::vector<SpriteKey> keys;  // by time
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    Variant argument;  // null, a number or a text
};

class AnimationClip : public Object {
public:
    static constexpr AssetType kAssetType = AssetType::AnimationClip;

    // Throws AnimationDataError naming `sourceName` and the field.
    static std::shared_ptr<AnimationClip> Parse(std::string_view text, const std::string& sourceName);
    static std::shared_ptr<AnimationClip> LoadFile(const std::filesystem::path& file);

    float length() const { return length_; }
    bool isLooping() const { return loop_; }
    const std::vector<FloatCurve>& curves() const { return curves_; }
    const std::vector<SpriteCurve>& spriteCurves() const { return sprites_; }
    // By time.
    const std::vector<AnimationEvent>& events() const { return events_; }

    // The sprite a curve shows at `time` (the last key at or before it, the first before any),
    // found through `resolver` the first time it is asked for; null when missing.
    Ref<Object> SpriteAt(std::size_t curveIndex, float time, AssetResolver* resolver) const;

private:
    float length_ = 0;
    bool loop_ = false;
    std::vector<FloatCurve> curves_;
    std::vector<SpriteCurve> sprites_;
    std::vector<AnimationEvent> events_;
    // Per sprite curve and key: the resolved asset, kept alive by the clip.
    mutable std::vector<std::vector<std::shared_ptr<Object>>> resolved_;
    mutable std::vector<std::vector<bool>> tried_;
};

}  // namespace engine
