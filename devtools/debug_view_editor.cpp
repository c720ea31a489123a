// The console's text editor overlay: every text input of the console is a button showing a
// preview; pressing it opens a modal editor in the retained UI, and a commit hands the text
// back to the field by its control name on the next pass.
#include "devtools/debug_view.h"
#include "devtools/utf16_text.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/device/clipboard.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/input_module.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text/font.h"

namespace Assets::Common::Tool {
namespace {

namespace ui = engine::ui;
using engine::GameObject;
using engine::Vector2;

// Adds the RectTransform before go->transform() is used, because Rt() casts that transform to a
// rect. The returned pointer is non-owning; the local handle ends with this function.
GameObject* CreateUIRect(const std::string& name, engine::Transform* parent) {
    auto go = GameObject::Create(name);
    go->AddComponent<ui::RectTransform>();
    go->transform()->SetParent(parent, false);
    return go.get();
}

ui::RectTransform* Rt(GameObject* go) { return ui::AsRect(go->transform()); }

// Pins the anchors to the parent's corners, so the offsets act as insets: a positive offsetMin
// moves the left and bottom edges in, a negative offsetMax the right and top. {10, 6} with {-10,
// -6} leaves a margin of 10 at the sides and 6 above and below, whatever the parent's size.
void Stretch(GameObject* go, Vector2 offsetMin, Vector2 offsetMax) {
    ui::RectTransform* rt = Rt(go);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_offsetMin(offsetMin);
    rt->set_offsetMax(offsetMax);
}

ui::Text* CreateUIText(const std::string& name, engine::Transform* parent, const std::string& text, int fontSize,
                       ui::TextAnchor alignment) {
    GameObject* go = CreateUIRect(name, parent);
    auto* t = go->AddComponent<ui::Text>();
    t->set_font(ui::Font::GetBuiltin("Arial.ttf"));
    t->set_fontSize(fontSize);
    t->set_alignment(alignment);
    t->set_text(text);
    t->set_color(engine::Color::white());
    return t;
}

// A strip along the window's bottom edge, from 18 to 60 units up, so 42 high like the buttons put
// in it. The layout group sets the children's height but not their width. Four buttons of 150 with
// three gaps of 14 take 642, which fits the 724 left inside the narrower 760 window.
GameObject* CreateButtonBar(engine::Transform* parent) {
    GameObject* bar = CreateUIRect("ButtonBar", parent);
    ui::RectTransform* rt = Rt(bar);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 0});
    rt->set_pivot({0.5f, 0});
    rt->set_offsetMin({18, 18});
    rt->set_offsetMax({-18, 60});
    auto* layout = bar->AddComponent<ui::HorizontalLayoutGroup>();
    layout->set_spacing(14);
    layout->set_childAlignment(ui::TextAnchor::MiddleCenter);
    layout->set_childControlHeight(true);
    layout->set_childControlWidth(false);
    layout->set_childForceExpandHeight(true);
    layout->set_childForceExpandWidth(false);
    return bar;
}

// Gives the size twice: sizeDelta decides the width, because the bar does not control it, and the
// LayoutElement reports the same figures to the layout group, with minimum equal to preferred.
ui::Button* CreateUIButton(const std::string& name, engine::Transform* parent, const std::string& label, float width,
                           float height) {
    GameObject* go = CreateUIRect(name, parent);
    ui::RectTransform* rt = Rt(go);
    rt->set_anchorMin({0, 0.5f});
    rt->set_anchorMax({0, 0.5f});
    rt->set_pivot({0.5f, 0.5f});
    rt->set_sizeDelta({width, height});
    auto* element = go->AddComponent<ui::LayoutElement>();
    element->set_preferredWidth(width);
    element->set_preferredHeight(height);
    element->set_minWidth(width);
    element->set_minHeight(height);
    auto* image = go->AddComponent<ui::Image>();
    image->set_color({0.22f, 0.22f, 0.22f, 1});
    auto* button = go->AddComponent<ui::Button>();
    button->set_targetGraphic(image);
    ui::Text* text = CreateUIText("Text", go->transform(), label, 22, ui::TextAnchor::MiddleCenter);
    Stretch(text->gameObject(), {0, 0}, {0, 0});
    return button;
}

}  // namespace

// Makes one-line button text: a line feed becomes a visible backslash and n, and a carriage return
// is dropped, so a CRLF pair shows as a single \n mark. The ellipsis depends on the prefix being
// shorter than the source, not on the length of out, which those replacements change.
std::string DebugView::GetInputPreview(const std::string& value) {
    if (value.empty()) return "";
    const std::string_view head = Utf16Prefix(value, MAX_INPUT_PREVIEW_CHARS);
    std::string out;
    out.reserve(head.size() + 8);
    for (char c : head) {
        if (c == '\r') continue;
        if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    if (head.size() < value.size()) out += "...";
    return out;
}

// Takes a pending commit if it belongs to this control, otherwise returns the caller's value. The
// commit is handed over once, so the caller must store the result or the next pass shows the old
// text again. The test is on the name, not the text, so a committed empty string still empties the
// field. The consumed name is kept for WasInputEditorCommitted().
std::string DebugView::ConsumeInputEditorValue(const std::string& controlName, const std::string& currentValue) {
    if (!_inputEditorCommittedControlName.empty() && _inputEditorCommittedControlName == controlName) {
        std::string value = std::move(_inputEditorCommittedValue);
        _inputEditorCommittedControlName.clear();
        _inputEditorCommittedValue.clear();
        _inputEditorConsumedControlName = controlName;
        return value;
    }
    return currentValue;
}

// Answers true once per commit, and only after ConsumeInputEditorValue() has taken it for the same
// control, so call it after drawing the field. Asking for another control leaves the mark in
// place.
bool DebugView::WasInputEditorCommitted(const std::string& controlName) {
    if (_inputEditorConsumedControlName.empty() || _inputEditorConsumedControlName != controlName) return false;
    _inputEditorConsumedControlName.clear();
    return true;
}

std::string DebugView::DrawNamedTextField(const std::string& controlName, const std::string& value,
                                          engine::GUILayoutOptions options) {
    // Consumed before drawing, so the preview, an editor opened by this press and the returned
    // value all carry the text just committed.
    std::string v = ConsumeInputEditorValue(controlName, value);
    if (engine::GUILayout::Button(GetInputPreview(v), _textFieldStyle, options))
        OpenInputEditor(controlName, controlName, v, false);
    return v;
}

std::string DebugView::DrawNamedTextArea(const std::string& controlName, const std::string& value,
                                         const engine::GUIStyle* style, engine::GUILayoutOptions options) {
    std::string v = ConsumeInputEditorValue(controlName, value);
    if (engine::GUILayout::Button(GetInputPreview(v), style ? *style : _textAreaStyle, options))
        OpenInputEditor(controlName, controlName, v, true);
    return v;
}

// An editor that is still open is torn down first without a commit, so its text is dropped and one
// editor exists at a time. The title and value must be stored before CreateInputEditorUI(), which
// reads them from the members.
void DebugView::OpenInputEditor(const std::string& controlName, const std::string& title, const std::string& value,
                                bool multiline) {
    DestroyInputEditorUI();
    _inputEditorActive = true;
    _inputEditorControlName = controlName;
    _inputEditorTitle = title;
    _inputEditorValue = value;
    CreateInputEditorUI(multiline);
}

// On a commit the text is copied out of the field before DestroyInputEditorUI() drops the pointer,
// and then waits under the control's name for ConsumeInputEditorValue(). A cancel clears the
// editor's own state but leaves an earlier commit that is still waiting.
void DebugView::CloseInputEditor(bool commit) {
    if (commit) {
        _inputEditorValue = _inputEditorField ? _inputEditorField->text() : std::string();
        _inputEditorCommittedControlName = _inputEditorControlName;
        _inputEditorCommittedValue = _inputEditorValue;
    }
    _inputEditorActive = false;
    _inputEditorControlName.clear();
    _inputEditorTitle.clear();
    _inputEditorValue.clear();
    DestroyInputEditorUI();
}

// A missing root is handled like Escape, so the state cannot stay active with no UI left to close.
// Enter commits a single-line field only; in a multi-line one it belongs to the text.
void DebugView::HandleInputEditorKeys() {
    if (!_inputEditorRoot || engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        CloseInputEditor(false);
        return;
    }
    if (_inputEditorField && !_inputEditorField->multiLine() &&
        (engine::Input::GetKeyDown(engine::KeyCode::Return) || engine::Input::GetKeyDown(engine::KeyCode::KeypadEnter)))
        CloseInputEditor(true);
}

// Reuses an existing event system and records one only when it is created here, so
// DestroyInputEditorEventSystem() leaves those of other owners alone.
void DebugView::EnsureInputEventSystem() {
    if (ui::EventSystem::current()) return;
    auto go = GameObject::Create("DebugViewEventSystem");
    go->AddComponent<ui::EventSystem>();
    go->AddComponent<ui::StandaloneInputModule>();
    engine::DontDestroyOnLoad(go.get());
    _inputEditorEventSystem = go.get();
}

void DebugView::CreateInputEditorUI(bool multiline) {
    EnsureInputEventSystem();

    auto root = GameObject::Create("DebugViewInputEditor");
    engine::DontDestroyOnLoad(root.get());
    _inputEditorRoot = root.get();
    root->AddComponent<ui::RectTransform>();
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->set_renderMode(ui::RenderMode::ScreenSpaceOverlay);
    canvas->set_sortingOrder(32767);
    root->AddComponent<ui::GraphicRaycaster>();
    auto* scaler = root->AddComponent<ui::CanvasScaler>();
    scaler->set_uiScaleMode(ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({1280, 720});
    scaler->set_screenMatchMode(ui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    scaler->set_matchWidthOrHeight(0.5f);

    GameObject* panel = CreateUIRect("Panel", root->transform());
    Stretch(panel, {0, 0}, {0, 0});
    panel->AddComponent<ui::Image>()->set_color({0, 0, 0, 0.55f});

    GameObject* window = CreateUIRect("Window", root->transform());
    ui::RectTransform* wrt = Rt(window);
    wrt->set_anchorMin({0.5f, 0.5f});
    wrt->set_anchorMax({0.5f, 0.5f});
    wrt->set_pivot({0.5f, 0.5f});
    wrt->set_sizeDelta(multiline ? Vector2{980, 560} : Vector2{760, 230});
    window->AddComponent<ui::Image>()->set_color({0.08f, 0.08f, 0.08f, 0.96f});

    ui::Text* title =
        CreateUIText("Title", window->transform(), "Input - " + _inputEditorTitle, 24, ui::TextAnchor::MiddleLeft);
    ui::RectTransform* trt = Rt(title->gameObject());
    trt->set_anchorMin({0, 1});
    trt->set_anchorMax({1, 1});
    trt->set_pivot({0.5f, 1});
    trt->set_offsetMin({18, -54});
    trt->set_offsetMax({-18, -12});

    GameObject* fieldGo = CreateUIRect("InputField", window->transform());
    // Leaves 86 at the bottom for the button bar, whose top is at 60, and 64 at the top for the
    // title, which ends at 54. The 760 by 230 window gives a field of 724 by 80, the 980 by 560
    // one a field of 944 by 410.
    Stretch(fieldGo, {18, 86}, {-18, -64});
    auto* fieldImage = fieldGo->AddComponent<ui::Image>();
    fieldImage->set_color(engine::Color::white());
    const ui::TextAnchor align = multiline ? ui::TextAnchor::UpperLeft : ui::TextAnchor::MiddleLeft;
    ui::Text* text = CreateUIText("Text", fieldGo->transform(), "", 22, align);
    text->set_color({0, 0, 0, 1});
    // The value is plain data, so markup in it stays visible as typed.
    text->set_supportRichText(false);
    Stretch(text->gameObject(), {10, 6}, {-10, -6});
    ui::Text* placeholder = CreateUIText("Placeholder", fieldGo->transform(), "", 22, align);
    placeholder->set_color({0, 0, 0, 0.35f});
    Stretch(placeholder->gameObject(), {10, 6}, {-10, -6});
    auto* field = fieldGo->AddComponent<ui::InputField>();
    field->set_targetGraphic(fieldImage);
    field->set_textComponent(text);
    field->set_placeholder(placeholder);
    field->set_lineType(multiline ? ui::InputField::LineType::MultiLineNewline : ui::InputField::LineType::SingleLine);
    field->set_characterLimit(0);
    field->set_text(_inputEditorValue);
    _inputEditorField = field;

    GameObject* bar = CreateButtonBar(window->transform());
    // The buttons reach the console through a weak handle: the editor may outlive a call.
    std::weak_ptr<engine::Object> weak = weak_from_this();
    // Wraps a handler so that it runs only while the console exists and is alive. The locked
    // pointer is held through the call, so the object's memory stays valid until the handler
    // returns.
    auto withSelf = [weak](auto fn) {
        return [weak, fn] {
            if (auto self = weak.lock(); self && self->alive()) fn(*static_cast<DebugView*>(self.get()));
        };
    };
    CreateUIButton("OK", bar->transform(), "确定", 150, 42)->onClick().AddListener(withSelf([](DebugView& v) {
        v.CloseInputEditor(true);
    }));
    CreateUIButton("Cancel", bar->transform(), "取消", 150, 42)->onClick().AddListener(withSelf([](DebugView& v) {
        v.CloseInputEditor(false);
    }));
    // Replaces the whole text rather than inserting into it. Like Clear, it activates the field
    // again so typing can go on after the press, and it commits nothing until OK.
    CreateUIButton("Paste", bar->transform(), "粘贴", 150, 42)->onClick().AddListener(withSelf([](DebugView& v) {
        if (!v._inputEditorField) return;
        v._inputEditorField->set_text(engine::Clipboard::GetText());
        v._inputEditorField->ActivateInputField();
    }));
    CreateUIButton("Clear", bar->transform(), "清空", 150, 42)->onClick().AddListener(withSelf([](DebugView& v) {
        if (!v._inputEditorField) return;
        v._inputEditorField->set_text("");
        v._inputEditorField->ActivateInputField();
    }));

    field->ActivateInputField();
    field->Select();
}

// Detaches the field's callbacks before the root is destroyed, so teardown cannot trigger them.
// Both pointers are cleared, which makes a second call harmless.
void DebugView::DestroyInputEditorUI() {
    if (_inputEditorField) {
        _inputEditorField->onValueChanged = nullptr;
        _inputEditorField->onEndEdit = nullptr;
    }
    _inputEditorField = nullptr;
    if (_inputEditorRoot) engine::Object::Destroy(_inputEditorRoot.get());
    _inputEditorRoot = nullptr;
}

void DebugView::DestroyInputEditorEventSystem() {
    if (_inputEditorEventSystem) engine::Object::Destroy(_inputEditorEventSystem.get());
    _inputEditorEventSystem = nullptr;
}

}  // namespace Assets::Common::Tool
