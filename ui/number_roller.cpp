/*
 * Writes a number to a text component, at once or as a roll advanced by Update. RollTo and RollBy
 * both go through RollFromTo, which stores start, target, difference and speed; Update turns the
 * progress from 0 to 1 into a whole number and hands it to set_text. set_text keeps the
 * unformatted value, and the current number is read back by parsing that, so grouping and units
 * affect only what is shown.
 */
#include "ui/number_roller.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/utf8.h"
#include "engine/ui/text.h"
#include "framework/number_text.h"
#include "framework/util.h"

namespace hall {

// Turns a parse failure into the error type scripts receive.
std::int64_t NumberRoller::Parsed(const std::string& value) const {
    try {
        return HallFramework::ParseInt64(value);
    } catch (const std::exception& e) {
        throw engine::ScriptError(std::string("NumberRoller: ") + e.what());
    }
}

void NumberRoller::Show(const std::string& shown) {
    if (_bindText) _bindText->set_text(shown);
}

// Rounds the decimal text, not the binary value: 1.005f prints as "1.005", its third decimal is 5,
// and the result is "1.01".
std::string NumberRoller::TwoDecimals(float value) {
    char buf[96];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    if (ec != std::errc()) return "NaN";
    std::string s(buf, end);
    if (s.find_first_not_of("0123456789.") != std::string::npos) return s;  // inf, nan
    std::size_t dot = s.find('.');
    if (dot == std::string::npos) {
        dot = s.size();
        s += '.';
    }
    s += "000";
    const bool up = s[dot + 3] >= '5';
    s.resize(dot + 3);
    if (up) {
        int i = static_cast<int>(s.size()) - 1;
        for (; i >= 0; --i) {
            if (s[static_cast<std::size_t>(i)] == '.') continue;
            if (s[static_cast<std::size_t>(i)] == '9') {
                s[static_cast<std::size_t>(i)] = '0';
                continue;
            }
            ++s[static_cast<std::size_t>(i)];
            break;
        }
        // The carry ran past the first digit: 9.996 is cut to "9.99", becomes "0.00" and gets its
        // leading 1 here, "10.00".
        if (i < 0) s.insert(s.begin(), '1');
    }
    // A value that rounds to zero loses its sign: -0.001 gives "0.00".
    const bool zero = s.find_first_not_of("0.") == std::string::npos;
    return value < 0 && !zero ? "-" + s : s;
}

void NumberRoller::set_text(const std::string& value) {
    if (!_bindText && gameObject()) _bindText = gameObject()->GetComponent<engine::ui::Text>();
    if (_useUnit) {
        // Parsed before anything is stored, so bad text throws and leaves the old value in place.
        const std::int64_t number = Parsed(value);
        _realValue = value;
        const auto n = static_cast<int>(engine::utf8::ToUtf16(value).size());
        // Walked from the last row, so rows must be ordered by rising threshold. With the
        // defaults, 123456789012 has 12 characters: 14 is too high, 11 fits, and "123.46B" is
        // shown. A minus sign counts as a character.
        for (auto row = _useUnitConfig.rbegin(); row != _useUnitConfig.rend(); ++row) {
            if (row->howmanyUse < n) {
                Show(TwoDecimals(static_cast<float>(number) / row->unitBase) + row->unitName);
                return;
            }
        }
        Show(_useSplit ? HallFramework::GroupedThousands(number) : value);
        return;
    }
    if (_useSplit) {
        const std::int64_t number = Parsed(value);
        _realValue = value;
        Show(HallFramework::GroupedThousands(number));
        return;
    }
    _realValue = value;
    Show(value);
}

void NumberRoller::RollTo(std::int64_t to, float time) { RollFromTo(Parsed(_realValue), to, time); }

void NumberRoller::RollBy(std::int64_t deltaNum, float time) {
    // Starts from the number now shown but adds to the pending target: a roll to 100 that has
    // reached 40, moved by 50, runs from 40 to 150.
    const std::int64_t shown = Parsed(_realValue);
    const std::int64_t base = _beginRoll ? _toNum : shown;
    RollFromTo(shown,
               static_cast<std::int64_t>(static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(deltaNum)),
               time);
}

void NumberRoller::RollFromTo(std::int64_t from, std::int64_t to, float time) {
    _baseNum = from;
    _toNum = to;
    // Wrapping difference: numbers at opposite ends of the range do not overflow.
    _deltaNum = static_cast<std::int64_t>(static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from));
    _beginRoll = true;
    // A duration that is not positive writes the target on the next frame instead of dividing
    // by zero (a roll that would never end, or show not-a-number).
    const bool timed = time > 0 && std::isfinite(1 / time);
    _rollSpeed = timed ? 1 / time : 0;
    // Starting at 1 makes the next Update finish the roll.
    _t = from == to || !timed ? 1.0f : 0.0f;
}

std::int64_t NumberRoller::GetFinalNum() const { return _beginRoll ? _toNum : Parsed(_realValue); }

void NumberRoller::Update() {
    if (!_beginRoll) return;
    _t += engine::Time::deltaTime() * _rollSpeed;
    if (_t >= 1) {
        _beginRoll = false;
        _t = 1;
        // Written from the stored target, so float rounding in the steps cannot affect the final
        // number.
        set_text(std::to_string(_toNum));
        return;
    }
    // Truncated toward the start value: from 10 to 20 at 0.55 the step is 5 and 15 is shown.
    const float step = std::trunc(_t * static_cast<float>(_deltaNum));
    set_text(std::to_string(static_cast<std::int64_t>(static_cast<std::uint64_t>(_baseNum) +
                                                      static_cast<std::uint64_t>(static_cast<std::int64_t>(step)))));
}

}  // namespace hall
