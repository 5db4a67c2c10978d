// Reads the shipped privacy policy into its label.
#include "game/menus/PrivacyPolicyUI.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace luvora {

// Loads the policy once, as the component wakes, and hands the label either the file's text
// without its trailing line breaks or a readable failure message.
LUVORA_COMPONENT(PrivacyPolicyUI) {
    type.Field("PolicyText", &PrivacyPolicyUI::PolicyText).Field("PolicyFile", &PrivacyPolicyUI::PolicyFile);
}

void PrivacyPolicyUI::Awake() {
    const std::string path = Engine::Current().assets().FullPath(PolicyFile);
    std::optional<std::string> policy = ReadWholeFile(path);
    // A file that exists but has no content is treated like a failed read, so the label gets the
    // message instead of an empty string.
    if (!policy || policy->empty()) {
        Log::Warning("Cannot read the privacy policy {}", path);
        policy = "The privacy policy could not be read from " + path + ".";
    }
    while (!policy->empty() && (policy->back() == '\n' || policy->back() == '\r')) policy->pop_back();
    if (Text* label = PolicyText.Get()) label->text = std::move(*policy);
}

}  // namespace luvora
