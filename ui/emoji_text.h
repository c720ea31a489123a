#pragma once
// EmojiText: a UI text that draws emoji codes in square brackets ("[sm]") as cells of an emoji
// atlas (the cell goes into the second UV set, for a material that samples the atlas by it), and
// turns "<a href=target>text</a>" into blue link text whose boxes answer clicks.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/delegate.h"
#include "engine/core/geometry.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/text.h"

namespace hall {

class EmojiText : public engine::ui::Text, public engine::ui::IPointerClickHandler {
public:
    using VoidOnHrefClick = engine::Delegate<void(const std::string& name)>;

    struct EmojiInfo {
        float x = 0, y = 0, size = 0;
        int len = 0;
    };
    struct HrefInfo {
        int newStartIndex = 0, newEndIndex = 0;
        std::string name;
        std::vector<engine::Rect> boxes;
        // Where the link's text runs in the output text, in UTF-16 units.
        int textStart = 0, textEnd = 0;
    };

    float m_EmojiOffsetX = 0, m_EmojiOffsetY = 0;
    VoidOnHrefClick onHrefClick;

    const std::shared_ptr<engine::TextAsset>& Emoji() const { return emoji_; }
    void set_Emoji(std::shared_ptr<engine::TextAsset> table);

    // Rewrites link markup into coloured text and rebuilds the link list.
    std::string GetOutputText(const std::string& outputText);
    // The text without colour, size, link, bold and italic markup and without white space.
    static std::u16string ReplaceRichText(std::u16string_view str);
    // Reads a table: tab-separated lines, code in the second column, x, y and size in the
    // fourth to sixth; lines that do not fit are skipped (the first line of a code wins).
    static std::unordered_map<std::u16string, EmojiInfo> ReadEmojiTable(const std::string& table);

    const std::string& outputText() const { return outputText_; }
    const std::vector<HrefInfo>& hrefInfos() const { return hrefInfos_; }

    void SetVerticesDirty() override;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    std::shared_ptr<engine::TextAsset> emoji_;
    std::unique_ptr<std::unordered_map<std::u16string, EmojiInfo>> emojiIndex_;
    std::string outputText_;
    std::vector<HrefInfo> hrefInfos_;
};

}  // namespace hall
