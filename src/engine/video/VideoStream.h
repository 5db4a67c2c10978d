// One clip's decoder: a worker thread demuxes and decodes ahead into a small ring of pictures.
#pragma once

#include "engine/render/Texture.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace luvora {

/// Decodes a video file on its own thread, looping forever: after the last frame it starts
/// again at the first, on one timeline that keeps growing (frame k of round r is due at
/// (r x frames + k) / rate seconds). At most kRingSize decoded pictures wait; the worker sleeps
/// while the ring is full, so a paused game costs no decoding. Shared by every player of the
/// same file (Open hands out the live stream of a path), so a clip has one decoder however
/// many surfaces show it.
class VideoStream {
public:
    static constexpr std::size_t kRingSize = 4;

    /// The live stream of `path`, or a new one. A file that cannot be opened or decoded logs a
    /// warning naming `shownName` once and yields no pictures.
    static std::shared_ptr<VideoStream> Open(const std::string& path, const std::string& shownName);

    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    /// Makes the newest picture due at `seconds` (on the stream's timeline) the current one,
    /// dropping older ones, and copies it into `texture` when it is not the picture `texture`
    /// already holds (`shownSequence` remembers that per caller). True when it copied.
    bool CopyFrameAt(double seconds, Texture& texture, std::uint64_t& shownSequence);

    bool failed() const { return failed_.load(); }
    int width() const { return width_.load(); }
    int height() const { return height_.load(); }
    /// Frames per second of the clip (0 until opened).
    double frameRate() const { return frameRate_.load(); }
    /// Frames in one round of the clip; 0 until the first round has been decoded.
    std::int64_t framesPerRound() const { return framesPerRound_.load(); }
    /// Timeline position of the current picture in seconds (-1 before the first).
    double currentTime();
    /// The id of the thread that decodes.
    std::thread::id decoderThread() const { return worker_.get_id(); }

private:
    struct Picture {
        double time = 0.0;
        std::vector<std::uint8_t> pixels;  // width x height x 4, RGBA, top row first
    };

    VideoStream(std::string path, std::string shownName);
    void Decode();
    /// Waits for room in the ring and adds `picture`; false once the stream is stopping.
    bool Push(Picture picture);
    void Fail(const std::string& why);

    const std::string path_;
    const std::string shownName_;
    std::atomic<bool> failed_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int> width_{0}, height_{0};
    std::atomic<double> frameRate_{0.0};
    std::atomic<std::int64_t> framesPerRound_{0};

    std::mutex mutex_;
    std::condition_variable roomOrStop_;
    std::deque<Picture> ring_;
    Picture current_;
    bool hasCurrent_ = false;
    std::uint64_t currentSequence_ = 0;
    std::vector<std::vector<std::uint8_t>> spare_;  // buffers of dropped pictures, reused by the worker
    std::thread worker_;
};

}  // namespace luvora
