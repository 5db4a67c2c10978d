// The device identifier (salted hash, never the raw id) and reachability from interfaces.
#include "engine/device/Device.h"
#include "platform/DesktopDevice.h"
#include "platform/NetworkInterfaces.h"
#include "platform/Sha256.h"

#include <gtest/gtest.h>

namespace luvora::platform {
namespace {

// Published SHA-256 test vectors check the hash on its own, so a failure here separates a broken
// digest from a broken identifier. The third message is 56 bytes long: with the padding byte and
// the 8-byte length it needs 65 bytes, which forces a second 64-byte block.
TEST(Sha256, MatchesTheStandardVectors) {
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(DesktopDevice, IdentifierIsAStableSaltedHashOfTheMachineId) {
    const std::string machine = "0123456789abcdef0123456789abcdef";
    const std::string id = DesktopDevice::IdentifierFor(machine);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id, DesktopDevice::IdentifierFor(machine));
    // Differs from the machine id above only in its last character, f against e.
    EXPECT_NE(id, DesktopDevice::IdentifierFor("0123456789abcdef0123456789abcdee"));
    // Both strings are 32 characters long, so this inequality can't be explained by length alone.
    EXPECT_NE(id, machine);
    EXPECT_NE(id, Sha256Hex(machine).substr(0, 32));  // salted: not the plain hash either

    // The live identifier depends on the host, so only its length and its repeatability across two
    // instances can be checked.
    DesktopDevice device("/tmp");
    const std::string live = device.UniqueIdentifier();
    EXPECT_EQ(live.size(), 32u);
    EXPECT_EQ(live, DesktopDevice("/tmp").UniqueIdentifier());
}

// One row of the reachability table. The name becomes the test's suffix, so it must be unique and
// hold only characters GoogleTest accepts.
struct ReachCase {
    const char* name;
    std::vector<NetworkInterfaceInfo> interfaces;
    NetworkReachability expected;
};

class Reachability : public testing::TestWithParam<ReachCase> {};

TEST_P(Reachability, FromInterfaces) { EXPECT_EQ(ClassifyInterfaces(GetParam().interfaces), GetParam().expected); }

// The three flags after the name are up, loopback and has an address, in that order.
const NetworkInterfaceInfo kLoopback{"lo", true, true, true};
const NetworkInterfaceInfo kEthernet{"eth0", true, false, true};
const NetworkInterfaceInfo kEthernetDown{"eth0", false, false, true};
const NetworkInterfaceInfo kWifiNoAddress{"wlan0", true, false, false};
// The flags equal those of kEthernet, so only the interface name can lead to the carrier result.
const NetworkInterfaceInfo kMobile{"wwan0", true, false, true};

// The last case lists wwan0 before eth0 and still expects the local network, so taking the first
// usable interface would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reachability,
    testing::Values(ReachCase{"none", {}, NetworkReachability::NotReachable},
                    ReachCase{"loopbackOnly", {kLoopback}, NetworkReachability::NotReachable},
                    ReachCase{"interfaceDown", {kLoopback, kEthernetDown}, NetworkReachability::NotReachable},
                    ReachCase{"noAddress", {kWifiNoAddress}, NetworkReachability::NotReachable},
                    ReachCase{"ethernet", {kLoopback, kEthernet}, NetworkReachability::ReachableViaLocalAreaNetwork},
                    ReachCase{"mobile", {kLoopback, kMobile}, NetworkReachability::ReachableViaCarrierDataNetwork},
                    ReachCase{"wifiBeatsMobile", {kMobile, kEthernet}, NetworkReachability::ReachableViaLocalAreaNetwork}),
    [](const auto& param) { return std::string(param.param.name); });

// The backend is shared by the whole process, so the previous one is put back before the local
// device is destroyed; otherwise later calls would use a dangling pointer.
TEST(Device, HapticPulseReachesTheBackendAndIsCounted) {
    DesktopDevice device("/tmp");
    int rumbles = 0;
    device.rumble = [&](HapticKind) { ++rumbles; };
    DeviceBackend* previous = Device::SetBackend(&device);
    // The counter is static and may already hold pulses from other tests, hence the comparison
    // with a starting value.
    const int before = Device::hapticPulseCount();
    Device::HapticPulse();
    EXPECT_EQ(rumbles, 1);
    EXPECT_EQ(Device::hapticPulseCount(), before + 1);
    Device::SetBackend(previous);
    Device::HapticPulse();  // no backend: nothing to rumble, no crash
    EXPECT_EQ(rumbles, 1);
}

}  // namespace
}  // namespace luvora::platform
