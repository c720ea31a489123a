#pragma once
// NumberRoller: a text that rolls a whole number linearly to a new value and shows it grouped in
// thousands or, for long numbers, divided down with a unit suffix ("123.46M").
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

namespace hall {

struct NumberRoller_UnitConfig {
    NumberRoller_UnitConfig() = default;
    NumberRoller_UnitConfig(std::string name, float base, int use)
        : unitName(std::move(name)), unitBase(base), howmanyUse(use) {}
    std::string unitName = "M";
    float unitBase = 1000000;
    // The unit applies when the number's text is longer than this many characters.
    int howmanyUse = 8;
};

class NumberRoller : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Text> _bindText;
    bool _useSplit = true;
    bool _useUnit = false;
    std::vector<NumberRoller_UnitConfig> _useUnitConfig{
        {"M", 1000000.0f, 8}, {"B", 1000000000.0f, 11}, {"T", 1000000000000.0f, 14}};

    // The last value written, as decimal text.
    const std::string& text() const { return _realValue; }
    // Shows the value; with grouping or units on, text that is not a whole number throws
    // engine::ScriptError.
    void set_text(const std::string& value);

    void RollTo(std::int64_t to, float time);
    void RollFromTo(std::int64_t from, std::int64_t to, float time);
    // While a roll runs the target moves by deltaNum; otherwise the shown value does.
    void RollBy(std::int64_t deltaNum, float time);
    std::int64_t GetFinalNum() const;

    void Update() override;

    // "0.00" of a float: its shortest decimal text rounded half away from zero.
    static std::string TwoDecimals(float value);

private:
    float _rollSpeed = 0;
    float _t = 0;
    std::int64_t _baseNum = 0;
    std::int64_t _deltaNum = 0;
    std::int64_t _toNum = 0;
    bool _beginRoll = false;
    std::string _realValue = "0";

    std::int64_t Parsed(const std::string& value) const;
    void Show(const std::string& shown);
};

}  // namespace hall
