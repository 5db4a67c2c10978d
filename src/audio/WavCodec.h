// Reading RIFF WAVE files: integer PCM (8, 16, 24, 32 bit) and 32-bit float, plain or extensible.
#pragma once

#include "audio/PcmData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace luvora {

/// Decodes a whole WAVE file held in memory. A data chunk whose size runs past the end of the
/// file (a writer that was stopped before fixing its header) is read up to the end. Any number
/// of channels is kept as it is. Returns nothing and sets `error` for anything else.
std::optional<PcmData> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace luvora
