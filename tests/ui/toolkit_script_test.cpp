// The toolkit's classes as scripts reach them: names, members, calls with script functions, and
// script errors for bad arguments.
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/ui/text.h"
#include "tests/ui/tween_facade_fixture.h"
#include "ui/gauss_blur.h"
#include "ui/guide_layer.h"
#include "ui/hall_coin_effect.h"
#include "ui/number_roller.h"
#include "ui/screen_fit.h"
#include "ui/sorting_order.h"
#include "ui/touch_effects.h"
#include "ui/ui_tween.h"

namespace {

// Runs Lua chunks against components on C++ objects, so a value set on one side can be checked on
// the other. A chunk hands its results over as globals, because Eval runs separately and could not
// see the chunk's locals.
class ToolkitScriptTest : public TweenFacadeTest {
protected:
    void SetUp() override {
        // The base fixture comes first and the registration adds the hall classes on top. It must
        // be done before a test body runs, since the chunks find these classes by name through
        // AddComponent and GetComponent.
        TweenFacadeTest::SetUp();
        hall::RegisterHallUiTypes();
    }
};

TEST_F(ToolkitScriptTest, EveryScriptClassHasItsMembersAndNoHostOnlyClassIsVisible) {
    // Each class gets its own host object, and every failure is collected by name, so one run
    // shows all gaps at once. Reading c[m] inside pcall turns a raised error into an entry. A nil
    // value counts as missing too, except for the five reference members that read as nil until
    // something is assigned. If AddComponent returns nil, the class and each of its members are
    // listed.
    const char* members = R"(
        local want = {
          SortLayerReset = {"ResetSortLayer", "InitOrder"},
          ScreenScaleFactor = {"DesignResolution_Width", "DesignResolution_Height", "BgResolution_Width",
                               "BgResolution_Height"},
          HallCoinEffect = {"ActiveEffect", "coinTemplate", "baseNode", "aimNode"},
          IgnoreRaycast = {"IsRaycastLocationValid"},
          UIDepth = {"order", "isUI"},
          NumberRoller = {"text", "RollTo", "RollFromTo", "RollBy", "GetFinalNum", "_bindText", "_useSplit",
                          "_useUnit", "_useUnitConfig"},
          GaussBlur = {"BlurRadius", "downSample", "iteration", "_Material"},
          GuideLayer = {"Reset", "SetCircleShape", "SetRectangleShape", "SetMultiCircle", "SetCenter",
                        "IsRaycastLocationValid"},
        }
        local missing = {}
        for cls, names in pairs(want) do
          local go = Engine.GameObject.New(cls .. "Host")
          local c = go:AddComponent(cls)
          if c == nil then missing[#missing + 1] = cls end
          for _, m in ipairs(names) do
            local ok, v = pcall(function() return c[m] end)
            if not ok or (v == nil and m ~= "_Material" and m ~= "_bindText" and m ~= "coinTemplate"
                          and m ~= "baseNode" and m ~= "aimNode") then
              missing[#missing + 1] = cls .. "." .. m
            end
          end
        end
        result = table.concat(missing, " ")
        hidden = tostring(rawget(_G, "ScaleNode2Canva")) .. tostring(rawget(_G, "Hall_CoinMotion")) ..
                 tostring(rawget(_G, "NumberRoller_UnitConfig")) .. tostring(rawget(_G, "TALMOREX_Hall_EaseFunc")) ..
                 tostring(rawget(_G, "GravityEffect")) .. tostring(Vantro.UITweenPosition)
    )";
    Run(members);
    EXPECT_EQ(Eval("result"), "");
    // One "nil" for each of the six names. The globals are read with rawget, so a metatable on _G
    // cannot answer for them or raise an error.
    EXPECT_EQ(Eval("hidden"), "nilnilnilnilnilnil");
}

TEST_F(ToolkitScriptTest, NumberRollerFromAScript) {
    auto go = Make("Money");
    auto* text = go->AddComponent<engine::ui::Text>();
    // The script never assigns _bindText, yet the label changes below: the roller writes to the
    // Text on its own object.
    go->AddComponent<hall::NumberRoller>();
    Run(R"(
        r = Engine.GameObject.Find("Money"):GetComponent("NumberRoller")
        r._useUnit = true
        r.text = "123456789"
        rows = #r._useUnitConfig .. " " .. r._useUnitConfig[3].unitName .. " " .. r._useUnitConfig[1].howmanyUse
        r._useUnitConfig = {{unitName = "K", unitBase = 1000, howmanyUse = 3}}
        r.text = "12345"
        shownK = r.text
        r._useUnit = false
        r:RollTo(1000, 1)
        final = r:GetFinalNum()
    )");
    // Three default rows, the third named T and the first with howmanyUse 8. They are read before
    // the script replaces the whole table with a single K row.
    EXPECT_EQ(Eval("rows"), "3 T 8");
    // 12345 / 1000 = 12.345, shown with two decimals as 12.35 plus the unit name. RollTo has
    // already been called by now, but no frame has passed, so the label still shows the earlier
    // value.
    EXPECT_EQ(text->text(), "12.35K");
    // Reading text gives back the plain number, not the shortened form on the label.
    EXPECT_EQ(Eval("shownK"), "12345");
    // GetFinalNum is the roll's target and is known at once, before the label gets there.
    EXPECT_EQ(Eval("final"), "1000");
    // Four quarter-second frames cover the one-second roll. With _useUnit off the number is
    // written out in full, with a comma between thousands.
    Frames(4);
    EXPECT_EQ(text->text(), "1,000");
    EXPECT_NE(ErrorOf(R"(r.text = "lots")"), "");
    EXPECT_NE(ErrorOf(R"(r:RollTo("x", 1))"), "");
}

TEST_F(ToolkitScriptTest, CoinBurstCallsTheScriptOnceAndSkipsAReleasedFunction) {
    auto root = Make("Burst");
    auto* effect = root->AddComponent<hall::HallCoinEffect>();
    auto coin = Make("CoinTemplate");
    auto* motion = coin->AddComponent<hall::Hall_CoinMotion>();
    motion->_expandSpeed = 4;
    motion->_moveSpeed = 4;
    effect->coinTemplate = coin.get();
    Run(R"(
        e = Engine.GameObject.Find("Burst"):GetComponent("HallCoinEffect")
        e.baseNode = Engine.GameObject.Find("CoinTemplate").transform
        e:ActiveEffect(3, 0.25, function() note("first") end)
    )");
    // Twelve frames are 3 s, for three coins and an interval argument of 0.25. The function is
    // noted once because it belongs to the burst and not to the single coin.
    Frames(12);
    EXPECT_EQ(Log(), "first");
    EXPECT_NE(ErrorOf("e:ActiveEffect(3)"), "");
    Run("e:ActiveEffect(1, 0.25, nil)");  // no function: nothing to call
    Frames(6);
    // The log keeps its earlier entries, so an unchanged log proves that the second burst called
    // nothing.
    EXPECT_EQ(Log(), "first");
}

TEST_F(ToolkitScriptTest, UITweenRotationAndItsCurveFromAScript) {
    auto go = Make("Spinner");
    // The component is added while the object is inactive, and the object is switched on before
    // the script fetches it.
    go->SetActive(false);
    auto* rot = go->AddComponent<Vantro::UITweenRotation>();
    Run(R"(
        t = Engine.GameObject.Find("Spinner")
    )");
    go->SetActive(true);
    Run(R"(
        t = Engine.GameObject.Find("Spinner"):GetComponent("Vantro.UITweenRotation")
        local c = Engine.AnimationCurve.New()
        c:AddKey(0, 0)
        c:AddKey(1, 2)
        t.curve = c
        t.delay = 0
        t.tagetRotation = Vector3.New(0, 0, 45)
        t:ChangeRotationDirection(true)
        info = t.curve.length .. " " .. t.curve:Evaluate(1) .. " " .. t.playType .. " " .. tostring(t.isplay)
        t.playType = 1
    )");
    // Curve length, curve value at 1, playType as a plain number, and isplay, which stays false
    // until a frame has run.
    EXPECT_EQ(Eval("info"), "2 2 0 false");
    // ChangeRotationDirection(true) turned the 45 set just before it into -45, so the target must
    // be assigned first.
    EXPECT_EQ(rot->tagetRotation.z, -45);
    EXPECT_EQ(rot->playType, Vantro::TweenType::loop);
    EXPECT_EQ(rot->curve.length(), 2);
    Frames(1);
    EXPECT_EQ(Eval("t.isplay"), "true");
}

TEST_F(ToolkitScriptTest, ScreenFitSortingAndMaskFromAScript) {
    engine::Screen::set_width(1136);
    engine::Screen::set_height(640);
    auto go = Make("Fit");
    go->AddComponent<hall::ScreenScaleFactor>();
    go->AddComponent<hall::SortLayerReset>();
    go->AddComponent<hall::UIDepth>();
    go->AddComponent<hall::GuideLayer>();
    go->AddComponent<hall::IgnoreRaycast>();
    Run(R"(
        local go = Engine.GameObject.Find("Fit")
        local f = go:GetComponent("ScreenScaleFactor")
        f.DesignResolution_Width = 2272
        go:GetComponent("SortLayerReset"):ResetSortLayer(9)
        local g = go:GetComponent("GuideLayer")
        g:SetCircleShape(0, 0, 10)
        inHole = tostring(g:IsRaycastLocationValid(Engine.Vector2.New(1, 1), nil))
        ignored = tostring(go:GetComponent("IgnoreRaycast"):IsRaycastLocationValid(Engine.Vector2.New(1, 1), nil))
        order = go:GetComponent("UIDepth").order
    )");
    // (1, 1) lies about 1.41 from the centre of a circle of radius 10, so it is inside the hole.
    // There the layer reports no hit, and the nil camera is accepted.
    EXPECT_EQ(Eval("inHole"), "false");
    EXPECT_EQ(Eval("ignored"), "false");
    EXPECT_EQ(go->GetComponent<hall::ScreenScaleFactor>()->DesignResolution_Width, 2272);
    // ResetSortLayer stores its argument in InitOrder.
    EXPECT_EQ(go->GetComponent<hall::SortLayerReset>()->InitOrder, 9);
    // A missing radius and a string in place of a number both have to surface as script errors.
    EXPECT_NE(ErrorOf(R"(Engine.GameObject.Find("Fit"):GetComponent("GuideLayer"):SetCircleShape(1, 2))"), "");
    EXPECT_NE(ErrorOf(R"(Engine.GameObject.Find("Fit"):GetComponent("SortLayerReset"):ResetSortLayer("top"))"), "");
}

}  // namespace
