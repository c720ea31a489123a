// Animators: clip curves on properties, events on their frames, transitions by conditions, exit
// times and any-state, cross-fades and layer weights, state behaviours, and bad files.
#include "engine/anim/animator.h"

#include <cmath>

#include "tests/engine/anim/animator_fixture.h"

namespace {

using namespace engine;
using anim_test::AnimatorTest;

// The animator creates the behaviours itself, so a test cannot hand them a log the way Animated
// does for the receiver. All instances write here instead, and entries stay until they are taken
// or cleared.
std::vector<std::string> g_behaviourLog;

class LoggingBehaviour : public StateMachineBehaviour {
public:
    // Filled from the "tag" entry in the controller's JSON through the field registered in the
    // test, and used to tell the instances apart in the shared log.
    std::string tag;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { g_behaviourLog.push_back("enter:" + tag); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { g_behaviourLog.push_back("update:" + tag); }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { g_behaviourLog.push_back("exit:" + tag); }
};

// Joins the entries with commas and empties the log, so successive calls show one step each.
std::string TakeBehaviourLog() {
    std::string out;
    for (const auto& e : g_behaviourLog) out += (out.empty() ? "" : ",") + e;
    g_behaviourLog.clear();
    return out;
}

// One layer, one state per clip name; `extra` goes inside the layer.
std::string OneLayer(const std::vector<std::string>& clips, const std::string& params = "[]",
                     const std::string& transitions = "{}", const std::string& anyState = "[]") {
    // The transitions argument is the text of a JSON object keyed by state name. For each clip the
    // matching array is cut out of that text and pasted into the state; a state without an entry
    // gets an empty array. The first clip becomes the first state, which is the one the tests see
    // playing at the start.
    std::string states;
    for (const auto& c : clips) {
        if (!states.empty()) states += ",";
        std::string t = "[]";
        // The quotes and the colon are part of the search, so "run": finds the key, while "run"
        // used as a value in "to": "run" is passed over. A key must therefore be written with no
        // space before its colon.
        const std::string key = "\"" + c + "\":";
        if (auto p = transitions.find(key); p != std::string::npos) {
            const auto start = transitions.find('[', p);
            int depth = 0;
            std::size_t end = start;
            // Counting brackets finds the end of the array even though each transition may hold a
            // conditions array. For [{"conditions": [..]}] the depth goes 1, 2, 1, 0 and the scan
            // stops at the last bracket. Brackets inside strings would be counted as well, so
            // names must not contain them.
            for (; end < transitions.size(); ++end) {
                if (transitions[end] == '[') ++depth;
                if (transitions[end] == ']' && --depth == 0) break;
            }
            t = transitions.substr(start, end - start + 1);
        }
        states +=
            R"({"name": ")" + c + R"(", "clip": {"archive": "ab", "asset": ")" + c + R"("}, "transitions": )" + t + "}";
    }
    return R"({"parameters": )" + params + R"(, "layers": [{"name": "Base Layer", "states": [)" + states +
           R"(], "anyState": )" + anyState + "}]}";
}

// An info can be compared with a name but is not asked for one here, so the candidates are tried
// in turn; "?" means that none of them is playing on layer 0.
std::string StateName(const Animator& a, const std::vector<std::string>& names) {
    const auto info = a.GetCurrentAnimatorStateInfo(0);
    for (const auto& n : names)
        if (info.IsName(n)) return n;
    return "?";
}

TEST_F(AnimatorTest, CurvesDriveTransformAndComponentPropertiesAlongStraightSegments) {
    Clip("move", R"({"curves": [
        {"type": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 4]]},
        {"type": "Transform", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 90]]},
        {"type": "Transform", "property": "localScale.y", "keys": [[0, 1], [1, 3]]},
        {"type": "AnimTestReceiver", "property": "level", "keys": [[0, 0], [0.5, 1], [1, 0]]},
        {"type": "AnimTestReceiver", "property": "tint.a", "keys": [[0, 1], [1, 0]]}]})");
    Animator* a = Animated(OneLayer({"move"}));
    Transform* t = a->transform();
    // A quarter of a second into the straight segments: x is 4 * 0.25 = 1, the angle 90 * 0.25 =
    // 22.5, the scale 1 + 2 * 0.25 = 1.5 and alpha 1 - 0.25. The level has a key at 0.5, so it is
    // already half way up its first segment.
    Frames(1);
    EXPECT_FLOAT_EQ(t->localPosition().x, 1);
    EXPECT_NEAR(t->localEulerAngles().z, 22.5f, 1e-3f);
    EXPECT_FLOAT_EQ(t->localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(receiver->level, 0.5f);
    EXPECT_FLOAT_EQ(receiver->tint.a, 0.75f);
    EXPECT_FLOAT_EQ(receiver->tint.r, 1);  // channels no curve names keep their value
    // Time 1 lands exactly on the last keys, so this also checks that the end of the range is
    // included.
    Frames(3);
    EXPECT_FLOAT_EQ(t->localPosition().x, 4);
    EXPECT_FLOAT_EQ(receiver->level, 0);
    // A clip that does not loop holds its last frame while the state's time runs on.
    Frames(1);
    EXPECT_FLOAT_EQ(t->localPosition().x, 4);
    // The clip gives no length, so its last key at 1 s sets it: five frames make 1.25 / 1.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);
}

TEST_F(AnimatorTest, EventsFireOnTheFramesTheirTimesFallIn) {
    Clip("once", R"({"events": [{"time": 0, "function": "Hit", "argument": "a"},
        {"time": 0.5, "function": "Hit", "argument": "b"}, {"time": 1, "function": "Hit", "argument": "c"}]})");
    Animator* a = Animated(OneLayer({"once"}));
    std::vector<std::string> perFrame;
    // An event fires in the frame whose step ends at or after its time, having started before it.
    // Frame 2 runs from 0.25 to 0.5 and takes "b", frame 4 ends at 1 and takes "c". The first
    // frame also includes its own start, otherwise "a" at time 0 would be lost. Once past the end,
    // a clip that does not loop sends nothing more.
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        perFrame.push_back(Events());
    }
    EXPECT_EQ(perFrame, (std::vector<std::string>{"hit:a", "hit:b", "", "hit:c", "", ""}));

    // Looping: once per cycle, and every cycle a long frame spans.
    Clip("loop", R"({"loop": true, "length": 1, "events": [{"time": 0.1, "function": "Hit"}]})");
    // Setting a new controller on the same animator starts its state from time 0, so the times
    // below count from here.
    a->set_runtimeAnimatorController(AnimatorController::Parse(OneLayer({"loop"}), "loop.controller.json"));
    Frames(1);
    EXPECT_EQ(Events(), "hit:-");
    // Runs up to exactly 1.0; the event's second turn is at 1.1, which the next frame covers.
    Frames(3);
    EXPECT_EQ(Events(), "");
    Frames(1);
    EXPECT_EQ(Events(), "hit:-");
    Frames(1, 2.5f);                     // 1.25 .. 3.75
    EXPECT_EQ(Events(), "hit:-,hit:-");  // 2.1 and 3.1

    // No receiver: a warning, nothing else.
    Clip("lost", R"({"events": [{"time": 0, "function": "Nobody"}]})");
    a->set_runtimeAnimatorController(AnimatorController::Parse(OneLayer({"lost"}), "lost.controller.json"));
    Frames(1);
    // The warning names the object, the function and the clip, and arrives through the log handler
    // of the fixture.
    EXPECT_EQ(lines.back(), "'Hero' AnimationEvent 'Nobody' on animation 'lost' has no receiver!");
}

TEST_F(AnimatorTest, TransitionsFollowConditionsExitTimesAndTheAnyState) {
    for (const char* c : {"idle", "run", "hurt"}) Clip(c, R"({"loop": true, "length": 1})");
    // Replaces the looping clip that the loop just stored under the same name, so "hurt" is half a
    // second long and does not loop.
    Clip("hurt", R"({"length": 0.5})");
    // The only way into "hurt" is the any-state list, and its way out has an exit time but no
    // condition. The trigger's condition leaves its mode out.
    Animator* a = Animated(OneLayer(
        {"idle", "run", "hurt"},
        R"([{"name": "run", "type": "bool"}, {"name": "hurt", "type": "trigger"}, {"name": "tier", "type": "int"}])",
        R"({"idle": [{"to": "run", "conditions": [{"parameter": "run", "mode": "if"},
                                                  {"parameter": "tier", "mode": "greater", "threshold": 1}]}],
            "run": [{"to": "idle", "conditions": [{"parameter": "run", "mode": "ifNot"}]}],
            "hurt": [{"to": "idle", "hasExitTime": true, "exitTime": 1}]})",
        R"([{"to": "hurt", "conditions": [{"parameter": "hurt"}], "canTransitionToSelf": false}])"));
    const std::vector<std::string> names{"idle", "run", "hurt"};
    Frames(1);
    EXPECT_EQ(StateName(*a, names), "idle");
    a->SetBool("run", true);
    Frames(1);
    EXPECT_EQ(StateName(*a, names), "idle");  // both conditions must hold
    // "greater" with a threshold of 1 needs at least 2 from an integer.
    a->SetInteger("tier", 2);
    Frames(1);
    EXPECT_EQ(StateName(*a, names), "run");
    // A transition without a duration switches within the update, and the new state has not yet
    // advanced when the frame ends.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);

    // Both ways out of "run" are open in the same frame: this one leads to "idle", the trigger to
    // "hurt". Setting them together is what tests which one wins.
    a->SetBool("run", false);
    a->SetTrigger("hurt");
    Frames(1);  // the any-state transition comes first and uses up the trigger
    EXPECT_EQ(StateName(*a, names), "hurt");
    // One frame of 0.25 s is half of the 0.5 s clip, short of the exit time.
    Frames(1);
    EXPECT_EQ(StateName(*a, names), "hurt");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    Frames(1);  // normalized time 1: the exit time is reached
    EXPECT_EQ(StateName(*a, names), "idle");
    // If the trigger had not been used up, the any-state transition would fire again here and
    // leave "idle".
    Frames(2);
    EXPECT_EQ(StateName(*a, names), "idle");
}

TEST_F(AnimatorTest, CrossFadesBlendTheTwoStatesOverTheirDuration) {
    // Both clips hold x constant, at 0 and at 10, so x divided by 10 is the weight of "right" and
    // does not depend on how far either clip has played.
    Clip(
        "left",
        R"({"loop": true, "curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 0]]}]})");
    Clip(
        "right",
        R"({"loop": true, "curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, 10], [1, 10]]}]})");
    Animator* a =
        Animated(OneLayer({"left", "right"}, R"([{"name": "go", "type": "trigger"}])",
                          R"({"left": [{"to": "right", "duration": 0.5, "conditions": [{"parameter": "go"}]}]})"));
    Frames(1);
    a->SetTrigger("go");
    Frames(1);  // the blend starts at the end of this update
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("right"));
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 0);
    // 0.25 s of a 0.5 s blend gives equal weights: (0 + 10) / 2 = 5. Until the blend is complete
    // the current state is still "left", and "right" is reported as the next one.
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 5);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("left"));
    // The blend reaches its full 0.5 s, so "right" becomes the current state and the transition
    // ends.
    Frames(1);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("right"));
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 10);

    // Unlike the blend started by a condition, one started between frames advances in the very
    // next update, so a single frame is enough to reach the middle.
    a->CrossFade("left", 0.5f);  // half of the current state's one-second length
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 5);
}

TEST_F(AnimatorTest, StateBehavioursHearEnterUpdateAndExit) {
    static const bool registered = [] {
        TypeRegistry::Instance()
            .Register<LoggingBehaviour>("AnimTestBehaviour")
            .base<StateMachineBehaviour>()
            .field("tag", &LoggingBehaviour::tag);
        return true;
    }();
    (void)registered;
    // The log is global and would otherwise carry over entries from earlier use in the same
    // process.
    g_behaviourLog.clear();
    Clip("a", R"({"length": 1})");
    Clip("b", R"({"length": 1})");
    // Written out by hand because OneLayer has no way to give a state behaviours.
    const std::string json = R"({"parameters": [{"name": "go", "type": "trigger"}], "layers": [{"states": [
        {"name": "a", "clip": {"archive": "ab", "asset": "a"}, "behaviours": [{"type": "AnimTestBehaviour", "tag": "a"}],
         "transitions": [{"to": "b", "conditions": [{"parameter": "go"}]}]},
        {"name": "b", "clip": {"archive": "ab", "asset": "b"}, "behaviours": [{"type": "AnimTestBehaviour", "tag": "b"}]}]}]})";
    Animator* a = Animated(json);
    Animator* other = Animated(json, "Other");
    // The behaviours exist as soon as the controller is set, before any frame has run, and are
    // listed in the order of the states.
    ASSERT_EQ(a->GetBehaviours<LoggingBehaviour>().size(), 2u);
    EXPECT_EQ(a->GetBehaviours<LoggingBehaviour>()[1]->tag, "b");
    // Each animator has instances of its own.
    EXPECT_NE(a->GetBehaviours<LoggingBehaviour>()[0], other->GetBehaviours<LoggingBehaviour>()[0]);
    // Both animators use the same tags and the same log, so the second one is stopped to keep its
    // entries out of the sequences below.
    other->set_enabled(false);
    Frames(1);
    EXPECT_EQ(TakeBehaviourLog(), "enter:a,update:a");
    a->SetTrigger("go");
    Frames(1);
    // The state being left is still updated in the frame that takes the transition. The new one is
    // entered at the end of it and has its first update in the next frame.
    EXPECT_EQ(TakeBehaviourLog(), "update:a,exit:a,enter:b");
    Frames(1);
    EXPECT_EQ(TakeBehaviourLog(), "update:b");
    // Play acts between frames: the old state hears its exit inside the call, while the new
    // state's enter waits for the next update.
    a->Play("a", 0, 0);
    EXPECT_EQ(TakeBehaviourLog(), "exit:b");
    Frames(1);
    EXPECT_EQ(TakeBehaviourLog(), "enter:a,update:a");
}

TEST_F(AnimatorTest, PlaySetsTheStateAtOnceAndSpeedAndEnabledRuleTheClock) {
    Clip("a", R"({"length": 1})");
    Clip("b", R"({"length": 2})");
    Animator* a = Animated(OneLayer({"a", "b"}, R"([{"name": "f", "type": "float", "default": 0.5}])"));
    // Called before any frame, this moves the animator off its first state "a" and half way into
    // "b"; the info below reflects it without an update.
    a->Play("b", 0, 0.5f);
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("b"));
    // A state answers to its short name and to the name prefixed with its layer's.
    EXPECT_TRUE(info.IsName("Base Layer.b"));
    EXPECT_FALSE(info.IsName("a"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("b"));
    EXPECT_FLOAT_EQ(info.length, 2);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    // At double speed a frame covers 0.5 s, a quarter of the two-second clip, so the time goes
    // from 0.5 to 0.75.
    a->set_speed(2);
    Frames(1);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    a->Play("b");  // already playing: left as it is
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    a->set_enabled(false);
    Frames(2);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    a->set_enabled(true);
    // The frames spent disabled are not made up: the clock goes on from 0.75 to 1.0.
    Frames(1);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);

    // A failed Play logs its message and leaves the playing state alone.
    a->Play("nowhere");
    EXPECT_EQ(lines.back(), "Hero: Animator.Play: state could not be found");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("b"));
    // "f" does exist, but as a float; a setter of another type reports it as absent and leaves the
    // default 0.5 in place.
    a->SetBool("f", true);
    EXPECT_EQ(lines.back(), "Hero: Animator.SetBool: parameter 'f' does not exist.");
    EXPECT_FLOAT_EQ(a->GetFloat("f"), 0.5f);
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(5).IsName("b"));  // no such layer: an empty info
}

TEST_F(AnimatorTest, UpperLayersBlendOverLowerOnesByWeight) {
    Clip(
        "low",
        R"({"loop": true, "curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 0]]}]})");
    Clip(
        "high",
        R"({"loop": true, "curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, 10], [1, 10]]}]})");
    // The upper layer is mixed over the result of the one below: 0 + (10 - 0) * 0.5 = 5. At weight
    // 1 it replaces that result and x becomes 10.
    Animator* a = Animated(R"({"layers": [
        {"name": "Base", "states": [{"name": "low", "clip": {"archive": "ab", "asset": "low"}}]},
        {"name": "Top", "weight": 0.5, "states": [{"name": "high", "clip": {"archive": "ab", "asset": "high"}}]}]})");
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 5);
    a->SetLayerWeight(1, 1);
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 10);
    // Layers keep states of their own, and the full name takes the prefix of the layer asked for.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Top.high"));
}

TEST_F(AnimatorTest, AMissingClipIsLoggedAndItsStatePlaysNothing) {
    Animator* a = Animated(OneLayer({"ghost"}));
    // Logged while the controller is being set, so no frame is needed. The prefix "test" comes
    // from the file name that Animated passes to Parse.
    EXPECT_EQ(lines.back(), "test: state 'ghost': no clip ab/ghost");
    Frames(2);
    // Without a clip to give a length, the state's time still runs: two frames of 0.25 s over one
    // second.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);  // a one-second clock
}

struct BadFile {
    // Chooses the parser, and with it the file name expected in the message: a clip when true, a
    // controller when false.
    bool clip;
    const char* json;
    const char* message;  // part of the error
};

TEST_F(AnimatorTest, BadFilesFailWithTheFileAndTheField) {
    // Each message leads to the fault by its path in the file, with indices counted from 0. Some
    // entries are cut off in the middle of a key to make the JSON itself invalid. The layer in the
    // first case has no name, so its message also shows the default, 'Base Layer'.
    const BadFile cases[] = {
        {false, R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "Nowhere", "hasExitTime": true}]}]}]})",
         "bad.controller.json: layers[0].states[0].transitions[0].to: no state 'Nowhere' in layer 'Base Layer'"},
        {false, R"({"layers": [{"states": [{"name": "A", "transi)", "bad.controller.json: invalid JSON"},
        {false,
         R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "p"}]}]}]}]})",
         "layers[0].states[0].transitions[0].conditions[0].parameter: no parameter 'p'"},
        {false, R"({"parameters": [{"name": "n", "type": "float"}], "layers": [{"states": [{"name": "A",
            "transitions": [{"to": "A", "conditions": [{"parameter": "n", "mode": "if"}]}]}]}]})",
         "conditions[0].mode: 'if' does not apply to parameter 'n'"},
        {false, R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
         "a transition without an exit time needs a condition"},
        {false, R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})",
         "layers[0].defaultState: no state 'B'"},
        {false, R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "Animator"}]}]}]})",
         "'Animator' is not a state behaviour type"},
        {false, R"({"layers": []})", "layers: a controller needs at least one layer"},
        {false, R"([1, 2])", "bad.controller.json: expected an object"},
        {true, R"({"curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, 0], [0, 1]]}]})",
         "bad.anim.json: curves[0].keys[1][0]: keys must be in increasing time"},
        {true, R"({"curves": [{"type": "Transform", "property": "localPosition.q", "keys": [[0, 0]]}]})",
         "curves[0].property: unknown channel 'q'"},
        {true, R"({"curves": [{"type": "Transform", "property": "localPosition.x", "keys": [[0, "one"]]}]})",
         "curves[0].keys[0][1]: expected a number"},
        {true, R"({"events": [{"time": 0.5}]})", "events[0].function: missing"},
        {true, R"({"sprites": [{"type": "Image", "property": "sprite", "keys": [{"time": 0, "sprite": "f1"}]}]})",
         "sprites[0].keys[0].sprite: expected an object"},
        {true, R"({"length": 1, "curv)", "bad.anim.json: invalid JSON"},
        {true, "", "bad.anim.json: invalid JSON"},
    };
    for (const auto& c : cases) {
        try {
            if (c.clip)
                AnimationClip::Parse(c.json, "bad.anim.json");
            else
                AnimatorController::Parse(c.json, "bad.controller.json");
            // Reached only if Parse returns without throwing. It records a failure without
            // stopping, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const AnimationDataError& e) {
            // Looking for a part of the text lets a case leave out the file name where another one
            // already checks it. An exception of any other type is not caught here and fails the
            // test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
