// The daily reminders' permission: the first start's question and the switch in Settings.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <functional>

namespace luvora {

class Toggle;
class ReminderSchedule;

/// Puts the reminder schedule's question to the player in the main menu: `PromptPanel` waits
/// its turn among the first start's prompts (FirstStartPrompts) and its buttons call Allow or
/// NotNow. `RemindersSwitch` in Settings shows the choice and changes it at any time.
class ReminderPermissionUI : public Component {
public:
    Ref<GameObject> PromptPanel;  ///< "Allow" / "Not now"
    Ref<Toggle> RemindersSwitch;  ///< on: reminders are shown

    /// The schedule's prompt (ReminderSchedule::SetPrompt): keeps `answer` until a main menu
    /// asks the player; a question already waiting is replaced.
    static void Ask(std::function<void(bool allowed)> answer);
    /// Whether a question waits for the player's answer.
    static bool Asking() { return static_cast<bool>(pendingAnswer_); }

    void Allow();
    void NotNow();
    /// The Settings switch: allowed or not, kept in the schedule; answers a waiting question too.
    void SetRemindersAllowed(bool allowed);

protected:
    void Start() override;
    void Update() override;

private:
    void Answer(bool allowed);
    void ShowChoice();

    static inline thread_local std::function<void(bool)> pendingAnswer_;
    bool queued_ = false;  ///< the prompt panel has been handed to the queue
};

}  // namespace luvora
