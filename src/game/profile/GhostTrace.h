// A run's ball positions, sampled about 30 times a second, and its compact file.
#pragma once

#include "common/Status.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace luvora {

class CoalescingFileWriter;

/// The balls of one run: `sampleRate` samples a second, each the world position of every ball.
///
/// File (little-endian): "LVGT", version u16 (1), balls u16, sample rate u16, 0 u16, samples u32,
/// playing time f32; then per sample and ball x, y, z as i16 millimetres (within 32 m of the
/// centre; boards are 2 m across); then an FNV-1a hash u32 of everything before it. About 11 KB
/// a minute for each ball.
struct GhostTrace {
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::uint16_t kSampleRate = 30;  ///< samples a second
    static constexpr int kMaxBalls = 64;
    static constexpr std::uint32_t kMaxSamples = kSampleRate * 60 * 60;  ///< an hour of play

    int balls = 0;
    int sampleRate = kSampleRate;
    float playingTime = 0.0f;          ///< seconds of the run that was won
    std::vector<glm::vec3> positions;  ///< sample-major: [sample * balls + ball]

    int samples() const { return balls > 0 ? static_cast<int>(positions.size()) / balls : 0; }
    /// Adds one sample (`ballPositions` holds `balls` positions); false once the trace is full.
    bool Add(const std::vector<glm::vec3>& ballPositions);
    /// Where `ball` was at `seconds` into the run, between the two samples around it; the last
    /// sample after the end. Needs at least one sample.
    glm::vec3 At(int ball, float seconds) const;

    /// The file's bytes (positions rounded to millimetres).
    std::string Encode() const;
    /// Reads a file's bytes; every refusal says what is wrong.
    static Status Decode(std::string_view bytes, GhostTrace& out);
};

/// The ghost files of one data folder, ghosts/<name>.trace, each replaced whole by a rename
/// and flushed to disk off the frame (like the profile).
class GhostTraces {
public:
    explicit GhostTraces(std::string folder);
    ~GhostTraces();
    GhostTraces(const GhostTraces&) = delete;
    GhostTraces& operator=(const GhostTraces&) = delete;

    /// The traces of the current engine's data folder.
    static GhostTraces& Current();

    /// `folder`/ghosts/`name`.trace.
    std::string PathOf(const std::string& name) const;
    /// The trace called `name`; a missing file is Failure("none"), a damaged one says why.
    Status Read(const std::string& name, GhostTrace& out) const;
    /// Replaces the trace called `name` (logged on failure).
    Status Write(const std::string& name, const GhostTrace& trace);
    /// Waits until every write so far is on disk.
    void Flush();
    /// Deletes every trace (the player's "delete my data").
    void Erase();

private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<CoalescingFileWriter>> writers_;
};

}  // namespace luvora
