// Random numbers from our own arithmetic on mt19937, so results don't depend on the library.
#include "engine/Random.h"

#include "engine/Engine.h"

namespace luvora {

int RandomSource::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened before subtracting, since the distance can exceed int: from -2147483648 to
    // 2147483647 it is 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    // With a span of 6, 2^32 % 6 is 4, so limit is 4294967292 and the top four draws are retried;
    // keeping them would favour the results 0 to 3 above min.
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float RandomSource::Value() {
    // The largest result is 16777215 / 16777216, so 1 is never returned.
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);  // 24 bits: exact in float
}

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

glm::vec2 RandomSource::InsideUnitCircle() {
    // Points in the square's corners are redrawn, not scaled inward, which keeps the density even.
    // Each try takes two draws, so the number used varies.
    for (;;) {
        const glm::vec2 p(Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

int Random::Range(int min, int maxExclusive) { return Engine::Current().random().Range(min, maxExclusive); }
float Random::Range(float min, float max) { return Engine::Current().random().Range(min, max); }
float Random::value() { return Engine::Current().random().Value(); }
glm::vec2 Random::insideUnitCircle() { return Engine::Current().random().InsideUnitCircle(); }
void Random::InitState(std::uint32_t seed) { Engine::Current().random().Seed(seed); }

}  // namespace luvora
