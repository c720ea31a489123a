/*
 * Parses JSON text and reads typed fields out of it, turning mismatches into an AnimationDataError
 * that carries the source name and the field's path. A caller parses once, walks the tree with
 * Object and Array, extends the path with At as it descends, and reads the leaves with the typed
 * lookups. An absent optional field yields its fallback, while one that is present with the wrong
 * type is an error.
 */
#pragma once
// Reading clip and controller files: typed lookups that fail with the file and the field's path.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_data_error.h"
#include "engine/core/variant.h"

namespace engine::anim_json {

using Json = nlohmann::ordered_json;

class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Library exceptions are converted here so that callers meet one error type. Fail does not
    // return, which is why nothing follows the catch.
    Json Parse(std::string_view text) const {
        try {
            return Json::parse(text);
        } catch (const Json::exception& e) {
            Fail("", std::string("invalid JSON: ") + e.what());
        }
    }

    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw AnimationDataError(source_, where, problem);
    }
    void Expect(bool ok, const std::string& where, const char* wanted) const {
        if (!ok) Fail(where, std::string("expected ") + wanted);
    }

    // At("curves[0]", "keys") gives "curves[0].keys"; at the root, where the path is empty, the
    // key stands alone.
    static std::string At(const std::string& where, std::string_view key) {
        return where.empty() ? std::string(key) : where + "." + std::string(key);
    }
    static std::string At(const std::string& where, std::size_t index) {
        return where + "[" + std::to_string(index) + "]";
    }

    const Json& Object(const Json& v, const std::string& where) const {
        Expect(v.is_object(), where, "an object");
        return v;
    }
    // The result refers into parent, so parent must outlive it. A missing key gives a shared empty
    // array, letting callers loop without a check; find also reports a key as missing when parent
    // is not an object.
    const Json& Array(const Json& parent, std::string_view key, const std::string& where) const {
        static const Json empty = Json::array();
        auto it = parent.find(key);
        if (it == parent.end()) return empty;
        Expect(it->is_array(), At(where, key), "an array");
        return *it;
    }
    std::string String(const Json& parent, std::string_view key, const std::string& where, bool required,
                       std::string fallback = {}) const {
        auto it = parent.find(key);
        if (it == parent.end()) {
            if (required) Fail(At(where, key), "missing");
            return fallback;
        }
        Expect(it->is_string(), At(where, key), "a string");
        return it->get<std::string>();
    }
    float Number(const Json& parent, std::string_view key, const std::string& where, bool required,
                 float fallback = 0) const {
        auto it = parent.find(key);
        if (it == parent.end()) {
            if (required) Fail(At(where, key), "missing");
            return fallback;
        }
        return Number(*it, At(where, key));
    }
    float Number(const Json& v, const std::string& where) const {
        Expect(v.is_number(), where, "a number");
        const double d = v.get<double>();
        if (!std::isfinite(d)) Fail(where, "expected a finite number");
        return static_cast<float>(d);
    }
    bool Bool(const Json& parent, std::string_view key, const std::string& where, bool fallback) const {
        auto it = parent.find(key);
        if (it == parent.end()) return fallback;
        Expect(it->is_boolean(), At(where, key), "a bool");
        return it->get<bool>();
    }
    // {"archive": ..., "asset": ...}
    AssetRef Asset(const Json& v, const std::string& where) const {
        // Checked first, so a non-object is reported as such and not as a missing archive.
        Object(v, where);
        return AssetRef{String(v, "archive", where, true), String(v, "asset", where, true)};
    }
    // Scalars only: null, bool, number or text.
    Variant Scalar(const Json& v, const std::string& where) const {
        switch (v.type()) {
            case Json::value_t::null: return Variant();
            case Json::value_t::boolean: return Variant(v.get<bool>());
            // Whole numbers stay integers: 1 becomes an integer Variant, 1.0 a floating one.
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned: return Variant(v.get<std::int64_t>());
            case Json::value_t::number_float: return Variant(v.get<double>());
            case Json::value_t::string: return Variant(v.get<std::string>());
            default: Fail(where, "expected a number, a bool or a text");
        }
    }

    const std::string& source() const { return source_; }

private:
    std::string source_;
};

inline std::string ReadWholeFile(const std::string& path) {
    // Binary mode keeps the bytes as stored, with no line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AnimationDataError(path, "", "cannot open the file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine::anim_json
