#pragma once
// Stand-in for the engine's Java interop: classes by name with static fields and static methods,
// object handles, and calls by method name with a JNI signature derived from the C++ types.
// Java-side failures (missing class or method, exceptions thrown in Java) surface as JavaException.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class JavaPeer;
using JavaBytes = std::vector<std::uint8_t>;
using JavaLongs = std::vector<std::int64_t>;
using JavaPeerPtr = std::shared_ptr<JavaPeer>;
// One value crossing the boundary; monostate is void (or a null object).
using JavaValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string, JavaBytes, JavaLongs, JavaPeerPtr>;
using JavaArgs = std::vector<JavaValue>;

class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, std::string message);
    const std::string& javaClass() const { return javaClass_; }
    const std::string& message() const { return message_; }

private:
    std::string javaClass_;
    std::string message_;
};

// Something that lives on the Java side and answers instance calls by name and signature.
class JavaPeer {
public:
    virtual ~JavaPeer() = default;
    virtual JavaValue Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) = 0;
};

class JavaObject;

template <class T>
struct JavaTypeOf;
template <>
struct JavaTypeOf<void> {
    static constexpr const char* code = "V";
};
template <>
struct JavaTypeOf<bool> {
    static constexpr const char* code = "Z";
};
template <>
struct JavaTypeOf<std::int32_t> {
    static constexpr const char* code = "I";
};
template <>
struct JavaTypeOf<std::int64_t> {
    static constexpr const char* code = "J";
};
template <>
struct JavaTypeOf<std::string> {
    static constexpr const char* code = "Ljava/lang/String;";
};
template <>
struct JavaTypeOf<JavaBytes> {
    static constexpr const char* code = "[B";
};
template <>
struct JavaTypeOf<JavaLongs> {
    static constexpr const char* code = "[J";
};
template <>
struct JavaTypeOf<JavaObject> {
    static constexpr const char* code = "Ljava/lang/Object;";
};

namespace java_detail {
template <class T>
using Arg = std::conditional_t<std::is_convertible_v<T, std::string> && !std::is_same_v<std::decay_t<T>, bool>,
                               std::string, std::decay_t<T>>;

template <class R, class... Args>
std::string Signature() {
    std::string sig = "(";
    ((sig += JavaTypeOf<Arg<Args>>::code), ...);
    sig += ")";
    sig += JavaTypeOf<R>::code;
    return sig;
}

template <class... Args>
JavaArgs Pack(Args&&... args) {
    JavaArgs out;
    out.reserve(sizeof...(Args));
    (out.emplace_back(Arg<Args>(std::forward<Args>(args))), ...);
    return out;
}

template <class R>
R Unpack(JavaValue&& value, const std::string& method);
}  // namespace java_detail

// A handle to a Java object. Handles are counted so that a leak shows; Dispose releases early.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(JavaPeerPtr peer);
    JavaObject(const JavaObject& other);
    JavaObject(JavaObject&& other) noexcept;
    JavaObject& operator=(JavaObject other) noexcept;
    ~JavaObject();

    bool IsNull() const { return !peer_; }
    const JavaPeerPtr& peer() const { return peer_; }
    void Dispose();

    template <class R = void, class... Args>
    R Call(const std::string& method, Args&&... args) const {
        JavaValue result =
            Invoke(method, java_detail::Signature<R, Args...>(), java_detail::Pack(std::forward<Args>(args)...));
        if constexpr (!std::is_void_v<R>) return java_detail::Unpack<R>(std::move(result), method);
    }

    JavaValue Invoke(const std::string& method, const std::string& signature, const JavaArgs& args) const;

private:
    JavaPeerPtr peer_;
};

// What the Java side holds for one class: static fields and static methods.
struct JavaClassDefinition {
    std::vector<std::pair<std::string, JavaValue>> staticFields;
    // Answers static calls; empty means the class has no static methods.
    std::function<JavaValue(const std::string& method, const std::string& signature, const JavaArgs& args)>
        staticMethods;
};

// A handle to a Java class, found by its name (dots or slashes).
class JavaClass {
public:
    explicit JavaClass(const std::string& name);
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;
    ~JavaClass();

    const std::string& name() const { return name_; }
    void Dispose();

    template <class R>
    R GetStatic(const std::string& field) const {
        return java_detail::Unpack<R>(ReadStatic(field), field);
    }

    template <class R = void, class... Args>
    R CallStatic(const std::string& method, Args&&... args) const {
        JavaValue result =
            InvokeStatic(method, java_detail::Signature<R, Args...>(), java_detail::Pack(std::forward<Args>(args)...));
        if constexpr (!std::is_void_v<R>) return java_detail::Unpack<R>(std::move(result), method);
    }

    JavaValue ReadStatic(const std::string& field) const;
    JavaValue InvokeStatic(const std::string& method, const std::string& signature, const JavaArgs& args) const;

private:
    std::string name_;
    bool live_ = true;
};

class JavaRuntime {
public:
    static void DefineClass(const std::string& name, JavaClassDefinition definition);
    static void SetStaticField(const std::string& className, const std::string& field, JavaValue value);
    // Class and object handles not yet released.
    static int LiveHandles();
    // Forgets every class except the player class, which gets back the desktop activity.
    static void ResetForTests();
};

namespace java_detail {
void CountHandle(int delta);
std::string KindName(const JavaValue& value);

template <class R>
R Unpack(JavaValue&& value, const std::string& method) {
    if constexpr (std::is_same_v<R, JavaObject>) {
        if (std::holds_alternative<std::monostate>(value)) return JavaObject();
        if (auto* peer = std::get_if<JavaPeerPtr>(&value)) return JavaObject(*peer);
    } else if (auto* v = std::get_if<R>(&value)) {
        return std::move(*v);
    }
    throw JavaException("java.lang.ClassCastException",
                        method + " answered " + KindName(value) + ", expected " + JavaTypeOf<R>::code);
}
}  // namespace java_detail

}  // namespace engine
