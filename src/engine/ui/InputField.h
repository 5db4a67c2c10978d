// A one-line text field: typed text, a caret, a length limit, edit and end-of-edit events.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <string_view>

namespace luvora {

/// A text field the player types into (a display name). A tap focuses it with the caret at
/// the end; while focused and interactable the platform feeds it typed text and editing keys.
/// Positions count characters, not bytes. The field writes its text into `textComponent` and
/// enables `placeholder` only while the text is empty.
class InputField : public Selectable {
public:
    Ref<Text> textComponent;              ///< the label showing the typed text; may be none
    Ref<Graphic> placeholder;             ///< shown while the text is empty ("Enter name..."); may be none
    UiEvent<std::string> onValueChanged;  ///< the whole new text, after every change
    UiEvent<std::string> onEndEdit;       ///< the text, when editing ends (submit or focus lost)

    /// Designer field "text", UTF-8, default empty.
    const std::string& text() const { return text_; }
    /// Replaces the text (cut to characterLimit); raises onValueChanged when it differs.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    /// Designer field "characterLimit": at most this many characters; 0 (default) for no limit. Lowering it
    /// cuts the text.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    bool isFocused() const { return focused_; }
    /// The caret, in characters from the start of the text, 0..length.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);

    // Keyboard entry points, for the focused field; false when it is not focused or not
    // interactable, or when nothing changed.
    /// Inserts typed UTF-8 text at the caret, dropping control characters and what exceeds the limit.
    bool InsertText(std::string_view typed);
    /// Backspace: the character before the caret.
    bool DeleteBackward();
    /// Delete: the character after the caret.
    bool DeleteForward();
    /// Moves the caret by `characters` (negative: left), within the text.
    bool MoveCaret(int characters);
    /// Enter, or a tap elsewhere: ends editing, raising onEndEdit with the text.
    bool EndEdit();

    struct Designer;  ///< designer-field access for the type registry (InputField.cpp)

protected:
    void Awake() override;
    void OnDisable() override;
    void Clicked() override;

private:
    bool Editable() const { return focused_ && IsInteractable(); }
    int Length() const;
    /// Stores `value` cut to the limit, keeps the caret inside it and updates the labels.
    bool Store(std::string value);
    void Changed();
    void ShowText();

    std::string text_;
    int characterLimit_ = 0;
    int caret_ = 0;
    bool focused_ = false;
};

}  // namespace luvora
