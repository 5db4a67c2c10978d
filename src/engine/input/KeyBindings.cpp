// Key and gamepad bindings: defaults, conflict checks and their settings entry.
#include "engine/input/KeyBindings.h"

#include "engine/Log.h"
#include "engine/SettingsStore.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace luvora {

namespace {

// Keeps two key names and one gamepad button for each action, and tells which action a pressed key
// or button belongs to. The constructor fills in the defaults. Load reads the JSON entry and puts
// stored names through BindKey and BindPadButton, which look up the present owner with
// ActionForKey and ActionForPadButton before they write. Store writes the table back in the shape
// Load reads. An empty name stands for a free slot.
constexpr std::size_t kMaxNameBytes = 32;  // longer than any key or button name
// Keys the game keeps for itself: full screen and its Alt+Enter partner.
constexpr const char* kReservedKeys[] = {"F11", "Left Alt", "Right Alt"};

/// Each action's names, in the order of BoundAction.
struct ActionNames {
    const char* entry;  ///< in the settings entry
    const char* label;  ///< on the panel and in the messages
};
// The entry names are the JSON keys in stored settings: after a rename, Load no longer finds the
// old one and gives that action its defaults.
constexpr ActionNames kActionNames[] = {
    {"TiltLeft", "Tilt left"}, {"TiltRight", "Tilt right"}, {"TiltUp", "Tilt up"},
    {"TiltDown", "Tilt down"}, {"Confirm", "Confirm"},      {"Back", "Back"},
};
static_assert(std::size(kActionNames) == KeyBindings::kActions, "every action has its names");

BoundAction ActionAt(std::size_t index) {
    return static_cast<BoundAction>(index);
}

// The type test has to come first, as get_ref throws on a value that is not a string. The length
// is in bytes: 32 pass, 33 do not.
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
    return Index(action) < kActions ? kActionNames[Index(action)].label : "?";
}

const char* KeyBindings::ActionName(BoundAction action) {
    return Index(action) < kActions ? kActionNames[Index(action)].entry : "?";
}

KeyBindings KeyBindings::Load(const SettingsStore& store) {
    KeyBindings bindings;
    const std::string text = store.GetString(kSettingsKey);
    if (text.empty()) return bindings;
    // With exceptions switched off, malformed text gives a discarded value. That is not an object,
    // so the test below catches it along with valid JSON of another kind.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        Log::Warning("Key bindings: the stored entry is damaged; using the default keys");
        return bindings;
    }
    // Each binding is applied through the same checks as the panel's, so a hand-edited
    // entry can never bind one key to two actions.
    KeyBindings loaded;
    // The defaults must go before stored names are bound. Otherwise an entry that moves "W" to
    // TiltLeft would be refused, because TiltUp would still hold it.
    loaded.keys_ = {};
    loaded.pad_ = {};
    for (std::size_t i = 0; i < kActions; ++i) {
        const char* name = ActionName(ActionAt(i));
        const auto keys = json.find("keys");
        if (keys != json.end() && keys->is_object() && keys->contains(name) && (*keys)[name].is_array()) {
            const auto& slots = (*keys)[name];
            // Names beyond the second are ignored, and a shorter array leaves the remaining slot
            // empty.
            for (int slot = 0; slot < kKeySlots && slot < static_cast<int>(slots.size()); ++slot) {
                if (!ValidName(slots[slot])) continue;
                const std::string key = slots[slot].get<std::string>();
                if (!key.empty() && !loaded.BindKey(ActionAt(i), slot, key))
                    Log::Warning("Key bindings: \"{}\" for {} is refused; left empty", key, name);
            }
        } else {
            loaded.keys_[i] = bindings.keys_[i];
        }
        const auto pad = json.find("pad");
        if (pad != json.end() && pad->is_object() && pad->contains(name) && ValidName((*pad)[name])) {
            const std::string button = (*pad)[name].get<std::string>();
            if (!button.empty()) (void)loaded.BindPadButton(ActionAt(i), button);  // refused: left empty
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
        // Empty slots are written too, so Load finds the action present and leaves them free
        // instead of putting the defaults back.
        keys[name] = nlohmann::json::array({keys_[i][0], keys_[i][1]});
        pad[name] = pad_[i];
    }
    store.SetString(kSettingsKey, nlohmann::json{{"keys", keys}, {"pad", pad}}.dump());
}

std::optional<BoundAction> KeyBindings::ActionForKey(const std::string& keyName) const {
    // Free slots hold empty names, so without this test an empty key name would match one: with
    // the defaults, Back's second slot.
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

Status KeyBindings::BindKey(BoundAction action, int slot, const std::string& keyName) {
    if (slot < 0 || slot >= kKeySlots) return Status::Failure("There is no such key slot");
    if (keyName.empty()) return Status::Failure("Press a key");
    for (const char* reserved : kReservedKeys) {
        if (keyName == reserved)
            return Status::Failure(fmt::format("\"{}\" is kept for full screen", keyName));
    }
    std::string& target = keys_[Index(action)][static_cast<std::size_t>(slot)];
    // Must precede the owner search, which would find this very slot and refuse it. The same key
    // in the action's other slot is still refused: "Left" for TiltLeft's slot 1 fails while slot 0
    // holds it.
    if (target == keyName) return Status::Ok();
    if (const auto owner = ActionForKey(keyName))
        return Status::Failure(fmt::format("\"{}\" is already used for {}", keyName, ActionLabel(*owner)));
    target = keyName;
    return Status::Ok();
}

Status KeyBindings::BindPadButton(BoundAction action, const std::string& button) {
    if (button.empty()) return Status::Failure("Press a button");
    std::string& target = pad_[Index(action)];
    if (target == button) return Status::Ok();
    if (const auto owner = ActionForPadButton(button))
        return Status::Failure(
            fmt::format("Button \"{}\" is already used for {}", button, ActionLabel(*owner)));
    target = button;
    return Status::Ok();
}

std::string KeyBindings::KeysText(BoundAction action) const {
    const auto& slots = keys_[Index(action)];
    // A lone key is shown without the separator, whichever slot it is in: an empty first slot and
    // "A" give "A", two empty slots give "-".
    if (slots[0].empty()) return slots[1].empty() ? "-" : slots[1];
    return slots[1].empty() ? slots[0] : slots[0] + " / " + slots[1];
}

}  // namespace luvora
