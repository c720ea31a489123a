#include "engine/device/java_interop.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "engine/device/activity.h"

namespace engine {
namespace {

std::atomic<int> g_liveHandles{0};

struct Registry {
    std::mutex mutex;
    std::map<std::string, JavaClassDefinition> classes;
};

std::string Normalise(std::string name) {
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}

JavaClassDefinition PlayerClass() {
    JavaClassDefinition def;
    def.staticFields.emplace_back(kCurrentActivityField, JavaPeerPtr(std::make_shared<DesktopActivity>()));
    return def;
}

Registry& registry() {
    static Registry* r = [] {
        auto* reg = new Registry();
        reg->classes[kPlayerJavaClass] = PlayerClass();
        return reg;
    }();
    return *r;
}

}  // namespace

JavaException::JavaException(std::string javaClass, std::string message)
    : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)), message_(std::move(message)) {}

namespace java_detail {
void CountHandle(int delta) { g_liveHandles.fetch_add(delta); }

std::string KindName(const JavaValue& value) {
    static const char* names[] = {"void", "boolean", "int", "long", "String", "byte[]", "long[]", "Object"};
    return names[value.index()];
}
}  // namespace java_detail

JavaObject::JavaObject(JavaPeerPtr peer) : peer_(std::move(peer)) {
    if (peer_) java_detail::CountHandle(1);
}

JavaObject::JavaObject(const JavaObject& other) : peer_(other.peer_) {
    if (peer_) java_detail::CountHandle(1);
}

JavaObject::JavaObject(JavaObject&& other) noexcept : peer_(std::move(other.peer_)) { other.peer_.reset(); }

JavaObject& JavaObject::operator=(JavaObject other) noexcept {
    Dispose();
    peer_ = std::move(other.peer_);
    other.peer_.reset();
    return *this;
}

JavaObject::~JavaObject() { Dispose(); }

void JavaObject::Dispose() {
    if (peer_) {
        peer_.reset();
        java_detail::CountHandle(-1);
    }
}

JavaValue JavaObject::Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) const {
    if (!peer_) throw JavaException("java.lang.NullPointerException", "call of " + method + " on a null object");
    return peer_->Invoke(method, signature, args);
}

JavaClass::JavaClass(const std::string& name) : name_(Normalise(name)) {
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        if (!r.classes.contains(name_)) throw JavaException("java.lang.NoClassDefFoundError", name_);
    }
    java_detail::CountHandle(1);
}

JavaClass::~JavaClass() { Dispose(); }

void JavaClass::Dispose() {
    if (live_) {
        live_ = false;
        java_detail::CountHandle(-1);
    }
}

JavaValue JavaClass::ReadStatic(const std::string& field) const {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(name_);
    if (it != r.classes.end()) {
        for (const auto& [fieldName, value] : it->second.staticFields)
            if (fieldName == field) return value;
    }
    throw JavaException("java.lang.NoSuchFieldError", name_ + "." + field);
}

JavaValue JavaClass::InvokeStatic(const std::string& method, const std::string& signature, const JavaArgs& args) const {
    decltype(JavaClassDefinition::staticMethods) handler;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.classes.find(name_);
        if (it != r.classes.end()) handler = it->second.staticMethods;
    }
    if (!handler) throw JavaException("java.lang.NoSuchMethodError", name_ + "." + method + signature);
    return handler(method, signature, args);
}

void JavaRuntime::DefineClass(const std::string& name, JavaClassDefinition definition) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes[Normalise(name)] = std::move(definition);
}

void JavaRuntime::SetStaticField(const std::string& className, const std::string& field, JavaValue value) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto& fields = r.classes[Normalise(className)].staticFields;
    for (auto& [fieldName, v] : fields) {
        if (fieldName == field) {
            v = std::move(value);
            return;
        }
    }
    fields.emplace_back(field, std::move(value));
}

int JavaRuntime::LiveHandles() { return g_liveHandles.load(); }

void JavaRuntime::ResetForTests() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes.clear();
    r.classes[kPlayerJavaClass] = PlayerClass();
}

}  // namespace engine
