// The recipes of every sound the game ships.
#include "Sounds.h"

#include "Instruments.h"

namespace synth {

namespace {

/// Two glass marbles meeting: a bright, very short clack with a little room.
Buffer BallClick(double pitch, std::uint32_t seed) {
    Buffer b = Silence(0.3);
    AddMode(b, 0.0, pitch, 1.0, 0.016);
    AddMode(b, 0.0, pitch * 2.32, 0.55, 0.010, 1.1);
    AddMode(b, 0.0, pitch * 4.25, 0.25, 0.006, 2.3);
    AddMode(b, 0.0, pitch * 0.51, 0.25, 0.030, 0.4);  // the body of the marble, felt more than heard
    Noise noise(seed);
    BandPass snap(5200.0, 1.5);
    for (std::size_t i = 0; i < 60; ++i)
        b[i] += static_cast<float>(snap(noise.White()) * (1.0 - i / 60.0) * 0.8);
    FadeIn(b, 0.0005);
    Reverb(b, 0.12, 0.35, 0.5);
    FadeOut(b, 0.05);
    Normalize(b, 0.8);
    return b;
}

/// A ball knocking the wooden maze: a short, hollow tock.
Buffer MazeKnock(double pitch, std::uint32_t seed) {
    Buffer b = Silence(0.4);
    const double ratios[4] = {1.0, 2.62, 4.11, 6.8};
    const double amps[4] = {1.0, 0.6, 0.3, 0.12};
    const double decays[4] = {0.085, 0.045, 0.025, 0.012};
    for (int i = 0; i < 4; ++i) AddMode(b, 0.0, pitch * ratios[i], amps[i], decays[i], i * 0.9);
    Noise noise(seed);
    LowPass thump(900.0);
    for (std::size_t i = 0; i < 220; ++i)
        b[i] += static_cast<float>(thump(noise.White()) * std::exp(-static_cast<double>(i) / 50.0) * 1.5);
    FadeIn(b, 0.0008);
    Reverb(b, 0.15, 0.45, 0.45);
    FadeOut(b, 0.06);
    Normalize(b, 0.8);
    return b;
}

/// A ball rolling on stone: a low, slightly pulsing rumble that loops without a seam.
Buffer RollingHum() {
    const double loopSeconds = 2.0, cross = 0.4;
    Noise noise(77);
    Buffer raw = Silence(loopSeconds + cross);
    LowPass low(260.0), lower(180.0);
    BandPass body(95.0, 3.0);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const double t = TimeOf(i);
        const float n = lower(low(noise.White()));
        // 3 Hz wobble, a whole number of cycles per loop, like a ball turning over.
        const double wobble = 0.8 + 0.2 * std::sin(kTau * 3.0 * t);
        raw[i] = static_cast<float>((n * 3.0 + body(noise.White()) * 0.6) * wobble);
    }
    DcBlock(raw);  // before the cross-fade, so the end and the start agree
    Buffer b(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(loopSeconds * kRate));
    const auto n = static_cast<std::size_t>(cross * kRate);
    for (std::size_t i = 0; i < n; ++i) {  // the tail fades into the head: the end meets the start
        const float w = static_cast<float>(i) / static_cast<float>(n);
        b[i] = b[i] * w + raw[b.size() + i] * (1.0f - w);
    }
    Scale(b, 0.6);
    return b;
}

/// Entering a new ring: a clear little bell with a fifth shimmering above it.
Buffer RingChime() {
    Buffer b = Silence(1.8);
    MixAt(b, Bell(Note(84), 0.7, 0.8), 0.0);
    MixAt(b, Bell(Note(91), 0.45, 0.5), 0.06, 0.35);
    Reverb(b, 0.3, 1.2);
    b.resize(static_cast<std::size_t>(1.8 * kRate));
    FadeOut(b, 0.3);
    Normalize(b, 0.75);
    return b;
}

/// A level won: a rising mallet arpeggio landing on a bell chord, a plucked bass below.
Buffer Win() {
    Buffer b = Silence(2.0);
    const int notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) MixAt(b, Mallet(Note(notes[i]), 0.35), i * 0.11, 0.8);
    MixAt(b, Bell(Note(84), 0.8, 0.6), 0.44, 0.6);
    MixAt(b, Bell(Note(88), 0.8, 0.5), 0.44, 0.45);
    MixAt(b, Pluck(Note(48), 1.4, 5), 0.44, 0.8);
    Reverb(b, 0.3, 1.3);
    b.resize(static_cast<std::size_t>(2.0 * kRate));
    FadeOut(b, 0.4);
    Normalize(b, 0.8);
    return b;
}

/// A level won within the time limit: a longer, brighter run, a warm chord and sparkles.
Buffer ExclusiveWin() {
    Buffer b = Silence(2.8);
    const int notes[6] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) MixAt(b, Bell(Note(notes[i]), 0.45, 0.7), i * 0.09, 0.55);
    const int chord[5] = {60, 64, 67, 71, 74};  // Cmaj9
    for (int note : chord) MixAt(b, Pad(Note(note), 1.2, 0.15, 1.0), 0.54, 0.22);
    MixAt(b, Pluck(Note(48), 2.0, 9), 0.54, 0.7);
    Noise noise(31);
    const int sparkle[5] = {96, 100, 103, 98, 105};  // high pentatonic grains
    for (int i = 0; i < 7; ++i)
        MixAt(b, Bell(Note(sparkle[i % 5]), 0.18, 0.3), 0.6 + i * 0.12 + noise.Range(0, 0.04), 0.18);
    Reverb(b, 0.35, 1.6);
    b.resize(static_cast<std::size_t>(2.8 * kRate));
    FadeOut(b, 0.6);
    Normalize(b, 0.8);
    return b;
}

/// Time ran out: three falling notes in a minor key, the last one drooping.
Buffer Loss() {
    Buffer b = Silence(2.0);
    const int notes[3] = {67, 63, 60};
    for (int i = 0; i < 2; ++i) MixAt(b, Pluck(Note(notes[i]), 0.6, 40 + i, 0.3), i * 0.28, 0.8);
    Buffer last = Silence(1.3);
    double phase = 0.0;
    for (std::size_t i = 0; i < last.size(); ++i) {
        const double t = TimeOf(i);
        const double f = Note(60) * std::pow(2.0, -0.5 * (t / 1.3) / 12.0);  // sinks half a semitone
        phase += kTau * f / kRate;
        const double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.45);
        last[i] = static_cast<float>(
            env * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase)));
    }
    MixAt(b, last, 0.56, 0.7);
    MixAt(b, Pluck(Note(48), 1.2, 44, 0.2), 0.56, 0.5);
    Reverb(b, 0.28, 1.2);
    b.resize(static_cast<std::size_t>(2.0 * kRate));
    FadeOut(b, 0.4);
    Normalize(b, 0.75);
    return b;
}

/// A button press: a soft pop that drops in pitch.
Buffer ButtonClick() {
    Buffer b = Silence(0.12);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        const double f = 650.0 + 900.0 * std::exp(-t / 0.012);
        phase += kTau * f / kRate;
        b[i] = static_cast<float>(std::sin(phase) * std::exp(-t / 0.028));
    }
    Noise noise(3);
    BandPass tick(3500.0, 2.0);
    for (std::size_t i = 0; i < 40; ++i)
        b[i] += static_cast<float>(tick(noise.White()) * (1.0 - i / 40.0) * 0.5);
    FadeIn(b, 0.0008);
    FadeOut(b, 0.03);
    Normalize(b, 0.7);
    return b;
}

/// Something bought: two bright coin rings and a short shimmer of shaken coins.
Buffer Purchase() {
    Buffer b = Silence(1.0);
    MixAt(b, Bell(Note(83), 0.3, 1.2), 0.0, 0.7);
    MixAt(b, Bell(Note(88), 0.4, 1.2), 0.08, 0.8);
    Noise noise(12);
    BandPass jingle(7000.0, 2.0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.18 * kRate); ++i) {
        const double t = TimeOf(i);
        const double grains = 0.5 + 0.5 * std::sin(kTau * 31.0 * t);  // coins tumbling, not hiss
        b[i + static_cast<std::size_t>(0.08 * kRate)] +=
            static_cast<float>(jingle(noise.White()) * grains * std::exp(-t / 0.06) * 0.5);
    }
    b.resize(static_cast<std::size_t>(1.0 * kRate));
    Reverb(b, 0.2, 0.9);
    FadeOut(b, 0.2);
    Normalize(b, 0.75);
    return b;
}

/// An item chosen: two quick mallet notes up a fifth.
Buffer Select() {
    Buffer b = Silence(0.4);
    MixAt(b, Mallet(Note(81), 0.09), 0.0, 0.7);
    MixAt(b, Mallet(Note(88), 0.12), 0.065, 0.8);
    b.resize(static_cast<std::size_t>(0.4 * kRate));
    Reverb(b, 0.15, 0.6);
    FadeOut(b, 0.1);
    Normalize(b, 0.7);
    return b;
}

/// A ball striking a breakable wall: a heavy thud with a woody crack on top.
Buffer WallHit() {
    Buffer b = Thud(140.0, 62.0, 0.11, 21, 450.0);
    b.resize(static_cast<std::size_t>(0.55 * kRate));
    Buffer crack = MazeKnock(330.0, 22);
    MixAt(b, crack, 0.0, 0.45);
    b.resize(static_cast<std::size_t>(0.55 * kRate));
    Reverb(b, 0.18, 0.6);
    FadeOut(b, 0.12);
    Normalize(b, 0.85);
    return b;
}

/// A wall giving way: a deep thud, then fragments and pebbles scattering and settling.
Buffer WallBreak() {
    Buffer b = Silence(1.2);
    MixAt(b, Thud(120.0, 48.0, 0.16, 51, 380.0), 0.0, 1.0);
    Noise noise(52);
    double at = 0.02;
    for (int i = 0; i < 46 && at < 0.95; ++i) {
        const double length = noise.Range(0.008, 0.035);
        Buffer grain = Silence(length);
        BandPass colour(noise.Range(500.0, 3800.0), noise.Range(2.0, 6.0));
        for (std::size_t k = 0; k < grain.size(); ++k) {
            const double env =
                std::sin(std::numbers::pi * static_cast<double>(k) / static_cast<double>(grain.size()));
            grain[k] = static_cast<float>(colour(noise.White()) * env);
        }
        const double level = 0.9 * std::exp(-at / 0.35);
        MixAt(b, grain, at, level * 2.5);
        if (i % 5 == 0) {  // now and then a pebble knocks
            Buffer pebble = Silence(0.1);
            AddMode(pebble, 0.0, noise.Range(900.0, 2200.0), 1.0, 0.012);
            MixAt(b, pebble, at + 0.01, level * 0.5);
        }
        at += noise.Range(0.004, 0.04) * (1.0 + at * 2.0);  // the fall thins out
    }
    b.resize(static_cast<std::size_t>(1.2 * kRate));
    Reverb(b, 0.25, 0.9);
    FadeOut(b, 0.25);
    Normalize(b, 0.85);
    return b;
}

/// A gate mechanism: a ratcheting slide that rises a little, ending in a firm clunk.
Buffer Gate() {
    Buffer b = Silence(1.2);
    const double slide = 0.7;
    LowPass warm(700.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(slide * kRate); ++i) {
        const double t = TimeOf(i);
        const double f = 70.0 + 40.0 * t / slide;
        phase += kTau * f / kRate;
        double saw = 0.0;
        for (int h = 1; h <= 8; ++h) saw += std::sin(h * phase) / h;  // band-limited, never harsh
        const double env = std::min(1.0, t / 0.06) * std::min(1.0, (slide - t) / 0.08 + 0.2);
        b[i] = static_cast<float>(warm(static_cast<float>(saw)) * env * 0.5);
    }
    Noise noise(61);
    for (double t = 0.02; t < slide; t += 1.0 / 16.0) {  // the ratchet's teeth
        Buffer tooth = Silence(0.03);
        AddMode(tooth, 0.0, 1800.0 + noise.Range(-150.0, 150.0), 1.0, 0.005);
        MixAt(b, tooth, t, 0.18);
    }
    MixAt(b, Thud(160.0, 70.0, 0.09, 62, 600.0), slide, 0.9);
    b.resize(static_cast<std::size_t>(1.2 * kRate));
    Reverb(b, 0.2, 0.8);
    FadeOut(b, 0.15);
    Normalize(b, 0.8);
    return b;
}

/// The music: four calm bars (Cmaj7, Am7, Fmaj7, G6) of pad, plucked arpeggio and bass at 84
/// beats a minute. Played twice and cut to the second round, so the reverb tail of the end is
/// already heard at the start and the loop has no seam.
Buffer MusicLoop() {
    const double beat = 60.0 / 84.0;
    const double bar = beat * 4.0;
    const double loop = bar * 4.0;
    const int chords[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
    const int pattern[8] = {0, 2, 1, 3, 2, 1, 3, 2};  // chord tones for the eighth notes
    Buffer b = Silence(loop * 2.0 + 2.0);
    Noise noise(90);
    for (int round = 0; round < 2; ++round) {
        for (int c = 0; c < 4; ++c) {
            const double start = round * loop + c * bar;
            for (int note : chords[c]) MixAt(b, Pad(Note(note), bar - 0.3, 0.6, 0.9), start, 0.11);
            MixAt(b, Pluck(Note(chords[c][0] - 24), beat * 1.9, 100 + c, 0.25), start, 0.55);
            MixAt(b, Pluck(Note(chords[c][0] - 24), beat * 1.9, 110 + c, 0.25), start + beat * 2, 0.4);
            for (int e = 0; e < 8; ++e) {
                if (c == 3 && e == 7) continue;  // a breath before the loop turns
                const int note = chords[c][pattern[e]] + 12;
                const double velocity = (e % 2 == 0 ? 0.34 : 0.24) + noise.Range(-0.03, 0.03);
                MixAt(b, Pluck(Note(note), beat * 1.5, 200 + c * 8 + e, 0.55), start + e * beat / 2.0,
                      velocity);
            }
        }
    }
    Reverb(b, 0.35, 1.8, 0.4);
    DcBlock(b);  // over both rounds: by the second one it has settled
    Buffer out(b.begin() + static_cast<std::ptrdiff_t>(loop * kRate),
               b.begin() + static_cast<std::ptrdiff_t>(2.0 * loop * kRate));
    Scale(out, 0.5);
    return out;
}

}  // namespace

std::vector<Sound> AllSounds() {
    std::vector<Sound> sounds;
    const double clicks[3] = {2600.0, 3050.0, 3400.0};
    const double knocks[3] = {185.0, 210.0, 240.0};
    for (int i = 0; i < 3; ++i) {
        sounds.push_back({"BallClick" + std::to_string(i + 1) + ".wav", BallClick(clicks[i], 10u + i)});
        sounds.push_back({"MazeKnock" + std::to_string(i + 1) + ".wav", MazeKnock(knocks[i], 20u + i)});
    }
    sounds.push_back({"RollingHum.wav", RollingHum(), true});
    sounds.push_back({"RingChime.wav", RingChime()});
    sounds.push_back({"Win.wav", Win()});
    sounds.push_back({"ExclusiveWin.wav", ExclusiveWin()});
    sounds.push_back({"Loss.wav", Loss()});
    sounds.push_back({"ButtonClick.wav", ButtonClick()});
    sounds.push_back({"Purchase.wav", Purchase()});
    sounds.push_back({"Select.wav", Select()});
    sounds.push_back({"WallHit.wav", WallHit()});
    sounds.push_back({"WallBreak.wav", WallBreak()});
    sounds.push_back({"Gate.wav", Gate()});
    sounds.push_back({"MusicLoop.ogg", MusicLoop(), true});
    return sounds;
}

}  // namespace synth
