// The UI layer as scripts drive it: a canvas, an event system, images, a text and a button built
// from Lua by component name, a click injected the way the window does, and the event system's
// raycasts and records read back from Lua.
#include <gtest/gtest.h>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "scripting/lua_binder.h"

namespace {

// Each test gets its own Lua state on top of freshly reset engine singletons. Tests build the UI
// with a script chunk, inject input and step the player from C++, then read the outcome back
// through Lua globals, so a script value must be global, not local, to be checked.
class EngineUiScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        // The thread running the test is adopted as the main thread right after the reset, before
        // the rest of the engine is touched.
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
        // This equals the reference resolution the lobby script gives its CanvasScaler, so canvas
        // units and screen pixels coincide and click positions can be read straight off the boxes.
        engine::Screen::SetResolution(800, 600, false);
        hall::LuaBinder::ResetForTests();
        hall::LuaBinder::Bind(state);
        state.Start(hall::LuaWrapCompatible::LuaWrapStr());
        // The pointer is parked off the screen so that no graphic lies under it until a test moves
        // it; the overBefore check depends on this.
        engine::Input::InjectMousePosition({-100, -100, 0});
    }
    // TearDown runs before the fixture's members are destroyed, so the player is reset while the
    // Lua state still exists.
    void TearDown() override {
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
    }
    void Frame() { engine::Player::Current().Step(0.02f); }
    // Press and release fall in separate frames, so the input module sees the button go down and
    // then up. The pointer stays at the clicked place afterwards.
    void Click(float x, float y) {
        engine::Input::InjectMousePosition({x, y, 0});
        engine::Input::InjectMouseButton(0, true);
        Frame();
        engine::Input::InjectMouseButton(0, false);
        Frame();
    }
    // The value is converted to T while it is still on the Lua stack; the pop then restores the
    // stack height, so repeated reads do not grow it.
    template <class T>
    T Global(const char* name) {
        lua_State* L = state.L();
        lua_getglobal(L, name);
        T v = lua::Stack<T>::check(L, -1);
        lua_pop(L, 1);
        return v;
    }

    lua::State state;
};

// Box anchors and pivots everything at the bottom left, so the fish button covers x 100 to 300 and
// y 100 to 180: (150,130) hits it and (50,50) misses. Background and label switch off
// raycastTarget, which leaves the button's image as the only graphic a raycast can find. The chunk
// leaves clicks, onFish, fishButton and targetIsImage as globals for later chunks and for the C++
// checks; everything else is local.
constexpr const char* kBuildLobby = R"(
    local UI = Engine.UI
    local es = Engine.GameObject.New("EventSystem")
    es:AddComponent("EventSystem")
    es:AddComponent("StandaloneInputModule")

    local root = Engine.GameObject.New("Canvas")
    root:AddComponent("RectTransform")
    local canvas = root:AddComponent("Canvas")
    canvas.renderMode = Engine.RenderMode.ScreenSpaceOverlay
    local scaler = root:AddComponent("CanvasScaler")
    scaler.uiScaleMode = UI.CanvasScaler.ScaleMode.ScaleWithScreenSize
    scaler.referenceResolution = Engine.Vector2.New(800, 600)
    root:AddComponent("GraphicRaycaster")

    local function Box(name, parent, x, y, w, h)
        local go = Engine.GameObject.New(name)
        local rt = go:AddComponent("RectTransform")
        go.transform:SetParent(parent.transform, false)
        rt.anchorMin = Engine.Vector2.New(0, 0)
        rt.anchorMax = Engine.Vector2.New(0, 0)
        rt.pivot = Engine.Vector2.New(0, 0)
        rt.anchoredPosition = Engine.Vector2.New(x, y)
        rt.sizeDelta = Engine.Vector2.New(w, h)
        return go
    end

    local bg = Box("Background", root, 0, 0, 800, 600):AddComponent("Image")
    bg.color = Engine.Color.New(0.1, 0.2, 0.3, 1)
    bg.raycastTarget = false

    local fish = Box("FishButton", root, 100, 100, 200, 80)
    local img = fish:AddComponent("Image")
    local button = fish:AddComponent("Button")
    local label = Box("Label", fish, 0, 0, 200, 80):AddComponent("Text")
    label.text = "<b>Fish</b>"
    label.fontSize = 30
    label.alignment = Engine.TextAnchor.MiddleCenter
    label.raycastTarget = false

    clicks = 0
    onFish = function() clicks = clicks + 1 end
    button.onClick:AddListener(onFish)
    fishButton = button
    targetIsImage = button.targetGraphic == img
)";

TEST_F(EngineUiScriptTest, ScriptsBuildAUiByComponentNameAndHearClicks) {
    state.DoString(kBuildLobby);
    // The script never assigns targetGraphic, so this shows that the button took up the Image
    // added to its object before it.
    EXPECT_TRUE(Global<bool>("targetIsImage"));
    Frame();
    Click(150, 130);
    EXPECT_EQ(Global<int>("clicks"), 1);
    Click(50, 50);  // the background lets raycasts through; nothing else is there
    EXPECT_EQ(Global<int>("clicks"), 1);

    // The same function removes the listener it added.
    state.DoString("fishButton.onClick:RemoveListener(onFish)");
    // Removal works by function identity, which is why the script keeps onFish in a global: a new
    // closure with the same body would be a different value in Lua.
    Click(150, 130);
    EXPECT_EQ(Global<int>("clicks"), 1);
    state.DoString(R"(
        fishButton.onClick:AddListener(onFish)
        fishButton.interactable = false
    )");
    // The listener is attached again but the button is not interactable, so the count stays at 1.
    Click(150, 130);
    EXPECT_EQ(Global<int>("clicks"), 1);
    state.DoString("fishButton.interactable = true");
    Click(150, 130);
    // Exactly 2 shows that the listener was attached once, survived the disabled phase, and that
    // the click made meanwhile was dropped rather than delivered late.
    EXPECT_EQ(Global<int>("clicks"), 2);
}

// Each name is tried on a new object and must pass three checks: AddComponent returns something,
// its metatable is the expected class table, and GetComponent by the same name returns an equal
// value. Failing names are collected instead of stopping at the first, and sorted because pairs
// has no fixed order, so the failure message stays stable. A new component needs its entry in the
// classes table to be covered.
TEST_F(EngineUiScriptTest, EveryUiComponentIsAddedByNameAndSeenAsItsClass) {
    state.DoString(R"(
        local classes = {
            Image = Engine.UI.Image, RawImage = Engine.UI.RawImage, Text = Engine.UI.Text, Mask = Engine.UI.Mask,
            Shadow = Engine.UI.Shadow, Outline = Engine.UI.Outline, CanvasScaler = Engine.UI.CanvasScaler,
            GraphicRaycaster = Engine.UI.GraphicRaycaster, HorizontalLayoutGroup = Engine.UI.HorizontalLayoutGroup,
            VerticalLayoutGroup = Engine.UI.VerticalLayoutGroup, LayoutElement = Engine.UI.LayoutElement,
            Button = Engine.UI.Button, Selectable = Engine.UI.Selectable, Canvas = Engine.Canvas,
            CanvasGroup = Engine.CanvasGroup, EventSystem = Engine.EventSystems.EventSystem,
            StandaloneInputModule = Engine.EventSystems.StandaloneInputModule, Camera = Engine.Camera,
            MeshRenderer = Engine.MeshRenderer,
        }
        missing = {}
        for name, cls in pairs(classes) do
            local go = Engine.GameObject.New(name)
            go:AddComponent("RectTransform")
            local c = go:AddComponent(name)
            if c == nil or getmetatable(c) ~= cls or go:GetComponent(name) ~= c then
                missing[#missing + 1] = name
            end
        end
        table.sort(missing)
        missing = table.concat(missing, ",")
        rectIsRect = getmetatable(Engine.GameObject.Find("Image").transform) == Engine.RectTransform
    )");
    // By now missing has turned from a table into a comma-joined string; empty means every name
    // passed.
    EXPECT_EQ(Global<std::string>("missing"), "");
    EXPECT_TRUE(Global<bool>("rectIsRect"));
}

TEST_F(EngineUiScriptTest, ScriptsRaycastAndReadPointerRecords) {
    state.DoString(kBuildLobby);
    Frame();
    state.DoString(R"(
        local es = Engine.EventSystems.EventSystem.current
        local data = Engine.EventSystems.PointerEventData.New(es)
        data.position = Engine.Vector2.New(150, 130)
        local hits = es:RaycastAll(data)
        hitCount = #hits
        firstHit = hits[1].gameObject.name
        firstIsValid = hits[1].isValid
        -- Into a list the script reuses: cleared first.
        local list = {1, 2, 3, 4, 5}
        es:RaycastAll(data, list)
        listCount = #list
        overBefore = es:IsPointerOverGameObject()
    )");
    // Background, button image and label all cover (150,130), yet only the button's image takes
    // raycasts, hence one hit.
    EXPECT_EQ(Global<int>("hitCount"), 1);
    EXPECT_EQ(Global<std::string>("firstHit"), "FishButton");
    EXPECT_TRUE(Global<bool>("firstIsValid"));
    // The reused list held five entries; a count of 1 shows that neither the old entries nor a
    // stale tail remained.
    EXPECT_EQ(Global<int>("listCount"), 1);
    // The raycast used its own position from the event data; the real pointer is still parked off
    // the screen.
    EXPECT_FALSE(Global<bool>("overBefore"));
    engine::Input::InjectMousePosition({150, 130, 0});
    // The event system needs a step to take in the injected position before it can report the
    // pointer as over an object.
    Frame();
    state.DoString("overAfter = Engine.EventSystems.EventSystem.current:IsPointerOverGameObject()");
    EXPECT_TRUE(Global<bool>("overAfter"));
}

// The script keeps the click event while its button is destroyed with DestroyImmediate, so the
// object is already gone when AddListener runs in the same chunk. The call must raise a Lua error
// that pcall can catch, and its text must mention the destruction.
TEST_F(EngineUiScriptTest, AClickEventHeldPastItsButtonFailsCleanly) {
    state.DoString(kBuildLobby);
    state.DoString(R"(
        heldEvent = fishButton.onClick
        Engine.Object.DestroyImmediate(fishButton.gameObject)
        ok, err = pcall(function() heldEvent:AddListener(function() end) end)
        err = tostring(err)
    )");
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_NE(Global<std::string>("err").find("destroyed"), std::string::npos);
}

// Properties are written and read back through the bindings, one per area: material, layout group,
// canvas group and effect. The camera settings, the preferred width and the forced layout rebuild
// are only required to run without a script error, as no global records their result.
TEST_F(EngineUiScriptTest, ScriptsReachRenderAndLayoutClasses) {
    state.DoString(R"(
        local camGo = Engine.GameObject.New("Camera")
        local cam = camGo:AddComponent("Camera")
        cam.orthographic = true
        cam.clearFlags = Engine.CameraClearFlags.SolidColor
        local mat = Engine.Material.New(Engine.Shader.Find("UI/Default"))
        mat:SetFloat("_Amount", 0.5)
        amount = mat:GetFloat("_Amount")

        local panel = Engine.GameObject.New("Panel")
        panel:AddComponent("RectTransform")
        local row = panel:AddComponent("HorizontalLayoutGroup")
        row.spacing = 12
        row.childAlignment = Engine.TextAnchor.MiddleCenter
        local item = Engine.GameObject.New("Item")
        item:AddComponent("RectTransform")
        item.transform:SetParent(panel.transform, false)
        local le = item:AddComponent("LayoutElement")
        le.preferredWidth = 40
        Engine.UI.LayoutRebuilder.ForceRebuildLayoutImmediate(panel.transform)
        spacing = row.spacing
        local group = panel:AddComponent("CanvasGroup")
        group.alpha = 0.25
        alpha = group.alpha
        local shadow = item:AddComponent("Outline")
        shadow.effectDistance = Engine.Vector2.New(2, -2)
        distanceX = shadow.effectDistance.x
    )");
    EXPECT_FLOAT_EQ(Global<float>("amount"), 0.5f);
    EXPECT_FLOAT_EQ(Global<float>("spacing"), 12);
    EXPECT_FLOAT_EQ(Global<float>("alpha"), 0.25f);
    // The component is an Outline, so this reads effectDistance through that class, and one field
    // of the returned vector.
    EXPECT_FLOAT_EQ(Global<float>("distanceX"), 2);
}

}  // namespace
