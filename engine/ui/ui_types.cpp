/*
 * Describes the UI components to the type registry, so that their fields can be read and written
 * by name through Variant. RegisterUiTypes runs the group functions once, in order: layout,
 * graphics, events, then the widgets. Plain accessors go in as property; values that need a
 * conversion go in as field, with a getter and setter lambda or through MapField. Base types are
 * registered ahead of the types that name them in base, starting with UIBehaviour. The name
 * strings are the keys files use, so renaming one cuts off existing data.
 */
#include "engine/ui/ui_types.h"

#include "engine/assets/asset_factory.h"
#include "engine/assets/asset_types.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/input_module.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_types.h"

namespace engine::ui {

namespace {

// A field kept as a small map in scene files ({"left": 4, "top": 2}); keys left out keep their
// current value.
template <class T, class V>
FieldInfo MapField(std::string name, const V& (T::*get)() const, void (T::*set)(const V&),
                   Variant::Map (*write)(const V&), void (*read)(const Variant::Map&, V&)) {
    // The lambdas capture the accessor and converter pointers by value, so the returned FieldInfo
    // stays usable after this call ends. The casts to T are unchecked: the field may only be
    // attached to T or a type derived from it.
    return {std::move(name),
            [get, write](const Object& o) { return Variant(write((static_cast<const T&>(o).*get)())); },
            [get, set, read](Object& o, const Variant& v) {
                auto& self = static_cast<T&>(o);
                // Works on a copy of the current value, which is what makes partial maps work:
                // reading {"left": 4} over a padding of left 1 and top 2 gives left 4 and top 2.
                // The setter then runs once with the finished value, not once per key.
                V value = (self.*get)();
                read(v.AsMap(), value);
                (self.*set)(value);
            }};
}

// The type of `out` picks the conversion, so the same call serves numbers, colours, enums and
// references. A missing key leaves `out` as it was, which the readers below rely on for partial
// maps.
template <class X>
void ReadKey(const Variant::Map& m, const char* key, X& out) {
    auto it = m.find(key);
    if (it != m.end()) out = it->second.To<X>();
}

// The keys must match those in ReadColors. A key spelled differently there would be skipped in
// silence, since ReadKey takes it as absent.
Variant::Map WriteColors(const ColorBlock& c) {
    return {{"normalColor", c.normalColor},     {"highlightedColor", c.highlightedColor},
            {"pressedColor", c.pressedColor},   {"selectedColor", c.selectedColor},
            {"disabledColor", c.disabledColor}, {"colorMultiplier", c.colorMultiplier},
            {"fadeDuration", c.fadeDuration}};
}
void ReadColors(const Variant::Map& m, ColorBlock& c) {
    ReadKey(m, "normalColor", c.normalColor);
    ReadKey(m, "highlightedColor", c.highlightedColor);
    ReadKey(m, "pressedColor", c.pressedColor);
    ReadKey(m, "selectedColor", c.selectedColor);
    ReadKey(m, "disabledColor", c.disabledColor);
    ReadKey(m, "colorMultiplier", c.colorMultiplier);
    ReadKey(m, "fadeDuration", c.fadeDuration);
}

// Pairs with ReadPadding under the same four keys; a new side or renamed key has to change in
// both.
Variant::Map WritePadding(const RectOffset& p) {
    return {{"left", p.left}, {"right", p.right}, {"top", p.top}, {"bottom", p.bottom}};
}
void ReadPadding(const Variant::Map& m, RectOffset& p) {
    ReadKey(m, "left", p.left);
    ReadKey(m, "right", p.right);
    ReadKey(m, "top", p.top);
    ReadKey(m, "bottom", p.bottom);
}

// The enum is stored as an int, so renumbering its values would change the meaning of saved data.
// The four neighbours are widened to Ref<Object>, the general reference form the click listeners'
// targets use too.
Variant::Map WriteNavigation(const Navigation& n) {
    return {{"mode", static_cast<int>(n.mode)},
            {"selectOnUp", Ref<Object>(n.selectOnUp.get())},
            {"selectOnDown", Ref<Object>(n.selectOnDown.get())},
            {"selectOnLeft", Ref<Object>(n.selectOnLeft.get())},
            {"selectOnRight", Ref<Object>(n.selectOnRight.get())}};
}
// ReadKey converts each entry back to the declared type of its member, undoing the int and
// Ref<Object> widening of WriteNavigation. A map with just "mode" changes the mode and keeps the
// four links.
void ReadNavigation(const Variant::Map& m, Navigation& n) {
    ReadKey(m, "mode", n.mode);
    ReadKey(m, "selectOnUp", n.selectOnUp);
    ReadKey(m, "selectOnDown", n.selectOnDown);
    ReadKey(m, "selectOnLeft", n.selectOnLeft);
    ReadKey(m, "selectOnRight", n.selectOnRight);
}

// A button's persistent click listeners: [{"target": {"ref": ...}, "method": "Name",
// "argument": value}, ...].
FieldInfo ClickListenersField() {
    // Written by hand because the value is an array of maps, while MapField handles a single map.
    return {"onClick",
            [](const Object& o) {
                Variant::Array calls;
                for (const auto& c : static_cast<const Button&>(o).onClick().persistentCalls()) {
                    Variant::Map m{{"target", Ref<Object>(c.target.get())}, {"method", c.methodName}};
                    // Optional keys are written just when they carry information: an argument that
                    // is not null, and "enabled" when it is false. A plain enabled call without an
                    // argument is saved as target and method alone.
                    if (!c.argument.isNull()) m["argument"] = c.argument;
                    if (!c.enabled) m["enabled"] = false;
                    calls.emplace_back(std::move(m));
                }
                return Variant(std::move(calls));
            },
            [](Object& o, const Variant& v) {
                // The list is built from scratch and handed over whole, so loading replaces the
                // button's earlier persistent calls and does not add to them. An empty array
                // clears them.
                std::vector<PersistentCall> calls;
                for (const auto& item : v.AsArray()) {
                    const auto& m = item.AsMap();
                    // Starts from a default PersistentCall, so keys absent from the map keep its
                    // defaults. The writer leaves out "enabled" for enabled calls, so a default of
                    // anything but enabled would break the round trip.
                    PersistentCall c;
                    ReadKey(m, "target", c.target);
                    ReadKey(m, "method", c.methodName);
                    // Copied as a Variant with no conversion, unlike the other keys, because the
                    // argument has no fixed type here. A missing key leaves the argument at its
                    // default.
                    if (auto it = m.find("argument"); it != m.end()) c.argument = it->second;
                    ReadKey(m, "enabled", c.enabled);
                    calls.push_back(std::move(c));
                }
                static_cast<Button&>(o).onClick().set_persistentCalls(std::move(calls));
            }};
}

void RegisterLayoutTypes(TypeRegistry& r) {
    // Names Transform as its base, which is not registered in this function; just the rectangle's
    // own fields are added here.
    r.Register<RectTransform>("RectTransform")
        .base<Transform>()
        .property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
        .property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
        .property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition);
    // Has no fields of its own, but the components below name it as their base, directly or
    // through another type, and reach Behaviour that way. It has to stay ahead of them.
    r.Register<UIBehaviour>("UIBehaviour").base<Behaviour>().abstract();
    // The camera is passed as a raw Camera pointer, so the field refers to the camera without
    // sharing ownership through the Variant conversion.
    r.Register<Canvas>("Canvas")
        .base<UIBehaviour>()
        .property("renderMode", &Canvas::renderMode, &Canvas::set_renderMode)
        .property("planeDistance", &Canvas::planeDistance, &Canvas::set_planeDistance)
        .property("sortingOrder", &Canvas::sortingOrder, &Canvas::set_sortingOrder)
        .property("overrideSorting", &Canvas::overrideSorting, &Canvas::set_overrideSorting)
        .property("pixelPerfect", &Canvas::pixelPerfect, &Canvas::set_pixelPerfect)
        .field({"worldCamera",
                [](const Object& o) { return Variant::From(static_cast<const Canvas&>(o).worldCamera()); },
                [](Object& o, const Variant& v) { static_cast<Canvas&>(o).set_worldCamera(v.To<Camera*>()); }})
        .field({"sortingLayerName",
                [](const Object& o) { return Variant(static_cast<const Canvas&>(o).sortingLayerName()); },
                [](Object& o, const Variant& v) { static_cast<Canvas&>(o).set_sortingLayerName(v.AsString()); }});
    // Every field is a plain getter and setter pair, so a loaded value takes the same path as one
    // set from code, including whatever the setter does besides storing it.
    r.Register<CanvasScaler>("CanvasScaler")
        .base<UIBehaviour>()
        .property("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::set_uiScaleMode)
        .property("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::set_scaleFactor)
        .property("referenceResolution", &CanvasScaler::referenceResolution, &CanvasScaler::set_referenceResolution)
        .property("screenMatchMode", &CanvasScaler::screenMatchMode, &CanvasScaler::set_screenMatchMode)
        .property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight, &CanvasScaler::set_matchWidthOrHeight)
        .property("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit,
                  &CanvasScaler::set_referencePixelsPerUnit);
    r.Register<CanvasGroup>("CanvasGroup")
        .base<UIBehaviour>()
        .property("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha)
        .property("interactable", &CanvasGroup::interactable, &CanvasGroup::set_interactable)
        .property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::set_blocksRaycasts)
        .property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::set_ignoreParentGroups);
    r.Register<LayoutElement>("LayoutElement")
        .base<UIBehaviour>()
        .property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::set_ignoreLayout)
        .property("minWidth", &LayoutElement::minWidth, &LayoutElement::set_minWidth)
        .property("minHeight", &LayoutElement::minHeight, &LayoutElement::set_minHeight)
        .property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::set_preferredWidth)
        .property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::set_preferredHeight)
        .property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::set_flexibleWidth)
        .property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::set_flexibleHeight)
        .property("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::set_layoutPriority);
    // Alignment and padding are declared once here for the row and column groups, which reach them
    // through their base. Padding is a struct, so it goes through MapField and may be given in
    // part.
    r.Register<LayoutGroup>("LayoutGroup")
        .base<UIBehaviour>()
        .abstract()
        .property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::set_childAlignment)
        .field(MapField<LayoutGroup, RectOffset>("padding", &LayoutGroup::padding, &LayoutGroup::set_padding,
                                                 &WritePadding, &ReadPadding));
    using HV = HorizontalOrVerticalLayoutGroup;
    // Holds the fields rows and columns have in common. Adding a shared field here covers both,
    // with no change to the two registrations that follow.
    r.Register<HV>("HorizontalOrVerticalLayoutGroup")
        .base<LayoutGroup>()
        .abstract()
        .property("spacing", &HV::spacing, &HV::set_spacing)
        .property("childForceExpandWidth", &HV::childForceExpandWidth, &HV::set_childForceExpandWidth)
        .property("childForceExpandHeight", &HV::childForceExpandHeight, &HV::set_childForceExpandHeight)
        .property("childControlWidth", &HV::childControlWidth, &HV::set_childControlWidth)
        .property("childControlHeight", &HV::childControlHeight, &HV::set_childControlHeight);
    // Adds no fields: the row and column groups differ in their type, not in what files can set on
    // them.
    r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup").base<HV>();
    r.Register<VerticalLayoutGroup>("VerticalLayoutGroup").base<HV>();
}

// Archives hand out pictures as textures; a texture where a sprite is wanted stands for a sprite
// of the whole texture.
std::shared_ptr<Sprite> SpriteFrom(const Variant& v) {
    // The cast gives null when the object is missing or is not a Texture2D, and the value then
    // takes the ordinary sprite conversion at the end.
    if (auto* texture = dynamic_cast<Texture2D*>(v.AsObject())) {
        // The texture must already be owned by a shared_ptr, or shared_from_this has nothing to
        // share.
        auto owner = texture->shared_from_this();
        // The aliasing constructor yields a pointer typed as Texture2D that shares the count of
        // `owner`. Building a shared_ptr from the raw pointer would start a second count and free
        // the texture twice.
        return MakeSpriteOf(std::shared_ptr<Texture2D>(owner, texture));
    }
    return v.To<std::shared_ptr<Sprite>>();
}

// Assets such as materials, textures, sprites and fonts are converted as shared_ptr, so a
// component can keep them alive. References to cameras, game objects and graphics elsewhere in
// these registrations use raw pointers. New fields should follow the same split.
void RegisterGraphicTypes(TypeRegistry& r) {
    // Graphic registers itself with its colour; these are the rest of its fields.
    r.Register<Graphic>("Graphic")
        .base<UIBehaviour>()
        .property("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
        .field({"material", [](const Object& o) { return Variant::From(static_cast<const Graphic&>(o).material()); },
                [](Object& o, const Variant& v) {
                    static_cast<Graphic&>(o).set_material(v.To<std::shared_ptr<Material>>());
                }});
    // Marked abstract, so it serves as the shared base of Image, RawImage and Text and gives them
    // "maskable".
    r.Register<MaskableGraphic>("MaskableGraphic")
        .base<Graphic>()
        .abstract()
        .property("maskable", &MaskableGraphic::maskable, &MaskableGraphic::set_maskable);
    // The sprite setter goes through SpriteFrom, so a file may name either a sprite or a texture.
    // Reading the field back gives the sprite in both cases, not the texture it was made from.
    r.Register<Image>("Image")
        .base<MaskableGraphic>()
        .field({"sprite", [](const Object& o) { return Variant::From(static_cast<const Image&>(o).sprite()); },
                [](Object& o, const Variant& v) { static_cast<Image&>(o).set_sprite(SpriteFrom(v)); }})
        // "type" names the component in scene files.
        .property("imageType", &Image::type, &Image::set_type)
        .property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
        .property("fillCenter", &Image::fillCenter, &Image::set_fillCenter)
        .property("fillMethod", &Image::fillMethod, &Image::set_fillMethod)
        .property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
        .property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin);
    // Takes the base Texture type and does no wrapping, in contrast to the sprite of Image.
    r.Register<RawImage>("RawImage")
        .base<MaskableGraphic>()
        .field({"texture", [](const Object& o) { return Variant::From(static_cast<const RawImage&>(o).texture()); },
                [](Object& o, const Variant& v) {
                    static_cast<RawImage&>(o).set_texture(v.To<std::shared_ptr<Texture>>());
                }})
        .field({"uvRect", [](const Object& o) { return Variant(static_cast<const RawImage&>(o).uvRect()); },
                [](Object& o, const Variant& v) { static_cast<RawImage&>(o).set_uvRect(v.To<Rect>()); }});
    // Text and font need lambdas: the string is read with AsString, and the getter uses fontShared
    // so that the Variant receives a shared pointer to the font.
    r.Register<Text>("Text")
        .base<MaskableGraphic>()
        .field({"text", [](const Object& o) { return Variant(static_cast<const Text&>(o).text()); },
                [](Object& o, const Variant& v) { static_cast<Text&>(o).set_text(v.AsString()); }})
        .field({"font", [](const Object& o) { return Variant::From(static_cast<const Text&>(o).fontShared()); },
                [](Object& o, const Variant& v) { static_cast<Text&>(o).set_font(v.To<std::shared_ptr<Font>>()); }})
        .property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .property("fontStyle", &Text::fontStyle, &Text::set_fontStyle)
        .property("alignment", &Text::alignment, &Text::set_alignment)
        .property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
        .property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing)
        .property("horizontalOverflow", &Text::horizontalOverflow, &Text::set_horizontalOverflow)
        .property("verticalOverflow", &Text::verticalOverflow, &Text::set_verticalOverflow)
        .property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::set_resizeTextForBestFit)
        .property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::set_resizeTextMinSize)
        .property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::set_resizeTextMaxSize);
    // Derives from UIBehaviour and not from Graphic: a mask has no colour or material fields of
    // its own.
    r.Register<Mask>("Mask").base<UIBehaviour>().property("showMaskGraphic", &Mask::showMaskGraphic,
                                                          &Mask::set_showMaskGraphic);
    r.Register<BaseMeshEffect>("BaseMeshEffect").base<UIBehaviour>().abstract();
    // The colour is converted as Color, not as the Color32 that mesh vertices store.
    r.Register<Shadow>("Shadow")
        .base<BaseMeshEffect>()
        .field({"effectColor", [](const Object& o) { return Variant(static_cast<const Shadow&>(o).effectColor()); },
                [](Object& o, const Variant& v) { static_cast<Shadow&>(o).set_effectColor(v.To<Color>()); }})
        .property("effectDistance", &Shadow::effectDistance, &Shadow::set_effectDistance)
        .property("useGraphicAlpha", &Shadow::useGraphicAlpha, &Shadow::set_useGraphicAlpha);
    // Derives from Shadow, so its colour, distance and alpha switch are the ones declared just
    // above; a field added there reaches outlines too.
    r.Register<Outline>("Outline").base<Shadow>();
}

void RegisterEventTypes(TypeRegistry& r) {
    // The first selected object is a raw GameObject pointer, so the event system's field does not
    // share ownership of it through the Variant.
    r.Register<EventSystem>("EventSystem")
        .base<UIBehaviour>()
        .property("pixelDragThreshold", &EventSystem::pixelDragThreshold, &EventSystem::set_pixelDragThreshold)
        .property("sendNavigationEvents", &EventSystem::sendNavigationEvents, &EventSystem::set_sendNavigationEvents)
        .field({"firstSelectedGameObject",
                [](const Object& o) {
                    return Variant::From(static_cast<const EventSystem&>(o).firstSelectedGameObject());
                },
                [](Object& o, const Variant& v) {
                    static_cast<EventSystem&>(o).set_firstSelectedGameObject(v.To<GameObject*>());
                }});
    // An abstract entry without fields, there to give concrete input modules a common registered
    // base.
    r.Register<BaseInputModule>("BaseInputModule").base<UIBehaviour>().abstract();
    r.Register<StandaloneInputModule>("StandaloneInputModule")
        .base<BaseInputModule>()
        .property("inputActionsPerSecond", &StandaloneInputModule::inputActionsPerSecond,
                  &StandaloneInputModule::set_inputActionsPerSecond)
        .property("repeatDelay", &StandaloneInputModule::repeatDelay, &StandaloneInputModule::set_repeatDelay);
    // Plays the same part for raycasters: a registered base with nothing to set.
    r.Register<BaseRaycaster>("BaseRaycaster").base<UIBehaviour>().abstract();
    r.Register<GraphicRaycaster>("GraphicRaycaster")
        .base<BaseRaycaster>()
        .property("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics,
                  &GraphicRaycaster::set_ignoreReversedGraphics);
    // Registered ahead of Button and InputField, which name it as base and so share its colours
    // and navigation. Both of those structs accept partial maps: {"fadeDuration": 0.2} changes the
    // fade and leaves the colours alone.
    r.Register<Selectable>("Selectable")
        .base<UIBehaviour>()
        .property("interactable", &Selectable::interactable, &Selectable::set_interactable)
        .property("transition", &Selectable::transition, &Selectable::set_transition)
        .field({"targetGraphic",
                [](const Object& o) { return Variant::From(static_cast<const Selectable&>(o).targetGraphic()); },
                [](Object& o, const Variant& v) { static_cast<Selectable&>(o).set_targetGraphic(v.To<Graphic*>()); }})
        .field(MapField<Selectable, ColorBlock>("colors", &Selectable::colors, &Selectable::set_colors, &WriteColors,
                                                &ReadColors))
        .field(MapField<Selectable, Navigation>("navigation", &Selectable::navigation, &Selectable::set_navigation,
                                                &WriteNavigation, &ReadNavigation));
    // Its one field of its own is the listener list; listeners outside persistentCalls are not
    // written.
    r.Register<Button>("Button").base<Selectable>().field(ClickListenersField());
    // Just the limit and the read-only switch are exposed here, so other state of the field is not
    // set by name through this entry.
    r.Register<InputField>("InputField")
        .base<Selectable>()
        .property("characterLimit", &InputField::characterLimit, &InputField::set_characterLimit)
        .property("readOnly", &InputField::readOnly, &InputField::set_readOnly);
}

}  // namespace

void RegisterUiTypes() {
    // A function-local static is initialised once, even when several threads arrive together;
    // later calls skip the lambda. Nothing called inside may call RegisterUiTypes again, because
    // re-entering a static that is still being initialised is undefined behaviour. If a
    // registration throws, the static stays uninitialised and the next call runs the whole lambda
    // again.
    static const bool done = [] {
        auto& r = TypeRegistry::Instance();
        RegisterLayoutTypes(r);
        RegisterGraphicTypes(r);
        RegisterEventTypes(r);
        // Runs last, when UIBehaviour, the graphics and Selectable are already in the registry for
        // widgets to build on.
        RegisterWidgetTypes(r);
        return true;
    }();
    (void)done;
}

}  // namespace engine::ui
