/*
 * Strict readers for the value a Variant holds, and the error they share. Each accessor tests the
 * stored alternative, allows the few lossless or customary conversions written in it, and
 * otherwise ends in Mismatch, which throws. Variant::To builds on them for scalars, strings,
 * references and lists.
 */
#include "engine/core/variant.h"

#include <cmath>

namespace engine {

const char* Variant::TypeName(Type t) {
    switch (t) {
        case Type::Null: return "null";
        case Type::Bool: return "bool";
        case Type::Int: return "integer";
        case Type::Number: return "number";
        case Type::String: return "string";
        case Type::Vector2: return "Vector2";
        case Type::Vector3: return "Vector3";
        case Type::Vector4: return "Vector4";
        case Type::Quaternion: return "Quaternion";
        case Type::Color: return "Color";
        case Type::Rect: return "Rect";
        case Type::Object: return "object";
        case Type::Asset: return "asset";
        case Type::Array: return "array";
        case Type::Map: return "map";
    }
    return "?";
}

void Variant::Mismatch(const char* wanted) const {
    throw VariantTypeError(std::string("expected ") + wanted + ", got " + typeName());
}

bool Variant::AsBool() const {
    if (auto* b = get_if<bool>()) return *b;
    Mismatch("bool");
}

std::int64_t Variant::AsInt() const {
    if (auto* i = get_if<std::int64_t>()) return *i;
    if (auto* d = get_if<double>()) {
        if (std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 9.2e18) return static_cast<std::int64_t>(*d);
        Mismatch("integer");
    }
    if (auto* b = get_if<bool>()) return *b ? 1 : 0;
    Mismatch("integer");
}

// Bools are refused here, although AsInt reads them as 0 or 1.
double Variant::AsNumber() const {
    if (auto* d = get_if<double>()) return *d;
    if (auto* i = get_if<std::int64_t>()) return static_cast<double>(*i);
    Mismatch("number");
}

// The reference points into this Variant and is valid only while its value stays in place.
const std::string& Variant::AsString() const {
    if (auto* s = get_if<std::string>()) return *s;
    Mismatch("string");
}

Object* Variant::AsObject() const {
    if (auto* r = get_if<Ref<Object>>()) return r->get();
    if (isNull()) return nullptr;
    Mismatch("object");
}

const Variant::Array& Variant::AsArray() const {
    if (auto* a = get_if<Array>()) return *a;
    Mismatch("array");
}

const Variant::Map& Variant::AsMap() const {
    if (auto* m = get_if<Map>()) return *m;
    Mismatch("map");
}

}  // namespace engine
