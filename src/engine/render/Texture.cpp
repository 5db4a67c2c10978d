// Texture helpers: pixel access, solid textures and the missing-picture checker.
#include "engine/render/Texture.h"

#include <algorithm>

namespace luvora {

namespace {
// Builds and reads RGBA pictures held as bytes in memory. Solid converts float channels by
// clamping them to 0..1 and rounding, so 0.5 is stored as 128, and PixelAt divides by 255 to go
// back. Both builders set the width and height and size the pixel buffer to match before writing
// into it.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

glm::vec4 Texture::PixelAt(int x, int y) const {
    // Coordinates outside the picture give transparent black, whatever `repeat` says.
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.0f);
    // Widening before multiplying keeps large pictures from overflowing int. In a picture 4 wide,
    // pixel (2, 1) starts at byte (4 + 2) * 4 = 24.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) * 4;
    return glm::vec4(pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]) / 255.0f;
}

std::shared_ptr<Texture> Texture::Solid(glm::vec4 color, int width, int height) {
    auto texture = std::make_shared<Texture>();
    texture->name = "solid";
    texture->width = width;
    texture->height = height;
    texture->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < texture->pixels.size(); i += 4) {
        for (int c = 0; c < 4; ++c) texture->pixels[i + static_cast<std::size_t>(c)] = ToByte(color[c]);
    }
    return texture;
}

std::shared_ptr<Texture> Texture::Missing(std::string name) {
    // Loud on purpose: a missing picture must be noticed, not mistaken for a design choice.
    constexpr int kSize = 64;
    constexpr int kCell = 8;
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->width = kSize;
    texture->height = kSize;
    // Nearest filtering keeps the cell edges hard.
    texture->smooth = false;
    texture->pixels.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Pixel (8, 0) lies in cell (1, 0), an odd sum, so it is black.
            const bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
            std::uint8_t* p = &texture->pixels[static_cast<std::size_t>(y * kSize + x) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return texture;
}

}  // namespace luvora
