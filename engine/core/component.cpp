/*
 * Ties components to their GameObject and runs a behaviour's enable switch, routines and teardown.
 * Name and tag requests pass to the object while there is one. Destroying a behaviour runs its
 * callbacks while it is still attached, then stops its routines, then lets the base class detach
 * it. The behaviour list and the routine scheduler are reached through the current Player.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/transform.h"

namespace engine {
namespace {
const std::string kEmpty;
}

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

void Component::set_name(std::string name) {
    if (gameObject_)
        gameObject_->set_name(std::move(name));
    else
        Object::set_name(std::move(name));
}

const std::string& Component::tag() const { return gameObject_ ? gameObject_->tag() : kEmpty; }
bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

void Component::DestroyNow() {
    GameObject* go = gameObject_;
    // The Transform may go only once its object is itself being destroyed.
    if (go && go->transform() == this && !go->destroying_) {
        Debug::LogError("Destroying the Transform component is not allowed; destroy the GameObject instead (" +
                        go->name() + ")");
        return;
    }
    if (go) {
        auto& list = go->components_;
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
        if (it != list.end()) {
            // The owning pointer goes to the player before the slot is erased, as dropping the
            // last reference here would free the component while this method still uses it.
            Player::Current().Bury(std::move(*it));
            list.erase(it);
        }
    }
    gameObject_ = nullptr;
    MarkDestroyed();
}

Behaviour::Behaviour() { behaviour_ = this; }

Behaviour::~Behaviour() {
    if (!routines_.empty()) StopAllRoutines();
    if (slot_ >= 0) Player::Current().UnregisterBehaviour(this);
}

void Behaviour::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is kept in every case, but without an active object, before Awake or during
    // destruction no enable or disable step runs.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || destroying_) return;
    if (on)
        gameObject_->EnableBehaviour(this);
    else
        gameObject_->DisableBehaviour(this, false);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!routine.valid()) return {};
    if (!alive() || destroying_ || !gameObject_ || !gameObject_->activeInHierarchy()) {
        Debug::LogError("Routine couldn't be started because the game object '" + name() + "' is inactive");
        return {};
    }
    return RoutineHandle(Player::Current().routines().Start(this, std::move(routine)));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    const auto& s = handle.state();
    if (!s || s->finished || s->owner != this) return;
    Player::Current().routines().Stop(s);
}

void Behaviour::StopAllRoutines() {
    // Moved out first, so the loop does not walk a list that stopping a routine could change.
    auto list = std::move(routines_);
    routines_.clear();
    auto& scheduler = Player::Current().routines();
    for (auto& s : list) {
        s->owner = nullptr;
        scheduler.Stop(s);
    }
}

void Behaviour::DestroyNow() {
    if (destroying_) return;
    destroying_ = true;
    // Holds a reference to the end, since the callbacks or the detach may drop the others.
    auto keep = shared_from_this();
    if (gameObject_) gameObject_->DisableBehaviour(this, true);
    // OnDestroy is owed only to a behaviour that had its Awake.
    if (awoken_) GameObject::SafeCall(this, &Behaviour::OnDestroy);
    StopAllRoutines();
    if (slot_ >= 0) Player::Current().UnregisterBehaviour(this);
    Component::DestroyNow();
}

}  // namespace engine
