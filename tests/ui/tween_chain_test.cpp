// The scripts' tween chain: factories' lengths, eases and fallbacks, sequences, loops, callbacks
// (including ones that kill their own tween), controls, and bad input.
#include "ui/tween_chain.h"

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "tests/ui/tween_facade_fixture.h"

using engine::Color;
using engine::Vector3;
using hall::TALMOREX_TweenChain;

namespace {

// Gives the chain a bare object (Mover) and a small graphic tree: Panel with an image, an active
// child Label and an inactive child Hidden. The image pointers own nothing; only mover and panel
// are held here.
class TweenChainTest : public TweenFacadeTest {
protected:
    void SetUp() override {
        TweenFacadeTest::SetUp();
        mover = Make("Mover");
        panel = Make("Panel");
        image = panel->AddComponent<engine::ui::Image>();
        label = Make("Label", panel.get())->AddComponent<engine::ui::Image>();
        auto hidden = Make("Hidden", panel.get());
        hiddenImage = hidden->AddComponent<engine::ui::Image>();
        // Switched off after its image is added, so the subtree tweens meet a graphic they must
        // leave alone.
        hidden->SetActive(false);
    }
    std::shared_ptr<engine::GameObject> mover, panel;
    engine::ui::Image* image = nullptr;
    engine::ui::Image* label = nullptr;
    engine::ui::Image* hiddenImage = nullptr;
};

TEST_F(TweenChainTest, LengthsAndDefaultEases) {
    auto* t = mover->transform();
    // ScaleTo adds 0.00001 s to the length it is given, while the shake below keeps its 0.3 s
    // exactly. NoneTo(t, 0) therefore still has a length above zero and completes through a normal
    // update.
    EXPECT_FLOAT_EQ(TALMOREX_TweenChain::ScaleTo(t, {2, 2, 2}, 0.3f)->current->duration(), 0.3f + 0.00001f);
    EXPECT_FLOAT_EQ(TALMOREX_TweenChain::ShakePosition(t, 0.3f, 1.0f, 10, 90, false)->current->duration(), 0.3f);
    EXPECT_FLOAT_EQ(TALMOREX_TweenChain::NoneTo(t, 0)->current->duration(), 0.00001f);
    EXPECT_EQ(TALMOREX_TweenChain::LocalMoveTo(t, {1, 0, 0}, 1)->current->ease(), tween::Ease::Linear);
    EXPECT_EQ(TALMOREX_TweenChain::ShakeRotation(t, 1, 5, 10, 90)->current->ease(), tween::Ease::Linear);
    auto seq = TALMOREX_TweenChain::Sequence();
    // A sequence starts with OutQuad, unlike the linear single tweens above. Tests that check
    // halfway values of a sequence call Ease(1), linear, first.
    EXPECT_EQ(seq->current->ease(), tween::Ease::OutQuad);
    // The wrapper holds either a sequence or a tweener, and current refers to whichever it is.
    EXPECT_TRUE(seq->sequence && !seq->tweener);
    seq->Ease(3);
    EXPECT_EQ(seq->current->ease(), tween::Ease::OutSine);
}

TEST_F(TweenChainTest, ScriptChainMovesAndCallsBackWithTheWrapper) {
    Run(R"(
        w = TweenChain.LocalMoveTo(obj("Mover"), Vector3.New(4, 0, 0), 1):Delay(0.5)
            :OnStart(function(c) note("start") end)
            :OnComplete(function(c) note(tostring(c == w) .. " " .. tostring(c:IsComplete())) end)
    )");
    // A frame is 0.25 s, so this is the end of the 0.5 s delay and nothing has moved. Two more
    // frames reach half of the one-second move, 2 of 4.
    Frames(2);
    EXPECT_EQ(mover->transform()->localPosition().x, 0);
    Frames(2);
    EXPECT_NEAR(mover->transform()->localPosition().x, 2, 1e-3f);  // linear
    // One frame more than the nominal 1.5 s, because of the small extra length. By the time the
    // callback runs, the chunk has finished and w is set, so c == w can show that the script gets
    // the same wrapper back.
    Frames(3);
    EXPECT_EQ(Log(), "start,true true");
    EXPECT_FLOAT_EQ(mover->transform()->localPosition().x, 4);
    EXPECT_EQ(Eval("w:IsPlaying()"), "false");
    Run("w:Kill(false):Play():Restart()");  // a killed tween takes controls quietly
}

TEST_F(TweenChainTest, FadeWithoutAGraphicStillLastsAndCompletes) {
    Run(R"(w = TweenChain.FadeTo(obj("Mover"), 128, 0.5):OnComplete(function() note("done") end))");
    Frames(2);
    EXPECT_EQ(Log(), "");  // 0.5 s is not yet 0.50001 s
    Frames(1);
    EXPECT_EQ(Log(), "done");
    // Still the transform alone: the fade adds no graphic to the object.
    EXPECT_EQ(mover->GetComponents<engine::Component>().size(), 1u);
}

TEST_F(TweenChainTest, IntegerTweenReportsOnlyChanges) {
    Run(R"(
        seen = {}
        TweenChain.To(obj("Mover"), 5, 5, 1, function(v) note("same") end)
        TweenChain.To(obj("Mover"), 0, 3, 1, function(v) seen[#seen + 1] = v end)
        TweenChain.To(obj("Mover"), 0, 3, 1, nil)
    )");
    // Ten steps of 0.1 s, then two ordinary frames to pass the end for certain. The start value 0
    // is not reported because it is no change, 5 to 5 reports nothing, and a nil function is
    // accepted.
    Frames(10, 0.1f);
    Frames(2);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "1,2,3");
}

TEST_F(TweenChainTest, LoopTypesOnSequencesAndSingleTweens) {
    Run(R"(
        single = TweenChain.LocalMoveTo(obj("Mover"), Vector3.New(1, 0, 0), 1):Loop(3, 1)
        seq = TweenChain.Sequence():Ease(1):Append(TweenChain.ScaleTo(obj("Panel"), Vector3.New(3, 3, 3), 1)):Loop(3, 1)
    )");
    Frames(6);                                                        // 1.5 s: the second run
    // Both tweens are halfway through a run here: 0 to 1 gives 0.5, and a scale of 1 to 3 gives 2.
    EXPECT_NEAR(mover->transform()->localPosition().x, 0.5f, 1e-3f);  // yoyo: on its way back
    EXPECT_NEAR(panel->transform()->localScale().x, 2, 1e-3f);        // restarted: halfway up again
}

TEST_F(TweenChainTest, AppendThenInsertRunsSideBySideAndSequenceOpsOnASingleTweenDoNothing) {
    Run(R"(
        a = TweenChain.LocalMoveTo(obj("Mover"), Vector3.New(2, 0, 0), 1)
        b = TweenChain.ScaleTo(obj("Panel"), Vector3.New(2, 2, 2), 1)
        s = TweenChain.Sequence():Ease(1):Append(a):Insert(b)
        single = TweenChain.LocalMoveTo(obj("Label"), Vector3.New(1, 0, 0), 1)
        single:Append(TweenChain.NoneTo(obj("Label"), 5)):AppendInterval(3):InsertTime(1, b)
    )");
    // Halfway for both, as Insert(b) starts b together with the appended a. Without Ease(1) the
    // sequence's OutQuad would give 0.75 of the way, a scale of 1.75 instead of 1.5.
    Frames(2);
    EXPECT_NEAR(mover->transform()->localPosition().x, 1, 1e-3f);
    EXPECT_NEAR(panel->transform()->localScale().x, 1.5f, 1e-3f);
    Frames(3);
    EXPECT_EQ(Eval("s:IsComplete()"), "true");
    // After 1.25 s a single tween of one second is done, so the 5 s and 3 s added to it had no
    // effect.
    EXPECT_EQ(Eval("single:IsComplete()"), "true");  // its length is its own
}

TEST_F(TweenChainTest, SequenceCallbacksInOrderAndOneThatKillsItsSequence) {
    Run(R"(
        s = TweenChain.Sequence():Ease(1)
            :Append(TweenChain.LocalMoveTo(obj("Mover"), Vector3.New(4, 0, 0), 1):OnComplete(function() note("a") end))
            :AppendInterval(0.5)
            :Append(TweenChain.NoneTo(obj("Mover"), 1):OnStart(function() note("b") end))
            :OnStart(function() note("start") end)
            :OnUpdate(function(w) if w:IsPlaying() and #log == 3 then note("kill") w:Kill(false) end end)
            :OnKill(function() note("killed") end)
            :OnComplete(function() note("complete") end)
    )");
    // The move ends at 1 s, the gap at 1.5 s, and then "b" is the third log entry, which makes
    // OnUpdate kill the sequence. Its own "kill" note raises the count to four, so the condition
    // cannot hold twice. Twenty frames are 5 s, well past the full 2.5 s, so a "complete" would
    // have shown up.
    Frames(20);
    EXPECT_EQ(Log(), "start,a,b,kill,killed");
    EXPECT_EQ(tween::TweenManager::Instance().activeCount(), 0u);
}

TEST_F(TweenChainTest, SubtreeCrossFadesAndTheStartSlot) {
    Run(R"(TweenChain.ColorToAll(obj("Panel"), Color.New(255, 0, 0, 255), 1))");
    Frames(5);
    // Script colours run from 0 to 255, so 255 becomes 1. The panel's own image changes its
    // colour, while the child is tinted through its canvas renderer only.
    EXPECT_EQ(image->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(image->canvasRendererColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(label->canvasRendererColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(hiddenImage->canvasRendererColor(), Color::white());  // inactive: left alone

    Run(R"(TweenChain.FadeToAll(obj("Panel"), 0, 1):OnStart(function() note("start") end))");
    Frames(5);
    EXPECT_EQ(Log(), "start");
    EXPECT_EQ(image->color().a, 0);
    // The cross-fade of the subtree sits in the tween's single OnStart slot. A script that sets
    // OnStart replaces it, so the panel's image fades and the child stays opaque.
    EXPECT_EQ(label->canvasRendererColor().a, 1);  // the start slot was taken over: no cross-fade
}

TEST_F(TweenChainTest, ParticleColourAndMissingMaterialParameter) {
    auto* r = mover->AddComponent<engine::MeshRenderer>();
    r->set_sharedMaterial(engine::Material::Create("Glow"));
    // The tween needs _TintColor to exist on the material, so it is given a value first.
    r->material()->SetColor("_TintColor", Color(0, 0, 0, 0));
    Run(R"(TweenChain.FadeParticleColor(obj("Mover"), Color.New(255, 255, 0, 51), 1))");
    Frames(5);
    // An alpha of 51 out of 255 is 0.2.
    EXPECT_EQ(r->material()->GetColor("_TintColor"), Color(1, 1, 0, 0.2f));

    auto plain = Make("PlainRenderer");
    auto* p = plain->AddComponent<engine::MeshRenderer>();
    p->set_sharedMaterial(engine::Material::Create("Plain"));
    Run(R"(w = TweenChain.FadeParticleColor(obj("PlainRenderer"), Color.New(255, 0, 0, 255), 1):OnComplete(function() note("done") end))");
    Frames(5);
    EXPECT_EQ(Log(), "done");
    // Without the property the tween runs its length and completes, but does not create the
    // property.
    EXPECT_FALSE(p->material()->HasProperty("_TintColor"));
}

TEST_F(TweenChainTest, DestroyedTargetMidTweenEndsQuietly) {
    Run(R"(w = TweenChain.LocalMoveTo(obj("Mover"), Vector3.New(4, 0, 0), 1):OnComplete(function() note("done") end))");
    Frames(2);
    // Destroyed halfway through, at 0.5 s. The tween stops without calling OnComplete, and the
    // wrapper the script still holds accepts further calls.
    engine::Object::DestroyImmediate(mover.get());
    Frames(4);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Eval("w:IsPlaying()"), "false");
    Run("w:Complete():Kill(true)");
}

TEST_F(TweenChainTest, PauseRestartGotoAndTimeScale) {
    // SetAutoKill(false) keeps the tween alive after it completes; Rewind and Restart below depend
    // on it.
    Run(R"(w = TweenChain.LocalMoveTo(obj("Mover"), Vector3.New(4, 0, 0), 1):SetAutoKill(false)
             :OnPause(function() note("pause") end):OnPlay(function() note("play") end)
             :OnRewind(function() note("rewind") end))");
    Frames(1);
    Run("w:Pause()");
    Frames(2);
    EXPECT_NEAR(mover->transform()->localPosition().x, 1, 1e-3f);
    // Jumps to 0.75 s, 3 of 4, and the true argument sets it playing again.
    Run("w:Goto(0.75, true)");
    EXPECT_NEAR(mover->transform()->localPosition().x, 3, 1e-3f);
    engine::Time::set_timeScale(0);
    Frames(2);
    EXPECT_NEAR(mover->transform()->localPosition().x, 3, 1e-3f);
    engine::Time::set_timeScale(1);
    // With scaled time running again, 0.75 s plus two frames passes the one-second end.
    Frames(2);
    EXPECT_EQ(Eval("w:IsComplete()"), "true");
    Run("w:Rewind()");
    EXPECT_EQ(mover->transform()->localPosition().x, 0);
    Run("w:Restart()");
    Frames(2);
    EXPECT_NEAR(mover->transform()->localPosition().x, 2, 1e-3f);
    // Nothing stands between "pause" and "rewind": resuming through Goto does not call OnPlay,
    // whereas Restart does.
    EXPECT_EQ(Log(), "play,pause,rewind,play");

    // After Init new tweens run on unscaled time.
    Run(R"(TweenChain.Init() u = TweenChain.ScaleTo(obj("Panel"), Vector3.New(3, 3, 3), 1))");
    engine::Time::set_timeScale(0);
    Frames(2);
    // Two frames of unscaled time bring the scale halfway from 1 to 3 although the time scale is
    // 0.
    EXPECT_NEAR(panel->transform()->localScale().x, 2, 1e-3f);
    EXPECT_EQ(tween::TweenDefaults::defaultUpdateType, tween::UpdateType::Late);
}

TEST_F(TweenChainTest, BadInput) {
    EXPECT_NE(ErrorOf("TweenChain.LocalMoveTo(nil, Vector3.New(1, 0, 0), 1)").find("target is nil"), std::string::npos);
    EXPECT_NE(ErrorOf("TweenChain.MoveTo(obj('Mover'), Vector3.New(1, 0, 0), 1, nil)").find("camera is nil"),
              std::string::npos);
    // A negative duration counts as none: the tween completes on its first update.
    Run(R"(TweenChain.LocalMoveTo(obj("Mover"), Vector3.New(1, 0, 0), -3):OnComplete(function() note("done") end))");
    Frames(1);
    EXPECT_EQ(Log(), "done");
    EXPECT_FLOAT_EQ(mover->transform()->localPosition().x, 1);
    // An unknown ease is reported and leaves the ease alone.
    std::string warning;
    // The handler writes to a local by reference, so it has to be removed before the test returns.
    // DispatchPending delivers the queued message to it.
    auto id = engine::Debug::AddMainThreadHandler(
        [&](const std::string& m, const std::string&, engine::LogType) { warning = m; });
    Run("e = TweenChain.ScaleTo(obj('Mover'), Vector3.New(2, 2, 2), 1):Ease(99)");
    engine::Debug::DispatchPending();
    engine::Debug::RemoveHandler(id);
    EXPECT_NE(warning.find("unknown ease 99"), std::string::npos);
    // Callbacks' script errors end that tween; others go on.
    Run(R"(TweenChain.NoneTo(obj("Mover"), 0):OnComplete(function() error("boom") end)
           TweenChain.NoneTo(obj("Mover"), 0):OnComplete(function() note("other") end))");
    Frames(1);
    // "done" is left from the negative duration above. The error in the first callback did not
    // keep the second tween from completing in the same frame.
    EXPECT_EQ(Log(), "done,other");
}

}  // namespace
