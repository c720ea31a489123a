/*
 * Looks up the Dropdown on the given transform at each call and keeps no state of its own.
 * DropdownOn throws when the transform or the component is missing, and the callers differ in what
 * becomes of that: SetDropdown and DropdownEnabled log it as an error, while SetCurrentNode lets
 * it reach its caller. AddDropdownOnValueChange does its own lookup and logging.
 */
#include "ui/dropdown_ui.h"

#include <stdexcept>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/ui/dropdown.h"
#include "framework/resource_manager.h"
#include "scripting/ui_event.h"

namespace hall {

namespace ui = engine::ui;

namespace {

ui::Dropdown& DropdownOn(engine::Transform* tf) {
    if (!tf) throw std::invalid_argument("the transform is nil or destroyed");
    auto* d = tf->gameObject()->GetComponent<ui::Dropdown>();
    if (!d) throw std::runtime_error("there is no Dropdown on '" + tf->name() + "'");
    return *d;
}

template <class F>
void LoggedAsError(F&& body) {
    // Changes made before the throw are not undone: if a sprite load throws in SetDropdown, the
    // old options are already cleared.
    try {
        body();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("SetDropdown Error") + e.what());
    }
}

}  // namespace

void TALMOREX_DropdownUI::SetDropdown(engine::Transform* tf, int value, const Names& textNames, const Names& images) {
    LoggedAsError([&] {
        ui::Dropdown& d = DropdownOn(tf);
        // Cleared before the check for missing lists, so a call with neither texts nor images
        // empties the dropdown.
        d.ClearOptions();
        if (!textNames && !images) {
            engine::Debug::Log("SetDropdown  null");
            return;
        }
        const std::size_t texts = textNames ? textNames->size() : 0;
        const std::size_t pictures = images ? images->size() : 0;
        std::vector<ui::Dropdown::OptionData> options;
        // The longer list sets the number of options: three texts and one picture give three
        // options, the last two without an image.
        for (std::size_t i = 0; i < std::max(texts, pictures); ++i) {
            ui::Dropdown::OptionData option;
            if (i < texts) option.text = (*textNames)[i];
            if (i < pictures)
                option.image = HallFramework::TALMOREX_ResourceManager::LoadAssetSprite("image", (*images)[i]);
            options.push_back(std::move(option));
        }
        d.AddOptions(options);
        // Set after the options are in, because the value is an index into the new list.
        d.set_value(value);
        const auto& shown = d.options();
        const auto current = static_cast<std::size_t>(d.value());
        // The requested value decides whether a caption is written, and the dropdown's own value
        // picks the option shown. With two texts, one picture and value 1, the text caption is set
        // and the picture caption is left alone; a negative value leaves both.
        if (ui::Text* caption = d.captionText(); caption && value >= 0 && static_cast<std::size_t>(value) < texts)
            caption->set_text(shown[current].text);
        if (ui::Image* caption = d.captionImage(); caption && value >= 0 && static_cast<std::size_t>(value) < pictures)
            caption->set_sprite(shown[current].image);
    });
}

void TALMOREX_DropdownUI::SetCurrentNode(engine::Transform* tf, int index) { DropdownOn(tf).set_value(index); }

void TALMOREX_DropdownUI::DropdownEnabled(engine::Transform* tf) {
    LoggedAsError([&] { DropdownOn(tf).set_enabled(false); });
}

void TALMOREX_DropdownUI::AddDropdownOnValueChange(engine::Transform* tf, const lua::Function& func) {
    try {
        if (!tf) throw std::invalid_argument("the transform is nil or destroyed");
        auto* d = tf->gameObject()->GetComponent<ui::Dropdown>();
        // A transform without a Dropdown is passed over without a log line, unlike a null
        // transform.
        if (!d) return;
        // The listener keeps its own copy of the function handle and checks it at each change,
        // since the script function may be gone by then. Calling this again adds a further
        // listener.
        d->onValueChanged.AddListener([func](int v) {
            if (func.IsAlive()) func.Call(v);
        });
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("function AddInputFieldOnValueChange is error: ") + ExceptionFullText(e));
    }
}

void BindDropdownUI(lua::State& s) {
    using D = TALMOREX_DropdownUI;
    lua::ClassBuilder<D>(s, "TALMOREX_DropdownUI")
        .staticLib()
        .staticFunc("SetDropdown", [](engine::Transform* tf, int value, const D::Names& texts,
                                      const D::Names& images) { D::SetDropdown(tf, value, texts, images); })
        .staticFunc("SetCurrentNode", [](engine::Transform* tf, int index) { D::SetCurrentNode(tf, index); })
        .staticFunc("DropdownEnabled", [](engine::Transform* tf) { D::DropdownEnabled(tf); })
        .staticFunc("AddDropdownOnValueChange",
                    [](engine::Transform* tf, const lua::Function& f) { D::AddDropdownOnValueChange(tf, f); });
}

}  // namespace hall
