/*
 * Supplies what the data tests share: a component with fields of several kinds, an asset lookup
 * that knows one asset, and a collector for logged warnings. Tests call RegisterTypes before they
 * load text that names Test.Mover. They then read the resulting fields straight from the
 * component.
 */
#pragma once
// Component types registered for the data tests.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_format.h"

namespace datatest {

class Mover : public engine::Behaviour {
public:
    int speed = 0;
    engine::Vector3 dir;
    engine::Color tint;
    std::string label;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<engine::Behaviour> buddy;
    engine::Ref<engine::Object> sprite;
    // Stays -1 until Awake runs, then holds the speed Awake saw, which shows whether fields were
    // filled in first. It is not registered, so loading cannot set it.
    int speedSeenInAwake = -1;
    void Awake() override { speedSeenInAwake = speed; }
};

// A stand-in asset type and a resolver over a fixed table.
class FakeAsset : public engine::Object {
public:
    explicit FakeAsset(std::string n) : Object(std::move(n)) {}
};

class FakeResolver : public engine::AssetResolver {
public:
    std::shared_ptr<FakeAsset> logo = std::make_shared<FakeAsset>("logo");
    engine::Ref<engine::Object> Resolve(const engine::AssetRef& ref) override {
        if (ref.archive == "hall" && ref.asset == "ui/logo.png") return engine::Ref<engine::Object>(logo);
        return {};
    }
    // Reverse of Resolve. It compares the address, so another asset named logo is not recognised.
    std::optional<engine::AssetRef> Identify(const engine::Object& obj) const override {
        if (&obj == logo.get()) return engine::AssetRef{"hall", "ui/logo.png"};
        return std::nullopt;
    }
};

inline void RegisterTypes() {
    engine::TypeRegistry::Instance()
        .Register<Mover>("Test.Mover")
        .base<engine::Behaviour>()
        .field("speed", &Mover::speed)
        .field("dir", &Mover::dir)
        .field("tint", &Mover::tint)
        .field("label", &Mover::label)
        .field("target", &Mover::target)
        .field("anchor", &Mover::anchor)
        .field("buddy", &Mover::buddy)
        .field("sprite", &Mover::sprite);
}

// The handler captures this, so the destructor must remove it. lines is declared before id and so
// exists before the handler is added.
struct Warnings {
    std::vector<std::string> lines;
    std::uint64_t id =
        engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Warning) lines.push_back(m);
        });
    ~Warnings() { engine::Debug::RemoveHandler(id); }
};

}  // namespace datatest
