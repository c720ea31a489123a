#pragma once
// RichTextParser: the rich-text markup a RichText component is given, turned into what its
// layout walks. Tags stay in the display text; a code array marks where each recognised tag
// begins, which kind it is and how long it is. All positions are UTF-16 units.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hall {

// Picture arguments to load before layout, each once, in order of first appearance.
class RichTextPreloadList {
public:
    // False when the argument is listed already.
    bool Add(std::u16string_view key, int code);
    bool Contains(std::u16string_view key) const { return seen_.contains(std::u16string(key)); }
    const std::vector<std::pair<std::u16string, int>>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<std::pair<std::u16string, int>> entries_;
    std::unordered_set<std::u16string> seen_;
};

class RichTextParser {
public:
    static constexpr int RICHTEXT_MULL_BASE = 100;
    static constexpr int RICHTEXT_RES_PATH_BASE = 10200;
    static constexpr int RICHTEXT_COLOR_BASE = 20000;
    static constexpr int RICHTEXT_LINK_BASE = 20100;
    static constexpr int RICHTEXT_UNDER_LINE_BASE = 20200;
    static constexpr int RICHTEXT_LINK_END = 20300;
    static constexpr int RICHTEXT_COLOR_END = 20400;
    static constexpr int RICHTEXT_UNDER_LINE_END = 20600;
    static constexpr int RICHTEXT_BOLD_BASE = 20700;
    static constexpr int RICHTEXT_BOLD_END = 20800;
    static constexpr int RICHTEXT_ITALIC_BASE = 20900;
    static constexpr int RICHTEXT_ITALIC_END = 21000;
    static constexpr int RICHTEXT_SIZE_BASE = 21100;
    static constexpr int RICHTEXT_SIZE_END = 21200;
    static constexpr int RICHTEXT_DELETE_LINE_BASE = 21300;
    static constexpr int RICHTEXT_DELETE_LINE_END = 21400;
    static constexpr int FIXED_LEN_COLOR_BLOCK = 16;
    static constexpr int FIXED_LEN_COLOR_MORPH_BLOCK = 24;

    using Mask = std::vector<std::int32_t>;
    using ParamMap = std::unordered_map<std::int32_t, std::u16string>;

    // Returns the display text (the input plus a line feed; with rich text on, every "<r>" a line
    // feed first) and fills fresh containers. A tag of RICHTEXT_MULL_BASE units or more cannot
    // be encoded and stays text.
    static std::u16string Parse(std::u16string_view str, bool enableRichText, Mask& mask, ParamMap& param,
                                RichTextPreloadList& preLoadAsset);

    // Parse again after an edit: `previous` is the display text of the last parse (with the
    // same switch) and the containers hold its results. Only the stretch around the change is
    // matched again; the results are those Parse gives.
    static std::u16string Reparse(std::u16string_view str, bool enableRichText, std::u16string_view previous,
                                  Mask& mask, ParamMap& param, RichTextPreloadList& preLoadAsset);

    // An entry of the code array split into its tag code and the tag's length.
    static int CodeOf(std::int32_t entry) { return entry / RICHTEXT_MULL_BASE * RICHTEXT_MULL_BASE; }
    static int LengthOf(std::int32_t entry) { return entry - CodeOf(entry); }
};

}  // namespace hall
