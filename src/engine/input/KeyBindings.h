// Which keys and gamepad buttons do what: the player's choice, kept in the settings store.
#pragma once

#include "common/Status.h"

#include <array>
#include <optional>
#include <string>

namespace luvora {

class SettingsStore;

/// What a player can bind a key or a gamepad button to.
enum class BoundAction {
    TiltLeft,
    TiltRight,
    TiltUp,
    TiltDown,  ///< the virtual device's tilt
    Confirm,   ///< a menu's Enter
    Back,      ///< close a panel or pause
    Count      ///< number of actions, not an action
};

/// Keys are named as the platform names them ("Left", "A", "Return"); gamepad buttons as
/// "a", "b", "x", "y", "back", "start", "leftshoulder"... Each action has two key slots and
/// one gamepad button; an empty name is an empty slot. Menu arrows and the d-pad always move
/// the menu focus, whatever is bound. Kept under the settings store key "KeyBindings" as JSON.
class KeyBindings {
public:
    static constexpr int kKeySlots = 2;
    static constexpr const char* kSettingsKey = "KeyBindings";
    static constexpr std::size_t kActions = static_cast<std::size_t>(BoundAction::Count);

    /// Arrows and WASD tilt, Return and Space confirm, Escape goes back; A confirms and B goes back.
    KeyBindings();

    /// The stored bindings, or the defaults (a damaged entry is logged and ignored).
    static KeyBindings Load(const SettingsStore& store);
    /// Writes the bindings into `store` (the caller saves it).
    void Store(SettingsStore& store) const;

    const std::string& key(BoundAction action, int slot) const { return keys_[Index(action)][slot]; }
    const std::string& padButton(BoundAction action) const { return pad_[Index(action)]; }
    /// The action `keyName` is bound to, if any.
    std::optional<BoundAction> ActionForKey(const std::string& keyName) const;
    std::optional<BoundAction> ActionForPadButton(const std::string& button) const;

    /// Binds `keyName` to the slot; refuses (with a message for the player) a key bound
    /// elsewhere or reserved, and leaves everything as it was then.
    Status BindKey(BoundAction action, int slot, const std::string& keyName);
    Status BindPadButton(BoundAction action, const std::string& button);
    /// The keys of `action` for the help overlay: "Left / A".
    std::string KeysText(BoundAction action) const;

    /// A short label for the panel and the messages: "Tilt left", "Confirm".
    static const char* ActionLabel(BoundAction action);
    /// The name the settings entry uses: "TiltLeft", "Confirm".
    static const char* ActionName(BoundAction action);

    bool operator==(const KeyBindings&) const = default;

private:
    static std::size_t Index(BoundAction action) { return static_cast<std::size_t>(action); }
    std::array<std::array<std::string, kKeySlots>, kActions> keys_;
    std::array<std::string, kActions> pad_;
};

}  // namespace luvora
