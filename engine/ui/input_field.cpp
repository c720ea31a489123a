/*
 * Edits text held as UTF-16 units, with a caret and selection given by two unit indices, the
 * anchor and the focus. While the field is focused, OnUpdateSelected takes the frame's
 * composition, typed text and keys; typed and pasted text goes through Append, Insert and
 * validation, and edits end in SetTextInternal. That method stores the units and their UTF-8 copy
 * together, repairs both indices and calls UpdateLabel, which refreshes the text component, the
 * placeholder and the caret graphic. Edits therefore set the indices first and hand over the new
 * text last. Activation remembers the text so that Escape can restore it, and deactivation reports
 * the end of the edit.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/utf8.h"
#include "engine/device/clipboard.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"

namespace engine::ui {

namespace {

std::u16string ToUnits(std::string_view utf8) { return utf8::ToUtf16(utf8); }

// Characters beyond U+FFFF take two units, a high half followed by a low half. Code that moves or
// cuts by units has to test for both, or it would split a character.
bool High(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool Low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::string ToUtf8(std::u16string_view units) { return utf8::FromUtf16(units); }

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

// Draws the caret, or the selection, over the field's text, in the text's own local space.
class InputFieldCaret : public Graphic {
public:
    // Checked for null at each mesh build; without a field nothing is drawn.
    Ref<InputField> field;

protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        vh.Clear();
        InputField* f = field.get();
        Text* text = f ? f->textComponent() : nullptr;
        RectTransform* rt = text ? text->rectTransform() : nullptr;
        // The mesh was cleared above, so a field that loses focus hides its caret through an
        // ordinary rebuild.
        if (!f || !text || !rt || !f->isFocused()) return;
        TextGenerator& gen = text->cachedTextGenerator();
        const float ppu = text->pixelsPerUnit() > 0 ? text->pixelsPerUnit() : 1.0f;
        // Laid out with the label's own text and rect size, so character positions match what is
        // on screen. PositionAt does the same for the opposite direction.
        gen.Populate(text->text(), text->GetGenerationSettings(rt->rect().size()));
        const auto& chars = gen.characters();
        const auto& lines = gen.lines();
        if (chars.empty() || lines.empty()) return;
        const int compLen = static_cast<int>(ToUnits(f->compositionString()).size());
        // The label shows the composition inserted at the focus, so positions from there on shift
        // by its length: with the focus at 3 and two composing units, 3 is drawn at 5 while 2
        // stays at 2.
        auto display = [&](int pos) { return pos >= f->focus_ ? pos + compLen : pos; };
        auto quad = [&](float x0, float x1, float top, float bottom, const Color& c) {
            const Color32 col = Color32::FromColor(c);
            UIVertex v[4];
            const float xs[4] = {x0, x1, x1, x0}, ys[4] = {top, top, bottom, bottom};
            for (int k = 0; k < 4; ++k) {
                // The generator works in pixels and the mesh in local units, hence the division.
                v[k].position = {xs[k] / ppu, ys[k] / ppu, 0};
                v[k].color = col;
            }
            vh.AddUIVertexQuad(v);
        };
        // Indices are clamped to this, because the generator may hold fewer characters than the
        // field's text.
        const int last = static_cast<int>(chars.size()) - 1;
        if (!f->hasSelection()) {
            const int at = std::clamp(display(f->focus_), 0, last);
            const int line = LineOf(lines, at);
            const float x = chars[static_cast<std::size_t>(at)].cursorPos.x;
            // The width is multiplied by ppu to cancel the division in `quad`, so caretWidth is in
            // local units.
            quad(x, x + static_cast<float>(f->caretWidth()) * ppu, lines[line].topY,
                 lines[line].topY - static_cast<float>(lines[line].height), f->caretColor());
            return;
        }
        int a = std::clamp(display(std::min(f->anchor_, f->focus_)), 0, last);
        const int b = std::clamp(display(std::max(f->anchor_, f->focus_)), 0, last);
        // Draws one quad per laid-out line. With lines starting at 0 and 6, a selection from 3 to
        // 9 gives the stretches 3 to 6 and 6 to 9.
        while (a < b) {
            const int line = LineOf(lines, a);
            const int lineEnd = line + 1 < static_cast<int>(lines.size()) ? lines[line + 1].startCharIdx : last;
            // Taking at least one character moves `a` forward on every pass, so the loop ends even
            // if a line is empty.
            const int end = std::min(b, std::max(lineEnd, a + 1));
            const float x0 = chars[static_cast<std::size_t>(a)].cursorPos.x;
            float x1 = chars[static_cast<std::size_t>(end)].cursorPos.x;
            // A stretch that runs to the line's end ends after its last character.
            if (end == lineEnd && end > a) {
                const auto& lastChar = chars[static_cast<std::size_t>(end - 1)];
                x1 = std::max(x1, lastChar.cursorPos.x + lastChar.charWidth);
                // The character at `end` begins the next line, so its x says nothing about where
                // this line stops.
                if (LineOf(lines, end) != line) x1 = lastChar.cursorPos.x + lastChar.charWidth;
            }
            quad(x0, x1, lines[line].topY, lines[line].topY - static_cast<float>(lines[line].height),
                 f->selectionColor());
            a = end;
        }
    }

public:
    static int LineOf(const std::vector<UILineInfo>& lines, int charIndex) {
        int line = 0;
        for (int k = 0; k < static_cast<int>(lines.size()); ++k)
            if (lines[static_cast<std::size_t>(k)].startCharIdx <= charIndex) line = k;
        return line;
    }
};

InputField::~InputField() = default;

void InputField::set_text(const std::string& value) { SetTextInternal(ToUnits(value), true); }

// Applies the field's rules to a whole new text: line breaks go first, so they don't count towards
// the limit, then the length is cut. Both indices are clamped against the new units, which callers
// rely on after shortening the text.
void InputField::SetTextInternal(std::u16string value, bool notify) {
    if (!multiLine())
        value.erase(std::remove_if(value.begin(), value.end(), [](char16_t c) { return c == u'\n' || c == u'\r'; }),
                    value.end());
    if (characterLimit_ > 0 && static_cast<int>(value.size()) > characterLimit_) {
        std::size_t cut = static_cast<std::size_t>(characterLimit_);
        // With a limit of 3 and two letters followed by a pair, the third unit is a high half, so
        // the cut falls back to 2.
        if (High(value[cut - 1])) --cut;  // never half a character
        value.resize(cut);
    }
    // Compared before the move below overwrites the old units.
    const bool changed = value != units_;
    units_ = std::move(value);
    text_ = ToUtf8(units_);
    anchor_ = ClampPos(anchor_);
    focus_ = ClampPos(focus_);
    UpdateLabel();
    // Called last, when text, indices and label already agree, so a listener that reads or sets
    // the text finds a consistent field.
    if (changed && notify && onValueChanged) onValueChanged(text_);
}

void InputField::set_textComponent(Text* t) {
    textComponent_ = Ref<Text>(t);
    // Typed angle brackets are text, not tags.
    if (t) t->set_supportRichText(false);
    UpdateLabel();
}

void InputField::set_placeholder(Graphic* g) {
    placeholder_ = Ref<Graphic>(g);
    UpdateLabel();
}

void InputField::set_characterLimit(int limit) {
    // Zero means no limit, and negative values are treated as zero. The present text is cut at
    // once.
    characterLimit_ = std::max(limit, 0);
    SetTextInternal(units_, true);
}

// A content type is a preset for input type and validation. Custom leaves both as they are, and
// text already in the field is not validated again.
void InputField::set_contentType(ContentType type) {
    contentType_ = type;
    switch (type) {
        case ContentType::Standard:
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Autocorrected:
            inputType_ = InputType::AutoCorrect;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::IntegerNumber:
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::DecimalNumber:
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Decimal;
            break;
        case ContentType::Alphanumeric:
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Alphanumeric;
            break;
        case ContentType::Name:
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Name;
            break;
        case ContentType::EmailAddress:
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::EmailAddress;
            break;
        case ContentType::Password:
            inputType_ = InputType::Password;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Pin:
            inputType_ = InputType::Password;
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::Custom: break;
    }
    // Standard, Autocorrected and Custom keep the line type they had; the other presets force a
    // single line.
    if (type != ContentType::Standard && type != ContentType::Autocorrected && type != ContentType::Custom)
        lineType_ = LineType::SingleLine;
    UpdateLabel();
}

void InputField::set_characterValidation(CharacterValidation v) {
    characterValidation_ = v;
    // The preset no longer describes the field once a part of it is set by hand.
    contentType_ = ContentType::Custom;
}

void InputField::set_lineType(LineType t) {
    lineType_ = t;
    // Setting the same text again strips the line breaks it held.
    if (t == LineType::SingleLine) SetTextInternal(units_, true);
}

void InputField::set_asteriskChar(char16_t c) {
    asteriskChar_ = c;
    UpdateLabel();
}

void InputField::set_selectionColor(const Color& c) {
    selectionColor_ = c;
    if (auto* caret = caret_.get()) caret->SetVerticesDirty();
}

void InputField::set_caretColor(const Color& c) {
    caretColor_ = c;
    if (auto* caret = caret_.get()) caret->SetVerticesDirty();
}

// Accepts any index, so callers may pass -1 or one past the end. With a pair in units 2 and 3,
// position 3 becomes 2.
int InputField::ClampPos(int pos) const {
    pos = std::clamp(pos, 0, static_cast<int>(units_.size()));
    // Never between the halves of a pair.
    if (pos > 0 && pos < static_cast<int>(units_.size()) && Low(units_[static_cast<std::size_t>(pos)]) &&
        High(units_[static_cast<std::size_t>(pos - 1)]))
        --pos;
    return pos;
}

void InputField::set_caretPosition(int pos) {
    // Equal indices mean a caret without a selection.
    anchor_ = focus_ = ClampPos(pos);
    UpdateLabel();
}

void InputField::set_selectionAnchorPosition(int pos) {
    anchor_ = ClampPos(pos);
    UpdateLabel();
}

void InputField::set_selectionFocusPosition(int pos) {
    focus_ = ClampPos(pos);
    UpdateLabel();
}

void InputField::SelectAll() {
    anchor_ = 0;
    focus_ = static_cast<int>(units_.size());
    UpdateLabel();
}

void InputField::ActivateInputField() {
    // Does nothing on a field already being edited, so a second click neither moves the caret to
    // the end nor replaces the text that Escape restores.
    if (focused_ || !IsActive()) return;
    focused_ = true;
    original_ = text_;
    composition_.clear();
    anchor_ = focus_ = static_cast<int>(units_.size());
    // Must come before UpdateLabel, which marks the caret's mesh dirty if the caret exists.
    EnsureCaret();
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the callback, so a listener that deactivates the field again returns at the
    // check above and onEndEdit isn't called twice.
    focused_ = false;
    composition_.clear();
    anchor_ = focus_;
    UpdateLabel();
    if (onEndEdit) onEndEdit(text_);
}

// Returns the character to insert, possibly with its case changed, or 0 to refuse it. `text` is
// the content without the selected part, and `pos` is an index into it.
char16_t InputField::Validate(const std::u16string& text, int pos, char16_t ch) const {
    // The unit before position k, or 0 at the start.
    const auto prev = [&](int k) {
        return k > 0 && k <= static_cast<int>(text.size()) ? text[static_cast<std::size_t>(k - 1)] : u'\0';
    };
    switch (characterValidation_) {
        case CharacterValidation::None: return ch;
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal: {
            // Nothing may go in front of a leading minus: with "-5" and the caret at 0, even a
            // digit is refused.
            const bool beforeDash = pos == 0 && !text.empty() && text[0] == u'-';
            if (beforeDash) return 0;
            if (IsDigit(ch)) return ch;
            if (ch == u'-' && pos == 0) return ch;
            if (ch == u'.' && characterValidation_ == CharacterValidation::Decimal &&
                text.find(u'.') == std::u16string::npos)
                return ch;
            return 0;
        }
        case CharacterValidation::Alphanumeric: return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
        case CharacterValidation::Name: {
            const char16_t before = prev(pos);
            if (IsAsciiLetter(ch)) {
                const bool wordStart = pos == 0 || before == u' ';
                // Words start with a capital and go on in small letters, so typing "jOHN" gives
                // "John". After an apostrophe a typed capital is kept, as in "O'Brien".
                if (wordStart && ch >= u'a' && ch <= u'z') return static_cast<char16_t>(ch - u'a' + u'A');
                if (!wordStart && ch >= u'A' && ch <= u'Z' && before != u'\'')
                    return static_cast<char16_t>(ch - u'A' + u'a');
                return ch;
            }
            // A space or apostrophe can't come first or follow another one.
            if ((ch == u' ' || ch == u'\'') && pos > 0 && before != u' ' && before != u'\'') return ch;
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
            if (ch == u'@') return text.find(u'@') == std::u16string::npos ? ch : 0;
            if (std::u16string_view(u"!#$%&'*+-/=?^_`{|}~").find(ch) != std::u16string_view::npos) return ch;
            if (ch == u'.') {
                // A dot is refused at the start and beside another dot on either side, so the unit
                // after the caret matters too.
                const char16_t after =
                    pos < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(pos)] : u'\0';
                return pos > 0 && prev(pos) != u'.' && after != u'.' ? ch : 0;
            }
            return 0;
        }
    }
    return 0;
}

void InputField::DeleteSelection() {
    if (!hasSelection()) return;
    const int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    std::u16string next = units_;
    next.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
    // Moved before the text is replaced, because SetTextInternal clamps and draws with these
    // values.
    anchor_ = focus_ = a;
    SetTextInternal(std::move(next), true);
}

// Puts one unit in place of the selection, or at the caret when there is none. Any refusal leaves
// text and selection untouched.
void InputField::Insert(char16_t c) {
    if (readOnly_) return;
    const int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    // A validation callback replaces the built-in rules entirely. It receives the text with the
    // selection still in it, and the selection's start as the position.
    if (onValidateInput) {
        c = onValidateInput(text_, a, c);
    } else if (characterValidation_ != CharacterValidation::None) {
        // Validated as if the selection were already gone, so typing a dot over a selected "1.5"
        // is accepted in a decimal field.
        std::u16string without = units_;
        without.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
        c = Validate(without, a, c);
    }
    if (c == 0) return;
    if (!multiLine() && (c == u'\n' || c == u'\r')) return;
    // Length after the replacement: with 5 units, 2 of them selected, it is 5 - 2 + 1 = 4.
    const int after = static_cast<int>(units_.size()) - (b - a) + 1;
    if (characterLimit_ > 0 && after > characterLimit_) return;
    std::u16string next = units_;
    next.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), 1, c);
    anchor_ = focus_ = a + 1;
    SetTextInternal(std::move(next), true);
}

// Feeds typed or pasted text in unit by unit, so a refused character is skipped and the rest still
// goes in.
void InputField::Append(const std::string& input) {
    const std::u16string units = ToUnits(input);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        // Dropping the carriage return turns a Windows line ending into one newline.
        if (c == u'\r') continue;
        // Other control characters are not text; keys such as Backspace are read in ProcessKeys.
        if (c < 0x20 && c != u'\n' && c != u'\t') continue;
        // A pair goes in whole or not at all: half a character is never left behind.
        if (High(c) && i + 1 < units.size() && Low(units[i + 1]) && !onValidateInput) {
            // With a limit of 5 and 4 units present, a pair would make 6, so the input ends here.
            // Selected units are subtracted because the pair replaces them.
            if (characterLimit_ > 0 &&
                static_cast<int>(units_.size()) - std::abs(anchor_ - focus_) + 2 > characterLimit_)
                return;
        }
        Insert(c);
    }
}

void InputField::Backspace() {
    if (readOnly_) return;
    if (hasSelection()) return DeleteSelection();
    if (focus_ == 0) return;
    // Removes the whole character before the caret, stepping back two units when it is a pair.
    int from = focus_ - 1;
    if (from > 0 && Low(units_[static_cast<std::size_t>(from)]) && High(units_[static_cast<std::size_t>(from - 1)]))
        --from;
    std::u16string next = units_;
    next.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(focus_ - from));
    anchor_ = focus_ = from;
    SetTextInternal(std::move(next), true);
}

void InputField::ForwardDelete() {
    if (readOnly_) return;
    if (hasSelection()) return DeleteSelection();
    if (focus_ >= static_cast<int>(units_.size())) return;
    // Takes two units when the caret stands before a pair. The caret itself stays where it is.
    int to = focus_ + 1;
    if (to < static_cast<int>(units_.size()) && High(units_[static_cast<std::size_t>(focus_)]) &&
        Low(units_[static_cast<std::size_t>(to)]))
        ++to;
    std::u16string next = units_;
    next.erase(static_cast<std::size_t>(focus_), static_cast<std::size_t>(to - focus_));
    SetTextInternal(std::move(next), true);
}

void InputField::MoveTo(int pos, bool extend) {
    focus_ = ClampPos(pos);
    // Leaving the anchor behind is what makes or extends a selection.
    if (!extend) anchor_ = focus_;
    UpdateLabel();
}

std::string InputField::SelectedText() const {
    const int a = std::min(anchor_, focus_), b = std::max(anchor_, focus_);
    return ToUtf8(std::u16string_view(units_).substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
}

// Each key is tested in turn, so several may act in one frame, and later ones see the text and
// caret left by earlier ones.
void InputField::ProcessKeys() {
    const bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // Password fields neither copy nor cut, but they do accept a paste.
    const bool secret = inputType_ == InputType::Password;
    if (ctrl && Input::GetKeyDown(KeyCode::A)) SelectAll();
    if (ctrl && Input::GetKeyDown(KeyCode::C) && !secret && hasSelection()) Clipboard::SetText(SelectedText());
    if (ctrl && Input::GetKeyDown(KeyCode::X) && !secret && hasSelection() && !readOnly_) {
        Clipboard::SetText(SelectedText());
        DeleteSelection();
    }
    if (ctrl && Input::GetKeyDown(KeyCode::V) && !readOnly_) Append(Clipboard::GetText());
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (Input::GetKeyDown(KeyCode::Delete)) ForwardDelete();
    if (Input::GetKeyDown(KeyCode::LeftArrow)) {
        // Without Shift, an arrow first collapses the selection to the end it points at instead of
        // moving one step further.
        if (hasSelection() && !shift)
            MoveTo(std::min(anchor_, focus_), false);
        else
            MoveTo(focus_ >= 2 && Low(units_[static_cast<std::size_t>(focus_ - 1)]) &&
                           High(units_[static_cast<std::size_t>(focus_ - 2)])
                       ? focus_ - 2
                       : focus_ - 1,
                   shift);
    }
    if (Input::GetKeyDown(KeyCode::RightArrow)) {
        // A pair must be crossed in one step of two: moving by one would land between its halves,
        // and ClampPos would pull the caret back to where it was.
        if (hasSelection() && !shift)
            MoveTo(std::max(anchor_, focus_), false);
        else
            MoveTo(focus_ + 1 < static_cast<int>(units_.size()) && High(units_[static_cast<std::size_t>(focus_)])
                       ? focus_ + 2
                       : focus_ + 1,
                   shift);
    }
    // Lines here are those separated by typed newlines, not the wrapped lines of the layout.
    auto lineStart = [&](int pos) {
        while (pos > 0 && units_[static_cast<std::size_t>(pos - 1)] != u'\n') --pos;
        return pos;
    };
    auto lineEnd = [&](int pos) {
        while (pos < static_cast<int>(units_.size()) && units_[static_cast<std::size_t>(pos)] != u'\n') ++pos;
        return pos;
    };
    if (Input::GetKeyDown(KeyCode::Home)) MoveTo(multiLine() ? lineStart(focus_) : 0, shift);
    if (Input::GetKeyDown(KeyCode::End)) MoveTo(multiLine() ? lineEnd(focus_) : static_cast<int>(units_.size()), shift);
    // Up and down keep the column within the typed lines.
    if (multiLine() && (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::DownArrow))) {
        // In "hello\nab" with the caret at 4, Down aims at 6 + 4 = 10 and is held to that line's
        // end at 8.
        const int start = lineStart(focus_), column = focus_ - start;
        if (Input::GetKeyDown(KeyCode::UpArrow)) {
            if (start == 0)
                MoveTo(0, shift);
            else {
                // start - 1 is the newline that ends the previous line, and so also the furthest
                // position allowed on it.
                const int prevStart = lineStart(start - 1);
                MoveTo(std::min(prevStart + column, start - 1), shift);
            }
        } else {
            const int end = lineEnd(focus_);
            // Down on the last line goes to the end of the text, just as Up on the first goes to
            // 0.
            if (end >= static_cast<int>(units_.size()))
                MoveTo(end, shift);
            else
                MoveTo(std::min(end + 1 + column, lineEnd(end + 1)), shift);
        }
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        // In the other line types, and in read-only fields, Return ends the edit instead.
        if (lineType_ == LineType::MultiLineNewline && !readOnly_)
            Insert(u'\n');
        else
            DeactivateInputField();
    }
    // Return may have ended the edit in this same frame, so focus is checked again.
    if (Input::GetKeyDown(KeyCode::Escape) && focused_) {
        // The old text is restored before deactivating, so onEndEdit reports it rather than the
        // abandoned edit.
        SetTextInternal(ToUnits(original_), true);
        DeactivateInputField();
    }
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!focused_) return;
    const std::string& composing = Input::compositionString();
    if (composing != composition_) {
        // A read-only field shows no composition.
        composition_ = readOnly_ ? std::string() : composing;
        UpdateLabel();
    }
    const std::string& typed = Input::inputString();
    // Typed text goes in before the keys are handled, so characters arriving in the same frame as
    // Return are part of the finished text.
    if (!typed.empty() && !readOnly_) Append(typed);
    ProcessKeys();
    eventData.Use();
}

void InputField::OnMove(AxisEventData& eventData) {
    // While editing, the arrows move the caret, not the selection between widgets.
    if (focused_) return;
    Selectable::OnMove(eventData);
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

// Finds the unit index nearest a screen point. Where the point can't be mapped to the text's rect,
// the present focus is returned and the caret stays put.
int InputField::PositionAt(Vector2 screenPoint, Camera* camera) const {
    Text* text = textComponent_.get();
    RectTransform* rt = text ? text->rectTransform() : nullptr;
    if (!rt) return focus_;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, local)) return focus_;
    const float ppu = text->pixelsPerUnit() > 0 ? text->pixelsPerUnit() : 1.0f;
    // Converts local units to the generator's pixels, the reverse of the division in the caret's
    // `quad`.
    local = local * ppu;
    TextGenerator& gen = text->cachedTextGenerator();
    gen.Populate(text->text(), text->GetGenerationSettings(rt->rect().size()));
    const auto& chars = gen.characters();
    const auto& lines = gen.lines();
    if (chars.empty() || lines.empty()) return 0;
    int line = static_cast<int>(lines.size()) - 1;
    // Lines run from top to bottom, and the first whose lower edge lies below the point is taken.
    // A point above the text gets the first line, and one below it the last.
    for (int k = 0; k < static_cast<int>(lines.size()); ++k)
        if (local.y >
            lines[static_cast<std::size_t>(k)].topY - static_cast<float>(lines[static_cast<std::size_t>(k)].height)) {
            line = k;
            break;
        }
    const int start = lines[static_cast<std::size_t>(line)].startCharIdx;
    const int end = line + 1 < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line + 1)].startCharIdx
                                                              : static_cast<int>(chars.size()) - 1;
    // Kept when the point lies to the right of the line's characters.
    int pos = end;
    for (int i = start; i < end; ++i) {
        const auto& c = chars[static_cast<std::size_t>(i)];
        // The middle of a character decides the side: for one at x = 10 and 8 wide, a point left
        // of 14 puts the caret before it.
        if (local.x < c.cursorPos.x + c.charWidth / 2) {
            pos = i;
            break;
        }
    }
    // A wrapped line ends before the next line's first character.
    if (pos == end && line + 1 < static_cast<int>(lines.size()) && end > start) pos = end - 1;
    return ClampPos(pos);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) return;
    // Activation puts the caret at the end of the text, so it has to come before the move to the
    // pointer.
    ActivateInputField();
    MoveTo(PositionAt(eventData.position, eventData.pressEventCamera()), false);
}

void InputField::OnBeginDrag(PointerEventData& eventData) {
    // The anchor stays where the press put it, so dragging selects from there.
    if (focused_) MoveTo(PositionAt(eventData.position, eventData.pressEventCamera()), true);
}

void InputField::OnDrag(PointerEventData& eventData) {
    if (focused_) MoveTo(PositionAt(eventData.position, eventData.pressEventCamera()), true);
}

void InputField::OnDisable() {
    // Disabling ends a running edit, which still calls onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnDestroy() {
    // The caret object is parented to the text component, not to this field, so it is destroyed
    // explicitly.
    if (auto* caret = caret_.get()) Object::Destroy(caret->gameObject());
    Selectable::OnDestroy();
}

void InputField::EnsureCaret() {
    Text* text = textComponent_.get();
    // Made once, and not until there is a text to lie over.
    if (caret_.get() || !text) return;
    auto go = GameObject::Create(gameObject()->name() + " Input Caret");
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetParent(text->transform(), false);
    // Stretched over the text's rect with the same pivot, the caret shares the text's local space,
    // so its mesh can use the generator's positions directly.
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_sizeDelta({0, 0});
    rt->set_pivot(text->rectTransform()->pivot());
    rt->set_anchoredPosition({0, 0});
    auto* caret = go->AddComponent<InputFieldCaret>();
    caret->field = Ref<InputField>(this);
    // Lying over the text, the caret would otherwise take pointer hits meant for what is beneath
    // it.
    caret->set_raycastTarget(false);
    caret_ = Ref<InputFieldCaret>(caret);
}

// Rebuilds what is displayed from the stored units without changing them, so it can be called
// after any change to text, caret or composition.
void InputField::UpdateLabel() {
    std::u16string shown = units_;
    // One mask character per unit keeps indices in the label equal to indices in the text, which
    // the caret and PositionAt depend on.
    if (inputType_ == InputType::Password) shown.assign(shown.size(), asteriskChar_);
    const std::u16string comp = ToUnits(composition_);
    if (!comp.empty())
        shown.insert(static_cast<std::size_t>(std::min<int>(focus_, static_cast<int>(shown.size()))), comp);
    if (Text* t = textComponent_.get()) t->set_text(ToUtf8(shown));
    // The composition counts as content, so the placeholder vanishes as soon as composing starts.
    if (Graphic* p = placeholder_.get()) p->set_enabled(shown.empty());
    // Needed even when the label stays the same, since moving the caret or selection changes only
    // this mesh.
    if (auto* caret = caret_.get()) caret->SetVerticesDirty();
}

}  // namespace engine::ui
