#pragma once
// InputField: an editable text on a Text component. It takes typed text (and an input method's
// composition) from Input while it is focused, keeps a caret and a selection in UTF-16 units,
// validates each typed unit (by its content type, or by a hook), keeps to a character limit,
// copies and pastes through the clipboard, and reports changes and the end of an edit. A child
// graphic draws the caret and the selection over the text.
#include <cstdint>
#include <string>

#include "engine/core/delegate.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Graphic;
class Text;
class InputFieldCaret;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom
    };
    enum class InputType { Standard, AutoCorrect, Password };
    enum class CharacterValidation { None, Integer, Decimal, Alphanumeric, Name, EmailAddress };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    // The text, the index the unit goes to and the unit; returns the unit to insert (0: none).
    using OnValidateInput = Delegate<char16_t(const std::string& text, int charIndex, char16_t addedChar)>;
    using OnChangeEvent = Delegate<void(const std::string& value)>;

    ~InputField() override;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit, line feeds dropped on one line); raises onValueChanged
    // when it differs.
    void set_text(const std::string& value);
    Text* textComponent() const { return textComponent_.get(); }
    void set_textComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void set_placeholder(Graphic* g);

    int characterLimit() const { return characterLimit_; }
    void set_characterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    void set_contentType(ContentType type);
    InputType inputType() const { return inputType_; }
    CharacterValidation characterValidation() const { return characterValidation_; }
    void set_characterValidation(CharacterValidation v);
    LineType lineType() const { return lineType_; }
    void set_lineType(LineType t);
    bool multiLine() const { return lineType_ != LineType::SingleLine; }
    char16_t asteriskChar() const { return asteriskChar_; }
    void set_asteriskChar(char16_t c);
    bool readOnly() const { return readOnly_; }
    void set_readOnly(bool on) { readOnly_ = on; }
    Color selectionColor() const { return selectionColor_; }
    void set_selectionColor(const Color& c);
    Color caretColor() const { return caretColor_; }
    void set_caretColor(const Color& c);
    int caretWidth() const { return caretWidth_; }

    OnValidateInput onValidateInput;
    OnChangeEvent onValueChanged;
    OnChangeEvent onEndEdit;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Positions in UTF-16 units of the text; the selection runs between anchor and focus.
    int caretPosition() const { return focus_; }
    void set_caretPosition(int pos);
    int selectionAnchorPosition() const { return anchor_; }
    void set_selectionAnchorPosition(int pos);
    int selectionFocusPosition() const { return focus_; }
    void set_selectionFocusPosition(int pos);
    void SelectAll();
    // The composition an input method shows at the caret (not part of the text).
    const std::string& compositionString() const { return composition_; }

    // What each typed unit becomes under the field's own validation (0: refused).
    char16_t Validate(const std::u16string& text, int pos, char16_t ch) const;
    // Inserts text at the caret as if typed: every unit validated, the limit kept.
    void Append(const std::string& input);

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData&) override {}
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class InputFieldCaret;
    void ProcessKeys();
    void Insert(char16_t c);
    void DeleteSelection();
    void Backspace();
    void ForwardDelete();
    void SetTextInternal(std::u16string value, bool notify);
    void UpdateLabel();
    void EnsureCaret();
    void MoveTo(int pos, bool extend);
    int PositionAt(Vector2 screenPoint, Camera* camera) const;
    std::string SelectedText() const;
    int ClampPos(int pos) const;
    bool hasSelection() const { return anchor_ != focus_; }

    std::string text_;
    std::u16string units_;
    std::string original_;  // at activation, for Escape
    std::string composition_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    Ref<InputFieldCaret> caret_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    InputType inputType_ = InputType::Standard;
    CharacterValidation characterValidation_ = CharacterValidation::None;
    LineType lineType_ = LineType::SingleLine;
    char16_t asteriskChar_ = u'*';
    bool readOnly_ = false;
    Color selectionColor_{168 / 255.0f, 206 / 255.0f, 1.0f, 192 / 255.0f};
    Color caretColor_{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    int caretWidth_ = 1;
    bool focused_ = false;
    int anchor_ = 0, focus_ = 0;
};

}  // namespace engine::ui
