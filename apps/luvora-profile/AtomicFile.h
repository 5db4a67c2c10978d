// Replacing a file so that a crash leaves either the old or the new content, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace luvora {

/// Writes `bytes` to a temporary file in the same folder as `path`, flushes it to the disk,
/// renames it over `path` and flushes the folder. Returns an empty string on success, else a
/// one-line reason; the temporary file is removed on failure and `path` is left as it was.
std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace luvora
