// The first start's questions (reminders, the advertising privacy choice...), one panel at a time.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <vector>

namespace luvora {

/// A queue of first-start panels in the main menu: each asked panel is shown once the panel
/// shown before it has closed (gone inactive), so two questions never cover each other. Panels
/// listed in `Order` come in that order whatever order they were asked in; others follow in the
/// order asked, except those listed in `ShowLast`: they wait behind every other prompt, in their
/// listed order. The advertisements' privacy dialog, drawn over every scene, goes before all
/// of them. The newest instance takes the class-wide reference (it lives with its scene).
class FirstStartPrompts : public Component {
public:
    static inline thread_local Ref<FirstStartPrompts> instance;

    std::vector<Ref<GameObject>> ShowLast;  ///< shown after every other waiting prompt, in this order

    /// Queues `panel` (hidden until its turn); asking for a queued or shown panel again does nothing.
    void Ask(GameObject* panel);
    /// The prompt shown now, or none.
    GameObject* showing() const { return shown_.Get(); }
    /// Prompts waiting behind the shown one.
    std::size_t waiting() const { return waiting_.size(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowNext();

    std::vector<Ref<GameObject>> waiting_;
    Ref<GameObject> shown_;
};

}  // namespace luvora
