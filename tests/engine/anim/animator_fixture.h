/*
 * Runs animator tests against a real player, with everything from outside replaced by fixture
 * members. Text passed to Clip becomes an asset that the resolver hands out, Animated builds an
 * object whose animator plays a controller, and Frames advances the player. What happened is then
 * read from the receiver's fields, from Events or from the captured log lines. A controller looks
 * its clips up while it is being set, so Clip calls must come before the Animated call that uses
 * them.
 */
#pragma once
// A fresh player with the animation types registered, clips and controllers named by an
// in-memory resolver, a receiver of animation events and the log lines of each test.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_format.h"

namespace anim_test {

// Assets by "archive/asset".
class MapResolver : public engine::AssetResolver {
public:
    std::map<std::string, std::shared_ptr<engine::Object>> assets;
    engine::Ref<engine::Object> Resolve(const engine::AssetRef& ref) override {
        auto it = assets.find(ref.archive + "/" + ref.asset);
        // An unknown key gives an empty reference instead of failing, which lets a test name a
        // clip that does not exist.
        return it == assets.end() ? engine::Ref<engine::Object>() : engine::Ref<engine::Object>(it->second);
    }
    std::optional<engine::AssetRef> Identify(const engine::Object&) const override { return std::nullopt; }
};

// Hears "Hit" and "Mark" events; has a float and a colour to animate.
class Receiver : public engine::Behaviour {
public:
    float level = 0;
    engine::Color tint{1, 1, 1, 1};
    std::vector<std::string>* log = nullptr;
    void Hit(const engine::Variant& v) {
        // A null argument is written as "-", so an event without an argument still leaves an
        // entry: "hit:-".
        if (log) log->push_back("hit:" + (v.isNull() ? std::string("-") : v.AsString()));
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::RegisterAnimationTypes();
        // The static local makes registration run once per process, although SetUp runs for each
        // test.
        static const bool registered = [] {
            auto rec = engine::TypeRegistry::Instance().Register<Receiver>("AnimTestReceiver");
            rec.base<engine::Behaviour>().field("level", &Receiver::level).field("tint", &Receiver::tint);
            rec.info().messages["Hit"] = [](engine::Object& o, const engine::Variant& v) {
                static_cast<Receiver&>(o).Hit(v);
            };
            return true;
        }();
        (void)registered;
        engine::SetDefaultAssetResolver(&resolver);
        logId = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    }
    void TearDown() override {
        // The handler captures this, so it has to go before the fixture is destroyed.
        engine::Debug::RemoveHandler(logId);
        engine::Player::ResetForTests();
        // The default resolver points at a member of this fixture and must not outlive it.
        engine::SetDefaultAssetResolver(nullptr);
    }
    std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, const std::string& json) {
        auto c = engine::AnimationClip::Parse(json, name + ".anim.json");
        resolver.assets["ab/" + name] = c;
        return c;
    }
    // An object with an animator running the controller, and a receiver for its events.
    engine::Animator* Animated(const std::string& controllerJson, const std::string& name = "Hero") {
        auto go = engine::GameObject::Create(name);
        // Animated returns a raw pointer, so this list keeps the object alive until the test ends.
        keep.push_back(go);
        receiver = go->AddComponent<Receiver>();
        receiver->log = &events;
        auto* a = go->AddComponent<engine::Animator>();
        a->set_runtimeAnimatorController(engine::AnimatorController::Parse(controllerJson, "test.controller.json"));
        return a;
    }
    // The default step of 0.25 is exact in binary, so four frames add up to exactly one second.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(dt);
    }
    // Reading also empties the list, so each call reports just what fired since the last one.
    std::string Events() {
        std::string out;
        for (const auto& e : events) out += (out.empty() ? "" : ",") + e;
        events.clear();
        return out;
    }

    MapResolver resolver;
    Receiver* receiver = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> lines;
    std::vector<std::shared_ptr<engine::GameObject>> keep;
    std::uint64_t logId = 0;
};

}  // namespace anim_test
