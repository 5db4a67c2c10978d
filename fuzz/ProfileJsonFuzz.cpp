// Fuzzes the profile JSON reader: no crash, and whatever it accepts must print and read back to
// the same save-file bytes.
#include "game/profile/ProfileJson.h"
#include "game/profile/SaveFileCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    luvora::PlayerData profile;
    const luvora::ProfileStatus status =
        luvora::ProfileJson::Parse(std::string_view(reinterpret_cast<const char*>(data), size), profile);
    if (!status) {
        if (status.Reason().empty() || status.Reason().find('\n') != std::string::npos) std::abort();
        return 0;
    }
    luvora::PlayerData again;
    if (!luvora::ProfileJson::Parse(luvora::ProfileJson::ToJson(profile).dump(), again)) std::abort();
    if (luvora::SaveFileCodec::Write(again) != luvora::SaveFileCodec::Write(profile)) std::abort();
    return 0;
}
