// Decoding a looping clip with FFmpeg on a worker thread.
#include "engine/video/VideoStream.h"

#include "engine/Assert.h"
#include "engine/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <map>

namespace luvora {

namespace {

// Turns a video file into timed RGBA pictures on a worker thread and hands the due one to the game
// thread. Open finds or creates the stream of a path under this registry lock, and the constructor
// starts Decode. Decode reads packets, converts each decoded frame and queues it through Push,
// which sleeps while the ring is full. CopyFrameAt takes due pictures out of the ring, wakes the
// worker and returns old pixel buffers for reuse. The stream's own mutex guards ring, current
// picture and spare buffers; sizes, rate and flags are atomics.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}
// Weak pointers let a stream end with its last player instead of living on in the map. Touch the
// map only with RegistryMutex held.
std::map<std::string, std::weak_ptr<VideoStream>>& Registry() {
    static std::map<std::string, std::weak_ptr<VideoStream>> streams;
    return streams;
}

// FFmpeg's close and free calls here take the address of a pointer and null it, so the deleter
// passes its own copy.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScalerFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Used when the file states no usable rate; picture times divide by the rate, so it must not be
// zero.
constexpr double kDefaultFrameRate = 24.0;

}  // namespace

// The lock is held from lookup to insertion, so two callers asking for one path at once cannot
// start two decoders. Expired entries are dropped first, which keeps the map from growing with
// every clip ever played.
std::shared_ptr<VideoStream> VideoStream::Open(const std::string& path, const std::string& shownName) {
    std::lock_guard lock(RegistryMutex());
    auto& streams = Registry();
    for (auto it = streams.begin(); it != streams.end();)
        it = it->second.expired() ? streams.erase(it) : std::next(it);
    if (auto live = streams[path].lock()) return live;
    std::shared_ptr<VideoStream> stream(new VideoStream(path, shownName));
    streams[path] = stream;
    return stream;
}

VideoStream::VideoStream(std::string path, std::string shownName)
    : path_(std::move(path)), shownName_(std::move(shownName)) {
    // Started in the body, when the members Decode uses are already initialized.
    worker_ = std::thread([this] { Decode(); });
}

VideoStream::~VideoStream() {
    {
        // Setting the flag under the mutex keeps the worker from checking it, missing the
        // notification and then sleeping forever. The join must finish before the members are
        // destroyed, because Decode uses them until it returns.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    roomOrStop_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Runs on the worker, and Decode returns right after it. Pictures already queued stay in the ring
// and can still be shown.
void VideoStream::Fail(const std::string& why) {
    Log::Warning(
        "Video clip \"{}\" cannot be played ({}); its surfaces keep their last picture or a plain colour",
        shownName_, why);
    failed_ = true;
}

bool VideoStream::Push(Picture picture) {
    std::unique_lock lock(mutex_);
    // The wait ends for room or for stopping, so the flag is checked again before the picture is
    // added.
    roomOrStop_.wait(lock, [&] { return stopping_.load() || ring_.size() < kRingSize; });
    if (stopping_) return false;
    ring_.push_back(std::move(picture));
    return true;
}

void VideoStream::Decode() {
    AVFormatContext* rawFormat = nullptr;
    if (int error = avformat_open_input(&rawFormat, path_.c_str(), nullptr, nullptr); error < 0) {
        Fail(AvError(error));
        return;
    }
    // Ownership starts here: a failed avformat_open_input frees its context itself.
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if (int error = avformat_find_stream_info(format.get(), nullptr); error < 0) {
        Fail(AvError(error));
        return;
    }
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        Fail("no video stream");
        return;
    }
    AVStream* video = format->streams[index];
    std::unique_ptr<AVCodecContext, CodecCloser> decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), video->codecpar);
    decoder->thread_count = 1;  // the game has cores to spare for other things than one small clip
    if (int error = avcodec_open2(decoder.get(), codec, nullptr); error < 0) {
        Fail(AvError(error));
        return;
    }
    // The average rate is preferred, then the stream's base rate. For example, 30000/1001 gives
    // about 29.97 frames per second.
    const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : kDefaultFrameRate;
    const int w = decoder->width, h = decoder->height;
    if (w <= 0 || h <= 0) {
        Fail("no picture size");
        return;
    }
    width_ = w;
    height_ = h;

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    std::int64_t framesBefore = 0;  // frames of the rounds already played
    std::int64_t inRound = 0;       // frames of this round so far

    // Converts and queues every picture the decoder has ready; false once stopping.
    auto drain = [&]() -> bool {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            // A skipped frame is not counted in inRound, so the next picture takes its place on
            // the timeline.
            if (frame->width != w || frame->height != h) continue;  // a size change mid-clip is not shown
            // sws_getCachedContext reuses the old scaler or frees it and makes another, so the
            // pointer must be released first or it would be freed twice.
            scaler.reset(sws_getCachedContext(scaler.release(), w, h,
                                              static_cast<AVPixelFormat>(frame->format), w, h,
                                              AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
            if (!scaler) return false;
            Picture picture;
            {
                // The lock covers just the taking of a buffer; the slow conversion runs without
                // it, so the game thread is not held up.
                std::lock_guard lock(mutex_);
                if (!spare_.empty()) {
                    picture.pixels = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            picture.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            std::uint8_t* planes[1] = {picture.pixels.data()};
            const int strides[1] = {w * 4};
            sws_scale(scaler.get(), frame->data, frame->linesize, 0, h, planes, strides);
            // Time comes from counting frames, not from the file's timestamps. With 48 frames a
            // round at 24 per second, the first picture of the second round is due at (48 + 0) /
            // 24 = 2 seconds.
            picture.time = static_cast<double>(framesBefore + inRound) / frameRate_;
            ++inRound;
            av_frame_unref(frame.get());
            if (!Push(std::move(picture))) return false;
        }
        return true;
    };

    while (!stopping_) {
        const int read = av_read_frame(format.get(), packet.get());
        if (read < 0) {
            // The end, or damage past which nothing reads: play what was decoded again.
            avcodec_send_packet(decoder.get(), nullptr);
            if (!drain()) return;
            // Without this exit, a file that yields no pictures would seek and read in an endless
            // loop.
            if (inRound == 0) {
                Fail(read == AVERROR_EOF ? "no pictures" : AvError(read));
                return;
            }
            if (framesPerRound_ == 0) framesPerRound_ = inRound;
            framesBefore += inRound;
            inRound = 0;
            const std::int64_t start = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
            if (int error = av_seek_frame(format.get(), index, start, AVSEEK_FLAG_BACKWARD); error < 0) {
                Fail("cannot loop: " + AvError(error));
                return;
            }
            // The null packet put the decoder into draining mode, in which it accepts no more
            // packets until it is flushed.
            avcodec_flush_buffers(decoder.get());
            continue;
        }
        if (packet->stream_index == index) {
            // A damaged packet is skipped; the pictures around it still play.
            if (avcodec_send_packet(decoder.get(), packet.get()) == 0 && !drain()) return;
        }
        av_packet_unref(packet.get());
    }
}

bool VideoStream::CopyFrameAt(double seconds, Texture& texture, std::uint64_t& shownSequence) {
    LUVORA_ASSERT(std::this_thread::get_id() != worker_.get_id(),
                  "the decoder thread writing a texture the game draws");
    bool popped = false;
    std::lock_guard lock(mutex_);
    // With pictures due at 0, 0.042 and 0.083 seconds and a request for 0.05, the first two leave
    // the ring and the second becomes current.
    while (!ring_.empty() && ring_.front().time <= seconds) {
        if (hasCurrent_) spare_.push_back(std::move(current_.pixels));
        current_ = std::move(ring_.front());
        ring_.pop_front();
        hasCurrent_ = true;
        ++currentSequence_;
        popped = true;
    }
    if (popped) roomOrStop_.notify_one();
    // Sequence numbers start at 1 for the first picture, so a caller passing 0 gets whatever
    // picture is current.
    if (!hasCurrent_ || shownSequence == currentSequence_) return false;
    LUVORA_ASSERT(
        current_.pixels.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4,
        "a decoded picture whose bytes are not its frame size");
    texture.width = width_;
    texture.height = height_;
    texture.pixels.resize(current_.pixels.size());
    std::memcpy(texture.pixels.data(), current_.pixels.data(), current_.pixels.size());
    texture.MarkChanged();
    shownSequence = currentSequence_;
    return true;
}

double VideoStream::currentTime() {
    std::lock_guard lock(mutex_);
    return hasCurrent_ ? current_.time : -1.0;
}

}  // namespace luvora
