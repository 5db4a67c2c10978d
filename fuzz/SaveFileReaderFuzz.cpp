// Fuzzes the save-file reader: no crash, no leak, and whatever it accepts must write back and
// read back to the same bytes; whatever it refuses must leave the caller's profile alone.
#include "game/profile/SaveFileCodec.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

luvora::PlayerData Sentinel() {
    luvora::PlayerData profile;
    profile.currentCoin = 4242;
    profile.MazePurchased = std::vector<std::int32_t>{7, 7};
    profile.ExclusiveWinLevels = luvora::DotNetIntList();
    profile.ExclusiveWinLevels->Add(31);
    return profile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> sentinelBytes = luvora::SaveFileCodec::Write(Sentinel());

    luvora::PlayerData profile = Sentinel();
    const luvora::ProfileStatus status = luvora::SaveFileCodec::Read({data, size}, profile);
    if (!status) {
        if (status.Reason().empty() || status.Reason().find('\n') != std::string::npos) std::abort();
        if (luvora::SaveFileCodec::Write(profile) != sentinelBytes) std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> bytes = luvora::SaveFileCodec::Write(profile);
    luvora::PlayerData again;
    if (!luvora::SaveFileCodec::Read(bytes, again)) std::abort();
    if (luvora::SaveFileCodec::Write(again) != bytes) std::abort();
    return 0;
}
