// The desktop's local notifications: a schedule kept in the data folder, shown when due.
#pragma once

#include "common/Status.h"
#include "game/online/LocalNotifications.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace luvora {

/// Shows a notification now (the desktop's notification service). Main thread.
class NotificationPresenter {
public:
    virtual ~NotificationPresenter() = default;
    /// Shows `notification` on `channel`; fails when the service could not take it.
    virtual Status Show(const LocalNotification& notification, const NotificationChannel& channel) = 0;
};

/// What a delivery round did.
struct DeliveryReport {
    int shown = 0;    ///< handed to the presenter
    int dropped = 0;  ///< more than a day late, or not allowed: never shown
    int kept = 0;     ///< not due yet, or the presenter failed (tried again next round)
};

/// Keeps channels, the permission and the pending notifications in reminders.json, e.g.
///   {"permission":"granted","channels":[{"id":"game_reminder",...}],
///    "reminders":[{"title":"...","text":"...","smallIcon":"logo","largeIcon":"big",
///                  "color":[0,1,1,1],"fireTime":"2026-12-25T16:00:00","channel":"game_reminder"}]}
/// Fire times are local wall-clock times. Every change is written durably (a crash leaves the
/// old or the new file), so reminders outlive the game and a reboot; the game delivers them while
/// it runs and `luvora --deliver-reminders` (a user timer) when it does not.
class ReminderSchedule : public LocalNotifications {
public:
    static constexpr const char* kFileName = "reminders.json";
    /// Asks the player; the answer (true: allowed) may come later.
    using PermissionPrompt = std::function<void(std::function<void(bool allowed)> answer)>;

    /// The schedule in `folder` (the data folder). A damaged file is set aside beside it as
    /// reminders.json.damaged, logged, and the schedule starts empty.
    explicit ReminderSchedule(std::string folder);

    bool PermissionGranted(const std::string& permission) override;
    /// Asks through the prompt once; without a prompt (no window) the desktop allows, as it
    /// needs no permission to show notifications. SetPermission changes it later.
    void RequestPermission(const std::string& permission) override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const LocalNotification& notification) override;

    /// The player's choice: allowed or not (kept, and counts as asked).
    void SetPermission(bool allowed);
    /// True once the player has answered (or the switch was set).
    bool PermissionAsked() const { return permission_.has_value(); }
    void SetPrompt(PermissionPrompt prompt) { prompt_ = std::move(prompt); }

    /// Shows what is due at `now` (not allowed: drops it; more than a day late: drops it) and
    /// keeps the rest; writes the schedule when it changed.
    DeliveryReport DeliverDue(LocalTime now, NotificationPresenter& presenter);

    const std::vector<LocalNotification>& pending() const { return pending_; }
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    std::string path() const { return folder_ + "/" + kFileName; }

private:
    void Load();
    void Write();
    const NotificationChannel* FindChannel(const std::string& id) const;

    std::string folder_;
    std::optional<bool> permission_;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> pending_;
    PermissionPrompt prompt_;
    bool asking_ = false;
};

}  // namespace luvora
