// Opening the device's network settings: the Android wireless settings screen, or the desktop's
// network settings tool.
#pragma once

#include "common/Status.h"
#include "game/online/AndroidBridge.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luvora {

inline constexpr const char* kWirelessSettingsAction = "android.settings.WIRELESS_SETTINGS";

/// Starts the wireless settings activity. The bridge's objects are released on every path; a
/// failed step throws AndroidBridgeError to the caller.
void OpenAndroidWirelessSettings(AndroidBridge& bridge);

/// The desktop tools tried, in order, each as its argument list.
const std::vector<std::vector<std::string>>& DesktopNetworkSettingsTools();
/// The first tool whose program is an executable file in one of `searchPath`'s folders (a
/// PATH-style list), with the program's full path first; nothing when none is installed.
std::optional<std::vector<std::string>> FindNetworkSettingsTool(std::string_view searchPath);
/// Starts `arguments` (program path first) in a session of its own without a shell and without
/// waiting for it; fails when it could not be started.
Status RunDetached(const std::vector<std::string>& arguments);

/// Through the Android bridge when one is installed (failures propagate); else the desktop tool
/// found on PATH; else an information log line.
void OpenWirelessSettings();

}  // namespace luvora
