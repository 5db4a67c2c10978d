// The reminder permission's prompt and switch.
#include "game/menus/ReminderPermissionUI.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Toggle.h"
#include "game/menus/FirstStartPrompts.h"
#include "game/online/RandomNotification.h"
#include "game/online/ReminderSchedule.h"

namespace luvora {

LUVORA_COMPONENT(ReminderPermissionUI) {
    type.Field("PromptPanel", &ReminderPermissionUI::PromptPanel)
        .Field("RemindersSwitch", &ReminderPermissionUI::RemindersSwitch)
        .Operation("Allow", &ReminderPermissionUI::Allow)
        .Operation("NotNow", &ReminderPermissionUI::NotNow)
        .Operation("SetRemindersAllowed", &ReminderPermissionUI::SetRemindersAllowed);
}

namespace {

/// The desktop's schedule when it is the service in use (the only one whose choice the game keeps).
ReminderSchedule* Schedule() {
    return dynamic_cast<ReminderSchedule*>(LocalNotifications::Current());
}

}  // namespace

void ReminderPermissionUI::Ask(std::function<void(bool allowed)> answer) {
    pendingAnswer_ = std::move(answer);
}

void ReminderPermissionUI::Start() {
    if (PromptPanel && !Asking()) PromptPanel->SetActive(false);
    ShowChoice();
}

void ReminderPermissionUI::Update() {
    // The question may come after this menu started (the schedule asks on the first frame).
    if (queued_ || !Asking() || !PromptPanel) return;
    queued_ = true;
    if (FirstStartPrompts* prompts = FirstStartPrompts::instance.Get()) {
        prompts->Ask(PromptPanel.Get());
    } else {
        PromptPanel->SetActive(true);
    }
}

void ReminderPermissionUI::Allow() {
    Answer(true);
}

void ReminderPermissionUI::NotNow() {
    Answer(false);
}

void ReminderPermissionUI::SetRemindersAllowed(bool allowed) {
    Answer(allowed);
}

void ReminderPermissionUI::Answer(bool allowed) {
    if (auto answer = std::exchange(pendingAnswer_, nullptr)) {
        answer(allowed);  // the schedule keeps the choice
    } else if (ReminderSchedule* schedule = Schedule()) {
        schedule->SetPermission(allowed);
    }
    Log::Info(allowed ? "Reminders: allowed" : "Reminders: not shown (Settings can allow them)");
    if (PromptPanel) PromptPanel->SetActive(false);
    ShowChoice();
}

void ReminderPermissionUI::ShowChoice() {
    if (!RemindersSwitch) return;
    LocalNotifications* service = LocalNotifications::Current();
    RemindersSwitch->SetIsOnWithoutNotify(service &&
                                          service->PermissionGranted(RandomNotification::kPermission));
    RemindersSwitch->interactable = Schedule() != nullptr;
}

}  // namespace luvora
