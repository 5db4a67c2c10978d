// Binding keys and gamepad buttons from the panel, with conflicts refused.
#include "game/menus/KeyRemapUI.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace luvora {

LUVORA_COMPONENT(KeyRemapUI) {
    type.Field("slotLabels", &KeyRemapUI::slotLabels)
        .Field("message", &KeyRemapUI::message)
        .Operation("StartBinding", &KeyRemapUI::StartBinding)
        .Operation("ResetToDefaults", &KeyRemapUI::ResetToDefaults);
}

namespace {

// Slots run row by row, one row for each action, with keys in columns 0 and 1 and the gamepad
// button in column 2. With three columns, slot 7 is action 2, column 1.
BoundAction ActionOf(int slot) { return static_cast<BoundAction>(slot / KeyRemapUI::kColumns); }

}  // namespace

void KeyRemapUI::OnEnable() {
    // The stored bindings are the ones in force (the platform read them at start).
    Input::State().bindings = KeyBindings::Load(Engine::Current().settings());
    // Opening the panel again drops a binding that was left waiting.
    waiting_ = -1;
    ShowLabels();
    Say("Choose a key to change");
}

void KeyRemapUI::StartBinding(int slot) {
    // Pressing the slot that is already waiting changes nothing; pressing another one moves the
    // wait there.
    if (slot < 0 || slot >= kSlots || slot == waiting_) return;
    waiting_ = slot;
    // Update skips this frame, or the key or gamepad button that pressed the slot could itself be
    // taken as the new binding.
    waitingSince_ = Time::frameCount();
    const bool pad = slot % kColumns == 2;
    Say(std::string(pad ? "Press a gamepad button for " : "Press a key for ") + KeyBindings::ActionLabel(ActionOf(slot)));
}

void KeyRemapUI::ResetToDefaults() {
    // Ends a pending wait, so that the next key press is not bound over the defaults.
    waiting_ = -1;
    Apply(KeyBindings(), "Default keys and buttons");
}

void KeyRemapUI::Update() {
    if (waiting_ < 0 || Time::frameCount() == waitingSince_) return;
    const InputState& input = Input::State();
    const bool pad = waiting_ % kColumns == 2;
    // Only the slot's own kind of device is read: a key press does not end the wait of a gamepad
    // slot, nor the other way round.
    const std::string& pressed = pad ? input.pressedPadButton() : input.pressedKey();
    if (pressed.empty()) return;
    // The binding is tried on a copy, so a refused one leaves the bindings in force as they were.
    KeyBindings bindings = input.bindings;
    const BoundAction action = ActionOf(waiting_);
    const Status bound =
        pad ? bindings.BindPadButton(action, pressed) : bindings.BindKey(action, waiting_ % kColumns, pressed);
    // The wait ends whether or not the binding is accepted; after a refusal the player has to
    // press the slot again.
    waiting_ = -1;
    if (!bound) {
        Say(bound.Reason());
        return;
    }
    Apply(bindings, std::string(KeyBindings::ActionLabel(action)) + ": " + pressed);
}

void KeyRemapUI::Apply(const KeyBindings& bindings, const std::string& done) {
    // The new bindings take effect before they are saved, so a failed save costs only their
    // keeping, and the labels below are read from what is now in force.
    Input::State().bindings = bindings;
    SettingsStore& store = Engine::Current().settings();
    bindings.Store(store);
    if (!store.Save()) Log::Warning("Key bindings: could not be saved; they last until the game ends");
    ShowLabels();
    Say(done);
}

void KeyRemapUI::ShowLabels() {
    const KeyBindings& bindings = Input::State().bindings;
    // Bounded by both counts, so a panel with fewer labels than slots still works.
    for (int slot = 0; slot < kSlots && slot < static_cast<int>(slotLabels.size()); ++slot) {
        Text* label = slotLabels[static_cast<std::size_t>(slot)].Get();
        if (!label) continue;
        const BoundAction action = ActionOf(slot);
        const int column = slot % kColumns;
        const std::string& name = column == 2 ? bindings.padButton(action) : bindings.key(action, column);
        // An unbound slot shows "-" rather than an empty label.
        label->text = name.empty() ? "-" : name;
    }
}

void KeyRemapUI::Say(const std::string& text) {
    if (Text* label = message.Get()) label->text = text;
}

}  // namespace luvora
