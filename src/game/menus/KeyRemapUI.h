// The key and button panel: press a slot, then the key or gamepad button to bind to it.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/input/KeyBindings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace luvora {

class Text;

/// Slots are numbered action * 3 + column: columns 0 and 1 are the two keys, 2 the gamepad
/// button, actions in BoundAction's order (tilt left, right, up, down, confirm, back). After
/// StartBinding the next key (or, for column 2, the next gamepad button) is bound; one already
/// used elsewhere is refused with a message and nothing changes. Bindings are applied to the
/// input at once and kept in the settings store under "KeyBindings".
class KeyRemapUI : public Component {
public:
    static constexpr int kColumns = 3;
    static constexpr int kSlots = static_cast<int>(KeyBindings::kActions) * kColumns;

    std::vector<Ref<Text>> slotLabels;  ///< one per slot, in slot order; missing ones are skipped
    Ref<Text> message;                  ///< what to press, what was bound or why not; may be none

    /// Waits for the key or button of `slot`; pressing the same slot again keeps waiting, so
    /// the Enter that chose it can itself be bound.
    void StartBinding(int slot);
    /// Back to the default keys and buttons.
    void ResetToDefaults();
    /// The slot waiting for a key, or -1.
    int waitingSlot() const { return waiting_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply(const KeyBindings& bindings, const std::string& done);
    void ShowLabels();
    void Say(const std::string& text);

    int waiting_ = -1;
    std::uint64_t waitingSince_ = 0;  // the frame StartBinding ran in; its keys chose the slot
};

}  // namespace luvora
