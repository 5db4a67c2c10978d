// A notification service for tests: it records what the game asks of it.
#pragma once

#include "game/online/LocalNotifications.h"

#include <string>
#include <vector>

namespace luvora::testing {

// Stands in for the platform's notification service by appending each call's argument to a public
// vector, in call order, so a test can compare what was asked, registered and sent.
class RecordingNotifications : public LocalNotifications {
public:
    bool PermissionGranted(const std::string& permission) override {
        queried.push_back(permission);
        return granted;
    }
    void RequestPermission(const std::string& permission) override { requested.push_back(permission); }
    void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
    void Send(const LocalNotification& notification) override { sent.push_back(notification); }

    // Requests never change this flag; a test sets it to play a granted permission.
    bool granted = false;
    std::vector<std::string> queried;
    std::vector<std::string> requested;
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> sent;
};

}  // namespace luvora::testing
