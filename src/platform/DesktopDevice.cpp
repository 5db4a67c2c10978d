// Device identifier, reachability and haptics on a desktop.
#include "platform/DesktopDevice.h"

#include "engine/Log.h"
#include "platform/NetworkInterfaces.h"
#include "platform/Sha256.h"

#include <fstream>
#include <random>

namespace luvora::platform {

namespace {
// Answers device questions with as few lookups as it can. The identifier is a salted hash of the
// first machine id found, falling back to a random one stored in the data folder, and is kept in
// memory once computed. Reachability is cached for a second, and haptics go to a callback set from
// outside.
constexpr const char* kSalt = "luvora-device-id/1:";

// A missing or unreadable file gives an empty string, which makes the caller try its next source.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}
}  // namespace

DesktopDevice::DesktopDevice(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::string DesktopDevice::IdentifierFor(const std::string& machineId) {
    // Changing the salt or the cut from 64 to 32 digits would change the identifier of every
    // machine.
    return Sha256Hex(kSalt + machineId).substr(0, 32);
}

std::string DesktopDevice::UniqueIdentifier() {
    if (!identifier_.empty()) return identifier_;
    std::string machineId = ReadFirstLine("/etc/machine-id");
    if (machineId.empty()) machineId = ReadFirstLine("/var/lib/dbus/machine-id");
    if (machineId.empty()) {
        // No machine id (a container): keep a random one in the data folder instead.
        const std::string path = dataFolder_ + "/device-id";
        machineId = ReadFirstLine(path);
        if (machineId.empty()) {
            std::random_device random;
            machineId = std::to_string(random()) + "-" + std::to_string(random()) + "-" + std::to_string(random());
            std::ofstream(path) << machineId << "\n";
            Log::Info("No machine id: made a device id in {}", path);
        }
    }
    identifier_ = IdentifierFor(machineId);
    return identifier_;
}

NetworkReachability DesktopDevice::Reachability() {
    const auto now = std::chrono::steady_clock::now();
    // The flag forces the first lookup, whatever the clock reads then.
    if (!checkedOnce_ || now - checked_ >= std::chrono::seconds(1)) {
        reachability_ = ClassifyInterfaces(ListNetworkInterfaces());
        checked_ = now;
        checkedOnce_ = true;
    }
    return reachability_;
}

void DesktopDevice::HapticPulse(HapticKind kind) {
    // Calling an empty std::function would throw.
    if (rumble) rumble(kind);
}

}  // namespace luvora::platform
