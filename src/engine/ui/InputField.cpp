// A one-line text field: typed text, a caret, a length limit, edit and end-of-edit events.
#include "engine/ui/InputField.h"

#include "engine/ui/SelectableFields.h"
#include "engine/ui/Utf8.h"

#include <algorithm>

namespace luvora {

// Edits a UTF-8 string with a caret that counts characters, while the string itself is cut and
// joined by byte offsets. The editing methods build the new text and pass it to Store, which
// applies the limit, clamps the caret and refreshes the labels; the caller then decides whether
// listeners hear of it through Changed. Keyboard edits work only while the field is focused and
// interactable. Clicked gives the focus, EndEdit and OnDisable take it away.
int InputField::Length() const {
    return static_cast<int>(Utf8::Length(text_));
}

// Returns whether the text differs but raises nothing, which lets SetTextWithoutNotify and Awake
// share it. The comparison must come before the move empties `value`, and the clamp after it,
// because Length reads the new text_.
bool InputField::Store(std::string value) {
    if (characterLimit_ > 0)
        value = std::string(Utf8::Prefix(value, static_cast<std::size_t>(characterLimit_)));
    const bool changed = value != text_;
    text_ = std::move(value);
    caret_ = std::clamp(caret_, 0, Length());
    ShowText();
    return changed;
}

// Call it after Store, so that a listener reading the text or the caret sees the finished state.
void InputField::Changed() {
    onValueChanged.Raise(text_);
}

void InputField::SetText(std::string value) {
    if (Store(std::move(value))) Changed();
}

void InputField::SetTextWithoutNotify(std::string value) {
    Store(std::move(value));
}

void InputField::SetCharacterLimit(int limit) {
    // A negative limit becomes 0, meaning no limit. With "Marlene" and the caret at 7, a limit of
    // 4 leaves "Marl" and the caret at 4.
    characterLimit_ = std::max(limit, 0);
    // Cutting the text is a change the listeners hear about, as if the player had deleted it.
    if (Store(text_)) Changed();
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, Length());
}

bool InputField::InsertText(std::string_view typed) {
    if (!Editable()) return false;
    std::string insert = Utf8::Printable(typed);
    if (characterLimit_ > 0) {
        // With a limit of 10 and 8 characters present, typing "abc" inserts "ab". The lower bound
        // of 0 matters because a negative number cast to size_t would become a huge allowance.
        const int room = std::max(characterLimit_ - Length(), 0);
        insert = std::string(Utf8::Prefix(insert, static_cast<std::size_t>(room)));
    }
    if (insert.empty()) return false;
    // In "éa" the caret position 1 is byte 2, since "é" takes two bytes.
    const std::size_t at = Utf8::ByteOffset(text_, static_cast<std::size_t>(caret_));
    std::string next = text_;
    next.insert(at, insert);
    caret_ += static_cast<int>(Utf8::Length(insert));
    Store(std::move(next));
    Changed();
    return true;
}

bool InputField::DeleteBackward() {
    if (!Editable() || caret_ == 0) return false;
    // Both ends are converted to bytes so that a whole character goes: in "aé" with the caret at
    // 2, bytes 1 to 3 are erased.
    const std::size_t from = Utf8::ByteOffset(text_, static_cast<std::size_t>(caret_ - 1));
    const std::size_t to = Utf8::ByteOffset(text_, static_cast<std::size_t>(caret_));
    std::string next = text_;
    next.erase(from, to - from);
    // The clamp in Store is not enough here: deleting "b" from "abc" with the caret at 2 leaves
    // "ac", where 2 is still valid but lies behind the "c".
    --caret_;
    Store(std::move(next));
    Changed();
    return true;
}

bool InputField::DeleteForward() {
    if (!Editable() || caret_ >= Length()) return false;
    const std::size_t from = Utf8::ByteOffset(text_, static_cast<std::size_t>(caret_));
    const std::size_t to = Utf8::ByteOffset(text_, static_cast<std::size_t>(caret_ + 1));
    std::string next = text_;
    next.erase(from, to - from);
    // The caret stays put, as the following text moves up to it.
    Store(std::move(next));
    Changed();
    return true;
}

bool InputField::MoveCaret(int characters) {
    if (!Editable()) return false;
    const int before = caret_;
    SetCaretPosition(caret_ + characters);
    // False at either end of the text, where the clamp leaves the caret unmoved.
    return caret_ != before;
}

bool InputField::EndEdit() {
    if (!focused_) return false;
    // Cleared before the event, so a listener sees the field unfocused and a nested EndEdit
    // returns false instead of raising again.
    focused_ = false;
    onEndEdit.Raise(text_);
    return true;
}

void InputField::Clicked() {
    if (focused_) return;  // a tap inside a focused field keeps the caret where it is
    focused_ = true;
    caret_ = Length();
}

void InputField::Awake() {
    // The designer's text may be longer than the limit.
    Store(text_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Hiding a panel drops the keyboard without an end-of-edit: the panel's owner decided.
    focused_ = false;
}

void InputField::ShowText() {
    if (Text* label = textComponent.Get()) label->text = text_;
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

// A nested type may name private members, which lets the registration below bind these fields.
// Values bound this way are written without Store; Awake applies the limit afterwards.
struct InputField::Designer {
    static constexpr auto kText = &InputField::text_;
    static constexpr auto kCharacterLimit = &InputField::characterLimit_;
};

LUVORA_COMPONENT(InputField) {
    DescribeSelectableFields(type)
        .Field("text", InputField::Designer::kText)
        .Field("characterLimit", InputField::Designer::kCharacterLimit)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Operation("SetText", &InputField::SetText);
}

}  // namespace luvora
