/*
 * Measures and lays out GUI text through two caches, one for sizes and one for vertex lists, which
 * share a single built-in font. A call fills the shared probe key, looks it up, and stamps the
 * entry with the current frame number. EndFrame advances that number and drops stale entries, so
 * it has to run once per frame for the caches to stay bounded. The shared state has no lock, which
 * limits callers to one thread at a time.
 */
#include "engine/imgui/gui_text.h"

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/text/font.h"
#include "engine/ui/text/text_generator.h"

namespace engine::gui_text {
namespace {

// Frames an unused entry is kept.
constexpr std::uint64_t kKeepFrames = 3;

// Holds the inputs that tell one result from another. Measure leaves anchor and height at 0, since
// its result depends on neither.
struct Key {
    std::string text;
    int fontSize;
    int wrap;
    int anchor;
    int width, height;
    bool operator==(const Key&) const = default;
};

// Each field is mixed in turn with the running hash, so equal numbers in different fields, such as
// width and height swapped, tend to hash differently.
struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::size_t h = std::hash<std::string>()(k.text);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(static_cast<std::size_t>(k.fontSize));
        mix(static_cast<std::size_t>(k.wrap));
        mix(static_cast<std::size_t>(k.anchor));
        mix(static_cast<std::size_t>(k.width));
        mix(static_cast<std::size_t>(k.height));
        return h;
    }
};

// The generator sits on the heap, so moving an entry into the map does not move the generator
// itself.
struct LaidOut {
    std::unique_ptr<ui::TextGenerator> generator = std::make_unique<ui::TextGenerator>();
    std::uint64_t lastFrame = 0;
};

struct Measured {
    Vector2 size;
    std::uint64_t lastFrame = 0;
};

struct Cache {
    std::shared_ptr<ui::Font> font = ui::Font::GetBuiltin();
    std::unordered_map<Key, LaidOut, KeyHash> laidOut;
    std::unordered_map<Key, Measured, KeyHash> measured;
    ui::TextGenerator measurer;
    std::uint64_t frame = 1;
    Key probe;  // reused for look-ups, so a hit copies no text
};

Cache& TheCache() {
    static Cache c;
    return c;
}

ui::TextGenerationSettings Settings(Cache& c, int fontSize, bool wrap, TextAnchor alignment, Vector2 size) {
    ui::TextGenerationSettings s;
    s.font = c.font;
    s.fontSize = fontSize;
    s.richText = false;
    s.textAnchor = alignment;
    s.horizontalOverflow = wrap ? ui::HorizontalWrapMode::Wrap : ui::HorizontalWrapMode::Overflow;
    s.verticalOverflow = ui::VerticalWrapMode::Overflow;
    s.generationExtents = size;
    s.pivot = {0, 1};
    return s;
}

void SetProbe(Cache& c, std::string_view text, int fontSize, int wrap, int anchor, int w, int h) {
    c.probe.text.assign(text);
    c.probe.fontSize = fontSize;
    c.probe.wrap = wrap;
    c.probe.anchor = anchor;
    c.probe.width = w;
    c.probe.height = h;
}

}  // namespace

// Empty text is zero wide but still one line high, so an empty text field keeps its height.
Vector2 Measure(std::string_view text, int fontSize, float wrapWidth) {
    Cache& c = TheCache();
    if (text.empty()) return {0, c.font->GetLineHeight(fontSize)};
    const bool wrap = wrapWidth > 0;
    SetProbe(c, text, fontSize, wrap ? 1 : 0, 0, wrap ? static_cast<int>(wrapWidth) : 0, 0);
    if (auto it = c.measured.find(c.probe); it != c.measured.end()) {
        it->second.lastFrame = c.frame;
        return it->second.size;
    }
    // The width is cut to a whole number just as in the key. Widths 100.2 and 100.7 share the key
    // 100, so both must give the same result whichever is measured first.
    auto s = Settings(c, fontSize, wrap, TextAnchor::UpperLeft, {wrap ? std::floor(wrapWidth) : 0.0f, 0});
    Vector2 size{c.measurer.GetPreferredWidth(text, s), c.measurer.GetPreferredHeight(text, s)};
    // Rounded up because Layout rounds its box down: text 41.3 wide reports 42, and a box of that
    // size still holds it.
    size.x = std::ceil(size.x);
    size.y = std::ceil(std::max(size.y, c.font->GetLineHeight(fontSize)));
    c.measured.emplace(c.probe, Measured{size, c.frame});
    return size;
}

// The returned list belongs to the cache entry. Use it before EndFrame or Clear can drop the
// entry, and do not keep it across frames.
const std::vector<ui::UIVertex>* Layout(std::string_view text, int fontSize, bool wrap, TextAnchor alignment,
                                        Vector2 size) {
    if (text.empty()) return nullptr;
    Cache& c = TheCache();
    const int w = static_cast<int>(std::floor(size.x)), h = static_cast<int>(std::floor(size.y));
    SetProbe(c, text, fontSize, wrap ? 1 : 0, static_cast<int>(alignment), w, h);
    auto it = c.laidOut.find(c.probe);
    // The key is copied into the map, which leaves the probe free for the next look-up.
    if (it == c.laidOut.end()) it = c.laidOut.emplace(c.probe, LaidOut{}).first;
    it->second.lastFrame = c.frame;
    ui::TextGenerator& g = *it->second.generator;
    // Unchanged text and settings keep the last layout (the generator checks the atlas too).
    if (!g.Populate(text, Settings(c, fontSize, wrap, alignment, {static_cast<float>(w), static_cast<float>(h)})))
        return nullptr;
    return &g.verts();
}

const Texture* AtlasTexture() { return TheCache().font->texture().get(); }

void EndFrame() {
    Cache& c = TheCache();
    const std::uint64_t now = c.frame++;
    // An entry last used in frame 10 survives the ends of frames 11 to 13 and goes at the end of
    // frame 14, the first where 10 + 3 < now.
    std::erase_if(c.laidOut, [now](const auto& kv) { return kv.second.lastFrame + kKeepFrames < now; });
    std::erase_if(c.measured, [now](const auto& kv) { return kv.second.lastFrame + kKeepFrames < now; });
}

// Makes lists returned by Layout invalid; the font and the frame number are kept.
void Clear() {
    Cache& c = TheCache();
    c.laidOut.clear();
    c.measured.clear();
}

}  // namespace engine::gui_text
