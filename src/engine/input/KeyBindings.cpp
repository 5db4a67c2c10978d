// Key and gamepad bindings: defaults, conflict checks and their settings entry.
#include "engine/input/KeyBindings.h"

#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace luvora {

namespace {

constexpr std::size_t kMaxNameBytes = 32;  // longer than any key or button name
// Keys the game keeps for itself: full screen and its Alt+Enter partner.
constexpr const char* kReservedKeys[] = {"F11", "Left Alt", "Right Alt"};

BoundAction ActionAt(std::size_t index) {
    return static_cast<BoundAction>(index);
}

bool ValidName(const nlohmann::json& value) {
    return value.is_string() && value.get_ref<const std::string&>().size() <= kMaxNameBytes;
}

}  // namespace

KeyBindings::KeyBindings() {
    keys_[Index(BoundAction::TiltLeft)] = {"Left", "A"};
    keys_[Index(BoundAction::TiltRight)] = {"Right", "D"};
    keys_[Index(BoundAction::TiltUp)] = {"Up", "W"};
    keys_[Index(BoundAction::TiltDown)] = {"Down", "S"};
    keys_[Index(BoundAction::Confirm)] = {"Return", "Space"};
    keys_[Index(BoundAction::Back)] = {"Escape", ""};
    pad_[Index(BoundAction::Confirm)] = "a";
    pad_[Index(BoundAction::Back)] = "b";
}

const char* KeyBindings::ActionLabel(BoundAction action) {
    switch (action) {
        case BoundAction::TiltLeft:
            return "Tilt left";
        case BoundAction::TiltRight:
            return "Tilt right";
        case BoundAction::TiltUp:
            return "Tilt up";
        case BoundAction::TiltDown:
            return "Tilt down";
        case BoundAction::Confirm:
            return "Confirm";
        case BoundAction::Back:
            return "Back";
        case BoundAction::Count:
            break;
    }
    return "?";
}

const char* KeyBindings::ActionName(BoundAction action) {
    switch (action) {
        case BoundAction::TiltLeft:
            return "TiltLeft";
        case BoundAction::TiltRight:
            return "TiltRight";
        case BoundAction::TiltUp:
            return "TiltUp";
        case BoundAction::TiltDown:
            return "TiltDown";
        case BoundAction::Confirm:
            return "Confirm";
        case BoundAction::Back:
            return "Back";
        case BoundAction::Count:
            break;
    }
    return "?";
}

KeyBindings KeyBindings::Load(const SettingsStore& store) {
    KeyBindings bindings;
    const std::string text = store.GetString(kSettingsKey);
    if (text.empty()) return bindings;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        Log::Warning("Key bindings: the stored entry is damaged; using the default keys");
        return bindings;
    }
    // Each binding is applied through the same checks as the panel's, so a hand-edited
    // entry can never bind one key to two actions.
    KeyBindings loaded;
    loaded.keys_ = {};
    loaded.pad_ = {};
    for (std::size_t i = 0; i < kActions; ++i) {
        const char* name = ActionName(ActionAt(i));
        const auto keys = json.find("keys");
        if (keys != json.end() && keys->is_object() && keys->contains(name) && (*keys)[name].is_array()) {
            const auto& slots = (*keys)[name];
            for (int slot = 0; slot < kKeySlots && slot < static_cast<int>(slots.size()); ++slot) {
                if (!ValidName(slots[slot])) continue;
                const std::string key = slots[slot].get<std::string>();
                if (!key.empty() && loaded.BindKey(ActionAt(i), slot, key))
                    Log::Warning("Key bindings: \"{}\" for {} is refused; left empty", key, name);
            }
        } else {
            loaded.keys_[i] = bindings.keys_[i];
        }
        const auto pad = json.find("pad");
        if (pad != json.end() && pad->is_object() && pad->contains(name) && ValidName((*pad)[name])) {
            const std::string button = (*pad)[name].get<std::string>();
            if (!button.empty()) loaded.BindPadButton(ActionAt(i), button);
        } else {
            loaded.pad_[i] = bindings.pad_[i];
        }
    }
    return loaded;
}

void KeyBindings::Store(SettingsStore& store) const {
    nlohmann::json keys = nlohmann::json::object(), pad = nlohmann::json::object();
    for (std::size_t i = 0; i < kActions; ++i) {
        const char* name = ActionName(ActionAt(i));
        keys[name] = nlohmann::json::array({keys_[i][0], keys_[i][1]});
        pad[name] = pad_[i];
    }
    store.SetString(kSettingsKey, nlohmann::json{{"keys", keys}, {"pad", pad}}.dump());
}

std::optional<BoundAction> KeyBindings::ActionForKey(const std::string& keyName) const {
    if (keyName.empty()) return std::nullopt;
    for (std::size_t i = 0; i < kActions; ++i) {
        for (const std::string& key : keys_[i])
            if (key == keyName) return ActionAt(i);
    }
    return std::nullopt;
}

std::optional<BoundAction> KeyBindings::ActionForPadButton(const std::string& button) const {
    if (button.empty()) return std::nullopt;
    for (std::size_t i = 0; i < kActions; ++i) {
        if (pad_[i] == button) return ActionAt(i);
    }
    return std::nullopt;
}

std::optional<std::string> KeyBindings::BindKey(BoundAction action, int slot, const std::string& keyName) {
    if (slot < 0 || slot >= kKeySlots) return "There is no such key slot";
    if (keyName.empty()) return "Press a key";
    for (const char* reserved : kReservedKeys) {
        if (keyName == reserved) return fmt::format("\"{}\" is kept for full screen", keyName);
    }
    std::string& target = keys_[Index(action)][static_cast<std::size_t>(slot)];
    if (target == keyName) return std::nullopt;
    if (const auto owner = ActionForKey(keyName))
        return fmt::format("\"{}\" is already used for {}", keyName, ActionLabel(*owner));
    target = keyName;
    return std::nullopt;
}

std::optional<std::string> KeyBindings::BindPadButton(BoundAction action, const std::string& button) {
    if (button.empty()) return "Press a button";
    std::string& target = pad_[Index(action)];
    if (target == button) return std::nullopt;
    if (const auto owner = ActionForPadButton(button))
        return fmt::format("Button \"{}\" is already used for {}", button, ActionLabel(*owner));
    target = button;
    return std::nullopt;
}

std::string KeyBindings::KeysText(BoundAction action) const {
    const auto& slots = keys_[Index(action)];
    if (slots[0].empty()) return slots[1].empty() ? "-" : slots[1];
    return slots[1].empty() ? slots[0] : slots[0] + " / " + slots[1];
}

}  // namespace luvora
