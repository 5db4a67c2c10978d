// Writing a picture of a frame to a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace luvora::platform {

/// Writes RGBA rows (top first) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace luvora::platform
