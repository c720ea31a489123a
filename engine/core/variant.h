/*
 * Stores one value out of a closed set of types and converts it to and from the C++ types of
 * fields and message arguments. From picks the stored form at compile time and To reverses it,
 * adding the leniency scene data needs, such as number arrays for vectors. Both recurse through
 * lists. A value that does not fit ends in VariantTypeError, so callers need not check the type
 * first.
 */
#pragma once
// A dynamically typed value for data fields, messages and scene data: null, bool, integer,
// number, string, the math value types, object references, unresolved asset references, arrays
// and string-keyed maps.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/quaternion.h"

namespace engine {

// An asset named by archive and asset path, as scene files write it.
struct AssetRef {
    // Both parts are plain names; nothing here loads or looks up the asset, and equality compares
    // the two strings.
    std::string archive;
    std::string asset;
    bool operator==(const AssetRef&) const = default;
};

// Thrown by the As accessors and To; catching it separates a value of the wrong type from other
// runtime errors.
class VariantTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value type over std::variant. Containers hold Variants themselves, so arrays and maps nest to
// any depth. There are no setters: a new value comes from constructing or assigning a whole
// Variant.
class Variant {
public:
    using Array = std::vector<Variant>;
    using Map = std::map<std::string, Variant, std::less<>>;
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3, Vector4,
                                 Quaternion, Color, Rect, Ref<Object>, AssetRef, Array, Map>;
    // The order must match the alternatives of Storage one for one, because type() casts the
    // variant's index straight to this enum. A type added to only one of the lists, or in another
    // position, would shift the meaning of those after it.
    enum class Type {
        Null,
        Bool,
        Int,
        Number,
        String,
        Vector2,
        Vector3,
        Vector4,
        Quaternion,
        Color,
        Rect,
        Object,
        Asset,
        Array,
        Map
    };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : v_(v) {}
    // An exact int overload is needed: without it a literal such as 5 would convert equally well
    // to bool, int64, float or double and the call would be ambiguous.
    Variant(int v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(std::int64_t v) : v_(v) {}
    Variant(float v) : v_(static_cast<double>(v)) {}
    Variant(double v) : v_(v) {}
    // Without this overload a string literal would become a bool, since pointer to bool is a
    // built-in conversion and wins over the one to std::string.
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(Vector2 v) : v_(v) {}
    Variant(Vector3 v) : v_(v) {}
    Variant(Vector4 v) : v_(v) {}
    Variant(Quaternion v) : v_(v) {}
    Variant(Color v) : v_(v) {}
    Variant(Rect v) : v_(v) {}
    Variant(Ref<Object> v) : v_(std::move(v)) {}
    Variant(AssetRef v) : v_(std::move(v)) {}
    Variant(Array v) : v_(std::move(v)) {}
    Variant(Map v) : v_(std::move(v)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    static const char* TypeName(Type t);
    const char* typeName() const { return TypeName(type()); }
    bool isNull() const { return type() == Type::Null; }
    const Storage& storage() const { return v_; }

    // Tests for exactly T and converts nothing: get_if<double>() is null for a stored integer. T
    // must be one of the Storage alternatives, or the call does not compile.
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&v_);
    }

    bool AsBool() const;
    std::int64_t AsInt() const;  // integers and whole numbers
    double AsNumber() const;     // integers and numbers
    const std::string& AsString() const;
    Object* AsObject() const;  // null for null values and destroyed objects
    const Array& AsArray() const;
    const Map& AsMap() const;

    // Conversion to a field's C++ type; throws VariantTypeError naming both types on mismatch.
    template <class T>
    T To() const;
    // Wraps a field's C++ value.
    template <class T>
    static Variant From(const T& v);

    // The stored types must agree as well as the values, so integer 1 and number 1.0 are unequal.
    bool operator==(const Variant& o) const { return v_ == o.v_; }

private:
    [[noreturn]] void Mismatch(const char* wanted) const;
    Storage v_;
};

namespace detail {
// The object's GameObject or one of its components that `match` accepts (null when none).
Object* FindRelated(Object* obj, bool (*match)(Object*));
// The wanted type's name for To's error text, spelled as in Variant::TypeName so that both halves
// of the message match.
template <class T>
constexpr const char* ValueTypeName() {
    if constexpr (std::is_same_v<T, Vector2>)
        return "Vector2";
    else if constexpr (std::is_same_v<T, Vector3>)
        return "Vector3";
    else if constexpr (std::is_same_v<T, Vector4>)
        return "Vector4";
    else if constexpr (std::is_same_v<T, Quaternion>)
        return "Quaternion";
    else if constexpr (std::is_same_v<T, Color>)
        return "Color";
    else if constexpr (std::is_same_v<T, Rect>)
        return "Rect";
    else if constexpr (std::is_same_v<T, AssetRef>)
        return "asset";
    else if constexpr (std::is_same_v<T, Variant::Array>)
        return "array";
    else if constexpr (std::is_same_v<T, Variant::Map>)
        return "map";
    else
        return "a value of the field's type";
}
// This trait and the two after it follow one pattern: the general template says false, and the
// partial specialization matches the wrapper and exposes what it wraps as `element`.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using element = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using element = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using element = T;
};
}  // namespace detail

// The first matching branch wins, so order matters: bool stands before the integral test, which it
// would also satisfy, and the last branch takes the value types stored directly.
template <class T>
T Variant::To() const {
    if constexpr (std::is_same_v<T, Variant>) {
        return *this;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Stricter than the integer branch: a stored 1 is not accepted as true.
        return AsBool();
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(AsInt());
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(AsInt());
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(AsNumber());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return AsString();
    } else if constexpr (detail::IsRef<T>::value) {
        using E = typename detail::IsRef<T>::element;
        if (isNull()) return T{};
        if (!get_if<Ref<Object>>()) Mismatch("object");
        Object* o = AsObject();
        // A reference whose object is gone reads as an empty Ref, like null. Only a living object
        // that neither is an E nor leads to one is an error.
        if (!o) return T{};
        auto* e = dynamic_cast<E*>(o);
        // A reference to an object stands for its component of the wanted type, and back.
        if (!e) e = dynamic_cast<E*>(detail::FindRelated(o, [](Object* x) { return dynamic_cast<E*>(x) != nullptr; }));
        if (!e) throw VariantTypeError("object of the wrong type for this field");
        return T(e);
    } else if constexpr (std::is_pointer_v<T>) {
        using E = std::remove_pointer_t<T>;
        // The temporary Ref ends with this statement, so the caller gets a bare pointer that keeps
        // nothing alive.
        return To<Ref<E>>().get();
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        using E = typename detail::IsSharedPtr<T>::element;
        return To<Ref<E>>().lock();
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::element;
        // Items convert one by one, and a single failure abandons the whole list: [1, 2.0] gives a
        // vector<int> of 1 and 2, while [1, 2.5] throws. Null is not taken as an empty list.
        T out;
        for (const auto& item : AsArray()) out.push_back(item.template To<E>());
        return out;
    } else {
        if (auto* p = get_if<T>()) return *p;
        // The array length decides: [1, 0, 0] as a Color gets alpha 1, and [1, 2] as a Vector3
        // gets z = 0. Any other length drops out of the size checks to the Mismatch below, and a
        // non-number item throws from AsNumber.
        if (auto* arr = get_if<Array>()) {
            // Scene files write value types as arrays of numbers.
            auto n = [&](std::size_t i) { return static_cast<float>((*arr)[i].AsNumber()); };
            std::size_t size = arr->size();
            if constexpr (std::is_same_v<T, Vector2>) {
                if (size == 2) return Vector2{n(0), n(1)};
            } else if constexpr (std::is_same_v<T, Vector3>) {
                if (size == 3) return Vector3{n(0), n(1), n(2)};
                if (size == 2) return Vector3{n(0), n(1), 0};
            } else if constexpr (std::is_same_v<T, Vector4>) {
                if (size == 4) return Vector4{n(0), n(1), n(2), n(3)};
            } else if constexpr (std::is_same_v<T, Quaternion>) {
                if (size == 4) return Quaternion{n(0), n(1), n(2), n(3)};
            } else if constexpr (std::is_same_v<T, Color>) {
                if (size == 4) return Color{n(0), n(1), n(2), n(3)};
                if (size == 3) return Color{n(0), n(1), n(2), 1};
            } else if constexpr (std::is_same_v<T, Rect>) {
                if (size == 4) return Rect{n(0), n(1), n(2), n(3)};
            }
            Mismatch(detail::ValueTypeName<T>());
        }
        // The two vector sizes stand in for each other: z is dropped one way and filled with 0 the
        // other.
        if constexpr (std::is_same_v<T, Vector2>) {
            if (auto* v3 = get_if<Vector3>()) return Vector2{v3->x, v3->y};
        } else if constexpr (std::is_same_v<T, Vector3>) {
            if (auto* v2 = get_if<Vector2>()) return Vector3{v2->x, v2->y, 0};
        }
        Mismatch(detail::ValueTypeName<T>());
    }
}

// Chooses the stored form from the static type T. The branches mirror To, so a wrapped field value
// can be read back as the same type.
template <class T>
Variant Variant::From(const T& v) {
    if constexpr (std::is_same_v<T, Variant>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Must come before the integral branch, which would store true as integer 1; To<bool>
        // would then refuse it.
        return Variant(v);
    } else if constexpr (std::is_enum_v<T>) {
        return Variant(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
        return Variant(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Variant(static_cast<double>(v));
    } else if constexpr (detail::IsRef<T>::value) {
        // An empty Ref is still stored as an Object, so isNull() is false for it; To gives back an
        // empty Ref through its check for a null object.
        return Variant(Ref<Object>(v.get()));
    } else if constexpr (std::is_pointer_v<T>) {
        return Variant(Ref<Object>(static_cast<Object*>(v)));
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        // What is stored is a Ref, not the shared_ptr itself.
        return Variant(Ref<Object>(static_cast<Object*>(v.get())));
    } else if constexpr (detail::IsVector<T>::value) {
        Array a;
        // Recursion wraps nested lists too: a vector<vector<int>> becomes an array of arrays of
        // integers.
        for (const auto& item : v) a.push_back(From(item));
        return Variant(std::move(a));
    } else {
        // T needs a matching Variant constructor here, as strings, math types, AssetRef, Array and
        // Map have; other types fail to compile.
        return Variant(v);
    }
}

}  // namespace engine
