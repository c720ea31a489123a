/*
 * Lays parsed rich text out into lines and turns them into mesh quads. UpdateLines first tries
 * LayOutEdit, which keeps the lines before an edit, walks on from a recorded line start and takes
 * old lines over once the walk is back in step; if that is refused, LayOut walks the whole text.
 * Either way a LayoutPass collects glyphs, wires, pictures and links in line-local coordinates,
 * and Align then places the new lines through OnFinish. The pass writes lines_, starts_ and
 * preferredWidth_ by reference, so a refused edit can leave them half changed and has to be
 * followed by LayOut. PopulateMesh only reads finished lines.
 */
#include "ui/rich_text_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "engine/core/utf8.h"
#include "engine/ui/text/font.h"
#include "ui/utf16_text.h"

namespace hall {

using engine::Color;
using engine::Color32;
using engine::ui::CharacterInfo;
using engine::ui::FontStyle;
using engine::ui::UIVertex;
using P = RichTextParser;

namespace {

// Shares ownership of the font, so the font lives at least as long as this source.
class FontGlyphSource final : public RichTextGlyphSource {
public:
    explicit FontGlyphSource(std::shared_ptr<engine::ui::Font> font) : font_(std::move(font)) {}

    // Asks the font only for glyphs it does not have yet at this size and style, gathered into one
    // UTF-8 string, so text that is already in the atlas causes no request.
    void RequestCharacters(std::u16string_view characters, int size, FontStyle style) override {
        std::string missing;
        CharacterInfo info;
        for (std::size_t i = 0; i < characters.size();) {
            int units = 1;
            char32_t c = CodePointAt(characters, i, units);
            i += static_cast<std::size_t>(units);
            if (c == U'\n' || font_->GetCharacterInfo(c, info, size, style)) continue;
            engine::utf8::Append(missing, c);
        }
        if (!missing.empty()) font_->RequestCharactersInTexture(missing, size, style);
    }

    void GetCharacterInfo(char32_t c, int size, FontStyle style, CharacterInfo& info) override {
        info = {};
        // A line feed has no glyph: it takes no room and adds nothing to the line's extents.
        if (c == U'\n') return;
        // A glyph the font cannot supply measures as zero, whatever the failed call left in info.
        if (!font_->GetCharacterInfo(c, info, size, style)) info = {};
    }

    // Lets the layout notice that the atlas was rebuilt and that stored UVs may no longer hold.
    std::uint64_t generation() const override { return font_->atlasGeneration(); }

private:
    std::shared_ptr<engine::ui::Font> font_;
};

Color32 ToColor32(const Color& c) { return Color32::FromColor(c); }

// Two hexadecimal digits per channel, RRGGBBAA.
Color ParseHexColor(std::u16string_view digits) {
    // Channel k reads digits 2k and 2k+1, so FF8000FF gives 1, 128/255, 0 and 1. The caller has to
    // pass at least eight hexadecimal digits; neither count nor content is checked here.
    auto channel = [&](int k) {
        int v = 0;
        for (int j = 0; j < 2; ++j) {
            char16_t d = digits[static_cast<std::size_t>(k * 2 + j)];
            int n = d >= u'0' && d <= u'9' ? d - u'0' : d >= u'a' && d <= u'f' ? d - u'a' + 10 : d - u'A' + 10;
            v = v * 16 + n;
        }
        return static_cast<float>(v) / 255.0f;
    };
    return Color(channel(0), channel(1), channel(2), channel(3));
}

// One unit outside ASCII empties the whole result, which the number readers below take as no
// number.
std::string Ascii(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c > 0x7F) return {};
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// The whole string has to be the number: "24" gives 24, while "24px", "+24", an empty string and a
// value beyond 32 bits give none.
std::optional<std::int32_t> ParseInt32(std::u16string_view s) {
    std::string a = Ascii(s);
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), v);
    if (a.empty() || ec != std::errc() || end != a.data() + a.size()) return std::nullopt;
    return v;
}

// A decimal number with a period as decimal point, as the invariant culture reads it.
std::optional<float> ParseDecimal(std::u16string_view s) {
    std::string a = Ascii(s);
    // from_chars accepts no leading plus, so one is stepped over here: "+1.5" reads as 1.5.
    std::size_t from = !a.empty() && a[0] == '+' ? 1 : 0;
    float v = 0;
    auto [end, ec] = std::from_chars(a.data() + from, a.data() + a.size(), v, std::chars_format::general);
    // Leftover characters and a lone plus count as no number, and so do infinity and NaN, which
    // from_chars itself can read.
    if (a.size() == from || ec != std::errc() || end != a.data() + a.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Returns at least one piece and keeps empty ones: "x==y" split at the equals sign gives "x", an
// empty piece and "y". The pieces are views into s and live no longer than its text.
std::vector<std::u16string_view> Split(std::u16string_view s, char16_t sep) {
    std::vector<std::u16string_view> parts;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = s.find(sep, from);
        parts.push_back(s.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from));
        if (at == std::u16string_view::npos) return parts;
        from = at + 1;
    }
}

// Anchors run row by row from the top left, so the column is the anchor modulo 3 and the row is
// the anchor divided by 3.
bool IsAnchorCentre(int a) { return a == 1 || a == 4 || a == 7; }
bool IsAnchorRight(int a) { return a == 2 || a == 5 || a == 8; }

// One pass of the walk: the current position, style, colours and open decorations.
class LayoutPass {
public:
    // Holds its arguments by reference or view, so they have to outlive the pass. The lines,
    // starts and preferred width are the caller's own and change while the walk runs.
    LayoutPass(RichTextGlyphSource& glyphs, const RichTextLayoutSettings& s, std::u16string_view text,
               const P::Mask& mask, const P::ParamMap& params, const RichTextLayout::AssetTable& assets,
               std::vector<RichTextLineData>& lines, std::vector<RichTextLineStart>& starts, float& preferredWidth)
        : glyphs_(glyphs),
          s_(s),
          text_(text),
          mask_(mask),
          params_(params),
          assets_(assets),
          lines_(lines),
          starts_(starts),
          preferredWidth_(preferredWidth) {
        fontSize_ = s.fontSize;
        sclr_ = eclr_ = base_ = s.tColor.ToColor();
        wrapWidth_ = s.isCustomWidthToNewLine ? s.customWidthToNewLine : s.rectSize.x;
        // Wires are drawn with the block glyph's texture and take their thickness from the
        // underscore, so both glyphs are requested before their metrics are read.
        glyphs_.RequestCharacters(u"\u2587_", s.fontSize, FontStyle::Normal);
        CharacterInfo underscore;
        glyphs_.GetCharacterInfo(U'_', s.fontSize, FontStyle::Normal, underscore);
        wireThickness_ = static_cast<float>((underscore.maxY - underscore.minY) / 2);
        CharacterInfo block;
        glyphs_.GetCharacterInfo(U'\u2587', s.fontSize, FontStyle::Normal, block);
        // Only the solid inside of the block glyph is sampled.
        engine::Vector2 lo = block.uvBottomLeft, hi = block.uvTopRight;
        // Takes a quarter off each side: a range from 0.2 to 0.6 shrinks to 0.3 to 0.5.
        float qx = (hi.x - lo.x) / 4, qy = (hi.y - lo.y) / 4;
        wireUvMin_ = {lo.x + qx, lo.y + qy};
        wireUvMax_ = {hi.x - qx, hi.y - qy};
    }

    // The old lines a walk may take again once it is back in step with them: their starts are
    // at `shift` units from the new text's, valid from `sameFrom` on (the text and codes from
    // there to the end are the old ones).
    struct Reuse {
        // Moved from once the walk takes old lines over, so these vectors are good for one match
        // only.
        std::vector<RichTextLineData>& lines;
        std::vector<RichTextLineStart>& starts;
        std::size_t sameFrom = 0;
        std::ptrdiff_t shift = 0;
        float totalHeight = 0;
        bool cut = false;
        // The next old start to compare with. It only moves forward, because new starts come in
        // rising order.
        std::size_t next = 0;
    };
    struct Result {
        float totalHeight = 0;
        bool cut = false;
        // Index of the first line taken from the old layout (lines_.size() when none was).
        std::size_t keptFrom = 0;
    };

    // Walks from the start of the text, or from a line start recorded by an earlier walk.
    Result Run(const RichTextLineStart* resume, Reuse* reuse) {
        const std::size_t n = text_.size();
        Result result;
        // Empty text yields no line and no start.
        if (n == 0) return result;
        std::size_t from = 0;
        if (resume) {
            Restore(*resume);
            from = resume->i;
        } else {
            starts_.push_back(Snapshot(0));
        }
        OpenLine();
        for (std::size_t i = from; i < n; ++i) {
            const std::int32_t entry = mask_[i];
            const int code = P::CodeOf(entry), length = P::LengthOf(entry);
            // A resumed walk starts on the character whose break opened the line.
            const bool resumed = resume && i == from;
            // A handled tag adds no character. Pictures are left out here because they take room
            // and can wrap like a character, and a tag whose handler declines falls through to be
            // measured as text.
            if (!resumed && code != 0 && code != P::RICHTEXT_RES_PATH_BASE &&
                Handle(code, static_cast<std::int32_t>(i))) {
                // The loop's own increment adds the last step, so a tag of length 5 at 10 goes on
                // at 15. Without the floor, a length of 0 would step back by one and handle the
                // same tag forever.
                i += static_cast<std::size_t>(std::max(length - 1, 0));
                continue;
            }
            int units = 1;
            const char32_t c = CodePointAt(text_, i, units);
            const FontStyle style = static_cast<FontStyle>(fontStyle_);
            // Has to come before the metrics are read, since a glyph that is not in the atlas yet
            // would measure as zero.
            glyphs_.RequestCharacters(text_.substr(i, static_cast<std::size_t>(units)), fontSize_, style);
            CharacterInfo info;
            glyphs_.GetCharacterInfo(c, fontSize_, style, info);
            std::optional<RichTextAssetData> asset;
            if (code == P::RICHTEXT_RES_PATH_BASE) asset = MeasurePicture(static_cast<std::int32_t>(i));
            // Spaces and tabs advance the position but get no quad and do not count towards the
            // line's vertical extents.
            const bool blank = !asset && (c == U' ' || c == U'\t');
            // A resumed character was measured, and its break made, before the snapshot was taken.
            // Doing it again would count its width twice or break the line a second time.
            if (!resumed) {
                charW_ = asset ? asset->width : static_cast<float>(info.advance);
                advanceX_ = charW_ + s_.offCharX;
                offcharX_ = s_.offCharX;
                totalWidth_ += advanceX_;
                const Break b = NewLine(c, i, n);
                if (b == Break::Cut) {
                    // The line that does not fit is not stored, but its start stays in starts_,
                    // which then has one entry more than lines_.
                    result.cut = true;
                    break;
                }
                if (b == Break::Opened) {
                    // Taken after NewLine, so it holds the state the new line begins in, with open
                    // wires and links already carried over.
                    starts_.push_back(Snapshot(i));
                    if (reuse && TakeOldLines(*reuse, result)) return result;
                }
            }
            if (asset) {
                line_.AddAssetData(std::move(*asset), charX_);
                i += static_cast<std::size_t>(std::max(length - 1, 0));
            } else if (!blank) {
                line_.AddCharData(c, info, charX_ + static_cast<float>(info.minX),
                                  charX_ + static_cast<float>(info.maxX), ToColor32(sclr_), ToColor32(eclr_));
            }
            // Both are 0 after a line feed, so the feed itself sits at the start of the new line
            // without taking room.
            charX_ += charW_ + offcharX_;
            if (!asset) i += static_cast<std::size_t>(units - 1);
        }
        // Only NewLine and TakeOldLines put lines into lines_, so the text has to end in a line
        // feed for its last line to be kept.
        result.totalHeight = totalHeight_;
        result.keptFrom = lines_.size();
        return result;
    }

private:
    // Last means that the break came at the final unit and no line opens after it; Cut means that
    // the closed line passes the rectangle's height and the walk ends.
    enum class Break { None, Opened, Last, Cut };

    void OpenLine() {
        line_ = RichTextLineData{};
        // The configured height is the floor; characters and pictures can only raise it.
        line_.height = s_.lineHeght;
    }

    // Records what the walk carries across a break. charX_ and line_ are not stored, because at a
    // line start the one is 0 and the other is freshly opened.
    RichTextLineStart Snapshot(std::size_t i) const {
        RichTextLineStart st;
        st.i = i;
        st.totalWidth = totalWidth_;
        st.totalHeight = totalHeight_;
        st.charW = charW_;
        st.advanceX = advanceX_;
        st.offcharX = offcharX_;
        st.fontStyle = fontStyle_;
        st.fontSize = fontSize_;
        st.sclr = sclr_;
        st.eclr = eclr_;
        st.underWire = underWire_;
        st.deleteWire = deleteWire_;
        st.link = link_;
        // Lets a resumed walk forget the widths of the lines it is about to replace.
        st.preferredWidth = preferredWidth_;
        return st;
    }

    void Restore(const RichTextLineStart& st) {
        totalWidth_ = st.totalWidth;
        totalHeight_ = st.totalHeight;
        charW_ = st.charW;
        advanceX_ = st.advanceX;
        offcharX_ = st.offcharX;
        fontStyle_ = st.fontStyle;
        fontSize_ = st.fontSize;
        sclr_ = st.sclr;
        eclr_ = st.eclr;
        underWire_ = st.underWire;
        deleteWire_ = st.deleteWire;
        link_ = st.link;
        preferredWidth_ = st.preferredWidth;
        charX_ = 0;
    }

    // At the line start just recorded: when the old layout had a line start at the same place
    // of the unchanged text in the same state, every line from there is the old one.
    bool TakeOldLines(Reuse& reuse, Result& result) {
        const RichTextLineStart& now = starts_.back();
        // Before sameFrom the old and new text may still differ, so no old line can be taken
        // there.
        if (now.i < reuse.sameFrom) return false;
        // With 3 units inserted the shift is 3, and a new start at 50 is compared with the old one
        // at 47.
        const auto oldAt = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(now.i) - reuse.shift);
        while (reuse.next < reuse.starts.size() && reuse.starts[reuse.next].i < oldAt) ++reuse.next;
        if (reuse.next >= reuse.starts.size()) return false;
        const RichTextLineStart& old = reuse.starts[reuse.next];
        // The same place is not enough: after an edit an open colour, style or link may differ,
        // and the old line would still show the former one.
        if (old.i != oldAt || !old.SameWalk(now)) return false;
        const std::size_t k = reuse.next;
        result.keptFrom = lines_.size();
        auto takeStart = [&](std::size_t at) {
            RichTextLineStart st = std::move(reuse.starts[at]);
            st.i = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(st.i) + reuse.shift);
            // The widest line before it is this layout's, not the old one's.
            st.preferredWidth = preferredWidth_;
            starts_.push_back(std::move(st));
        };
        for (std::size_t at = k; at < reuse.lines.size(); ++at) {
            // The walk has just recorded the start of line k itself, so only the later ones are
            // carried over.
            if (at > k) takeStart(at);
            // An old line further down may be the widest one, so taken lines count towards the
            // preferred width too.
            preferredWidth_ = std::max(preferredWidth_, reuse.lines[at].width);
            lines_.push_back(std::move(reuse.lines[at]));
        }
        // The start of the line the old layout was cut at.
        for (std::size_t at = std::max(k + 1, reuse.lines.size()); at < reuse.starts.size(); ++at) takeStart(at);
        result.totalHeight = reuse.totalHeight;
        result.cut = reuse.cut;
        return true;
    }

    // The view points into the parameter map. Without an argument the callers decline the tag, and
    // the picture is not measured as one.
    std::optional<std::u16string_view> Param(std::int32_t i) const {
        auto it = params_.find(i);
        if (it == params_.end()) return std::nullopt;
        return std::u16string_view(it->second);
    }

    // Adds the stretch as a quad; false when there is none to add.
    bool AddWireData(const std::optional<RichTextWireData>& wire) {
        // A wire closed before any character runs backwards by the spacing: opened at 88 with
        // spacing 2 it ends at 86, and no quad is added.
        if (!wire || wire->beginX > wire->endX) return false;
        RichTextCharData q;
        q.cType =
            wire->wireType == RichTextWireType::UnderWire ? RichTextCharType::UnderWire : RichTextCharType::DeleteWire;
        // The quad stands with its lower edge at 0; OnFinish lifts it once the line's height is
        // known.
        const float t = wireThickness_;
        const engine::Vector3 pos[4] = {
            {wire->beginX, t, line_.z}, {wire->endX, t, line_.z}, {wire->endX, 0, line_.z}, {wire->beginX, 0, line_.z}};
        const engine::Vector4 uv[4] = {{wireUvMin_.x, wireUvMax_.y, 0, 0},
                                       {wireUvMax_.x, wireUvMax_.y, 0, 0},
                                       {wireUvMax_.x, wireUvMin_.y, 0, 0},
                                       {wireUvMin_.x, wireUvMin_.y, 0, 0}};
        for (int k = 0; k < 4; ++k) {
            UIVertex v;
            v.position = pos[k];
            v.color = wire->uColor;
            v.uv0 = uv[k];
            q.vertices[k] = v;
        }
        line_.charDatas.push_back(q);
        return true;
    }

    // Ends the open underline at a colour change and goes on in the new colour. At charX_ 88 with
    // spacing 2 the old stretch ends at 86 and the next begins there, so no gap shows; if no
    // stretch was added, the next begins at 88, under the coming character.
    void SplitUnderline(const Color& color) {
        if (!underWire_) return;
        underWire_->endX = charX_ - s_.offCharX;
        const bool added = AddWireData(underWire_);
        underWire_ =
            RichTextWireData{RichTextWireType::UnderWire, added ? charX_ - s_.offCharX : charX_, 0, ToColor32(color)};
    }

    // Runs the tag's handler; false when it declines and the character is laid out as text.
    bool Handle(int code, std::int32_t i) {
        switch (code) {
            case P::RICHTEXT_COLOR_BASE: {
                auto arg = Param(i);
                // Eight digits give one colour, sixteen the top colour followed by the bottom one.
                // With another length the tag is declined.
                if (!arg || (arg->size() != 8 && arg->size() != 16)) return false;
                sclr_ = ParseHexColor(arg->substr(0, 8));
                eclr_ = arg->size() == 16 ? ParseHexColor(arg->substr(8, 8)) : sclr_;
                SplitUnderline(sclr_);
                return true;
            }
            case P::RICHTEXT_COLOR_END:
                sclr_ = eclr_ = base_;
                SplitUnderline(base_);
                return true;
            case P::RICHTEXT_LINK_BASE: {
                auto arg = Param(i);
                if (!arg) return false;
                link_ = RichTextLinkData{};
                link_->arg = std::u16string(*arg);
                link_->xMin = charX_;
                return true;
            }
            case P::RICHTEXT_LINK_END:
                if (!link_) return false;
                line_.AddLinkData(std::move(*link_), charX_ - s_.offCharX);
                link_.reset();
                // Closing a link also ends a colour that is still open. The underline is not split
                // here, so an open one keeps its colour.
                sclr_ = eclr_ = base_;
                return true;
            case P::RICHTEXT_UNDER_LINE_BASE:
                underWire_ = RichTextWireData{RichTextWireType::UnderWire, charX_, 0, ToColor32(sclr_)};
                return true;
            case P::RICHTEXT_UNDER_LINE_END:
                if (!underWire_) return false;
                underWire_->endX = charX_ - s_.offCharX;
                AddWireData(underWire_);
                underWire_.reset();
                return true;
            case P::RICHTEXT_DELETE_LINE_BASE:
                // Takes the base colour and is not split at colour changes, unlike the underline.
                deleteWire_ = RichTextWireData{RichTextWireType::DeleteWire, charX_, 0, ToColor32(base_)};
                return true;
            case P::RICHTEXT_DELETE_LINE_END:
                if (!deleteWire_) return false;
                deleteWire_->endX = charX_ - s_.offCharX;
                AddWireData(deleteWire_);
                deleteWire_.reset();
                return true;
            // Styles are 0 normal, 1 bold, 2 italic and 3 both: bold opened inside italic gives 3,
            // and closing it gives 2 again. No depth is counted, so one closing tag ends bold
            // however often it was opened.
            case P::RICHTEXT_BOLD_BASE: fontStyle_ = fontStyle_ == 2 ? 3 : 1; return true;
            case P::RICHTEXT_BOLD_END: fontStyle_ = (fontStyle_ == 2 || fontStyle_ == 3) ? 2 : 0; return true;
            case P::RICHTEXT_ITALIC_BASE: fontStyle_ = fontStyle_ == 1 ? 3 : 2; return true;
            case P::RICHTEXT_ITALIC_END: fontStyle_ = (fontStyle_ == 1 || fontStyle_ == 3) ? 1 : 0; return true;
            case P::RICHTEXT_SIZE_BASE: {
                auto arg = Param(i);
                if (!arg) return false;
                auto size = ParseInt32(*arg);
                if (!size) return false;
                fontSize_ = *size;
                return true;
            }
            case P::RICHTEXT_SIZE_END: fontSize_ = s_.fontSize; return true;
            default: return false;
        }
    }

    // A picture whose argument the table holds, with its options applied; none otherwise.
    std::optional<RichTextAssetData> MeasurePicture(std::int32_t i) {
        auto arg = Param(i);
        if (!arg) return std::nullopt;
        auto it = assets_.find(std::u16string(*arg));
        // Without a table entry the tag's first character is measured as text instead.
        if (it == assets_.end()) return std::nullopt;
        RichTextAssetData a;
        // TakePictures looks the picture up by this string again, so it has to stay the full table
        // key, options included.
        a.assetPath = std::u16string(*arg);
        a.aType = P::RICHTEXT_RES_PATH_BASE;
        a.obj = it->second.obj;
        a.width = it->second.width;
        a.height = it->second.height;
        const auto pieces = Split(*arg, u' ');
        // Piece 0 is the path and options follow: "a x=4 size=1.5" on a 20 by 10 picture gives 30
        // by 15 with offsetX 4. A piece without an equals sign ends the reading.
        for (std::size_t k = 1; k < pieces.size(); ++k) {
            const auto parts = Split(pieces[k], u'=');
            if (parts.size() < 2) break;
            if (parts[0].empty() || parts[1].empty()) continue;
            // A value that is no number is skipped; the other options still apply.
            auto value = ParseDecimal(parts[1]);
            if (!value) continue;
            if (parts[0] == u"x") {
                a.offsetX = *value;
            } else if (parts[0] == u"y") {
                a.offsetY = *value;
            } else if (parts[0] == u"size") {
                a.width *= *value;
                a.height *= *value;
            }
        }
        return a;
    }

    // Breaks the line before the character when it is a line feed or reaches the wrap width.
    Break NewLine(char32_t c, std::size_t i, std::size_t n) {
        const bool feed = c == U'\n';
        // totalWidth_ already includes this character and the spacing behind it. With characters
        // of 20, spacing 2 and a limit of 100, the fifth one makes 110, and 110 - 2 reaches the
        // limit.
        if (!feed && !(s_.horizontalOverflow == 0 && totalWidth_ - s_.offCharX >= wrapWidth_)) return Break::None;
        // Takes the breaking character and the trailing spacing off again: 110 - 22 - 2 = 86. A
        // feed on an empty line would give -2 with spacing 2, hence the floor.
        line_.width = std::max(totalWidth_ - advanceX_ - s_.offCharX, 0.0f);
        const float end = charX_ - s_.offCharX;
        // Open wires and links are closed into this line before it is stored, then go on from the
        // left edge of the next one.
        if (underWire_) {
            underWire_->endX = end;
            AddWireData(underWire_);
            underWire_->beginX = 0;
        }
        if (deleteWire_) {
            deleteWire_->endX = end;
            AddWireData(deleteWire_);
            deleteWire_->beginX = 0;
        }
        if (link_) {
            // Gives each line its own clickable area with the same argument.
            RichTextLinkData next;
            next.arg = link_->arg;
            line_.AddLinkData(std::move(*link_), end);
            link_ = std::move(next);
        }
        totalHeight_ += line_.height;
        // Tested before the spacing is added and before the line is stored. With a height of 50,
        // lines of 20 and spacing 5, the third line reaches 70 and is dropped.
        if (s_.verticalOverflow == 0 && totalHeight_ > s_.rectSize.y) return Break::Cut;
        totalHeight_ += s_.lineSpacing;
        preferredWidth_ = std::max(preferredWidth_, line_.width);
        charX_ = 0;
        // A feed takes no width on the new line, whereas a wrapped character is the first one
        // there and its advance has to be counted.
        if (feed) {
            totalWidth_ = 0;
            offcharX_ = 0;
            charW_ = 0;
        } else {
            totalWidth_ = advanceX_;
        }
        lines_.push_back(std::move(line_));
        if (i + 1 >= n) return Break::Last;
        OpenLine();
        return Break::Opened;
    }

    RichTextGlyphSource& glyphs_;
    const RichTextLayoutSettings& s_;
    std::u16string_view text_;
    const P::Mask& mask_;
    const P::ParamMap& params_;
    const RichTextLayout::AssetTable& assets_;
    std::vector<RichTextLineData>& lines_;
    std::vector<RichTextLineStart>& starts_;
    float& preferredWidth_;

    // The line being filled; its positions are relative to its own left edge until OnFinish moves
    // them.
    RichTextLineData line_;
    float wrapWidth_ = 0, wireThickness_ = 0;
    engine::Vector2 wireUvMin_, wireUvMax_;
    float totalWidth_ = 0, totalHeight_ = 0;
    // charX_ is where the next item goes, while totalWidth_ already includes the character being
    // tested for a break.
    float charX_ = 0, charW_ = 0, advanceX_ = 0, offcharX_ = 0;
    int fontStyle_ = 0, fontSize_ = 0;
    // sclr_ colours the top edge of a glyph and eclr_ the bottom edge; closing tags return both to
    // base_.
    Color sclr_, eclr_, base_;
    std::optional<RichTextWireData> underWire_, deleteWire_;
    std::optional<RichTextLinkData> link_;
};

}  // namespace

std::unique_ptr<RichTextGlyphSource> MakeFontGlyphSource(std::shared_ptr<engine::ui::Font> font) {
    // A null source makes UpdateLines clear the layout and return false.
    if (!font) return nullptr;
    return std::make_unique<FontGlyphSource>(std::move(font));
}

void RichTextLineData::AddCharData(char32_t c, const CharacterInfo& info, float charBeginX, float charEndX,
                                   Color32 topColor, Color32 bottomColor) {
    // Extents are measured from the baseline: a glyph from -5 to 18 needs 23 and raises a line of
    // height 20 to 23.
    charMinY = std::min(charMinY, static_cast<float>(info.minY));
    charMaxY = std::max(charMaxY, static_cast<float>(info.maxY));
    charMaxHeight = std::max(charMaxHeight, charMaxY - charMinY);
    height = std::max(height, charMaxHeight);
    if (c == U'\n') return;
    RichTextCharData q;
    q.cType = RichTextCharType::Normal;
    const float top = static_cast<float>(info.maxY), bottom = static_cast<float>(info.minY);
    // Corners run top left, top right, bottom right, bottom left. Positions, UVs, the k < 2 colour
    // test and the triangles in PopulateMesh all rely on this order.
    const engine::Vector2 uv[4] = {info.uvTopLeft, info.uvTopRight, info.uvBottomRight, info.uvBottomLeft};
    const engine::Vector3 pos[4] = {
        {charBeginX, top, z}, {charEndX, top, z}, {charEndX, bottom, z}, {charBeginX, bottom, z}};
    // Colour bitmaps (emoji) keep their own colours; only the alpha of the run applies.
    if (info.colored) {
        topColor = Color32(255, 255, 255, topColor.a);
        bottomColor = Color32(255, 255, 255, bottomColor.a);
    }
    for (int k = 0; k < 4; ++k) {
        UIVertex v;
        v.position = pos[k];
        v.color = k < 2 ? topColor : bottomColor;
        v.uv0 = {uv[k].x, uv[k].y, 0, 0};
        q.vertices[k] = v;
    }
    charDatas.push_back(q);
}

void RichTextLineData::AddAssetData(RichTextAssetData assetData, float emoteX) {
    // The left edge within the line for now; OnFinish turns it into the centre.
    assetData.x = emoteX;
    height = std::max(height, assetData.height);
    assetDatas.push_back(std::move(assetData));
}

void RichTextLineData::AddLinkData(RichTextLinkData linkData, float endX) {
    linkData.xMax = endX;
    linkDatas.push_back(std::move(linkData));
}

// Moves the contents from line-local coordinates to their place, with x as the line's left edge
// and y as its top. It adds to the stored values, so it may run only once per line, after height
// and extents are complete.
void RichTextLineData::OnFinish() {
    const float bottom = y - height;
    for (RichTextCharData& q : charDatas) {
        // Sets the deepest glyph on the line's bottom: with y 0, height 30 and charMinY -6 the
        // baseline lies at -24 and that glyph reaches down to -30.
        float dy = bottom + std::fabs(charMinY);
        if (q.cType == RichTextCharType::UnderWire) dy = bottom;
        // Half the height of the characters, not of the line, so a tall picture does not lift the
        // strike-through.
        if (q.cType == RichTextCharType::DeleteWire) dy = bottom + charMaxHeight / 2;
        for (UIVertex& v : q.vertices) {
            v.position.x += x;
            v.position.y += dy;
        }
    }
    for (RichTextAssetData& a : assetDatas) {
        // From here on x is the picture's centre: line x -50, left edge 10 and width 40 give -20.
        // The tag's own offsets are not added here.
        a.x = x + a.x + a.width / 2;
        a.y = bottom + a.height / 2;
    }
    for (RichTextLinkData& l : linkDatas) {
        l.xMin += x;
        l.xMax += x;
        l.yMin = bottom;
        // The area is as high as the line's characters; a taller picture does not extend it.
        l.yMax = bottom + charMaxHeight;
    }
}

namespace {

// Pictures that measure and draw alike: the same sprite texture, rectangle and size.
bool SameAssets(const RichTextLayout::AssetTable& a, const RichTextLayout::AssetTable& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, x] : a) {
        auto it = b.find(key);
        if (it == b.end()) return false;
        const RichTextAssetData& y = it->second;
        // The sprite pointers themselves may differ, but an entry with a sprite does not match one
        // without.
        if (x.width != y.width || x.height != y.height || (x.obj == nullptr) != (y.obj == nullptr)) return false;
        if (x.obj && (x.obj->texture() != y.obj->texture() || !(x.obj->rect() == y.obj->rect()))) return false;
    }
    return true;
}

// Kept lines show the pictures of this parse (the same pictures, perhaps other sprite objects).
void TakePictures(RichTextLineData& line, const RichTextLayout::AssetTable& assets) {
    for (RichTextAssetData& a : line.assetDatas) {
        auto it = assets.find(a.assetPath);
        if (it != assets.end()) a.obj = it->second.obj;
    }
}

}  // namespace

bool RichTextLayout::UpdateLines(RichTextGlyphSource* glyphs, const RichTextLayoutSettings& settings,
                                 std::u16string_view text, const P::Mask& mask, const P::ParamMap& params,
                                 const AssetTable& assets) {
    if (!glyphs) {
        Clear();
        return false;
    }
    // A code array that does not cover the text (never from the parser) is read as no tags.
    std::vector<std::int32_t> zeros;
    if (mask.size() < text.size()) zeros.assign(text.size(), 0);
    const P::Mask& codes = zeros.empty() ? mask : zeros;
    // LayOut begins with Clear, so it can follow an edit that was refused halfway.
    if (!LayOutEdit(*glyphs, settings, text, codes, params, assets))
        LayOut(*glyphs, settings, text, codes, params, assets);
    last_.glyphs = glyphs;
    // Read after the walk, whose own glyph requests may have rebuilt the atlas.
    last_.generation = glyphs->generation();
    last_.settings = settings;
    last_.text.assign(text);
    last_.mask.assign(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(text.size()));
    last_.assets = assets;
    return true;
}

void RichTextLayout::LayOut(RichTextGlyphSource& glyphs, const RichTextLayoutSettings& settings,
                            std::u16string_view text, const P::Mask& mask, const P::ParamMap& params,
                            const AssetTable& assets) {
    Clear();
    LayoutPass pass(glyphs, settings, text, mask, params, assets, lines_, starts_, preferredWidth_);
    const auto result = pass.Run(nullptr, nullptr);
    totalHeight_ = result.totalHeight;
    cut_ = result.cut;
    // Takes off the spacing added after the last line; the floor keeps empty text at 0.
    preferredHeight_ = std::max(totalHeight_ - settings.lineSpacing, 0.0f);
    linesLaidOut_ = lines_.size();
    Align(settings, 0, lines_.size());
}

bool RichTextLayout::LayOutEdit(RichTextGlyphSource& glyphs, const RichTextLayoutSettings& settings,
                                std::u16string_view text, const P::Mask& mask, const P::ParamMap& params,
                                const AssetTable& assets) {
    // Kept lines hold UVs, positions and picture sizes, so they are usable only with the same
    // source, atlas generation, settings and pictures. Without starts there is nothing to resume
    // from.
    if (last_.glyphs != &glyphs || last_.generation != glyphs.generation() || !(last_.settings == settings) ||
        starts_.empty() || text.empty() || !SameAssets(last_.assets, assets))
        return false;
    const std::u16string_view old = last_.text;
    const std::size_t n = text.size(), m = old.size();
    // The first unit where the text or its codes differ, moved back to the start of a tag that
    // runs across it (its argument changed).
    std::size_t head = 0;
    while (head < n && head < m && text[head] == old[head] && mask[head] == last_.mask[head]) ++head;
    // Text and codes are the same, so at most the sprite objects are new.
    if (head == n && n == m) {
        for (RichTextLineData& line : lines_) TakePictures(line, assets);
        linesLaidOut_ = 0;
        return true;
    }
    std::size_t changed = head;
    // Looks back for a tag that covers the change: one at 10 with length 12 ends before 22, so a
    // change at 15 moves the point to 10. The loop runs on after a hit, so the earliest such tag
    // wins.
    for (std::size_t j = head; j > 0 && head - j < static_cast<std::size_t>(P::RICHTEXT_MULL_BASE); --j) {
        const std::int32_t e = last_.mask[j - 1];
        if (e != 0 && j - 1 + static_cast<std::size_t>(P::LengthOf(e)) > head) changed = j - 1;
    }
    // Counts equal units from the end. This may overlap the equal head, as when a letter is
    // inserted beside the same letter; it only says that both texts end alike.
    std::size_t tail = 0;
    while (tail < n && tail < m && text[n - 1 - tail] == old[m - 1 - tail] &&
           mask[n - 1 - tail] == last_.mask[m - 1 - tail])
        ++tail;

    // Resume at the last line whose start (and the character it starts on) lies before the change.
    std::size_t resume = 0;
    while (resume + 1 < starts_.size() && starts_[resume + 1].i + 2 <= changed) ++resume;

    std::vector<RichTextLineData> oldLines = std::move(lines_);
    std::vector<RichTextLineStart> oldStarts = std::move(starts_);
    lines_.clear();
    starts_.clear();
    // Line number resume is walked again; only the lines before it stay as they are.
    const std::size_t keptBefore = std::min(resume, oldLines.size());
    for (std::size_t k = 0; k < keptBefore; ++k) lines_.push_back(std::move(oldLines[k]));
    for (std::size_t k = 0; k <= resume && k < oldStarts.size(); ++k) starts_.push_back(oldStarts[k]);
    // A copy, because the walk appends to starts_ and may reallocate it.
    const RichTextLineStart from = resume > 0 ? starts_.back() : RichTextLineStart{};
    // A walk from the top records start 0 itself and measures the widest line afresh.
    if (resume == 0) {
        starts_.clear();
        preferredWidth_ = 0;
    }

    LayoutPass::Reuse reuse{oldLines, oldStarts};
    reuse.sameFrom = n - tail;
    reuse.shift = static_cast<std::ptrdiff_t>(n) - static_cast<std::ptrdiff_t>(m);
    reuse.totalHeight = totalHeight_;
    reuse.cut = cut_;
    // The line at resume is being redone, so the next old start is the first one worth meeting.
    reuse.next = resume + 1;
    const std::uint64_t generation = glyphs.generation();
    LayoutPass pass(glyphs, settings, text, mask, params, assets, lines_, starts_, preferredWidth_);
    const auto result = pass.Run(resume > 0 ? &from : nullptr, &reuse);
    // The atlas was rebuilt meanwhile: the kept lines' UVs may be stale.
    if (glyphs.generation() != generation) return false;
    totalHeight_ = result.totalHeight;
    cut_ = result.cut;
    preferredHeight_ = std::max(totalHeight_ - settings.lineSpacing, 0.0f);
    linesLaidOut_ = result.keptFrom - keptBefore;
    // A changed total height shifts the block under a middle or bottom anchor, and a changed line
    // height shifts the lines below it. Kept lines would then be misplaced, so the edit is
    // refused.
    if (!Align(settings, keptBefore, result.keptFrom)) return false;
    for (std::size_t k = 0; k < keptBefore; ++k) TakePictures(lines_[k], assets);
    for (std::size_t k = result.keptFrom; k < lines_.size(); ++k) TakePictures(lines_[k], assets);
    return true;
}

// Places the lines from the top down. Those from keptBefore up to keptFrom are new and go through
// OnFinish; the others are finished already and are only compared, as a second OnFinish would
// shift them twice.
bool RichTextLayout::Align(const RichTextLayoutSettings& s, std::size_t keptBefore, std::size_t keptFrom) {
    const float w = s.rectSize.x, h = s.rectSize.y;
    const int a = s.alignment;
    const bool known = a >= 0 && a <= 8;
    float b = 0;
    if (known) {
        // The local origin is the pivot: height 100 and pivot 0.5 put the top edge at 50. A block
        // 40 high then starts at 20 in the middle row and at -10 in the bottom row. The min below
        // keeps a block taller than the rectangle at the top edge, so it runs over only at the
        // bottom.
        b = (1 - s.pivot.y) * h;
        if (a >= 3 && a <= 5) b = std::min(b, b - (h - preferredHeight_) / 2);
        if (a >= 6) b = std::min(b, b - (h - preferredHeight_));
    }
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        RichTextLineData& line = lines_[k];
        float x = 0;
        if (known) {
            x = -s.pivot.x * w;
            if (IsAnchorCentre(a)) x = (w - line.width) / 2 - s.pivot.x * w;
            if (IsAnchorRight(a)) x = w - line.width - s.pivot.x * w;
        }
        if (k < keptBefore || k >= keptFrom) {
            // A kept line is placed already; it must stay where it is.
            if (line.x != x || line.y != b) return false;
        } else {
            line.x = x;
            line.y = b;
            line.OnFinish();
        }
        b = b - line.height - s.lineSpacing;
    }
    return true;
}

void RichTextLayout::PopulateMesh(engine::ui::VertexHelper& vh, const RichTextLayoutSettings& s) const {
    vh.Clear();
    int q = 0;
    // Quad q owns vertices 4q to 4q + 3, which holds only because the helper was cleared first and
    // vertices are added nowhere else in between.
    auto emit = [&](const UIVertex(&v)[4]) {
        for (const UIVertex& vert : v) vh.AddVert(vert);
        vh.AddTriangle(4 * q, 4 * q + 1, 4 * q + 2);
        vh.AddTriangle(4 * q, 4 * q + 2, 4 * q + 3);
        ++q;
    };
    static constexpr float kShift[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    // Pictures are not part of this mesh; only charDatas, meaning glyphs and wires, are drawn
    // here.
    for (const RichTextLineData& line : lines_) {
        for (const RichTextCharData& c : line.charDatas) {
            // The four copies, each one unit off along a diagonal, are added before the glyph so
            // that it is drawn over them.
            if (s.isNeedOutLine && c.cType == RichTextCharType::Normal) {
                for (const auto& d : kShift) {
                    UIVertex o[4];
                    for (int k = 0; k < 4; ++k) {
                        o[k] = c.vertices[k];
                        o[k].position.x += d[0];
                        o[k].position.y += d[1];
                        o[k].color = s.outLineColor;
                    }
                    emit(o);
                }
            }
            emit(c.vertices);
        }
    }
}

}  // namespace hall
