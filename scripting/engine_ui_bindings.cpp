/*
 * Exposes the UI toolkit to Lua: rect transforms, canvases, text and images, layout, and
 * interactive controls, under Engine and Engine.UI. The entry point first fills the type registry,
 * then runs the helpers here, and finally calls the widget and event registrations, which supply
 * bases such as UIBehaviour that classes here name. Most bindings forward straight to a component.
 * Small value types such as RectOffset, ColorBlock and Navigation are copied out and must be
 * assigned back to take effect. A button's click event is handed out through a checked reference
 * and not as a pointer.
 */
#include "scripting/engine_ui_bindings.h"

#include "binding/lua.h"
#include "engine/assets/asset_types.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/mask.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "scripting/engine_event_bindings.h"
#include "scripting/engine_widget_bindings.h"

namespace hall {

namespace {

using engine::Camera;
using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using namespace engine::ui;

// A button's click event as scripts hold it: it stays safe after the button is gone, and then
// refuses further use with an error.
struct ButtonClickedEventRef {
    // A handle instead of a raw pointer: its get() returns null once the button is destroyed,
    // which is what makes the check below possible.
    engine::Ref<Button> owner;
    // Looks the button up again on every call. The returned reference belongs to the button, so
    // use it at once, as the bindings do, and do not store it.
    Button::ButtonClickedEvent& get() const {
        Button* b = owner.get();
        // Reached when a script keeps the value of onClick, destroys the button and then calls,
        // say, AddListener on the kept value. Without the test the next line would dereference
        // null.
        if (!b) throw engine::ScriptError("the button of this onClick has been destroyed");
        return b->onClick();
    }
};

// Binds the UI types that scripts find directly under Engine and not under Engine.UI, together
// with the enums their properties use.
void RegisterRootUiClasses(lua::State& s) {
    using RT = RectTransform;
    // rect can only be read; scripts shape it through anchors, pivot, offsets, sizeDelta or the
    // two sizing methods. The position is offered both as a Vector2 and, through
    // anchoredPosition3D, as a Vector3.
    lua::ClassBuilder<RT>(s, "Engine.RectTransform")
        .base<engine::Transform>()
        .prop("rect", [](RT& t) { return t.rect(); })
        .prop(
            "anchorMin", [](RT& t) { return t.anchorMin(); }, [](RT& t, Vector2 v) { t.set_anchorMin(v); })
        .prop(
            "anchorMax", [](RT& t) { return t.anchorMax(); }, [](RT& t, Vector2 v) { t.set_anchorMax(v); })
        .prop(
            "pivot", [](RT& t) { return t.pivot(); }, [](RT& t, Vector2 v) { t.set_pivot(v); })
        .prop(
            "sizeDelta", [](RT& t) { return t.sizeDelta(); }, [](RT& t, Vector2 v) { t.set_sizeDelta(v); })
        .prop(
            "anchoredPosition", [](RT& t) { return t.anchoredPosition(); },
            [](RT& t, Vector2 v) { t.set_anchoredPosition(v); })
        .prop(
            "anchoredPosition3D", [](RT& t) { return t.anchoredPosition3D(); },
            [](RT& t, Vector3 v) { t.set_anchoredPosition3D(v); })
        .prop(
            "offsetMin", [](RT& t) { return t.offsetMin(); }, [](RT& t, Vector2 v) { t.set_offsetMin(v); })
        .prop(
            "offsetMax", [](RT& t) { return t.offsetMax(); }, [](RT& t, Vector2 v) { t.set_offsetMax(v); })
        .func("SetSizeWithCurrentAnchors",
              [](RT& t, RT::Axis axis, float size) { t.SetSizeWithCurrentAnchors(axis, size); })
        .func("SetInsetAndSizeFromParentEdge",
              [](RT& t, RT::Edge edge, float inset, float size) { t.SetInsetAndSizeFromParentEdge(edge, inset, size); })
        .func("GetWorldCorners",
              [](RT& t) {
                  // The engine fills a fixed array of four corners, which is copied into a vector
                  // as the return value. Scripts therefore receive a list as the result and do not
                  // pass one in to be filled. The order of the corners is the one GetWorldCorners
                  // writes.
                  std::array<Vector3, 4> c;
                  t.GetWorldCorners(c);
                  return std::vector<Vector3>(c.begin(), c.end());
              })
        .func("ForceUpdateRectTransforms", [](RT& t) { t.ForceUpdateRectTransforms(); });
    // Axis and Edge are the argument types of SetSizeWithCurrentAnchors and
    // SetInsetAndSizeFromParentEdge, and their script names nest under RectTransform as they do in
    // C++.
    lua::EnumBuilder<RT::Axis>(s, "Engine.RectTransform.Axis")
        .value("Horizontal", RT::Axis::Horizontal)
        .value("Vertical", RT::Axis::Vertical);
    lua::EnumBuilder<RT::Edge>(s, "Engine.RectTransform.Edge")
        .value("Left", RT::Edge::Left)
        .value("Right", RT::Edge::Right)
        .value("Top", RT::Edge::Top)
        .value("Bottom", RT::Edge::Bottom);

    // UIBehaviour, the base, is registered only later by RegisterEngineEventClasses, so this
    // relies on bases being resolved by type and not by registration order. A sorting layer is
    // chosen by name, since sortingLayerID has no setter. isRootCanvas, rootCanvas, renderOrder
    // and pixelRect are likewise read-only.
    lua::ClassBuilder<Canvas>(s, "Engine.Canvas")
        .base<UIBehaviour>()
        .prop(
            "renderMode", [](Canvas& c) { return c.renderMode(); },
            [](Canvas& c, RenderMode m) { c.set_renderMode(m); })
        .prop(
            "worldCamera", [](Canvas& c) { return c.worldCamera(); },
            [](Canvas& c, Camera* cam) { c.set_worldCamera(cam); })
        .prop(
            "planeDistance", [](Canvas& c) { return c.planeDistance(); },
            [](Canvas& c, float d) { c.set_planeDistance(d); })
        .prop(
            "sortingOrder", [](Canvas& c) { return c.sortingOrder(); }, [](Canvas& c, int o) { c.set_sortingOrder(o); })
        .prop(
            "sortingLayerName", [](Canvas& c) { return c.sortingLayerName(); },
            [](Canvas& c, std::string n) { c.set_sortingLayerName(std::move(n)); })
        .prop("sortingLayerID", [](Canvas& c) { return c.sortingLayerID(); })
        .prop(
            "overrideSorting", [](Canvas& c) { return c.overrideSorting(); },
            [](Canvas& c, bool on) { c.set_overrideSorting(on); })
        .prop(
            "scaleFactor", [](Canvas& c) { return c.scaleFactor(); }, [](Canvas& c, float f) { c.set_scaleFactor(f); })
        .prop(
            "referencePixelsPerUnit", [](Canvas& c) { return c.referencePixelsPerUnit(); },
            [](Canvas& c, float v) { c.set_referencePixelsPerUnit(v); })
        .prop(
            "pixelPerfect", [](Canvas& c) { return c.pixelPerfect(); },
            [](Canvas& c, bool on) { c.set_pixelPerfect(on); })
        .prop("isRootCanvas", [](Canvas& c) { return c.isRootCanvas(); })
        .prop("rootCanvas", [](Canvas& c) { return c.rootCanvas(); })
        .prop("renderOrder", [](Canvas& c) { return c.renderOrder(); })
        .prop("pixelRect", [](Canvas& c) { return c.pixelRect(); });
    lua::EnumBuilder<RenderMode>(s, "Engine.RenderMode")
        .value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .value("WorldSpace", RenderMode::WorldSpace);

    lua::ClassBuilder<CanvasGroup>(s, "Engine.CanvasGroup")
        .base<UIBehaviour>()
        .prop(
            "alpha", [](CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float a) { g.set_alpha(a); })
        .prop(
            "interactable", [](CanvasGroup& g) { return g.interactable(); },
            [](CanvasGroup& g, bool on) { g.set_interactable(on); })
        .prop(
            "blocksRaycasts", [](CanvasGroup& g) { return g.blocksRaycasts(); },
            [](CanvasGroup& g, bool on) { g.set_blocksRaycasts(on); })
        .prop(
            "ignoreParentGroups", [](CanvasGroup& g) { return g.ignoreParentGroups(); },
            [](CanvasGroup& g, bool on) { g.set_ignoreParentGroups(on); });

    // Empty tag type for a class with static functions only; it is never instantiated.
    struct RectTransformUtilityLib {};
    // The two conversions are bound raw because they return two Lua values, a success flag and a
    // point, where the C++ functions use a bool and an output parameter. The remaining functions
    // return one value and use ordinary static bindings.
    lua::ClassBuilder<RectTransformUtilityLib>(s, "Engine.RectTransformUtility")
        .staticLib()
        // ok, localPoint = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera)
        .raw("ScreenPointToLocalPointInRectangle",
             [](lua_State* L) -> int {
                 // The rect is dereferenced in the call below, so it is checked with false, while
                 // the camera is checked with true and may reach the engine as null.
                 auto* rt = lua::CheckObjectPtr<RectTransform>(L, 1, false);
                 Vector2 sp = lua::Stack<Vector2>::check(L, 2);
                 Camera* cam = lua::CheckObjectPtr<Camera>(L, 3, true);
                 Vector2 local;
                 // The engine writes the point into local and reports success separately. Both are
                 // pushed whatever the outcome, so a script has to test the first result before it
                 // uses the second.
                 bool ok = RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, sp, cam, local);
                 // Push order is result order: the flag goes first and becomes the first value the
                 // script receives.
                 lua_pushboolean(L, ok);
                 lua::Stack<Vector2>::push(L, local);
                 // The number of values left for Lua, not a status; it has to match the two pushes
                 // above.
                 return 2;
             })
        .raw("ScreenPointToWorldPointInRectangle",
             [](lua_State* L) -> int {
                 // Follows the same steps as the local version, with the same rules for a null
                 // rect and camera; only the output differs, being a Vector3 in world space.
                 auto* rt = lua::CheckObjectPtr<RectTransform>(L, 1, false);
                 Vector2 sp = lua::Stack<Vector2>::check(L, 2);
                 Camera* cam = lua::CheckObjectPtr<Camera>(L, 3, true);
                 Vector3 world;
                 bool ok = RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, sp, cam, world);
                 // Again the flag comes before the point, and the point is pushed even when the
                 // flag is false.
                 lua_pushboolean(L, ok);
                 lua::Stack<Vector3>::push(L, world);
                 return 2;
             })
        .staticFunc("RectangleContainsScreenPoint",
                    [](RectTransform* rt, Vector2 sp) {
                        // A null rect gives false instead of being dereferenced. This form has no
                        // camera argument and passes nullptr for it, so it gives the same answer
                        // as the longer form called with a null camera.
                        return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, sp, nullptr);
                    })
        .staticFunc("RectangleContainsScreenPoint",
                    [](RectTransform* rt, Vector2 sp, Camera* cam) {
                        // Only the rect is tested here; a null camera is passed on, just as the
                        // shorter form does.
                        return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, sp, cam);
                    })
        .staticFunc("WorldToScreenPoint",
                    [](Camera* cam, Vector3 p) { return RectTransformUtility::WorldToScreenPoint(cam, p); });

    // Fonts have no New; GetBuiltin looks one up by name, and the metrics are read-only.
    lua::ClassBuilder<Font>(s, "Engine.Font")
        .base<engine::Object>()
        .staticFunc("GetBuiltin", [](std::string_view name) { return Font::GetBuiltin(name); })
        .prop("lineHeight", [](Font& f) { return f.lineHeight(); })
        .prop("ascent", [](Font& f) { return f.ascent(); });
    lua::EnumBuilder<FontStyle>(s, "Engine.FontStyle")
        .value("Normal", FontStyle::Normal)
        .value("Bold", FontStyle::Bold)
        .value("Italic", FontStyle::Italic)
        .value("BoldAndItalic", FontStyle::BoldAndItalic);
    // Used in more than one place: Text.alignment, Text.GetTextAnchorPivot and the childAlignment
    // of layout groups all take this enum, so a change to it affects both text and layout.
    lua::EnumBuilder<TextAnchor>(s, "Engine.TextAnchor")
        .value("UpperLeft", TextAnchor::UpperLeft)
        .value("UpperCenter", TextAnchor::UpperCenter)
        .value("UpperRight", TextAnchor::UpperRight)
        .value("MiddleLeft", TextAnchor::MiddleLeft)
        .value("MiddleCenter", TextAnchor::MiddleCenter)
        .value("MiddleRight", TextAnchor::MiddleRight)
        .value("LowerLeft", TextAnchor::LowerLeft)
        .value("LowerCenter", TextAnchor::LowerCenter)
        .value("LowerRight", TextAnchor::LowerRight);
    // Horizontal and vertical overflow have separate enums that share the name Overflow. They are
    // distinct C++ types, so scripts should take the value from the enum that belongs to the
    // property they set.
    lua::EnumBuilder<HorizontalWrapMode>(s, "Engine.HorizontalWrapMode")
        .value("Wrap", HorizontalWrapMode::Wrap)
        .value("Overflow", HorizontalWrapMode::Overflow);
    lua::EnumBuilder<VerticalWrapMode>(s, "Engine.VerticalWrapMode")
        .value("Truncate", VerticalWrapMode::Truncate)
        .value("Overflow", VerticalWrapMode::Overflow);
}

// Binds what is drawn: the Graphic base, images, text, and the masks and effects applied to them.
// BaseMeshEffect, the base of Shadow, is registered afterwards in RegisterCanvasParts.
void RegisterGraphics(lua::State& s) {
    // Common ground for Image, RawImage and Text, which reach it through MaskableGraphic. material
    // can be set, while materialForRendering and mainTexture only report what the graphic answers.
    // The cross-fade methods exist in one form each, with no shorter overload, so their time-scale
    // and alpha flags are part of the signature. The Dirty methods are separate so that a script
    // can mark just the part it changed.
    lua::ClassBuilder<Graphic>(s, "Engine.UI.Graphic")
        .base<UIBehaviour>()
        .prop(
            "color", [](Graphic& g) { return g.color(); }, [](Graphic& g, Color c) { g.set_color(c); })
        .prop(
            "material", [](Graphic& g) { return g.material(); },
            [](Graphic& g, std::shared_ptr<engine::Material> m) { g.set_material(std::move(m)); })
        .prop("materialForRendering", [](Graphic& g) { return g.materialForRendering(); })
        .prop("mainTexture", [](Graphic& g) { return g.mainTexture(); })
        .prop(
            "raycastTarget", [](Graphic& g) { return g.raycastTarget(); },
            [](Graphic& g, bool on) { g.set_raycastTarget(on); })
        .prop("canvas", [](Graphic& g) { return g.canvas(); })
        .prop("rectTransform", [](Graphic& g) { return g.rectTransform(); })
        .prop("depth", [](Graphic& g) { return g.depth(); })
        .func("CrossFadeAlpha", [](Graphic& g, float alpha, float duration,
                                   bool ignoreTimeScale) { g.CrossFadeAlpha(alpha, duration, ignoreTimeScale); })
        .func("CrossFadeColor", [](Graphic& g, Color color, float duration, bool ignoreTimeScale,
                                   bool useAlpha) { g.CrossFadeColor(color, duration, ignoreTimeScale, useAlpha); })
        .func("SetAllDirty", [](Graphic& g) { g.SetAllDirty(); })
        .func("SetLayoutDirty", [](Graphic& g) { g.SetLayoutDirty(); })
        .func("SetVerticesDirty", [](Graphic& g) { g.SetVerticesDirty(); })
        .func("SetMaterialDirty", [](Graphic& g) { g.SetMaterialDirty(); })
        .func("SetNativeSize", [](Graphic& g) { g.SetNativeSize(); })
        .func("Raycast", [](Graphic& g, Vector2 sp, Camera* cam) { return g.Raycast(sp, cam); });
    lua::ClassBuilder<MaskableGraphic>(s, "Engine.UI.MaskableGraphic")
        .base<Graphic>()
        .prop(
            "maskable", [](MaskableGraphic& g) { return g.maskable(); },
            [](MaskableGraphic& g, bool on) { g.set_maskable(on); });

    // fillOrigin is a plain int because one property serves every fill method, while the names for
    // its values are spread over the five Origin enums below. sprite and overrideSprite are
    // independent properties, each sharing ownership of its sprite through a shared_ptr.
    // pixelsPerUnit and hasBorder are read-only.
    lua::ClassBuilder<Image>(s, "Engine.UI.Image")
        .base<MaskableGraphic>()
        .prop(
            "sprite", [](Image& i) { return i.sprite(); },
            [](Image& i, std::shared_ptr<engine::Sprite> sp) { i.set_sprite(std::move(sp)); })
        .prop(
            "overrideSprite", [](Image& i) { return i.overrideSprite(); },
            [](Image& i, std::shared_ptr<engine::Sprite> sp) { i.set_overrideSprite(std::move(sp)); })
        .prop(
            "type", [](Image& i) { return i.type(); }, [](Image& i, Image::Type t) { i.set_type(t); })
        .prop(
            "preserveAspect", [](Image& i) { return i.preserveAspect(); },
            [](Image& i, bool on) { i.set_preserveAspect(on); })
        .prop(
            "fillCenter", [](Image& i) { return i.fillCenter(); }, [](Image& i, bool on) { i.set_fillCenter(on); })
        .prop(
            "fillMethod", [](Image& i) { return i.fillMethod(); },
            [](Image& i, Image::FillMethod m) { i.set_fillMethod(m); })
        .prop(
            "fillAmount", [](Image& i) { return i.fillAmount(); }, [](Image& i, float a) { i.set_fillAmount(a); })
        .prop(
            "fillClockwise", [](Image& i) { return i.fillClockwise(); },
            [](Image& i, bool on) { i.set_fillClockwise(on); })
        .prop(
            "fillOrigin", [](Image& i) { return i.fillOrigin(); }, [](Image& i, int o) { i.set_fillOrigin(o); })
        .prop("pixelsPerUnit", [](Image& i) { return i.pixelsPerUnit(); })
        .prop("hasBorder", [](Image& i) { return i.hasBorder(); });
    lua::EnumBuilder<Image::Type>(s, "Engine.UI.Image.Type")
        .value("Simple", Image::Type::Simple)
        .value("Sliced", Image::Type::Sliced)
        .value("Tiled", Image::Type::Tiled)
        .value("Filled", Image::Type::Filled);
    // The chosen method decides which of the Origin enums gives meaning to fillOrigin, so scripts
    // should set the two together.
    lua::EnumBuilder<Image::FillMethod>(s, "Engine.UI.Image.FillMethod")
        .value("Horizontal", Image::FillMethod::Horizontal)
        .value("Vertical", Image::FillMethod::Vertical)
        .value("Radial90", Image::FillMethod::Radial90)
        .value("Radial180", Image::FillMethod::Radial180)
        .value("Radial360", Image::FillMethod::Radial360);
    // The origin enums are registered one by one because each is its own C++ type. They reuse
    // names such as Left, Top and Bottom, but equal names need not have equal numbers across them.
    lua::EnumBuilder<Image::OriginHorizontal>(s, "Engine.UI.Image.OriginHorizontal")
        .value("Left", Image::OriginHorizontal::Left)
        .value("Right", Image::OriginHorizontal::Right);
    lua::EnumBuilder<Image::OriginVertical>(s, "Engine.UI.Image.OriginVertical")
        .value("Bottom", Image::OriginVertical::Bottom)
        .value("Top", Image::OriginVertical::Top);
    lua::EnumBuilder<Image::Origin90>(s, "Engine.UI.Image.Origin90")
        .value("BottomLeft", Image::Origin90::BottomLeft)
        .value("TopLeft", Image::Origin90::TopLeft)
        .value("TopRight", Image::Origin90::TopRight)
        .value("BottomRight", Image::Origin90::BottomRight);
    // Lists the same four sides as Origin360 but in another order, so do not merge the two or use
    // one in place of the other without comparing the numbers in the C++ enums.
    lua::EnumBuilder<Image::Origin180>(s, "Engine.UI.Image.Origin180")
        .value("Bottom", Image::Origin180::Bottom)
        .value("Left", Image::Origin180::Left)
        .value("Top", Image::Origin180::Top)
        .value("Right", Image::Origin180::Right);
    lua::EnumBuilder<Image::Origin360>(s, "Engine.UI.Image.Origin360")
        .value("Bottom", Image::Origin360::Bottom)
        .value("Right", Image::Origin360::Right)
        .value("Top", Image::Origin360::Top)
        .value("Left", Image::Origin360::Left);

    // Takes any Texture, not a Sprite as Image does, and selects the visible part with uvRect.
    lua::ClassBuilder<RawImage>(s, "Engine.UI.RawImage")
        .base<MaskableGraphic>()
        .prop(
            "texture", [](RawImage& r) { return r.texture(); },
            [](RawImage& r, std::shared_ptr<engine::Texture> t) { r.set_texture(std::move(t)); })
        .prop(
            "uvRect", [](RawImage& r) { return r.uvRect(); }, [](RawImage& r, Rect uv) { r.set_uvRect(uv); });

    // The font getter uses fontShared(), which suits the shared_ptr that the setter takes. Strings
    // are received by value and moved in, which avoids a second copy. preferredWidth,
    // preferredHeight and pixelsPerUnit come from the component and cannot be set.
    // GetTextAnchorPivot is static and needs no Text object.
    lua::ClassBuilder<Text>(s, "Engine.UI.Text")
        .base<MaskableGraphic>()
        .prop(
            "text", [](Text& t) { return t.text(); }, [](Text& t, std::string v) { t.set_text(std::move(v)); })
        .prop(
            "font", [](Text& t) { return t.fontShared(); },
            [](Text& t, std::shared_ptr<Font> f) { t.set_font(std::move(f)); })
        .prop(
            "fontSize", [](Text& t) { return t.fontSize(); }, [](Text& t, int v) { t.set_fontSize(v); })
        .prop(
            "fontStyle", [](Text& t) { return t.fontStyle(); }, [](Text& t, FontStyle v) { t.set_fontStyle(v); })
        .prop(
            "alignment", [](Text& t) { return t.alignment(); }, [](Text& t, TextAnchor v) { t.set_alignment(v); })
        .prop(
            "supportRichText", [](Text& t) { return t.supportRichText(); },
            [](Text& t, bool on) { t.set_supportRichText(on); })
        .prop(
            "lineSpacing", [](Text& t) { return t.lineSpacing(); }, [](Text& t, float v) { t.set_lineSpacing(v); })
        .prop(
            "horizontalOverflow", [](Text& t) { return t.horizontalOverflow(); },
            [](Text& t, HorizontalWrapMode m) { t.set_horizontalOverflow(m); })
        .prop(
            "verticalOverflow", [](Text& t) { return t.verticalOverflow(); },
            [](Text& t, VerticalWrapMode m) { t.set_verticalOverflow(m); })
        .prop(
            "resizeTextForBestFit", [](Text& t) { return t.resizeTextForBestFit(); },
            [](Text& t, bool on) { t.set_resizeTextForBestFit(on); })
        .prop(
            "resizeTextMinSize", [](Text& t) { return t.resizeTextMinSize(); },
            [](Text& t, int v) { t.set_resizeTextMinSize(v); })
        .prop(
            "resizeTextMaxSize", [](Text& t) { return t.resizeTextMaxSize(); },
            [](Text& t, int v) { t.set_resizeTextMaxSize(v); })
        .prop("pixelsPerUnit", [](Text& t) { return t.pixelsPerUnit(); })
        .prop("preferredWidth", [](Text& t) { return t.preferredWidth(); })
        .prop("preferredHeight", [](Text& t) { return t.preferredHeight(); })
        .staticFunc("GetTextAnchorPivot", [](TextAnchor a) { return Text::GetTextAnchorPivot(a); });

    // The graphic is read-only, and showMaskGraphic is the one setting scripts can change here.
    // MaskEnabled is a method, so scripts call it instead of reading it as a property.
    lua::ClassBuilder<Mask>(s, "Engine.UI.Mask")
        .base<UIBehaviour>()
        .prop(
            "showMaskGraphic", [](Mask& m) { return m.showMaskGraphic(); },
            [](Mask& m, bool on) { m.set_showMaskGraphic(on); })
        .prop("graphic", [](Mask& m) { return m.graphic(); })
        .func("MaskEnabled", [](Mask& m) { return m.MaskEnabled(); });
    // The graphic the effect applies to is not bound here; it is inherited from BaseMeshEffect.
    lua::ClassBuilder<Shadow>(s, "Engine.UI.Shadow")
        .base<BaseMeshEffect>()
        .prop(
            "effectColor", [](Shadow& e) { return e.effectColor(); }, [](Shadow& e, Color c) { e.set_effectColor(c); })
        .prop(
            "effectDistance", [](Shadow& e) { return e.effectDistance(); },
            [](Shadow& e, Vector2 d) { e.set_effectDistance(d); })
        .prop(
            "useGraphicAlpha", [](Shadow& e) { return e.useGraphicAlpha(); },
            [](Shadow& e, bool on) { e.set_useGraphicAlpha(on); });
    // Has no settings of its own: colour, distance and alpha use are those of Shadow, so a
    // property added there shows up on outlines as well.
    lua::ClassBuilder<Outline>(s, "Engine.UI.Outline").base<Shadow>();
}

// Binds the components that scale a canvas, raycast against it and lay out its children. Several
// classes here are registered before their base, for example HorizontalLayoutGroup before
// HorizontalOrVerticalLayoutGroup.
void RegisterCanvasParts(lua::State& s) {
    using CS = CanvasScaler;
    // scaleFactor and referencePixelsPerUnit also exist on Canvas, but these set the scaler's own
    // values, on a different component. Two properties with similar names should not be confused:
    // screenMatchMode takes the enum below, while matchWidthOrHeight takes a float.
    lua::ClassBuilder<CS>(s, "Engine.UI.CanvasScaler")
        .base<UIBehaviour>()
        .prop(
            "uiScaleMode", [](CS& c) { return c.uiScaleMode(); }, [](CS& c, CS::ScaleMode m) { c.set_uiScaleMode(m); })
        .prop(
            "scaleFactor", [](CS& c) { return c.scaleFactor(); }, [](CS& c, float f) { c.set_scaleFactor(f); })
        .prop(
            "referenceResolution", [](CS& c) { return c.referenceResolution(); },
            [](CS& c, Vector2 r) { c.set_referenceResolution(r); })
        .prop(
            "screenMatchMode", [](CS& c) { return c.screenMatchMode(); },
            [](CS& c, CS::ScreenMatchMode m) { c.set_screenMatchMode(m); })
        .prop(
            "matchWidthOrHeight", [](CS& c) { return c.matchWidthOrHeight(); },
            [](CS& c, float m) { c.set_matchWidthOrHeight(m); })
        .prop(
            "referencePixelsPerUnit", [](CS& c) { return c.referencePixelsPerUnit(); },
            [](CS& c, float v) { c.set_referencePixelsPerUnit(v); });
    lua::EnumBuilder<CS::ScaleMode>(s, "Engine.UI.CanvasScaler.ScaleMode")
        .value("ConstantPixelSize", CS::ScaleMode::ConstantPixelSize)
        .value("ScaleWithScreenSize", CS::ScaleMode::ScaleWithScreenSize)
        .value("ConstantPhysicalSize", CS::ScaleMode::ConstantPhysicalSize);
    lua::EnumBuilder<CS::ScreenMatchMode>(s, "Engine.UI.CanvasScaler.ScreenMatchMode")
        .value("MatchWidthOrHeight", CS::ScreenMatchMode::MatchWidthOrHeight)
        .value("Expand", CS::ScreenMatchMode::Expand)
        .value("Shrink", CS::ScreenMatchMode::Shrink);

    // Its base BaseRaycaster is registered with the event classes, and eventCamera and the
    // priorities come from there.
    lua::ClassBuilder<GraphicRaycaster>(s, "Engine.UI.GraphicRaycaster")
        .base<BaseRaycaster>()
        .prop(
            "ignoreReversedGraphics", [](GraphicRaycaster& r) { return r.ignoreReversedGraphics(); },
            [](GraphicRaycaster& r, bool on) { r.set_ignoreReversedGraphics(on); });

    // Minimum, preferred and flexible sizes are set per axis as floats, with no range check in the
    // binding; only layoutPriority is an integer.
    lua::ClassBuilder<LayoutElement>(s, "Engine.UI.LayoutElement")
        .base<UIBehaviour>()
        .prop(
            "ignoreLayout", [](LayoutElement& e) { return e.ignoreLayout(); },
            [](LayoutElement& e, bool on) { e.set_ignoreLayout(on); })
        .prop(
            "minWidth", [](LayoutElement& e) { return e.minWidth(); },
            [](LayoutElement& e, float v) { e.set_minWidth(v); })
        .prop(
            "minHeight", [](LayoutElement& e) { return e.minHeight(); },
            [](LayoutElement& e, float v) { e.set_minHeight(v); })
        .prop(
            "preferredWidth", [](LayoutElement& e) { return e.preferredWidth(); },
            [](LayoutElement& e, float v) { e.set_preferredWidth(v); })
        .prop(
            "preferredHeight", [](LayoutElement& e) { return e.preferredHeight(); },
            [](LayoutElement& e, float v) { e.set_preferredHeight(v); })
        .prop(
            "flexibleWidth", [](LayoutElement& e) { return e.flexibleWidth(); },
            [](LayoutElement& e, float v) { e.set_flexibleWidth(v); })
        .prop(
            "flexibleHeight", [](LayoutElement& e) { return e.flexibleHeight(); },
            [](LayoutElement& e, float v) { e.set_flexibleHeight(v); })
        .prop(
            "layoutPriority", [](LayoutElement& e) { return e.layoutPriority(); },
            [](LayoutElement& e, int v) { e.set_layoutPriority(v); });
    using HV = HorizontalOrVerticalLayoutGroup;
    // The horizontal and vertical groups bind nothing themselves. Their settings sit on the shared
    // base registered just below, so a property added there reaches both.
    lua::ClassBuilder<HorizontalLayoutGroup>(s, "Engine.UI.HorizontalLayoutGroup").base<HV>();
    lua::ClassBuilder<VerticalLayoutGroup>(s, "Engine.UI.VerticalLayoutGroup").base<HV>();
    lua::ClassBuilder<HV>(s, "Engine.UI.HorizontalOrVerticalLayoutGroup")
        .base<LayoutGroup>()
        .prop(
            "spacing", [](HV& g) { return g.spacing(); }, [](HV& g, float v) { g.set_spacing(v); })
        .prop(
            "childForceExpandWidth", [](HV& g) { return g.childForceExpandWidth(); },
            [](HV& g, bool on) { g.set_childForceExpandWidth(on); })
        .prop(
            "childForceExpandHeight", [](HV& g) { return g.childForceExpandHeight(); },
            [](HV& g, bool on) { g.set_childForceExpandHeight(on); })
        .prop(
            "childControlWidth", [](HV& g) { return g.childControlWidth(); },
            [](HV& g, bool on) { g.set_childControlWidth(on); })
        .prop(
            "childControlHeight", [](HV& g) { return g.childControlHeight(); },
            [](HV& g, bool on) { g.set_childControlHeight(on); });
    // The padding getter returns a copy. After local p = group.padding and p.left = 4 the group
    // still has its old padding; only group.padding = p passes the change to set_padding.
    lua::ClassBuilder<LayoutGroup>(s, "Engine.UI.LayoutGroup")
        .base<UIBehaviour>()
        .prop(
            "childAlignment", [](LayoutGroup& g) { return g.childAlignment(); },
            [](LayoutGroup& g, TextAnchor a) { g.set_childAlignment(a); })
        .prop(
            "padding", [](LayoutGroup& g) { return g.padding(); },
            [](LayoutGroup& g, const RectOffset& p) { g.set_padding(p); });
    // A plain value type without an engine base. horizontal and vertical are computed by methods
    // and have no setter, so scripts change the four sides instead.
    lua::ClassBuilder<RectOffset>(s, "Engine.RectOffset")
        .staticFunc("New", [] { return RectOffset{}; })
        .staticFunc("New",
                    [](int l, int r, int t, int b) {
                        // The arguments are positional, left, right, top, bottom: New(1, 2, 3, 4)
                        // builds RectOffset{1, 2, 3, 4}. Reordering the fields of the struct would
                        // silently change what existing scripts mean.
                        return RectOffset{l, r, t, b};
                    })
        .prop("left", &RectOffset::left)
        .prop("right", &RectOffset::right)
        .prop("top", &RectOffset::top)
        .prop("bottom", &RectOffset::bottom)
        .prop("horizontal", [](RectOffset& p) { return p.horizontal(); })
        .prop("vertical", [](RectOffset& p) { return p.vertical(); });
    // Another empty tag type, needed only because ClassBuilder takes a type.
    struct LayoutRebuilderLib {};
    lua::ClassBuilder<LayoutRebuilderLib>(s, "Engine.UI.LayoutRebuilder")
        .staticLib()
        .staticFunc("ForceRebuildLayoutImmediate",
                    [](RectTransform* rt) {
                        // A null rect makes this a no-op, so scripts may pass a missing transform
                        // without raising an error here.
                        if (rt) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
                    })
        .staticFunc("MarkLayoutForRebuild", [](RectTransform* rt) {
            // Null is ignored in the same way. This call requests a rebuild, whereas the one above
            // performs it at once.
            if (rt) LayoutRebuilder::MarkLayoutForRebuild(rt);
        });
    // Serves as the base for Shadow, and through it Outline, both registered earlier in
    // RegisterGraphics.
    lua::ClassBuilder<BaseMeshEffect>(s, "Engine.UI.BaseMeshEffect")
        .base<UIBehaviour>()
        .prop("graphic", [](BaseMeshEffect& e) { return e.graphic(); });
}

// Binds the interactive controls: the value types that configure a Selectable, the Selectable
// itself, and Button with its click event.
void RegisterWidgets(lua::State& s) {
    // A value type: New returns a value-initialised block and defaultColorBlock a copy of the
    // engine's default, so editing either affects nothing until it is assigned to a Selectable's
    // colors.
    lua::ClassBuilder<ColorBlock>(s, "Engine.UI.ColorBlock")
        .staticFunc("New", [] { return ColorBlock{}; })
        .staticProp("defaultColorBlock", [] { return ColorBlock::defaultColorBlock(); })
        .prop("normalColor", &ColorBlock::normalColor)
        .prop("highlightedColor", &ColorBlock::highlightedColor)
        .prop("pressedColor", &ColorBlock::pressedColor)
        .prop("selectedColor", &ColorBlock::selectedColor)
        .prop("disabledColor", &ColorBlock::disabledColor)
        .prop("colorMultiplier", &ColorBlock::colorMultiplier)
        .prop("fadeDuration", &ColorBlock::fadeDuration);
    // The four targets are stored as handles and resolved with get() on reading, so a script sees
    // a Selectable or null, not the handle. Like ColorBlock, this is a value that has to be
    // assigned back to navigation after editing.
    lua::ClassBuilder<Navigation>(s, "Engine.UI.Navigation")
        .staticFunc("New", [] { return Navigation{}; })
        .prop("mode", &Navigation::mode)
        .prop(
            "selectOnUp", [](Navigation& n) { return n.selectOnUp.get(); },
            [](Navigation& n, Selectable* t) { n.selectOnUp = t; })
        .prop(
            "selectOnDown", [](Navigation& n) { return n.selectOnDown.get(); },
            [](Navigation& n, Selectable* t) { n.selectOnDown = t; })
        .prop(
            "selectOnLeft", [](Navigation& n) { return n.selectOnLeft.get(); },
            [](Navigation& n, Selectable* t) { n.selectOnLeft = t; })
        .prop(
            "selectOnRight", [](Navigation& n) { return n.selectOnRight.get(); },
            [](Navigation& n, Selectable* t) { n.selectOnRight = t; });
    lua::EnumBuilder<Navigation::Mode>(s, "Engine.UI.Navigation.Mode")
        .value("None", Navigation::Mode::None)
        .value("Horizontal", Navigation::Mode::Horizontal)
        .value("Vertical", Navigation::Mode::Vertical)
        .value("Automatic", Navigation::Mode::Automatic)
        .value("Explicit", Navigation::Mode::Explicit);

    // Each read of onClick builds a new reference object, yet all of them lead to the same event
    // inside the button: a listener added through one read can be removed through another. There
    // is no setter, so scripts cannot replace the event itself.
    lua::ClassBuilder<Button>(s, "Engine.UI.Button").base<Selectable>().prop("onClick", [](Button& b) {
        return ButtonClickedEventRef{engine::Ref<Button>(&b)};
    });
    using Ev = ButtonClickedEventRef;
    using Listener = Button::ButtonClickedEvent::Listener;
    // Every method goes through e.get() first, so each of them raises the error for a destroyed
    // button before touching the event; a method added here must do the same. The
    // persistent-listener index is passed on unchanged, with no shift from Lua's counting from 1.
    lua::ClassBuilder<Ev>(s, "Engine.UI.Button.ButtonClickedEvent")
        .func("AddListener", [](Ev& e, const Listener& l) { e.get().AddListener(l); })
        .func("RemoveListener", [](Ev& e, const Listener& l) { e.get().RemoveListener(l); })
        .func("RemoveAllListeners", [](Ev& e) { e.get().RemoveAllListeners(); })
        .func("Invoke", [](Ev& e) { e.get().Invoke(); })
        .func("GetPersistentEventCount", [](Ev& e) { return e.get().GetPersistentEventCount(); })
        .func("GetPersistentMethodName", [](Ev& e, int i) { return e.get().GetPersistentMethodName(i); })
        .func("SetPersistentListenerState",
              [](Ev& e, int i, bool enabled) { e.get().SetPersistentListenerState(i, enabled); });

    // colors and navigation are returned as copies, so changing one colour takes three steps: read
    // the block, edit it, assign it back. interactable is the component's own flag, while
    // IsInteractable is a separate method that asks the component for its answer. The
    // FindSelectable methods are separate per direction and return what the engine finds.
    lua::ClassBuilder<Selectable>(s, "Engine.UI.Selectable")
        .base<UIBehaviour>()
        .staticProp("allSelectablesArray", [] { return Selectable::allSelectables(); })
        .prop(
            "interactable", [](Selectable& w) { return w.interactable(); },
            [](Selectable& w, bool on) { w.set_interactable(on); })
        .prop(
            "transition", [](Selectable& w) { return w.transition(); },
            [](Selectable& w, Selectable::Transition t) { w.set_transition(t); })
        .prop(
            "colors", [](Selectable& w) { return w.colors(); },
            [](Selectable& w, const ColorBlock& c) { w.set_colors(c); })
        .prop(
            "navigation", [](Selectable& w) { return w.navigation(); },
            [](Selectable& w, const Navigation& n) { w.set_navigation(n); })
        .prop(
            "targetGraphic", [](Selectable& w) { return w.targetGraphic(); },
            [](Selectable& w, Graphic* g) { w.set_targetGraphic(g); })
        .func("IsInteractable", [](Selectable& w) { return w.IsInteractable(); })
        .func("Select", [](Selectable& w) { w.Select(); })
        .func("FindSelectableOnLeft", [](Selectable& w) { return w.FindSelectableOnLeft(); })
        .func("FindSelectableOnRight", [](Selectable& w) { return w.FindSelectableOnRight(); })
        .func("FindSelectableOnUp", [](Selectable& w) { return w.FindSelectableOnUp(); })
        .func("FindSelectableOnDown", [](Selectable& w) { return w.FindSelectableOnDown(); });
    lua::EnumBuilder<Selectable::Transition>(s, "Engine.UI.Selectable.Transition")
        .value("None", Selectable::Transition::None)
        .value("ColorTint", Selectable::Transition::ColorTint)
        .value("SpriteSwap", Selectable::Transition::SpriteSwap)
        .value("Animation", Selectable::Transition::Animation);
}

}  // namespace

// Single entry point for the whole UI layer: it also pulls in the widget and event classes, so
// callers need not register those themselves.
void RegisterEngineUiClasses(lua::State& s) {
    // AddComponent("Image") and friends resolve through the type registry.
    RegisterUiTypes();
    RegisterRootUiClasses(s);
    RegisterGraphics(s);
    RegisterCanvasParts(s);
    RegisterWidgets(s);
    RegisterEngineWidgetClasses(s);
    // Supplies UIBehaviour and BaseRaycaster, which classes registered above name as bases.
    // Leaving this call out would leave those bases without a registration from this function.
    RegisterEngineEventClasses(s);
}

}  // namespace hall
