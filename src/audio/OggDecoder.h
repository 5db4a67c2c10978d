// Reading Ogg Vorbis files through vorbisfile.
#pragma once

#include "audio/PcmData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace luvora {

/// Decodes a whole Ogg Vorbis stream held in memory (mono or stereo). Returns nothing and sets
/// `error` when it is not Vorbis or is damaged.
std::optional<PcmData> DecodeOgg(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace luvora
