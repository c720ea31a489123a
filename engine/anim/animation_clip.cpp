/*
 * Reads an animation clip from JSON and looks up its sprites on demand. Parse checks the document
 * as it goes, fills the curves, sprite curves and events, and then derives the length and sizes
 * the sprite caches. SpriteAt picks the key for a time and resolves its asset through those
 * caches, so it depends on Parse having sized them to match the sprite curves.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/anim/animation_json.h"
#include "engine/core/debug.h"
#include "engine/data/scene_format.h"

namespace engine {
namespace {

using anim_json::Json;
using anim_json::Reader;

// "color.a" -> ("color", 3); "alpha" -> ("alpha", -1).
CurveBinding ReadBinding(const Reader& r, const Json& c, const std::string& where) {
    CurveBinding b;
    b.path = r.String(c, "path", where, false);
    b.type = r.String(c, "type", where, true);
    std::string property = r.String(c, "property", where, true);
    if (property.empty()) r.Fail(Reader::At(where, "property"), "empty");
    // Only the part after the last dot is the channel, so "a.b.x" gives the property "a.b" and
    // channel 0.
    if (const auto dot = property.rfind('.'); dot != std::string::npos) {
        const std::string ch = property.substr(dot + 1);
        static const char* kChannels[2][4] = {{"x", "y", "z", "w"}, {"r", "g", "b", "a"}};
        // Both name sets share the same numbers: "x" and "r" are 0, "w" and "a" are 3.
        for (int set = 0; set < 2; ++set)
            for (int i = 0; i < 4; ++i)
                if (ch == kChannels[set][i]) b.channel = i;
        if (b.channel < 0) r.Fail(Reader::At(where, "property"), "unknown channel '" + ch + "'");
        property.resize(dot);
    }
    b.property = std::move(property);
    return b;
}

// Keys without tangents take the slopes to their neighbours, so the segments are straight.
AnimationCurve ReadKeys(const Reader& r, const Json& c, const std::string& where) {
    const Json& keys = r.Array(c, "keys", where);
    const std::string at = Reader::At(where, "keys");
    // Parse takes the time of the last key from the finished curve, which needs at least one.
    if (keys.empty()) r.Fail(at, "a curve needs at least one key");
    std::vector<Keyframe> out;
    std::vector<bool> given;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string k = Reader::At(at, i);
        r.Expect(keys[i].is_array() && (keys[i].size() == 2 || keys[i].size() == 4), k,
                 "[time, value] or [time, value, inTangent, outTangent]");
        Keyframe key;
        key.time = r.Number(keys[i][0], Reader::At(k, 0));
        key.value = r.Number(keys[i][1], Reader::At(k, 1));
        if (keys[i].size() == 4) {
            key.inTangent = r.Number(keys[i][2], Reader::At(k, 2));
            key.outTangent = r.Number(keys[i][3], Reader::At(k, 3));
        }
        if (key.time < 0) r.Fail(Reader::At(k, 0), "a negative time");
        // Equal times are rejected too, since the slope calculation below divides by the
        // difference between neighbouring times.
        if (!out.empty() && key.time <= out.back().time) r.Fail(Reader::At(k, 0), "keys must be in increasing time");
        out.push_back(key);
        given.push_back(keys[i].size() == 4);
    }
    // This is a second pass because a slope needs the following key as well. For keys (0, 0), (1,
    // 2) and (3, 2) the middle one gets 2 going in and 0 going out. The outer sides of the first
    // and last key get 0, and keys with their own tangents are left as they are.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (given[i]) continue;
        auto slope = [&](std::size_t a, std::size_t b) {
            return (out[b].value - out[a].value) / (out[b].time - out[a].time);
        };
        out[i].inTangent = i > 0 ? slope(i - 1, i) : 0;
        out[i].outTangent = i + 1 < out.size() ? slope(i, i + 1) : 0;
    }
    return AnimationCurve(std::move(out));
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Parse(std::string_view text, const std::string& sourceName) {
    Reader r(sourceName);
    const Json doc = r.Parse(text);
    r.Object(doc, "");
    // Unknown names are reported rather than ignored, so a misspelt "event" doesn't silently lose
    // its data.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "length" && it.key() != "loop" && it.key() != "curves" && it.key() != "sprites" &&
            it.key() != "events")
            r.Fail(it.key(), "unknown key of a clip");
    auto clip = std::make_shared<AnimationClip>();
    clip->set_name(AssetObjectName(sourceName));
    clip->loop_ = r.Bool(doc, "loop", "", false);
    // Collects the latest time found in any curve, sprite curve or event, to serve as the default
    // length.
    float last = 0;

    const Json& curves = r.Array(doc, "curves", "");
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const std::string where = Reader::At("curves", i);
        r.Object(curves[i], where);
        // Braces evaluate from left to right, so the binding is read and checked before the keys.
        FloatCurve fc{ReadBinding(r, curves[i], where), ReadKeys(r, curves[i], where)};
        last = std::max(last, fc.curve.keys().back().time);
        clip->curves_.push_back(std::move(fc));
    }

    const Json& sprites = r.Array(doc, "sprites", "");
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const std::string where = Reader::At("sprites", i);
        r.Object(sprites[i], where);
        SpriteCurve sc{ReadBinding(r, sprites[i], where), {}};
        // ReadBinding accepts a channel suffix for both sorts of curve, so a sprite property such
        // as "image.r" has to be refused here.
        if (sc.binding.channel >= 0) r.Fail(Reader::At(where, "property"), "a sprite has no channels");
        const Json& keys = r.Array(sprites[i], "keys", where);
        if (keys.empty()) r.Fail(Reader::At(where, "keys"), "a sprite curve needs at least one key");
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::string at = Reader::At(Reader::At(where, "keys"), k);
            r.Object(keys[k], at);
            SpriteKey key;
            key.time = r.Number(keys[k], "time", at, true);
            auto s = keys[k].find("sprite");
            if (s == keys[k].end()) r.Fail(Reader::At(at, "sprite"), "missing");
            key.sprite = r.Asset(*s, Reader::At(at, "sprite"));
            if (key.time < 0) r.Fail(Reader::At(at, "time"), "a negative time");
            // SpriteAt stops at the first later key, so it relies on this order.
            if (!sc.keys.empty() && key.time <= sc.keys.back().time)
                r.Fail(Reader::At(at, "time"), "keys must be in increasing time");
            sc.keys.push_back(std::move(key));
        }
        last = std::max(last, sc.keys.back().time);
        clip->sprites_.push_back(std::move(sc));
    }

    const Json& events = r.Array(doc, "events", "");
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string where = Reader::At("events", i);
        r.Object(events[i], where);
        AnimationEvent e;
        e.time = r.Number(events[i], "time", where, true);
        if (e.time < 0) r.Fail(Reader::At(where, "time"), "a negative time");
        e.functionName = r.String(events[i], "function", where, true);
        if (e.functionName.empty()) r.Fail(Reader::At(where, "function"), "empty");
        if (auto a = events[i].find("argument"); a != events[i].end())
            e.argument = r.Scalar(*a, Reader::At(where, "argument"));
        last = std::max(last, e.time);
        clip->events_.push_back(std::move(e));
    }
    // Events may be listed in any order in the document. The stable sort keeps those with the same
    // time in their written order.
    std::stable_sort(clip->events_.begin(), clip->events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

    // With a last key at 1.0 and an event at 1.5, a clip without "length" lasts 1.5. A given
    // length is used even if it is shorter than that.
    clip->length_ = r.Number(doc, "length", "", false, last);
    if (clip->length_ < 0) r.Fail("length", "a negative length");
    // Both caches have one slot per sprite key, and SpriteAt indexes them without a bounds check.
    // Code that changes sprites_ later must resize them too.
    clip->resolved_.resize(clip->sprites_.size());
    clip->tried_.resize(clip->sprites_.size());
    for (std::size_t i = 0; i < clip->sprites_.size(); ++i) {
        clip->resolved_[i].resize(clip->sprites_[i].keys.size());
        clip->tried_[i].resize(clip->sprites_[i].keys.size());
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::filesystem::path& file) {
    // The path doubles as the source name, from which Parse derives the clip's name.
    return Parse(anim_json::ReadWholeFile(file.string()), file.string());
}

Ref<Object> AnimationClip::SpriteAt(std::size_t curveIndex, float time, AssetResolver* resolver) const {
    const auto& keys = sprites_[curveIndex].keys;
    // Finds the last key at or before the time: with keys at 0, 0.5 and 1, a time of 0.7 gives the
    // second. A time before the first key still gives the first.
    std::size_t k = 0;
    while (k + 1 < keys.size() && keys[k + 1].time <= time) ++k;
    // Each key is looked up at most once, even if that fails, so a missing sprite is warned about
    // once and not on every call. Without a resolver the key isn't marked, and a later call can
    // still resolve it.
    if (!tried_[curveIndex][k] && resolver) {
        tried_[curveIndex][k] = true;
        Ref<Object> found = resolver->Resolve(keys[k].sprite);
        resolved_[curveIndex][k] = found.lock();
        if (!found)
            Debug::LogWarning(name() + ": sprite not found: " + keys[k].sprite.archive + "/" + keys[k].sprite.asset);
    }
    return Ref<Object>(resolved_[curveIndex][k]);
}

}  // namespace engine
