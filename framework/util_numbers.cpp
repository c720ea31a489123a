/*
 * Converts loosely typed script values to integers, floats and text, and formats times and chip
 * amounts. Int and Long share ToInteger, which picks a path by the type held and leaves text to
 * ParseInteger and doubles to FromDouble. Malformed text raises FormatError, while an integer
 * outside its target type raises out_of_range. Results do not depend on the order of calls, apart
 * from the clock and random functions.
 */
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/random.h"

#include "framework/number_text.h"
#include "framework/util.h"

namespace HallFramework {
namespace {

std::string Trim(const std::string& s) {
    const char* ws = " \t\n\r\v\f";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

template <class Int>
Int ParseInteger(const std::string& text) {
    std::string t = Trim(text);
    const char* first = t.data();
    // from_chars does not accept a leading plus sign, so it is stepped over: " +42 " gives 42.
    if (!t.empty() && t[0] == '+') ++first;
    Int v{};
    auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    if (ec == std::errc::result_out_of_range) throw std::out_of_range("value was too large or too small: " + text);
    // Parsing stops at the first character that does not fit, so the end must be compared too.
    // Without that, "12abc" would pass as 12.
    if (ec != std::errc() || end != t.data() + t.size() || t.empty())
        throw FormatError("input string was not in a correct format: " + text);
    return v;
}

// Reads decimal and exponent forms independent of locale, so "1e3" is 1000. Unlike ParseInteger, a
// number beyond the range of double is also reported as FormatError.
double ParseDouble(const std::string& text) {
    std::string t = Trim(text);
    const char* first = t.data();
    if (!t.empty() && t[0] == '+') ++first;
    double v = 0;
    auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty())
        throw FormatError("input string was not in a correct format: " + text);
    return v;
}

// Rounds to nearest with ties to even and checks the range, as the standard conversions do.
template <class Int>
Int FromDouble(double d) {
    double r = std::nearbyint(d);
    // The upper bound is the negated minimum, a power of two that a double holds exactly; the
    // maximum of a 64-bit integer would be rounded. Written as a negated condition, the test also
    // rejects NaN. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    if (!(r >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          r < -static_cast<double>(std::numeric_limits<Int>::min())))
        throw std::out_of_range("value was too large or too small for the integer type");
    return static_cast<Int>(r);
}

// Nil counts as 0 and a boolean as 0 or 1. The double 3e9 fits Long but makes Int throw.
template <class Int>
Int ToInteger(const UtilValue& o) {
    if (std::holds_alternative<std::monostate>(o)) return 0;
    if (auto* b = std::get_if<bool>(&o)) return *b ? 1 : 0;
    if (auto* i = std::get_if<std::int64_t>(&o)) {
        if (*i < std::numeric_limits<Int>::min() || *i > std::numeric_limits<Int>::max())
            throw std::out_of_range("value was too large or too small for the integer type");
        return static_cast<Int>(*i);
    }
    if (auto* d = std::get_if<double>(&o)) return FromDouble<Int>(*d);
    return ParseInteger<Int>(std::get<std::string>(o));
}

std::string TwoDecimals(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

std::string GroupedThousands(std::int64_t value) {
    auto magnitude = static_cast<unsigned long long>(value);
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose magnitude
    // has no signed form.
    if (value < 0) magnitude = 0ULL - magnitude;
    std::string digits = std::to_string(magnitude);
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<std::size_t>(i)];
        int left = n - 1 - i;
        // A comma follows a digit when the number of digits still to come is a multiple of three.
        // In 1234567 six remain after the 1 and three after the 4, giving "1,234,567".
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return value < 0 ? "-" + out : out;
}

std::int64_t ParseInt64(const std::string& text) { return ParseInteger<std::int64_t>(text); }

std::int32_t Util::Int(const UtilValue& o) { return ToInteger<std::int32_t>(o); }
std::int64_t Util::Long(const UtilValue& o) { return ToInteger<std::int64_t>(o); }

std::string Util::String(const UtilValue& o) {
    if (std::holds_alternative<std::monostate>(o)) return "";
    if (auto* b = std::get_if<bool>(&o)) return *b ? "True" : "False";
    if (auto* i = std::get_if<std::int64_t>(&o)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&o)) {
        if (std::isnan(*d)) return "NaN";
        if (std::isinf(*d)) return *d > 0 ? "Infinity" : "-Infinity";
        char buf[64];
        // Writes the shortest text that reads back as the same double, so 0.1 gives "0.1" and 1.0
        // gives "1". Such text fits well within the buffer.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, end);
    }
    return std::get<std::string>(o);
}

// Nil matches none of the branches and stays 0. Text goes through ParseDouble and can throw
// FormatError.
float Util::Float(const UtilValue& o) {
    float f = 0;
    if (auto* b = std::get_if<bool>(&o))
        f = *b ? 1.0f : 0.0f;
    else if (auto* i = std::get_if<std::int64_t>(&o))
        f = static_cast<float>(*i);
    else if (auto* d = std::get_if<double>(&o))
        f = static_cast<float>(*d);
    else if (auto* s = std::get_if<std::string>(&o))
        f = static_cast<float>(ParseDouble(*s));
    // Single precision first: 1.005f lies below 1.005, so it rounds down to 1.
    double v = static_cast<double>(f);
    if (!std::isfinite(v)) return f;
    // Keeps two decimals: 1.239 becomes 123.9, then 124, then 1.24. Infinity and NaN have already
    // been returned unchanged.
    return static_cast<float>(std::nearbyint(v * 100.0) / 100.0);
}

int Util::Random(int min, int max) { return engine::Random::Range(min, max); }

float Util::RandomF(float min, float max) { return engine::Random::Range(min, max); }

std::int64_t Util::GetTime() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// True gives seconds and false milliseconds since the epoch. The value is rounded to the nearest
// unit, where GetTime cuts off, so it can lie up to half a unit ahead of the clock.
std::int64_t Util::GetTimeStamp(bool bflag) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    double value = bflag ? us / 1e6 : us / 1e3;
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::string Util::GetTimeFormat(const std::string& time) {
    std::int64_t seconds = 0;
    try {
        seconds = ParseInteger<std::int64_t>(time);
    } catch (const std::exception&) {
        return "";
    }
    std::int64_t days = seconds / 86400;
    // A started hour counts as a whole one: 90001 seconds are 1 day and 3601 seconds, shown as 2
    // hours. Text that is not an integer gives an empty string.
    auto hours = static_cast<std::int64_t>(std::ceil(static_cast<double>(seconds % 86400) / 3600.0));
    return std::to_string(days) + "天" + std::to_string(hours) + "小时";
}

std::string Util::MergeChip(std::int64_t value) {
    // The length of the text, minus sign included, selects the unit. 12345678 stays "12,345,678",
    // 123456789 becomes "123.46M" and 123456789012 becomes "123.46B". From 18 characters on, a
    // fixed text is returned.
    std::size_t len = std::to_string(value).size();
    double v = static_cast<double>(value);
    if (len <= 8) return GroupedThousands(value);
    if (len <= 11) return TwoDecimals(v / 1e6) + "M";
    if (len <= 14) return TwoDecimals(v / 1e9) + "B";
    if (len <= 17) return TwoDecimals(v / 1e12) + "T";
    return "99999.99T";
}

}  // namespace HallFramework
