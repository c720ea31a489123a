/*
 * Splits decoded text into characters that each carry their own style, size and colour, taking out
 * the tags it understands. ParseMarkup makes one forward pass, hands the text between angle
 * brackets to ReadTag, and keeps the open tags in counters and stacks that style the characters
 * after them. Whatever does not parse as a tag stays in the output as ordinary text, so no typed
 * character is lost.
 */
#include "engine/ui/text/text_markup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace engine::ui {
namespace {

// A tag is short; looking no further keeps a text full of '<' linear.
constexpr std::size_t kMaxTagLength = 64;
constexpr int kMaxTagSize = 4096;

struct NamedColor {
    std::string_view name;
    Color32 color;
};

constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", {0, 255, 255, 255}},    {"black", {0, 0, 0, 255}},           {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},   {"cyan", {0, 255, 255, 255}},        {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}}, {"green", {0, 128, 0, 255}},         {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},  {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},
    {"magenta", {255, 0, 255, 255}}, {"maroon", {128, 0, 0, 255}},        {"navy", {0, 0, 128, 255}},
    {"olive", {128, 128, 0, 255}},   {"orange", {255, 165, 0, 255}},      {"purple", {128, 0, 128, 255}},
    {"red", {255, 0, 0, 255}},       {"silver", {192, 192, 192, 255}},    {"teal", {0, 128, 128, 255}},
    {"white", {255, 255, 255, 255}}, {"yellow", {255, 255, 0, 255}},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length check keeps a lone quote mark from counting as both the opening and the closing one.
// Mismatched quotes stay in place, and the value then fails to parse.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<int> ParseSize(std::string_view v) {
    int n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole value must be a number from 1 to the limit. "20" passes; "20px", "+20", "0" and
    // "5000" do not, nor does a number too large for an int.
    if (ec != std::errc() || end != v.data() + v.size() || n <= 0 || n > kMaxTagSize) return std::nullopt;
    return n;
}

enum class TagKind { Bold, BoldEnd, Italic, ItalicEnd, Size, SizeEnd, Color, ColorEnd };

// Size is meaningful only for an opening size tag, and color only for an opening color tag.
struct Tag {
    TagKind kind;
    int size = 0;
    Color32 color{};
};

// The tag whose body (between '<' and '>') is `body`, when it is one we know and its value parses.
std::optional<Tag> ReadTag(std::string_view body) {
    // Names match exactly, so "B" or "b " is not a tag.
    if (body == "b") return Tag{TagKind::Bold, 0, {}};
    if (body == "/b") return Tag{TagKind::BoldEnd, 0, {}};
    if (body == "i") return Tag{TagKind::Italic, 0, {}};
    if (body == "/i") return Tag{TagKind::ItalicEnd, 0, {}};
    if (body == "/size") return Tag{TagKind::SizeEnd, 0, {}};
    if (body == "/color") return Tag{TagKind::ColorEnd, 0, {}};
    if (body.starts_with("size=")) {
        if (auto n = ParseSize(Unquote(body.substr(5)))) return Tag{TagKind::Size, *n, {}};
        return std::nullopt;
    }
    if (body.starts_with("color=")) {
        if (auto c = ParseMarkupColor(Unquote(body.substr(6)))) return Tag{TagKind::Color, 0, *c};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Color32> ParseMarkupColor(std::string_view v) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        std::array<int, 8> d{};
        // Checked before the loop, so no digit is written past the eight slots.
        if (v.size() != 3 && v.size() != 6 && v.size() != 8) return std::nullopt;
        for (std::size_t k = 0; k < v.size(); ++k) {
            d[k] = HexDigit(v[k]);
            if (d[k] < 0) return std::nullopt;
        }
        auto b = [](int v4) { return static_cast<std::uint8_t>(v4); };
        // Multiplying by 17 doubles the digit: f becomes 15 * 17 = 255, so "#f80" gives 255, 136,
        // 0, the same as "#ff8800".
        if (v.size() == 3) return Color32(b(d[0] * 17), b(d[1] * 17), b(d[2] * 17), 255);
        // The last pair of eight digits is the alpha: "#ff000080" gives 8 * 16 + 0 = 128. Shorter
        // forms are opaque.
        const std::uint8_t a = v.size() == 8 ? b(d[6] * 16 + d[7]) : 255;
        return Color32(b(d[0] * 16 + d[1]), b(d[2] * 16 + d[3]), b(d[4] * 16 + d[5]), a);
    }
    // Names are compared exactly, so "Red" is not found.
    for (const auto& named : kNamedColors) {
        if (named.name == v) return named.color;
    }
    return std::nullopt;
}

void ParseMarkup(std::span<const CodePoint> text, bool richText, std::vector<StyledChar>& out) {
    out.clear();
    out.reserve(text.size());
    // Each kind of tag is tracked separately, so tags may overlap without nesting, as in
    // "<b><i></b></i>". Sizes and colours need a stack because closing one restores the one around
    // it: in "<size=20>a<size=30>b</size>c" the c is 20 again. A tag left open lasts to the end of
    // the text.
    int bold = 0, italic = 0;
    std::vector<int> sizes;
    std::vector<Color32> colors;
    std::string body;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (richText && text[i].value == '<') {
            // The tag's body, when a '>' closes it soon enough and it holds only ASCII.
            std::size_t close = i + 1;
            body.clear();
            // Stopping at another '<' lets a real tag after a stray bracket still be found: in "a
            // <<b>" the first bracket stays text and "<b>" is read on its own.
            while (close < text.size() && close - i <= kMaxTagLength && text[close].value != '>' &&
                   text[close].value < 0x80 && text[close].value != '<') {
                body += static_cast<char>(text[close].value);
                ++close;
            }
            if (close < text.size() && text[close].value == '>') {
                if (auto tag = ReadTag(body)) {
                    bool consumed = true;
                    switch (tag->kind) {
                        case TagKind::Bold: ++bold; break;
                        case TagKind::Italic: ++italic; break;
                        case TagKind::Size: sizes.push_back(tag->size); break;
                        case TagKind::Color: colors.push_back(tag->color); break;
                        // A closing tag with nothing open is text, as typed.
                        case TagKind::BoldEnd:
                            consumed = bold > 0;
                            // The bool subtracts 1 or 0, so the count never drops below zero.
                            bold -= consumed;
                            break;
                        case TagKind::ItalicEnd:
                            consumed = italic > 0;
                            italic -= consumed;
                            break;
                        case TagKind::SizeEnd:
                            consumed = !sizes.empty();
                            if (consumed) sizes.pop_back();
                            break;
                        case TagKind::ColorEnd:
                            consumed = !colors.empty();
                            if (consumed) colors.pop_back();
                            break;
                    }
                    if (consumed) {
                        // Moves to the '>', and the loop's own step then passes it. When the tag
                        // is not consumed, only the '<' is output and the scan resumes right
                        // behind it.
                        i = close;
                        continue;
                    }
                }
            }
        }
        StyledChar c;
        c.value = text[i].value;
        // The offset comes from the source, so removed tags leave gaps: the a in "<b>a" has offset
        // 3 although it is the first character output.
        c.utf16Index = text[i].utf16Index;
        c.style = CombineStyle(bold > 0, italic > 0);
        // Zero means no size tag is open, and the layout then applies its base size.
        c.size = sizes.empty() ? 0 : sizes.back();
        c.hasColor = !colors.empty();
        if (c.hasColor) c.color = colors.back();
        out.push_back(c);
    }
}

}  // namespace engine::ui
