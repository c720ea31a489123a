/*
 * Makes the hall's UI components known in two separate places: the type registry, which scene data
 * uses, and the Lua binder, which serves scripts. RegisterHallUiTypes fills the registry directly,
 * guarded by once flags. RegisterHallUiBindings needs no Lua state, as it only hands over
 * functions that receive the state later. The two lists are independent, so a component meant for
 * both scenes and scripts needs an entry on each side.
 */
#include "ui/ui_registration.h"

#include <mutex>

#include "binding/lua.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/maskable_graphic.h"
#include "scripting/lua_binder.h"
#include "ui/action_manager.h"
#include "ui/animator_manager.h"
#include "ui/custom_dropdown.h"
#include "ui/drag_ex.h"
#include "ui/dropdown_ui.h"
#include "ui/emoji_material.h"
#include "ui/emoji_text.h"
#include "ui/gradient.h"
#include "ui/input_emoji_filter.h"
#include "ui/list_adapters.h"
#include "ui/non_breaking_space_text.h"
#include "ui/rich_text.h"
#include "ui/scroll_page.h"
#include "ui/step_movers.h"
#include "ui/text_extend.h"
#include "ui/text_gradient.h"
#include "ui/toggle_change.h"
#include "ui/toolkit_registration.h"
#include "ui/tween_chain.h"
#include "ui/ui_grid_view.h"

namespace hall {

namespace {

using engine::Color;

// The property names are what scripts look up, so their spelling, "lineHeght" included, must stay
// in step with the scripts. "color" reads and writes the component's tColor. Properties given only
// a getter, such as the preferred and minimum sizes, cannot be set through this binding. The two
// CalculateLayoutInput functions are empty: scripts may call them, and nothing happens.
void RegisterRichText(lua::State& s) {
    using R = RichText;
    // Each accessor is wrapped in a lambda that takes the object by reference, which gives the
    // builder one plain signature for reading and one for writing. The font and the link delegate
    // arrive by value and are moved on, which saves a copy.
    lua::ClassBuilder<R>(s, "RichText")
        .base<engine::ui::MaskableGraphic>()
        .prop(
            "text", [](R& r) { return r.text(); }, [](R& r, std::string v) { r.set_text(v); })
        .prop(
            "color", [](R& r) { return r.tColor(); }, [](R& r, Color c) { r.set_tColor(c); })
        .prop(
            "font", [](R& r) { return r.font(); },
            [](R& r, std::shared_ptr<engine::ui::Font> f) { r.set_font(std::move(f)); })
        .prop(
            "fontSize", [](R& r) { return r.fontSize(); }, [](R& r, int v) { r.set_fontSize(v); })
        .prop(
            "lineHeght", [](R& r) { return r.lineHeght(); }, [](R& r, float v) { r.set_lineHeght(v); })
        .prop(
            "lineSpacing", [](R& r) { return r.lineSpacing(); }, [](R& r, float v) { r.set_lineSpacing(v); })
        .prop(
            "offCharX", [](R& r) { return r.offCharX(); }, [](R& r, float v) { r.set_offCharX(v); })
        .prop(
            "maxChars", [](R& r) { return r.maxChars(); }, [](R& r, int v) { r.set_maxChars(v); })
        .prop(
            "isAutoAdaptiveWidthHeight", [](R& r) { return r.isAutoAdaptiveWidthHeight(); },
            [](R& r, bool v) { r.set_isAutoAdaptiveWidthHeight(v); })
        .prop(
            "isCustomWidthToNewLine", [](R& r) { return r.isCustomWidthToNewLine(); },
            [](R& r, bool v) { r.set_isCustomWidthToNewLine(v); })
        .prop(
            "customWidthToNewLine", [](R& r) { return r.customWidthToNewLine(); },
            [](R& r, float v) { r.set_customWidthToNewLine(v); })
        .prop(
            "isNeedOutLine", [](R& r) { return r.isNeedOutLine(); }, [](R& r, bool v) { r.set_isNeedOutLine(v); })
        .prop(
            "outLineColor", [](R& r) { return r.outLineColor(); }, [](R& r, Color c) { r.set_outLineColor(c); })
        .prop(
            "horizontalOverflow", [](R& r) { return r.horizontalOverflow(); },
            [](R& r, int v) { r.set_horizontalOverflow(v); })
        .prop(
            "verticalOverflow", [](R& r) { return r.verticalOverflow(); },
            [](R& r, int v) { r.set_verticalOverflow(v); })
        .prop(
            "enableRichText", [](R& r) { return r.enableRichText(); }, [](R& r, bool v) { r.set_enableRichText(v); })
        .prop(
            "alignment", [](R& r) { return r.alignment(); }, [](R& r, int v) { r.set_alignment(v); })
        .prop(
            "onLinkClick", [](R& r) { return r.onLinkClick(); },
            [](R& r, R::StringDelegate d) { r.set_onLinkClick(std::move(d)); })
        .prop("preferredWidth", [](R& r) { return r.preferredWidth(); })
        .prop("preferredHeight", [](R& r) { return r.preferredHeight(); })
        .prop("minWidth", [](R& r) { return r.minWidth(); })
        .prop("minHeight", [](R& r) { return r.minHeight(); })
        .prop("flexibleWidth", [](R& r) { return r.flexibleWidth(); })
        .prop("flexibleHeight", [](R& r) { return r.flexibleHeight(); })
        .prop("layoutPriority", [](R& r) { return r.layoutPriority(); })
        .prop("mainTexture", [](R& r) { return r.mainTexture(); })
        .func("CalculateLayoutInputHorizontal", [](R&) {})
        .func("CalculateLayoutInputVertical", [](R&) {});
}

// The component's two colours; scripts see both as colours.
void RegisterGradient(lua::State& s) {
    // The two colours are stored differently: topColor is a Color32 and is converted in both
    // directions, while bottomColor is already a Color and passes straight through. A change to
    // either member's type has to be matched here.
    lua::ClassBuilder<Gradient>(s, "Gradient")
        .base<engine::ui::BaseMeshEffect>()
        .prop(
            "topColor", [](Gradient& g) { return g.topColor.ToColor(); },
            [](Gradient& g, Color c) {
                // A script reads back the converted colour, which may differ slightly from the one
                // it set.
                g.topColor = engine::Color32::FromColor(c);
                // Setting the member alone does not touch the mesh. Marking the vertices dirty
                // asks the graphic to build them again, so the effect can apply the new colour. An
                // effect without a graphic just keeps the value.
                if (auto* graphic = g.graphic()) graphic->SetVerticesDirty();
            })
        .prop(
            "bottomColor", [](Gradient& g) { return g.bottomColor; },
            [](Gradient& g, Color c) {
                // Stored without conversion, so it reads back exactly as it was set.
                g.bottomColor = c;
                if (auto* graphic = g.graphic()) graphic->SetVerticesDirty();
            });
}

}  // namespace

// May be called more than once. The two flagged blocks run a single time, while the grid view and
// list adapter calls between them are made on every call; the grid view has its own flag for that.
// On the first call the order is fixed: basic and toolkit types, then grid view and list adapters,
// then the remaining widgets.
void RegisterHallUiTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& r = engine::TypeRegistry::Instance();
        // Registered as properties with getter and setter, not as fields, so values from scene
        // data pass through the same setters that scripts use. Only part of what scripts can reach
        // is listed: font and colour, for example, have no entry here.
        r.Register<RichText>("RichText")
            .base<engine::ui::MaskableGraphic>()
            .property("fontSize", &RichText::fontSize, &RichText::set_fontSize)
            .property("maxChars", &RichText::maxChars, &RichText::set_maxChars)
            .property("enableRichText", &RichText::enableRichText, &RichText::set_enableRichText)
            .property("alignment", &RichText::alignment, &RichText::set_alignment)
            .property("isNeedOutLine", &RichText::isNeedOutLine, &RichText::set_isNeedOutLine)
            .property("isAutoAdaptiveWidthHeight", &RichText::isAutoAdaptiveWidthHeight,
                      &RichText::set_isAutoAdaptiveWidthHeight)
            .property("text", &RichText::text, &RichText::set_text);
        // An entry with only a base makes the type known by name and adds no values of its own. A
        // new member of such a class is not available to scene data until a field or property is
        // added here.
        r.Register<RichTextAssetIdentify>("RichTextAssetIdentify").base<engine::Behaviour>();
        r.Register<TextExtend>("TextExtend").base<engine::ui::BaseMeshEffect>();
        r.Register<TextGradient>("TextGradient").base<engine::ui::BaseMeshEffect>();
        r.Register<Gradient>("Gradient").base<engine::ui::BaseMeshEffect>();
        r.Register<NonBreakingSpaceTextComponent>("NonBreakingSpaceTextComponent").base<engine::Behaviour>();
        r.Register<EmojiText>("EmojiText").base<engine::ui::Text>();
        r.Register<InputEmojiFilter>("InputEmojiFilter").base<engine::Behaviour>();
        r.Register<EmojiFilter>("EmojiFilter").base<engine::Behaviour>();
        // Materials in scene data find the emoji shader by its name.
        EmojiShader();
        // Inside the flagged block, so the toolkit types are registered once even though the
        // function can be called again.
        RegisterToolkitTypes();
    });
    // Outside both flagged blocks, so this call and the next are repeated whenever the function is
    // called. A type added here needs its own guard if it must not be registered twice.
    RegisterUIGridViewType();
    RegisterListAdapterTypes();
    // A flag of its own, because a used once_flag never runs another block: sharing the first one
    // would skip all the widgets below.
    static std::once_flag widgets;
    std::call_once(widgets, [] {
        auto& r = engine::TypeRegistry::Instance();
        // The highlight colour needs a hand-written getter and setter because the member is a
        // Color32 while the variant carries a Color. The casts do no checking, so the pair may
        // only be used on CustomDropdown objects.
        r.Register<CustomDropdown>("CustomDropdown")
            .base<engine::ui::Dropdown>()
            .field({"textHighlightedColor",
                    [](const engine::Object& o) {
                        return engine::Variant(static_cast<const CustomDropdown&>(o).textHighlightedColor.ToColor());
                    },
                    [](engine::Object& o, const engine::Variant& v) {
                        static_cast<CustomDropdown&>(o).textHighlightedColor =
                            engine::Color32::FromColor(v.To<Color>());
                    }});
        // The key "smooting" is spelled like the member. Scene data has to use the same spelling,
        // so the two cannot be corrected separately; PageView has the same key.
        r.Register<ScrollPage>("ScrollPage")
            .base<engine::Behaviour>()
            .field("smooting", &ScrollPage::smooting)
            .field("delay", &ScrollPage::delay);
        r.Register<ScrollPageMark>("ScrollPageMark")
            .base<engine::Behaviour>()
            .field("scrollPage", &ScrollPageMark::scrollPage)
            .field("toggleGroup", &ScrollPageMark::toggleGroup)
            .field("toggleTemplate", &ScrollPageMark::toggleTemplate);
        r.Register<PageView>("PageView")
            .base<engine::Behaviour>()
            .field("smooting", &PageView::smooting)
            .field("sensitivity", &PageView::sensitivity);
        r.Register<ScrollViewDragEx>("ScrollViewDragEx").base<engine::ui::ScrollRect>();
        // These fields point straight at members, so loading a value runs no setter code.
        // BannerMove below uses the same three keys with members of its own, and a key added to
        // one class does not appear in the other.
        r.Register<ScrollViewMove>("ScrollViewMove")
            .base<engine::Behaviour>()
            .field("moveSpeed", &ScrollViewMove::moveSpeed)
            .field("moveItem", &ScrollViewMove::moveItem)
            .field("obj", &ScrollViewMove::obj);
        r.Register<BannerMove>("BannerMove")
            .base<engine::Behaviour>()
            .field("moveSpeed", &BannerMove::moveSpeed)
            .field("moveItem", &BannerMove::moveItem)
            .field("obj", &BannerMove::obj);
        r.Register<DragEx>("DragEx").base<engine::Behaviour>();
        // The leading underscores are part of the keys and must match the scene data.
        r.Register<ToggleChange>("ToggleChange")
            .base<engine::Behaviour>()
            .field("_text", &ToggleChange::_text)
            .field("_dstTxtColor", &ToggleChange::_dstTxtColor)
            .field("_dstShadowColor", &ToggleChange::_dstShadowColor);
    });
}

// Binds nothing yet: each Add hands over a function to be called with the Lua state in the
// global-class step. It must therefore run before that step does. There is no once flag, so a
// second call passes the whole list to the binder again.
void RegisterHallUiBindings() {
    RegisterToolkitBindings();
    LuaBinder::Add(BindStep::GlobalClasses, BindUIGridView);
    LuaBinder::Add(BindStep::GlobalClasses, BindDragEx);
    LuaBinder::Add(BindStep::GlobalClasses, BindPageView);
    LuaBinder::Add(BindStep::GlobalClasses, BindScrollViewMove);
    LuaBinder::Add(BindStep::GlobalClasses, BindCustomDropdown);
    LuaBinder::Add(BindStep::GlobalClasses, BindDropdownUI);
    LuaBinder::Add(BindStep::GlobalClasses, BindListAdapters);
    // These two come from the unnamed namespace above, so this is the only way to reach them; the
    // other Bind functions come from the components' own headers.
    LuaBinder::Add(BindStep::GlobalClasses, RegisterGradient);
    LuaBinder::Add(BindStep::GlobalClasses, RegisterRichText);
    // The last three take no state and are called directly, each seeing to its own registration.
    RegisterTweenChainBinding();
    RegisterActionManagerBinding();
    RegisterAnimatorManagerBinding();
}

}  // namespace hall
