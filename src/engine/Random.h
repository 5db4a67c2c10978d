// Seeded random numbers for game code: integer ranges and points in the unit circle.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <random>

namespace luvora {

/// A seeded generator; the same seed gives the same sequence on every build of the game.
class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed = 12345) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    /// Uniform in [min, max); returns min when max <= min.
    int Range(int min, int maxExclusive);
    /// Uniform in [min, max].
    float Range(float min, float max);
    /// Uniform in [0, 1).
    float Value();
    /// Uniform over the disc of radius 1.
    glm::vec2 InsideUnitCircle();

private:
    std::mt19937 engine_;
};

/// Static access to the current engine's generator.
class Random {
public:
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float value();
    static glm::vec2 insideUnitCircle();
    static void InitState(std::uint32_t seed);
};

}  // namespace luvora
