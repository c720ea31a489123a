// The scripts' animator facade over real archives: effects watched to their end and destroyed,
// animators kept and replayed, their ends heard through the clip's "OnComplete" event or the
// progress watch, events on their frames, and templates or controllers that are missing or bad.
#include "ui/animator_manager.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/assets/asset_bundle.h"
#include "engine/ui/canvas_group.h"
#include "framework/main_host.h"
#include "framework/registry_asset_resolver.h"
#include "framework/resource_manager.h"
#include "scripting/script_components.h"
#include "tests/ui/tween_facade_fixture.h"
#include "tools/hallpack/pack.h"
#include "ui/sorting_order.h"

namespace fs = std::filesystem;

namespace {

// A template with an animator whose state "Pop" has a one-second clip: a script callback at a
// quarter, the "OnComplete" end at 1; then it rests in "Rest".
const char* kPopTemplate = R"({"name": "Pop", "components": [
    {"type": "Animator", "controller": {"archive": "fx", "asset": "pop_ctrl"}},
    {"type": "AnimatorComplete"}, {"type": "LuaCallback"}]})";
const char* kPopController = R"({"layers": [{"name": "Base", "states": [
    {"name": "Rest", "clip": {"archive": "fx", "asset": "rest_clip"}},
    {"name": "Pop", "clip": {"archive": "fx", "asset": "pop_clip"},
     "transitions": [{"to": "Rest", "hasExitTime": true, "exitTime": 1}]}]}]})";
const char* kPopClip = R"({"length": 1, "curves": [
    {"type": "Transform", "property": "localScale.x", "keys": [[0, 0], [1, 2]]}], "events": [
    {"time": 0.25, "function": "Call", "argument": "quarter"}, {"time": 1, "function": "OnComplete"}]})";
const char* kRestClip =
    R"({"length": 1, "loop": true, "events": [{"time": 0, "function": "Call", "argument": "rest"}]})";

class AnimatorManagerTest : public TweenFacadeTest {
protected:
    void SetUp() override {
        TweenFacadeTest::SetUp();
        static const bool registered = [] {
            engine::RegisterAnimationTypes();
            engine::RegisterParticleTypes();
            hall::RegisterScriptComponentTypes();
            return true;
        }();
        (void)registered;
        HallFramework::TALMOREX_ResourceManager::ResetForTests();
        engine::SetDefaultAssetResolver(&HallFramework::RegistryAssetResolver::Instance());
        host = Make("Main");
        host->AddComponent<HallFramework::Main>();
        Write("Pop.prefab.json", kPopTemplate);
        Write("pop_ctrl.controller.json", kPopController);
        Write("pop_clip.anim.json", kPopClip);
        Write("rest_clip.anim.json", kRestClip);
        Write("Tick.prefab.json", R"({"name": "Tick", "components": [
            {"type": "Animator", "controller": {"archive": "fx", "asset": "tick_ctrl"}}]})");
        Write("tick_ctrl.controller.json",
              R"({"layers": [{"states": [{"name": "Tick", "clip": {"archive": "fx", "asset": "pop_clip"}}]}]})");
        Write("Spark.prefab.json", R"({"name": "Spark", "children": [{"name": "Glow"}]})");
        Write("Burst.prefab.json", R"({"name": "Burst", "children": [{"name": "Sparks", "active": false,
            "components": [{"type": "ParticleSystem", "main": {"duration": 0.5, "loop": false, "startLifetime": 0.25}}]}]})");
        Write("Fountain.prefab.json", R"({"name": "Fountain", "components": [
            {"type": "ParticleSystem", "main": {"duration": 1, "loop": true}}]})");
        Write("Plain.prefab.json", R"({"name": "Plain"})");
        Write("Broken.prefab.json", R"({"name": "Broken", "components": [
            {"type": "Animator", "controller": {"archive": "fx", "asset": "broken_ctrl"}}]})");
        Write("broken_ctrl.controller.json", R"({"layers": [{"states": [{"name": "Broken",
            "transitions": [{"to": "Gone", "hasExitTime": true}]}]}]})");
        Write("Cut.prefab.json", R"({"name": "Cut", "components": [
            {"type": "Animator", "controller": {"archive": "fx", "asset": "cut_ctrl"}}]})");
        Write("cut_ctrl.controller.json",
              R"({"layers": [{"states": [{"name": "Cut", "clip": {"archive": "fx", "asset": "cut_clip"}}]}]})");
        Write("cut_clip.anim.json", R"({"length": 1, "events": [{"time": 0.5, "func)");
        hallpack::PackFolder(tmp / "src", tmp / "fx.u3d");
        HallFramework::TALMOREX_ResourceManager::AddBundle("fx.u3d", engine::AssetBundle::LoadFromFile(tmp / "fx.u3d"),
                                                           false);
        // A state that also knows LuaCallback, which the clips' events reach.
        hall::AddScriptComponentClasses();
        state = std::make_unique<lua::State>();
        hall::LuaBinder::Bind(*state);
        state->Start();
        const char* alias = "AnimatorManager = TALMOREX_AnimatorManager";
        EXPECT_NE(hall::LuaWrapCompatible::LuaWrapStr().find(alias), std::string::npos);
        Run(alias);
        Run("log = {} function note(s) log[#log + 1] = s end am = AnimatorManager.New()"
            " function named(tag) return function(go) note(tag .. ' ' .. (go and go.name or 'nil')) end end");
        logId = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    }
    void TearDown() override {
        engine::Debug::RemoveHandler(logId);
        HallFramework::Main::Inst = {};
        HallFramework::TALMOREX_ResourceManager::ResetForTests();
        engine::SetDefaultAssetResolver(nullptr);
        TweenFacadeTest::TearDown();
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories(tmp / "src");
        std::ofstream(tmp / "src" / name) << text;
    }
    // Per frame, what the scripts noted in it.
    std::vector<std::string> NotesPerFrame(int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            out.push_back(Log());
            Run("log = {}");
        }
        return out;
    }
    engine::GameObject* Root(const std::string& name) {
        for (const auto& r : engine::Player::Current().sceneRoots())
            if (r->name() == name && r->alive()) return r.get();
        return nullptr;
    }

    fs::path tmp = fs::temp_directory_path() / ("animator_manager_" + std::to_string(::getpid()));
    std::shared_ptr<engine::GameObject> host;
    std::vector<std::string> lines;
    std::uint64_t logId = 0;
};

TEST_F(AnimatorManagerTest, PlayAnimatorRunsTheControllerWithItsEventsOnTheirFrames) {
    Run(R"(
        local t = am:PlayAnimator("fx", "Pop", named("start"), named("done"))
        t.gameObject:GetComponent("LuaCallback").func = function(tr, s) note(s .. " " .. tr.name) end
    )");
    EXPECT_EQ(Log(), "start Pop");
    Run("log = {}");
    engine::GameObject* pop = Root("Pop");
    ASSERT_NE(pop, nullptr);
    auto* group = pop->GetComponent<engine::ui::CanvasGroup>();  // AnimatorComplete's, shown a frame later
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_EQ(NotesPerFrame(6), (std::vector<std::string>{"quarter Pop", "", "", "done Pop", "rest Pop", ""}));
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_EQ(Eval(R"(am:LoadAnimator("fx", "Pop"):GetCurrentAnimatorStateInfo(0):IsName("Rest"))"), "true");
    EXPECT_EQ(Eval(R"(am:LoadAnimator("fx", "Pop") == am:LoadAnimator("fx", "Pop"))"), "true");

    // A replay of the kept animator restarts it; only the last play's callback hears the end.
    Run(R"(am:PlayAnimator("fx", "Pop", nil, named("first")))");
    Frames(2);
    Run(R"(am:PlayAnimator("fx", "Pop", nil, named("second")))");
    EXPECT_FLOAT_EQ(pop->transform()->localScale().x, 1);  // the pose of the first play, half way
    Run("log = {}");
    EXPECT_EQ(NotesPerFrame(4), (std::vector<std::string>{"quarter Pop", "", "", "second Pop"}));
    int pops = 0;
    for (const auto& r : engine::Player::Current().sceneRoots()) pops += r->name() == "Pop" && r->alive();
    EXPECT_EQ(pops, 1);

    Run(R"(am:StopAnimator("fxPop"))");
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_EQ(Eval(R"(am:IsEffectActive("fxPop"))"), "false");  // effects only
}

TEST_F(AnimatorManagerTest, PlayAnimatorCompleteWatchesTheProgressOfEachPlay) {
    // The watch reads the time before each frame's animation step: 1 is seen on the fifth frame.
    Run(R"(am:PlayAnimator_Complete("fx", "Tick", nil, named("end")))");
    EXPECT_EQ(NotesPerFrame(5), (std::vector<std::string>{"", "", "", "", "end Tick"}));
    // A replay after the state has ended waits for the new play's end.
    Run(R"(am:PlayAnimator_Complete("fx", "Tick", nil, named("again")))");
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(NotesPerFrame(5), (std::vector<std::string>{"", "", "", "", "again Tick"}));
    // The watch by itself is handed back unstarted.
    EXPECT_EQ(Eval(R"(am:AnimatorIsComplete(am:LoadAnimator("fx", "Tick"), named("x")) ~= nil)"), "true");
    Frames(3);
    EXPECT_EQ(Log(), "");
}

TEST_F(AnimatorManagerTest, ScriptsDriveTheKeptAnimatorThemselves) {
    Run(R"(
        a = am:LoadAnimator("fx", "Pop")
        a:Play("Pop", 0, 0.25)
        a.speed = 2
    )");
    Frames(1);
    EXPECT_EQ(Eval("a:GetCurrentAnimatorStateInfo(0).normalizedTime"), "0.75");
    EXPECT_EQ(Eval("a:GetCurrentAnimatorStateInfo(0):IsName('Base.Pop')"), "true");
    EXPECT_EQ(Eval("a:GetCurrentAnimatorStateInfo(0).shortNameHash == Engine.Animator.StringToHash('Pop')"), "true");
    EXPECT_EQ(Eval("a.layerCount"), "1");
    Frames(1);  // the exit time was reached: on to Rest
    EXPECT_EQ(Eval("a:GetCurrentAnimatorStateInfo(0):IsName('Rest')"), "true");
    Run("a.enabled = false a:CrossFade('Pop', 0.5)");
    EXPECT_EQ(Eval("a:IsInTransition(0)"), "true");
}

TEST_F(AnimatorManagerTest, TheProgressWatchEndsOnceItsCallbackCanNeverBeCalled) {
    Run(R"(am:PlayAnimator_Complete("fx", "Tick", nil, named("end")))");
    HallFramework::Main* main = HallFramework::Main::Inst.get();
    Frames(1);
    const std::size_t running = main->runningRoutineCount();  // the watch among the host's own
    state.reset();  // the script state closes: its functions are gone for good
    Frames(1);
    EXPECT_EQ(main->runningRoutineCount(), running - 1);
}

TEST_F(AnimatorManagerTest, EffectsAreWatchedReportedAndDestroyed) {
    Run(R"(t = am:PlayEffect("fx", "Spark", named("start"), named("done")))");
    EXPECT_EQ(Log(), "start Spark");
    engine::GameObject* spark = Root("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_FALSE(spark->activeSelf());
    EXPECT_FALSE(spark->GetComponent<engine::ui::CanvasGroup>()->blocksRaycasts());
    Run("log = {}");
    // No particle systems: active from the next frame, reported on the third.
    EXPECT_EQ(NotesPerFrame(3), (std::vector<std::string>{"", "", "done Spark"}));
    EXPECT_EQ(Root("Spark"), nullptr);
    EXPECT_EQ(Eval(R"(am:IsEffectActive("fxSpark"))"), "false");

    // Without a complete callback it stays, registered and active.
    Run(R"(am:PlayEffect("fx", "Spark", nil, nil))");
    Frames(6);
    EXPECT_EQ(Eval(R"(am:IsEffectActive("fxSpark"))"), "true");
    EXPECT_EQ(Eval("am:IsEffectActive()"), "true");
    EXPECT_EQ(Eval("am:IsEffectActive(nil)"), "true");
    EXPECT_EQ(Eval("am:IsEffectActive('')"), "true");
    EXPECT_EQ(Eval("am:IsEffectActive('fxOther')"), "false");
    EXPECT_NE(Root("Spark"), nullptr);
}

TEST_F(AnimatorManagerTest, ParticleEffectsEndWhenTheirSystemsStopOrAfterThreeSeconds) {
    // One-shot systems, an inactive one included: reported once they have all stopped.
    Run(R"(am:PlayEffect("fx", "Burst", nil, named("burst")))");
    engine::GameObject* burst = Root("Burst");
    ASSERT_NE(burst, nullptr);
    burst->transform()->Find("Sparks")->gameObject()->SetActive(true);
    std::vector<std::string> notes = NotesPerFrame(8);
    // Active from the first frame, stopped 0.75 s later; the checks come on frames 3, 5, 7...
    EXPECT_EQ(notes, (std::vector<std::string>{"", "", "", "", "burst Burst", "", "", ""}));
    // A looping one: three seconds of game time after it became active.
    Run(R"(am:PlayEffect("fx", "Fountain", nil, named("fountain")))");
    notes = NotesPerFrame(14);
    EXPECT_EQ(notes[12], "fountain Fountain");
    notes[12].clear();
    EXPECT_EQ(notes, std::vector<std::string>(14));
    EXPECT_EQ(Root("Fountain"), nullptr);
}

TEST_F(AnimatorManagerTest, TimedAndKeptEffects) {
    Run(R"(
        am:DDZPlayEffect("fx", "Plain", 0.5, nil, named("timed"))
        am:DDZPlayEffect("fx", "Spark", 0, nil, named("never"))
        am:PlayEffectKeepAlive("fx", "Spark", named("kept"), named("never"), true)
    )");
    EXPECT_EQ(Log(), "kept Spark");
    Run("log = {}");
    engine::GameObject* plain = Root("Plain");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->GetComponent<hall::UIDepth>(), nullptr);
    EXPECT_EQ(plain->GetComponent<hall::UIDepth>()->order, 3);
    // Active on the next frame, then half a second of game time.
    EXPECT_EQ(NotesPerFrame(4), (std::vector<std::string>{"", "", "timed Plain", ""}));
    Frames(20);
    EXPECT_EQ(Log(), "");
    int sparks = 0;
    for (const auto& r : engine::Player::Current().sceneRoots()) sparks += r->name() == "Spark" && r->activeSelf();
    EXPECT_EQ(sparks, 2);
}

TEST_F(AnimatorManagerTest, MissingOrBadTemplatesAndControllersPlayNothing) {
    EXPECT_EQ(Eval(R"(am:PlayAnimator("fx", "Nothing", named("s"), named("c")))"), "nil");
    EXPECT_NE(lines.back().find("--LoadTemplate error:fx--Nothing"), std::string::npos);
    EXPECT_EQ(Eval(R"(am:PlayEffect("fx", "Nothing", named("s"), named("c")))"), "nil");
    EXPECT_EQ(Eval(R"(am:LoadAnimator("fx", "Plain"))"), "nil");  // no animator on its root
    EXPECT_EQ(Eval(R"(am:PlayAnimator("fx", "Plain", named("s"), named("c")))"), "nil");

    // A controller with a transition to a missing state does not load: the error names the
    // field, and the animator plays nothing.
    lines.clear();
    Run(R"(am:PlayAnimator("fx", "Broken", named("s"), named("c")))");
    EXPECT_EQ(Log(), "s Broken");
    bool named = false;
    for (const auto& l : lines)
        named = named || l.find("layers[0].states[0].transitions[0].to: no state 'Gone'") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(lines.back(), "Broken: Animator has no controller to play");
    // A truncated clip: its state plays nothing, on a one-second clock.
    lines.clear();
    Run(R"(am:PlayAnimator_Complete("fx", "Cut", nil, named("cut")))");
    bool cut = false;
    for (const auto& l : lines) cut = cut || l.find("cut_clip.anim.json: invalid JSON") != std::string::npos;
    EXPECT_TRUE(cut);
    Run("log = {}");
    EXPECT_EQ(NotesPerFrame(5), (std::vector<std::string>{"", "", "", "", "cut Cut"}));
}

}  // namespace
