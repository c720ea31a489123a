#pragma once
// Base of everything the engine owns, and the weak handle that outlives it safely.
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

// Thrown by host code that fails with an error to the calling script.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& name() const { return name_; }
    virtual void set_name(std::string name) { name_ = std::move(name); }
    int GetInstanceID() const { return instanceId_; }
    // False once the object has been removed (DestroyImmediate, or the end of the frame after Destroy).
    bool alive() const { return !destroyed_; }
    bool markedForDestroy() const { return markedForDestroy_; }
    // Counts objects removed or freed so far: while it reads the same, every object alive before is
    // alive still, so a holder of many handles may test it instead of each handle.
    static std::uint64_t removals() { return s_removals.load(std::memory_order_relaxed); }

    // Removes the object at the end of the frame (after `delaySeconds` of scaled time when given).
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    static void DestroyImmediate(Object* obj);

protected:
    // Subclasses detach themselves and run their callbacks here, then call the base.
    virtual void DestroyNow();
    void MarkDestroyed() {
        destroyed_ = true;
        s_removals.fetch_add(1, std::memory_order_relaxed);
    }

private:
    friend class Player;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int instanceId_;
    bool destroyed_ = false;
    bool markedForDestroy_ = false;
    static inline std::atomic<std::uint64_t> s_removals{0};
};

// Weak handle to an engine object: reads as null once the object is destroyed, even while
// someone still holds a shared_ptr to it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) { Reset(obj); }
    Ref(const std::shared_ptr<T>& obj) : weak_(obj), ptr_(obj.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : weak_(other.weak()), ptr_(other.raw()) {}

    T* get() const {
        if (!ptr_ || weak_.expired()) return nullptr;
        return static_cast<const Object*>(ptr_)->alive() ? ptr_ : nullptr;
    }
    std::shared_ptr<T> lock() const {
        if (!get()) return nullptr;
        auto sp = weak_.lock();
        return sp ? std::shared_ptr<T>(sp, ptr_) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        weak_.reset();
        ptr_ = nullptr;
    }

    // Identity of the referenced object, whether or not it is still alive.
    T* raw() const { return ptr_; }
    const std::weak_ptr<Object>& weak() const { return weak_; }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    void Reset(T* obj) {
        ptr_ = obj;
        if (obj) weak_ = static_cast<Object*>(obj)->weak_from_this();
        if (weak_.expired()) ptr_ = nullptr;
    }
    std::weak_ptr<Object> weak_;
    T* ptr_ = nullptr;
};

// True when `obj` is a live engine object (the engine's null test for destroyed objects).
inline bool IsAlive(const Object* obj) { return obj && obj->alive(); }

}  // namespace engine
