/*
 * Makes the toolkit's components known in two places: to the engine's type registry, by field
 * names and accessors, and to Lua, by class bindings. RegisterToolkitTypes does the first at once,
 * while RegisterToolkitBindings only hands two functions to LuaBinder, which supplies the Lua
 * state when it calls them. The two lists are independent, so a member wanted in both has to be
 * entered in each. Conversions for values that need their own form, such as a unit row, a curve or
 * a script callback, stand above the registrations.
 */
#include "ui/toolkit_registration.h"

#include "binding/lua.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scripting/lua_binder.h"
#include "ui/effect_shaders.h"
#include "ui/gauss_blur.h"
#include "ui/guide_layer.h"
#include "ui/hall_coin_effect.h"
#include "ui/number_roller.h"
#include "ui/screen_fit.h"
#include "ui/sorting_order.h"
#include "ui/touch_effects.h"
#include "ui/ui_tween.h"

namespace lua {

// This and the Stack specialisation below must come before any code that instantiates those
// templates for the record; C++ does not allow a specialisation after that point.
template <>
struct IsObjectExcluded<hall::NumberRoller_UnitConfig> : std::true_type {};

// A unit row crosses as a table {unitName, unitBase, howmanyUse}: the record is not a script class.
template <>
struct Stack<hall::NumberRoller_UnitConfig> {
    // Leaves exactly one new value on the stack. Each pushed value puts the table at -2, and
    // lua_setfield takes the value off again, so the index is the same for all three fields.
    static void push(lua_State* L, const hall::NumberRoller_UnitConfig& c) {
        lua_createtable(L, 0, 3);
        // Pushed with its length, so a name with zero bytes inside reaches Lua whole.
        lua_pushlstring(L, c.unitName.data(), c.unitName.size());
        lua_setfield(L, -2, "unitName");
        lua_pushnumber(L, c.unitBase);
        lua_setfield(L, -2, "unitBase");
        lua_pushnumber(L, c.howmanyUse);
        lua_setfield(L, -2, "howmanyUse");
    }
    // Only the type is tested: a table without any of the three fields passes too, and check then
    // fills in the defaults.
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static hall::NumberRoller_UnitConfig check(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) ThrowTypeError(L, i, "table");
        // The lua_getfield calls below each leave a value on the stack, which would make a
        // negative index point elsewhere. With five values on the stack, -1 becomes 5 and stays
        // right.
        const int abs = i > 0 ? i : lua_gettop(L) + i + 1;
        hall::NumberRoller_UnitConfig c;
        lua_getfield(L, abs, "unitName");
        // lua_isstring accepts numbers as well, so a numeric name is turned into text. A field
        // that is absent or of another type keeps the record's default. The string is copied while
        // its value is still on the stack, where Lua will not collect it.
        if (lua_isstring(L, -1)) c.unitName = lua_tostring(L, -1);
        lua_getfield(L, abs, "unitBase");
        // lua_isnumber also accepts a string that reads as a number, so "1000" works like 1000.
        if (lua_isnumber(L, -1)) c.unitBase = static_cast<float>(lua_tonumber(L, -1));
        lua_getfield(L, abs, "howmanyUse");
        if (lua_isnumber(L, -1)) c.howmanyUse = static_cast<int>(lua_tointeger(L, -1));
        // Removes the three field values together, whether they were used or not, so the caller
        // finds the stack as it was.
        lua_pop(L, 3);
        return c;
    }
};

}  // namespace lua

namespace hall {

namespace {

using engine::FieldInfo;
using engine::Variant;

// A curve in scene data: [[time, value, inTangent, outTangent], ...].
template <class T>
FieldInfo CurveField() {
    // The name and the two accessors form one field; the casts to T hold as long as it is
    // registered for T alone.
    return {"curve",
            [](const engine::Object& o) {
                // One inner list per key, in the order the setter reads them back, so a curve that
                // is written out and read in again keeps its keys.
                Variant::Array keys;
                for (const auto& k : static_cast<const T&>(o).curve.keys())
                    keys.push_back(Variant::Array{
                        Variant(static_cast<double>(k.time)), Variant(static_cast<double>(k.value)),
                        Variant(static_cast<double>(k.inTangent)), Variant(static_cast<double>(k.outTangent))});
                return Variant(std::move(keys));
            },
            [](engine::Object& o, const Variant& v) {
                std::vector<engine::Keyframe> keys;
                // Short lists are allowed: [[0, 0], [1, 1]] sets times and values and leaves the
                // tangents at the Keyframe defaults. Numbers after the fourth are ignored.
                for (const auto& item : v.To<std::vector<std::vector<float>>>()) {
                    engine::Keyframe k;
                    if (item.size() > 0) k.time = item[0];
                    if (item.size() > 1) k.value = item[1];
                    if (item.size() > 2) k.inTangent = item[2];
                    if (item.size() > 3) k.outTangent = item[3];
                    keys.push_back(k);
                }
                // The whole key list is replaced, so an empty array leaves the curve without keys.
                static_cast<T&>(o).curve.set_keys(std::move(keys));
            }};
}

// Adds the fields that all the tweens below share and returns the same builder, so that a tween's
// own fields can follow in one chain.
template <class T>
engine::TypeBuilder<T>& TweenBaseFields(engine::TypeBuilder<T>& b) {
    return b.field(CurveField<T>())
        .template field<Vantro::TweenType>("playType", &T::playType)
        .template field<float>("delay", &T::delay)
        .template field<bool>("IgnoreTimeScale", &T::IgnoreTimeScale);
}

// The strings repeat the members' own spelling, `tagetPosition` and `pingPangTime` included. Data
// that names a field has to use it letter for letter.
void RegisterTweenTypes(engine::TypeRegistry& r) {
    using namespace Vantro;
    {
        // The builder gets a name because TweenBaseFields takes it by reference; the braces let
        // each tween reuse that name.
        auto b = r.Register<UITweenAlpha>("Vantro.UITweenAlpha");
        b.base<engine::Behaviour>();
        TweenBaseFields(b)
            .field("CGroup", &UITweenAlpha::CGroup)
            .field("beginAlpha", &UITweenAlpha::beginAlpha)
            .field("targetAlpha", &UITweenAlpha::targetAlpha)
            .field("speed", &UITweenAlpha::speed);
    }
    {
        // From here on the tweens spell the field `Speed`, whereas UITweenAlpha has `speed`; the
        // two names are not interchangeable.
        auto b = r.Register<UITweenAnchoredPosition3D>("Vantro.UITweenAnchoredPosition3D");
        b.base<engine::Behaviour>();
        TweenBaseFields(b)
            .field("TargetObj", &UITweenAnchoredPosition3D::TargetObj)
            .field("targetPosition", &UITweenAnchoredPosition3D::targetPosition)
            .field("Speed", &UITweenAnchoredPosition3D::Speed);
    }
    {
        auto b = r.Register<UITweenPosition>("Vantro.UITweenPosition");
        b.base<engine::Behaviour>();
        TweenBaseFields(b)
            .field("TargetObj", &UITweenPosition::TargetObj)
            .field("tagetPosition", &UITweenPosition::tagetPosition)
            .field("Speed", &UITweenPosition::Speed)
            .field("needBack", &UITweenPosition::needBack)
            .field("BackPosition", &UITweenPosition::BackPosition)
            .field("pingPangTime", &UITweenPosition::pingPangTime);
    }
    {
        auto b = r.Register<UITweenRotation>("Vantro.UITweenRotation");
        b.base<engine::Behaviour>();
        TweenBaseFields(b)
            .field("TargetObj", &UITweenRotation::TargetObj)
            .field("tagetRotation", &UITweenRotation::tagetRotation)
            .field("Speed", &UITweenRotation::Speed);
    }
    {
        // The only tween here with a TargetList beside its TargetObj.
        auto b = r.Register<UITweenScale>("Vantro.UITweenScale");
        b.base<engine::Behaviour>();
        TweenBaseFields(b)
            .field("TargetObj", &UITweenScale::TargetObj)
            .field("TargetList", &UITweenScale::TargetList)
            .field("tagetScale", &UITweenScale::tagetScale)
            .field("pingPangTimeStartScale", &UITweenScale::pingPangTimeStartScale)
            .field("Speed", &UITweenScale::Speed)
            .field("pingPangTime", &UITweenScale::pingPangTime)
            .field("pingPangAutoDisable", &UITweenScale::pingPangAutoDisable);
    }
    {
        auto b = r.Register<UITweenSize>("Vantro.UITweenSize");
        b.base<engine::Behaviour>();
        TweenBaseFields(b)
            .field("TargetObj", &UITweenSize::TargetObj)
            .field("targetSize", &UITweenSize::targetSize)
            .field("Speed", &UITweenSize::Speed);
    }
}

void RegisterEffectTypes(engine::TypeRegistry& r) {
    // The unit table `_useUnitConfig` is not among these fields; it is offered to scripts as a
    // property in RegisterGlobalClasses.
    r.Register<NumberRoller>("NumberRoller")
        .base<engine::Behaviour>()
        .field("_bindText", &NumberRoller::_bindText)
        .field("_useSplit", &NumberRoller::_useSplit)
        .field("_useUnit", &NumberRoller::_useUnit);
    r.Register<HallCoinEffect>("HallCoinEffect")
        .base<engine::Behaviour>()
        .field("coinTemplate", &HallCoinEffect::coinTemplate)
        .field("baseNode", &HallCoinEffect::baseNode)
        .field("aimNode", &HallCoinEffect::aimNode);
    // Known to the type registry only: RegisterGlobalClasses gives it no script class, so its
    // settings come in through these fields.
    r.Register<Hall_CoinMotion>("Hall_CoinMotion")
        .base<engine::Behaviour>()
        .field("_scale1", &Hall_CoinMotion::_scale1)
        .field("_scale2", &Hall_CoinMotion::_scale2)
        .field("_scale3", &Hall_CoinMotion::_scale3)
        .field("_expandSpeed", &Hall_CoinMotion::_expandSpeed)
        .field("_expandLenghtMin", &Hall_CoinMotion::_expandLenghtMin)
        .field("_expandLenghtMax", &Hall_CoinMotion::_expandLenghtMax)
        .field("_moveSpeed", &Hall_CoinMotion::_moveSpeed);
    r.Register<ScreenScaleFactor>("ScreenScaleFactor")
        .base<engine::Behaviour>()
        .field("DesignResolution_Width", &ScreenScaleFactor::DesignResolution_Width)
        .field("DesignResolution_Height", &ScreenScaleFactor::DesignResolution_Height)
        .field("BgResolution_Width", &ScreenScaleFactor::BgResolution_Width)
        .field("BgResolution_Height", &ScreenScaleFactor::BgResolution_Height);
    r.Register<ScaleNode2Canva>("ScaleNode2Canva")
        .base<engine::Behaviour>()
        .field("DesignResolution_Width", &ScaleNode2Canva::DesignResolution_Width)
        .field("DesignResolution_Height", &ScaleNode2Canva::DesignResolution_Height);
    r.Register<CanvasScalerManager>("CanvasScalerManager")
        .base<engine::Behaviour>()
        .field("width", &CanvasScalerManager::width)
        .field("height", &CanvasScalerManager::height);
    r.Register<UIParticleScale>("UIParticleScale")
        .base<engine::Behaviour>()
        .field("_designWidth", &UIParticleScale::_designWidth)
        .field("_designHeight", &UIParticleScale::_designHeight);
    // Filling in this field is enough to set the order, as Start passes it to ResetSortLayer.
    r.Register<SortLayerReset>("SortLayerReset")
        .base<engine::Behaviour>()
        .field("InitOrder", &SortLayerReset::InitOrder);
    r.Register<UIDepth>("UIDepth")
        .base<engine::Behaviour>()
        .field("order", &UIDepth::order)
        .field("isUI", &UIDepth::isUI);
    // This type and the next two add no fields of their own; the entries make them known by name
    // and tie them to their base.
    r.Register<IgnoreRaycast>("IgnoreRaycast").base<engine::Behaviour>();
    r.Register<GuideLayer>("GuideLayer").base<engine::Behaviour>();
    r.Register<ImageColor>("ImageColor").base<engine::Behaviour>();
    r.Register<GravityEffect>("GravityEffect")
        .base<engine::Behaviour>()
        .field("smooth", &GravityEffect::smooth)
        .field("rangeWidth", &GravityEffect::rangeWidth)
        .field("rangeHeight", &GravityEffect::rangeHeight)
        .field("isReverseX", &GravityEffect::isReverseX)
        .field("isReverseY", &GravityEffect::isReverseY);
    // The same four members are offered to scripts below, so a new setting has to be added in both
    // places.
    r.Register<GaussBlur>("GaussBlur")
        .base<engine::Behaviour>()
        .field("BlurRadius", &GaussBlur::BlurRadius)
        .field("downSample", &GaussBlur::downSample)
        .field("iteration", &GaussBlur::iteration)
        .field("_Material", &GaussBlur::_Material);
}

// The script function of a burst, called only while the script still holds it.
std::function<void()> ScriptCallback(lua::Function fn) {
    // A function that is not alive becomes an empty std::function, which the receiver can test
    // like any other.
    if (!fn.IsAlive()) return {};
    // The wrapper owns the function and asks again at call time, because it may have died between
    // the start of the burst and its end.
    return [fn = std::move(fn)] {
        if (fn.IsAlive()) fn.Call();
    };
}

void RegisterGlobalClasses(lua::State& s) {
    // The two entries differ in timing: ResetSortLayer acts within the call, while a write to
    // InitOrder waits for the next Update.
    lua::ClassBuilder<SortLayerReset>(s, "SortLayerReset")
        .base<engine::Behaviour>()
        .func("ResetSortLayer", &SortLayerReset::ResetSortLayer)
        .prop("InitOrder", &SortLayerReset::InitOrder);
    lua::ClassBuilder<ScreenScaleFactor>(s, "ScreenScaleFactor")
        .base<engine::Behaviour>()
        .prop("DesignResolution_Width", &ScreenScaleFactor::DesignResolution_Width)
        .prop("DesignResolution_Height", &ScreenScaleFactor::DesignResolution_Height)
        .prop("BgResolution_Width", &ScreenScaleFactor::BgResolution_Width)
        .prop("BgResolution_Height", &ScreenScaleFactor::BgResolution_Height);
    lua::ClassBuilder<HallCoinEffect>(s, "HallCoinEffect")
        .base<engine::Behaviour>()
        .prop("coinTemplate", &HallCoinEffect::coinTemplate)
        .prop("baseNode", &HallCoinEffect::baseNode)
        .prop("aimNode", &HallCoinEffect::aimNode)
        .func("ActiveEffect", [](HallCoinEffect& e, int coinNum, float createDelta, lua::Function cb) {
            // Wrapped here because the effect is given a plain std::function and so needs to know
            // nothing of Lua.
            e.ActiveEffect(coinNum, createDelta, ScriptCallback(std::move(cb)));
        });
    lua::ClassBuilder<IgnoreRaycast>(s, "IgnoreRaycast")
        .base<engine::Behaviour>()
        .func("IsRaycastLocationValid", [](IgnoreRaycast& g, engine::Vector2 sp, engine::Camera* cam) {
            return g.IsRaycastLocationValid(sp, cam);
        });
    // UIDepth reads both values in Start, so a script has to write them before then to have an
    // effect.
    lua::ClassBuilder<UIDepth>(s, "UIDepth")
        .base<engine::Behaviour>()
        .prop("order", &UIDepth::order)
        .prop("isUI", &UIDepth::isUI);
    using N = NumberRoller;
    // `text` goes through its accessors, so a script's assignment runs set_text; the other
    // properties write their members directly.
    lua::ClassBuilder<N>(s, "NumberRoller")
        .base<engine::Behaviour>()
        .prop("_bindText", &N::_bindText)
        .prop("_useSplit", &N::_useSplit)
        .prop("_useUnit", &N::_useUnit)
        .prop("_useUnitConfig", &N::_useUnitConfig)
        .prop(
            "text", [](N& n) { return n.text(); }, [](N& n, std::string v) { n.set_text(v); })
        .func("RollTo", &N::RollTo)
        .func("RollFromTo", &N::RollFromTo)
        .func("RollBy", &N::RollBy)
        .func("GetFinalNum", &N::GetFinalNum);
    lua::ClassBuilder<GaussBlur>(s, "GaussBlur")
        .base<engine::Behaviour>()
        .prop("BlurRadius", &GaussBlur::BlurRadius)
        .prop("downSample", &GaussBlur::downSample)
        .prop("iteration", &GaussBlur::iteration)
        .prop("_Material", &GaussBlur::_Material);
    // No settings are registered for this type, so scripts work it through these methods alone.
    lua::ClassBuilder<GuideLayer>(s, "GuideLayer")
        .base<engine::Behaviour>()
        .func("Reset", &GuideLayer::Reset)
        .func("SetCircleShape", &GuideLayer::SetCircleShape)
        .func("SetRectangleShape", &GuideLayer::SetRectangleShape)
        .func("SetMultiCircle", &GuideLayer::SetMultiCircle)
        .func("SetCenter", &GuideLayer::SetCenter)
        .func("IsRaycastLocationValid",
              [](GuideLayer& g, engine::Vector2 sp, engine::Camera* cam) { return g.IsRaycastLocationValid(sp, cam); });
}

// Of the tweens registered above, only the rotation gets a script class here.
void RegisterVantro(lua::State& s) {
    using R = Vantro::UITweenRotation;
    // playType crosses as a plain number and is cast back without a test, so a script must pass
    // the value of an existing TweenType. The curve crosses as an AnimationCurve, not as the
    // number lists used in scene data, and `isplay` is offered to scripts without being a
    // registered field.
    lua::ClassBuilder<R>(s, "Vantro.UITweenRotation")
        .base<engine::Behaviour>()
        .func("Play", &R::Play)
        .func("ChangeRotationDirection", &R::ChangeRotationDirection)
        .func("ResetStart", [](R& r) { r.ResetStart(); })
        .prop<engine::AnimationCurve>("curve", &R::curve)
        .prop(
            "playType", [](R& r) { return static_cast<int>(r.playType); },
            [](R& r, int v) { r.playType = static_cast<Vantro::TweenType>(v); })
        .prop("TargetObj", &R::TargetObj)
        .prop<float>("delay", &R::delay)
        .prop("tagetRotation", &R::tagetRotation)
        .prop("Speed", &R::Speed)
        .prop<bool>("IgnoreTimeScale", &R::IgnoreTimeScale)
        .prop<bool>("isplay", &R::isplay);
}

}  // namespace

// Needs no Lua state, so it does not depend on the bindings having been set up.
void RegisterToolkitTypes() {
    auto& r = engine::TypeRegistry::Instance();
    RegisterTweenTypes(r);
    RegisterEffectTypes(r);
    // Both shader functions are called for their effect alone; nothing here uses a result.
    GuideLayerShader();
    GaussBlurShader();
}

void RegisterToolkitBindings() {
    // Nothing is bound yet at this point: each function is stored under its step and receives the
    // state when the binder runs it.
    LuaBinder::Add(BindStep::GlobalClasses, RegisterGlobalClasses);
    LuaBinder::Add(BindStep::Vantro, RegisterVantro);
}

}  // namespace hall
