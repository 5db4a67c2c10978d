// Desktop notifications on libnotify.
#include "platform/DesktopNotifier.h"

#include <libnotify/notify.h>

namespace luvora::platform {

// Sends each notice as a new libnotify notification. The library is started by the first call to
// show one and shut down by the destructor if that start succeeded. Optional parts of a notice are
// passed on only when they are not empty.
DesktopNotifier::DesktopNotifier(std::string appName) : appName_(std::move(appName)) {}

DesktopNotifier::~DesktopNotifier() {
    if (initialised_) notify_uninit();
}

Status DesktopNotifier::Show(const DesktopNotice& notice) {
    // Initialised on first use: a run that never shows a notification never touches the bus.
    if (!initialised_) {
        if (!notify_init(appName_.c_str())) return Status::Failure("the notification library did not start");
        // Set only after success, so a failed start is tried again with the next notice.
        initialised_ = true;
    }
    NotifyNotification* notification = notify_notification_new(
        notice.title.c_str(), notice.text.c_str(), notice.appIcon.empty() ? nullptr : notice.appIcon.c_str());
    if (!notice.imagePath.empty())
        notify_notification_set_hint(notification, "image-path",
                                     g_variant_new_string(notice.imagePath.c_str()));
    if (!notice.category.empty()) notify_notification_set_category(notification, notice.category.c_str());
    notify_notification_set_hint(notification, "desktop-entry", g_variant_new_string("luvora"));
    notify_notification_set_urgency(notification, NOTIFY_URGENCY_NORMAL);
    GError* error = nullptr;
    const bool shown = notify_notification_show(notification, &error);
    Status outcome = Status::Ok();
    // The reason is taken from the error before it is freed below; a failure without an error
    // still gets a text.
    if (!shown) outcome = Status::Failure(error && error->message ? error->message : "not shown");
    if (error) g_error_free(error);
    // Drops the reference that notify_notification_new gave us.
    g_object_unref(G_OBJECT(notification));
    return outcome;
}

}  // namespace luvora::platform
