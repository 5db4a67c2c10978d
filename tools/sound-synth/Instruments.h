// The instruments the game's sounds are played on: bells, mallets, plucked strings, pads, knocks.
#pragma once

#include "Dsp.h"

namespace synth {

/// A small bell: a few inharmonic partials, the high ones dying first.
inline Buffer Bell(double frequency, double decay, double brightness = 1.0) {
    Buffer b = Silence(decay * 5.0);
    const double ratios[5] = {1.0, 2.005, 2.76, 4.07, 5.40};
    const double amps[5] = {1.0, 0.45, 0.42 * brightness, 0.2 * brightness, 0.1 * brightness};
    const double decays[5] = {1.0, 0.7, 0.45, 0.3, 0.18};
    for (int i = 0; i < 5; ++i) {
        if (frequency * ratios[i] > kRate * 0.45) continue;  // keep every partial below Nyquist
        AddMode(b, 0.0, frequency * ratios[i], amps[i], decay * decays[i], i * 0.7);
    }
    FadeIn(b, 0.002);
    return b;
}

/// A wooden mallet bar (marimba-like): a warm fundamental and a short tuned overtone.
inline Buffer Mallet(double frequency, double decay) {
    Buffer b = Silence(decay * 5.0);
    AddMode(b, 0.0, frequency, 1.0, decay);
    AddMode(b, 0.0, frequency * 3.93, 0.35, decay * 0.16);
    AddMode(b, 0.0, frequency * 9.2, 0.12, decay * 0.05);
    FadeIn(b, 0.003);
    return b;
}

/// A plucked string (Karplus-Strong): a noise burst circulating in a loop that loses its highs.
inline Buffer Pluck(double frequency, double seconds, std::uint32_t seed, double brightness = 0.5) {
    Noise noise(seed);
    Buffer b = Silence(seconds);
    const auto period = static_cast<std::size_t>(kRate / frequency + 0.5);
    Buffer line(period);
    LowPass soften(2000.0 + 6000.0 * brightness);
    for (float& s : line) s = soften(noise.White());
    // The loop keeps any offset forever: start it centred.
    float mean = 0.0f;
    for (float s : line) mean += s / static_cast<float>(period);
    for (float& s : line) s -= mean;
    for (std::size_t i = 0, at = 0; i < b.size(); ++i) {
        const std::size_t next = (at + 1) % period;
        const float out = line[at];
        line[at] = 0.4985f * (line[at] + line[next]);
        b[i] = out;
        at = next;
    }
    FadeIn(b, 0.002);
    FadeOut(b, 0.05);
    return b;
}

/// A soft pad: detuned sines with a few harmonics, slow attack and release.
inline Buffer Pad(double frequency, double seconds, double attack = 0.5, double release = 0.8) {
    Buffer b = Silence(seconds + release);
    const double detunes[3] = {-0.004, 0.0, 0.0035};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        double env = std::min(1.0, t / attack);
        if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / release);
        double s = 0.0;
        for (double d : detunes) {
            const double f = frequency * (1.0 + d);
            s += std::sin(kTau * f * t) + 0.25 * std::sin(kTau * 2 * f * t) +
                 0.08 * std::sin(kTau * 3 * f * t);
        }
        b[i] = static_cast<float>(env * s / 4.0);
    }
    return b;
}

/// A knock on something heavy: a body whose pitch sinks as it dies, and a soft noise thump.
inline Buffer Thud(double startHz, double endHz, double decay, std::uint32_t seed,
                   double noiseCutoff = 500.0) {
    Noise noise(seed);
    Buffer b = Silence(decay * 6.0);
    LowPass thump(noiseCutoff);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        const double f = endHz + (startHz - endHz) * std::exp(-t / (decay * 0.6));
        phase += kTau * f / kRate;
        const double body = std::sin(phase) * std::exp(-t / decay);
        const double hit = thump(noise.White()) * std::exp(-t / (decay * 0.3)) * 2.0;
        b[i] = static_cast<float>(body + hit);
    }
    FadeIn(b, 0.001);
    return b;
}

}  // namespace synth
