// The first-start prompt queue.
#include "game/menus/FirstStartPrompts.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "game/online/AdPrivacyDialog.h"

#include <algorithm>

namespace luvora {

LUVORA_COMPONENT(FirstStartPrompts) {
    type.Field("ShowLast", &FirstStartPrompts::ShowLast);
}

void FirstStartPrompts::Awake() {
    instance = this;
}

void FirstStartPrompts::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void FirstStartPrompts::Ask(GameObject* panel) {
    if (!panel || shown_.Get() == panel) return;
    if (std::any_of(waiting_.begin(), waiting_.end(),
                    [panel](const Ref<GameObject>& w) { return w.Get() == panel; }))
        return;
    panel->SetActive(false);
    waiting_.emplace_back(panel);
    ShowNext();
}

void FirstStartPrompts::Update() {
    ShowNext();
}

void FirstStartPrompts::ShowNext() {
    if (shown_ && shown_->activeSelf()) return;  // the player has not answered yet
    if (AdPrivacyDialog::IsOpen()) return;         // drawn over every scene, it goes first
    shown_ = nullptr;
    std::erase_if(waiting_, [](const Ref<GameObject>& w) { return !w; });
    if (waiting_.empty()) return;
    auto rankOf = [this](const Ref<GameObject>& panel) {
        for (std::size_t i = 0; i < ShowLast.size(); ++i)
            if (ShowLast[i] && ShowLast[i].Get() == panel.Get()) return i + 1;
        return std::size_t{0};  // not listed: before every listed one
    };
    // The first of the lowest rank: unlisted prompts in the order asked, then the listed ones.
    auto next = std::min_element(
        waiting_.begin(), waiting_.end(),
        [&](const Ref<GameObject>& a, const Ref<GameObject>& b) { return rankOf(a) < rankOf(b); });
    shown_ = *next;
    waiting_.erase(next);
    shown_->SetActive(true);
}

}  // namespace luvora
