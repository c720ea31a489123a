#pragma once
// Component: something attached to a GameObject. Behaviour: a component with an enabled flag, the
// lifecycle callbacks the frame loop calls, and routines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Variant;

class Component : public Object {
public:
    Component();
    ~Component() override;

    // Null once detached (the component was destroyed).
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // A component shares its object's name and tag.
    const std::string& name() const override;
    void set_name(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

    // This component as a Behaviour, or null: the activation paths ask it of every component of
    // every object they switch, so it is a stored pointer instead of a cast.
    Behaviour* AsBehaviour() const { return behaviour_; }

    // Calls the handler registered as `method` for this object's components (see TypeRegistry).
    bool SendMessage(std::string_view method, const Variant& arg, bool requireReceiver = false) const;
    bool SendMessage(std::string_view method) const;
    void BroadcastMessage(std::string_view method, const Variant& arg, bool requireReceiver = false) const;

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Player;
    friend class Behaviour;
    GameObject* gameObject_ = nullptr;
    Behaviour* behaviour_ = nullptr;
};

class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object active in the hierarchy (OnEnable has run, OnDisable not since).
    bool isActiveAndEnabled() const { return enabledActive_; }

    // Runs the body at once up to its first suspension. Fails (logged, empty handle) when the
    // object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    std::size_t runningRoutineCount() const { return routines_.size(); }

    // Lifecycle callbacks; the frame loop catches and logs what they throw.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Player;
    friend class RoutineScheduler;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledActive_ = false;
    bool started_ = false;
    bool destroying_ = false;
    int slot_ = -1;  // index in the player's behaviour list
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
