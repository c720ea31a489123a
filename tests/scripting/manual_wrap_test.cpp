// The hand-written node members scripts use (SetText, x, onClick, ...), added as the last step of
// building the script state, each through one of the process's hundred entry points.
#include "scripting/manual_wrap.h"

#include <gtest/gtest.h>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_manager.h"
#include "scripting/pointer_listeners.h"
#include "scripting/script_components.h"

namespace {

using hall::TryCatch;
using HallFramework::LuaManager;

class ManualWrap : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        LuaManager::ResetForTests();
        hall::LuaBinder::ResetForTests();
        TryCatch::ResetForTests();
        hall::RegisterScriptComponentTypes();
        hall::InstallManualWrap();
        managerObject = engine::GameObject::Create("LuaManager");
        manager = managerObject->AddComponent<LuaManager>();
        root = engine::GameObject::Create("Root");
        root->AddComponent<engine::ui::RectTransform>();
        auto child = engine::GameObject::Create("Child");
        child->transform()->SetParent(root->transform(), false);
        auto leaf = engine::GameObject::Create("Leaf");
        leaf->transform()->SetParent(child->transform(), false);
        leaf->AddComponent<engine::ui::Text>();
        Run("root = Engine.GameObject.Find('Root').transform");
    }
    void TearDown() override {
        root.reset();
        managerObject.reset();
        engine::Player::ResetForTests();
        LuaManager::ResetForTests();
        hall::LuaBinder::ResetForTests();
        TryCatch::ResetForTests();
    }
    void Run(const std::string& code) { manager->lua->DoString(code, "=test"); }
    std::shared_ptr<engine::GameObject> managerObject, root;
    LuaManager* manager = nullptr;
};

TEST_F(ManualWrap, PathsPickTheTargetAndValuesComeFromTheEnd) {
    Run(R"(
        root:SetActive("Child/Leaf", false)
        assert(not root:FindChild("Child/Leaf").gameObject.activeSelf)
        root:SetActive("Child/Leaf", true)
        root:Hide("")                        -- an empty path is self
        assert(not root.gameObject.activeSelf)
        root:Show()
        local ok, err = pcall(root.SetActive, root, "Nowhere", false)
        assert(not ok, "a path that matches nothing is an error")
        root:SetLocalPosition(1, 2, 3)
        assert(root.x == 1 and root.y == 2 and root.z == 3)
        root.y = 7
        assert(root.y == 7 and root.x == 1)
        root.width = 120
        assert(root.width == 120)
    )");
    EXPECT_FALSE(engine::GameObject::Find("Nowhere"));
}

TEST_F(ManualWrap, TextGoesToTheChildsTextOrInputFieldAndIsEmptyOtherwise) {
    Run(R"(
        root:SetText("Child/Leaf", "hello")
        assert(root:FindChild("Child/Leaf").text == "hello")
        root:SetText("no text here")         -- neither text nor input field: nothing
        assert(root.text == "")
        root:SetText("Child/Leaf", nil)       -- nil changes nothing
        assert(root:FindChild("Child/Leaf").text == "hello")
        local leaf = root:FindChild("Child/Leaf")
        leaf.text = "again"
        assert(leaf:GetComponent("Text").text == "again")
    )");
}

TEST_F(ManualWrap, ComponentMembersSetListenersCallbacksAndRefuseWhatIsMissing) {
    Run(R"(
        local leaf = root:FindChild("Child/Leaf")
        local text = leaf:GetComponent("Text")
        clicked = 0
        text.onClick = function() clicked = clicked + 1 end
        assert(leaf:GetComponent("PointerEventListener") ~= nil)
        text.onMove = function() end
        assert(leaf:GetComponent("OnMoveFunc") ~= nil)
        text.onMove = false
        local ok = pcall(function() text.callback = function() end end)
        assert(not ok, "no LuaCallback on the object")
        local plain = Engine.GameObject.New("Plain").transform
        local widthOk = pcall(function() return plain.width end)
        assert(not widthOk, "no rect transform on a plain object")
        text.color = Engine.Color(1, 0, 0, 1)
        assert(text.color.g == 0)
        local imageOk = pcall(root.SetImage, root, "Child/Leaf", text)
        assert(not imageOk, "a text is no texture")
    )");
    engine::Player::Current().Step(0.02f);
    engine::GameObject* leaf = engine::GameObject::Find("Leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetComponent<hall::OnMoveFunc>(), nullptr);  // onMove = false removed it
}

TEST_F(ManualWrap, FiftyEntryPointsAreTakenAndTheHundredFirstIsRefused) {
    EXPECT_EQ(TryCatch::registered(), 50u);
    TryCatch& next = TryCatch::Create(
        "Extra", [](hall::TryCatchInfo&) {}, true);
    EXPECT_EQ(next.entry, 50u);  // the 51st member is served by entry point 50
    while (TryCatch::registered() < TryCatch::kEntryPoints)
        TryCatch::Create(
            "Fill", [](hall::TryCatchInfo&) {}, true);
    try {
        TryCatch::Create(
            "One too many", [](hall::TryCatchInfo&) {}, true);
        FAIL() << "the hundred-and-first entry point was handed out";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), TryCatch::kExhausted);
    }
}

}  // namespace
