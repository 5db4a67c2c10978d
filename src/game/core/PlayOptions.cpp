// The play options in the settings store.
#include "game/core/PlayOptions.h"

#include "engine/SettingsStore.h"

namespace luvora {

namespace {

// Stores the switches as text: a missing key takes the default its getter passes, a stored value
// other than "1" reads as off, and a change is saved at once instead of waiting for a later save.
bool Read(const char* key, bool otherwise) {
    const std::string value = PlayerPrefs::GetString(key, otherwise ? "1" : "0");
    return value == "1";
}

void Write(const char* key, bool on) {
    PlayerPrefs::SetString(key, on ? "1" : "0");
    PlayerPrefs::Save();
}

}  // namespace

bool PlayOptions::AssistMode() {
    return Read(kAssistKey, false);
}

void PlayOptions::SetAssistMode(bool on) {
    Write(kAssistKey, on);
}

bool PlayOptions::GhostRuns() {
    return Read(kGhostKey, true);
}

void PlayOptions::SetGhostRuns(bool on) {
    Write(kGhostKey, on);
}

}  // namespace luvora
