// Procedural texture patterns: checker, tileable value noise and a radial gradient.
#include "engine/render/TexturePattern.h"
#include "engine/CheckedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace luvora {

namespace {

// Turns a JSON description into a square RGBA texture. GenerateTexture checks the description,
// lets the chosen pattern fill one float per pixel, and then blends the two colours by that float
// in a step all patterns share. Noise, wood and marble are built from TileableNoise, which smooths
// between hashed lattice corners. Hash depends on nothing but its arguments, so equal descriptions
// give equal pictures.
bool ReadColor(const nlohmann::json& value, glm::vec4& out) {
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return false;
    // Every component is checked before any is dereferenced below, so a bad colour leaves `out`
    // untouched.
    for (const auto& c : value) {
        if (!FiniteFloat(c)) return false;
    }
    out = glm::vec4(*FiniteFloat(value[0]), *FiniteFloat(value[1]), *FiniteFloat(value[2]),
                    value.size() == 4 ? *FiniteFloat(value[3]) : 1.0f);
    return true;
}

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned arithmetic wraps on overflow, which the mixing relies on. The shifts fold high bits
    // into the low ones, and TileableNoise keeps only the low 16.
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

/// Value noise that wraps every `period` cells, so the texture tiles without seams.
float TileableNoise(float x, float y, int period, std::uint32_t seed) {
    // Floor rather than a plain cast keeps the fraction in 0..1 for negative input: -0.25 falls in
    // cell -1 with fraction 0.75.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    auto corner = [&](int cx, int cy) {
        // The second modulo makes negative cells wrap too. With a period of 8, cell 8 becomes 0
        // and cell -1 becomes 7.
        const auto wx = static_cast<std::uint32_t>(((cx % period) + period) % period);
        const auto wy = static_cast<std::uint32_t>(((cy % period) + period) % period);
        return static_cast<float>(Hash(wx, wy, seed) & 0xFFFFu) / 65535.0f;
    };
    // Smoothstep has zero slope at both ends, so cell borders show no creases; 0.25 becomes about
    // 0.156.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
    const float bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

/// Octaves of tileable noise at (u, v) in 0..1, each twice as fine and half as strong; 0..1.
float Fbm(float u, float v, int scale, int octaves, std::uint32_t seed) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    int period = scale;
    for (int o = 0; o < octaves; ++o) {
        // The frequency and the wrap period double together, so each octave still repeats at u =
        // 1. Adding the octave number to the seed gives each its own lattice.
        const float p = static_cast<float>(period);
        sum += TileableNoise(u * p, v * p, period, seed + static_cast<std::uint32_t>(o)) * weight;
        total += weight;
        weight *= 0.5f;
        period *= 2;
    }
    // Dividing by the weights used brings the sum back to 0..1; two octaves weigh 0.5 + 0.25 =
    // 0.75. At least one octave is required, or this is 0 / 0.
    return sum / total;
}

}  // namespace

std::shared_ptr<Texture> GenerateTexture(const nlohmann::json& description, std::string& error) {
    if (!description.is_object() || !description.contains("pattern") || !description["pattern"].is_string()) {
        error = "a texture pattern needs a \"pattern\" name";
        return nullptr;
    }
    const std::string pattern = description["pattern"].get<std::string>();
    const int size = description.value("size", 128);
    // This runs before the buffers are allocated, and it keeps the int index y * size + x in
    // range: 2048 squared is about 4.2 million.
    if (size < 1 || size > 2048) {
        error = "texture size must be 1..2048";
        return nullptr;
    }
    glm::vec4 a(1.0f), b(0.0f, 0.0f, 0.0f, 1.0f);
    if (description.contains("colors")) {
        const auto& colors = description["colors"];
        if (!colors.is_array() || colors.size() != 2 || !ReadColor(colors[0], a) ||
            !ReadColor(colors[1], b)) {
            error = "\"colors\" must be two colours of 3 or 4 numbers";
            return nullptr;
        }
    }

    // One blend factor per pixel: 0 gives the first colour, 1 the second.
    std::vector<float> mix(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    const float side = static_cast<float>(size);
    if (pattern == "checker") {
        const int cells = std::max(1, description.value("cells", 8));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Multiplying before dividing spreads the cells over sizes they do not divide
                // evenly. With 8 cells in 128 pixels, x = 17 gives 136 / 128 = cell 1.
                const int cx = x * cells / size;
                const int cy = y * cells / size;
                mix[static_cast<std::size_t>(y * size + x)] = ((cx + cy) % 2 == 0) ? 0.0f : 1.0f;
            }
        }
    } else if (pattern == "noise") {
        const int scale = std::max(1, description.value("scale", 8));
        // The lower limit of 1 keeps `total` above zero in the division below.
        const int octaves = std::clamp(description.value("octaves", 4), 1, 8);
        const auto seed = static_cast<std::uint32_t>(description.value("seed", 1));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // The same weighted octave sum as in Fbm, written out in place.
                float sum = 0.0f, weight = 0.5f, total = 0.0f;
                int period = scale;
                for (int o = 0; o < octaves; ++o) {
                    const float u = static_cast<float>(x) / side * static_cast<float>(period);
                    const float v = static_cast<float>(y) / side * static_cast<float>(period);
                    sum += TileableNoise(u, v, period, seed + static_cast<std::uint32_t>(o)) * weight;
                    total += weight;
                    weight *= 0.5f;
                    period *= 2;
                }
                mix[static_cast<std::size_t>(y * size + x)] = sum / total;
            }
        }
    } else if (pattern == "wood" || pattern == "marble") {
        // Bands across u bent by noise: long grain lines for wood, thin winding veins for
        // marble. Whole numbers of bands and tileable noise keep the texture seamless.
        const bool wood = pattern == "wood";
        const int bands = std::max(1, description.value("bands", wood ? 9 : 3));
        const float turbulence = description.value("turbulence", wood ? 0.6f : 1.6f);
        const int scale = std::max(1, description.value("scale", 4));
        const auto seed = static_cast<std::uint32_t>(description.value("seed", 1));
        constexpr float kPi = 3.14159265f;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float u = static_cast<float>(x) / side;
                const float v = static_cast<float>(y) / side;
                float value = 0.0f;
                if (wood) {
                    // Grain runs along v: the noise varies slowly that way, fast across.
                    const float n = Fbm(u, v * 0.25f, scale, 5, seed);
                    // Noise shifts the band position by up to turbulence * 4 bands. With the
                    // defaults, u = 0.5 and n = 0.5 give 4.5 + 1.2 = 5.7, so f is 0.7.
                    const float ring = u * static_cast<float>(bands) + turbulence * n * 4.0f;
                    const float f = ring - std::floor(ring);
                    // Cubing keeps much of a band near the first colour before it climbs to the
                    // second and drops back sharply. The weights 0.8 and 0.2 add up to 1, and seed
                    // + 7 keeps the fine grain clear of the seeds the five octaves above use.
                    value = std::pow(f, 3.0f) * 0.8f + Fbm(u, v, scale * 8, 2, seed + 7) * 0.2f;
                } else {
                    const float n = Fbm(u, v, scale, 6, seed);
                    // Moving one whole tile adds `bands` half waves, which at most flips the sign
                    // of the sine. The absolute value below removes that flip.
                    const float wave =
                        std::sin(kPi * (static_cast<float>(bands) * (u + v) + turbulence * n * 4.0f));
                    // Veins peak where the wave crosses zero. The sixth power thins them: a wave
                    // of 0.5 already leaves only about 0.016.
                    value = std::pow(1.0f - std::abs(wave), 6.0f);
                }
                mix[static_cast<std::size_t>(y * size + x)] = value;
            }
        }
    } else if (pattern == "radial") {
        const float half = side * 0.5f;
        const float corner = std::sqrt(2.0f) * half;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Distances are taken from pixel centres, hence the 0.5. At size 2 each pixel is
                // 0.707 from the middle, and the corner distance is 1.414, so all four get 0.5.
                const float dx = static_cast<float>(x) + 0.5f - half;
                const float dy = static_cast<float>(y) + 0.5f - half;
                mix[static_cast<std::size_t>(y * size + x)] = std::sqrt(dx * dx + dy * dy) / corner;
            }
        }
    } else {
        error = "unknown texture pattern " + Quote(pattern);
        return nullptr;
    }

    auto texture = std::make_shared<Texture>();
    texture->name = pattern;
    texture->width = size;
    texture->height = size;
    texture->repeat = pattern != "radial";
    texture->pixels.resize(mix.size() * 4);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // Clamping the factor keeps the result between the two colours; alpha is blended like the
        // other channels.
        const glm::vec4 c = a + (b - a) * std::clamp(mix[i], 0.0f, 1.0f);
        for (int k = 0; k < 4; ++k) {
            texture->pixels[i * 4 + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return texture;
}

}  // namespace luvora
