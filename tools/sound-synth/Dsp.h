// Small building blocks for synthesising the game's sounds: noise, envelopes, filters, reverb.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

constexpr int kRate = 22050;  ///< every sound is mono at this rate
constexpr double kTau = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

inline Buffer Silence(double seconds) {
    return Buffer(static_cast<std::size_t>(seconds * kRate + 0.5), 0.0f);
}
inline double TimeOf(std::size_t i) {
    return static_cast<double>(i) / kRate;
}
/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

/// A fixed-seed generator, so the same build writes the same files.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    /// Uniform in -1..1.
    float White() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    /// Uniform in lo..hi.
    double Range(double lo, double hi) { return lo + (hi - lo) * (White() * 0.5 + 0.5); }

private:
    std::uint32_t state_;
};

/// One-pole low-pass; cutoff in Hz.
class LowPass {
public:
    explicit LowPass(double cutoff) { SetCutoff(cutoff); }
    void SetCutoff(double cutoff) { a_ = static_cast<float>(1.0 - std::exp(-kTau * cutoff / kRate)); }
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

/// State-variable band-pass (Chamberlin); centre in Hz, q > 0.5.
class BandPass {
public:
    BandPass(double centre, double q) { Set(centre, q); }
    void Set(double centre, double q) {
        f_ = static_cast<float>(2.0 * std::sin(std::numbers::pi * std::min(centre, kRate / 6.0) / kRate));
        damp_ = static_cast<float>(1.0 / q);
    }
    float operator()(float x) {
        low_ += f_ * band_;
        const float high = x - low_ - damp_ * band_;
        band_ += f_ * high;
        return band_;
    }

private:
    float f_ = 0.1f, damp_ = 1.0f, low_ = 0.0f, band_ = 0.0f;
};

/// A struck mode: a sine that starts at full amplitude and dies away exponentially.
inline void AddMode(Buffer& out, double start, double frequency, double amplitude, double decaySeconds,
                    double phase = 0.0) {
    const auto first = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = TimeOf(i - first);
        const double env = std::exp(-t / decaySeconds);
        if (env < 1e-4) break;
        out[i] += static_cast<float>(amplitude * env * std::sin(kTau * frequency * t + phase));
    }
}

/// A soft attack so no sound starts with a click: linear over `seconds`.
inline void FadeIn(Buffer& b, double seconds) {
    const auto n = std::min(b.size(), static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(n);
}

/// A fade to exact silence at the end.
inline void FadeOut(Buffer& b, double seconds) {
    const auto n = std::min(b.size(), static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

/// A small room: four damped combs in parallel and two all-passes (Schroeder), mixed with `wet`.
inline void Reverb(Buffer& b, double wet, double roomSeconds = 0.9, double damping = 0.35) {
    const int combDelays[4] = {743, 797, 863, 929};  // prime-ish lengths keep the echoes from lining up
    const int allPassDelays[2] = {229, 89};
    Buffer out(b.size(), 0.0f);
    for (int delay : combDelays) {
        const double feedback =
            std::pow(10.0, -3.0 * delay / (roomSeconds * kRate));  // -60 dB after roomSeconds
        Buffer line(static_cast<std::size_t>(delay), 0.0f);
        float low = 0.0f;
        for (std::size_t i = 0, at = 0; i < b.size(); ++i, at = (at + 1) % line.size()) {
            const float delayed = line[at];
            low = static_cast<float>(delayed * (1.0 - damping) + low * damping);
            line[at] = b[i] + static_cast<float>(feedback) * low;
            out[i] += delayed * 0.25f;
        }
    }
    for (int delay : allPassDelays) {
        Buffer line(static_cast<std::size_t>(delay), 0.0f);
        for (std::size_t i = 0, at = 0; i < out.size(); ++i, at = (at + 1) % line.size()) {
            const float delayed = line[at];
            const float input = out[i];
            line[at] = input + delayed * 0.5f;
            out[i] = delayed - input * 0.5f;
        }
    }
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<float>(b[i] * (1.0 - wet * 0.5) + out[i] * wet);
}

/// Removes any offset below ~15 Hz (speakers waste headroom on it).
inline void DcBlock(Buffer& b) {
    float previousIn = 0.0f, previousOut = 0.0f;
    for (float& s : b) {
        const float out = s - previousIn + 0.996f * previousOut;
        previousIn = s;
        previousOut = out;
        s = out;
    }
}

/// Scales so the loudest sample is `peak` (0..1).
inline void Scale(Buffer& b, double peak) {
    float loudest = 0.0f;
    for (float s : b) loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0.0f) return;
    const auto factor = static_cast<float>(peak / loudest);
    for (float& s : b) s *= factor;
}

/// The last step of a one-shot sound: no offset, loudest sample at `peak`.
inline void Normalize(Buffer& b, double peak) {
    DcBlock(b);
    Scale(b, peak);
}

/// Mixes `part` into `into` starting at `start` seconds, growing `into` when needed.
inline void MixAt(Buffer& into, const Buffer& part, double start, double gain = 1.0) {
    const auto first = static_cast<std::size_t>(start * kRate);
    if (into.size() < first + part.size()) into.resize(first + part.size(), 0.0f);
    for (std::size_t i = 0; i < part.size(); ++i) into[first + i] += static_cast<float>(part[i] * gain);
}

}  // namespace synth
