// Accessibility choices over the settings store.
#include "engine/Accessibility.h"

#include "engine/Engine.h"
#include "engine/SettingsStore.h"

namespace luvora {

// A choice is on only when the stored text is exactly "1"; a key never stored reads as "0", so it
// is off.
bool Accessibility::Get(const char* key) {
    Engine* engine = Engine::TryCurrent();
    return engine && engine->settings().GetString(key, "0") == "1";
}

void Accessibility::Set(const char* key, bool on) {
    Engine* engine = Engine::TryCurrent();
    // With no engine there is no store, so the choice is dropped.
    if (!engine) return;
    engine->settings().SetString(key, on ? "1" : "0");
    engine->settings().Save();
}

}  // namespace luvora
