// Renders the video skins' clips: short animations that loop without a seam (every moving term
// repeats over the clip's length) and tile across the picture (the noise wraps at the edges),
// encoded as VP9 in WebM with one key frame, single-threaded and bit-exact, so the same build
// writes the same bytes.
//
//     luvora-video-clips [OUTPUT_FOLDER]      (default: assets/videos)
#include <fmt/format.h>
#include <glm/glm.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each clip pairs a shader function with a picture size, and main hands the clips one by one to
// Encode. Encode calls the shader for each pixel of each frame, then passes the picture through
// swscale and the VP9 encoder into the WebM muxer. The shaders depend only on u, v and the loop
// phase t, drawing texture from Fbm, which sums Noise, which in turn reads lattice values from
// Hash. No shader keeps state between frames, so a term that moves with t must complete whole
// cycles over the loop.
constexpr double kPi = 3.14159265358979;
constexpr int kFramesPerSecond = 24;
constexpr double kSeconds = 3.0;
constexpr int kFrames = static_cast<int>(kFramesPerSecond * kSeconds);

// Unsigned arithmetic wraps by definition, so overflow here is harmless and repeatable. The shifts
// fold high bits into the low ones, which matter most: Noise keeps the low 16 bits and Nebula
// picks stars by the low 8.
std::uint32_t Hash(int x, int y, int z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(z) * 2147483647u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// C++ remainders keep the sign of the dividend, hence the second step: for v = -1 and period = 4,
// -1 + 4 gives 3. The period must be positive.
int Wrap(int v, int period) {
    return ((v % period) + period) % period;
}

/// Value noise on a lattice that repeats every `period` cells along each axis.
double Noise(double x, double y, double z, glm::ivec3 period, std::uint32_t seed) {
    // floor rather than a plain cast, because Nebula's warped coordinates can fall below zero:
    // -0.2 belongs to cell -1 at fraction 0.8, not to cell 0.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y)),
              z0 = static_cast<int>(std::floor(z));
    // The curve is flat at 0 and 1, so neighbouring cells meet without a visible crease.
    auto smooth = [](double f) { return f * f * (3.0 - 2.0 * f); };
    const double fx = smooth(x - x0), fy = smooth(y - y0), fz = smooth(z - z0);
    // Wrapping after the offset is added makes the last cell blend towards lattice point 0, which
    // closes the seam.
    auto at = [&](int dx, int dy, int dz) {
        return (Hash(Wrap(x0 + dx, period.x), Wrap(y0 + dy, period.y), Wrap(z0 + dz, period.z), seed) &
                0xFFFF) /
               65535.0;
    };
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    // a and b are the blended faces at z0 and z0 + 1; fz then mixes between them.
    const double a = lerp(lerp(at(0, 0, 0), at(1, 0, 0), fx), lerp(at(0, 1, 0), at(1, 1, 0), fx), fy);
    const double b = lerp(lerp(at(0, 0, 1), at(1, 0, 1), fx), lerp(at(0, 1, 1), at(1, 1, 1), fx), fy);
    return lerp(a, b, fz);
}

/// Octaves of noise at (u, v) in 0..1 and loop phase t in 0..1; tiles in u, v and t.
double Fbm(double u, double v, double t, int scale, int octaves, std::uint32_t seed, int timeCells = 3) {
    double sum = 0, weight = 0.5, total = 0;
    int s = scale;
    for (int o = 0; o < octaves; ++o) {
        // s is both the multiplier and the period, so u from 0 to 1 crosses exactly s cells and
        // tiles at each octave. Scale 4 with 5 octaves uses 4, 8, 16, 32 and 64 cells.
        sum += weight *
               Noise(u * s, v * s, t * timeCells, {s, s, timeCells}, seed + static_cast<std::uint32_t>(o));
        total += weight;
        weight *= 0.5;
        s *= 2;
    }
    // Dividing by the weights used keeps the result in 0..1: three octaves total 0.875. At least
    // one octave is needed, or this is 0 / 0.
    return sum / total;
}

// Stops must be non-empty and in ascending order. Values before the first stop or past the last
// take that stop's colour. With Nebula's stops, 0.4 lies halfway between 0.3 and 0.5 and gives
// (0.12, 0.03, 0.22).
glm::dvec3 Ramp(double t, std::initializer_list<std::pair<double, glm::dvec3>> stops) {
    auto previous = *stops.begin();
    for (const auto& stop : stops) {
        if (t <= stop.first) {
            const double span = stop.first - previous.first;
            return span <= 0 ? stop.second
                             : glm::mix(previous.second, stop.second, (t - previous.first) / span);
        }
        previous = stop;
    }
    return previous.second;
}

/// Colour of pixel (u, v) at loop phase t (0..1); components 0..1.
using Shader = std::function<glm::dvec3(double u, double v, double t)>;

glm::dvec3 Nebula(double u, double v, double t) {
    // Clouds pushed around by another layer of noise, turning through the loop.
    const double a = 2 * kPi * t;
    // Subtracting 0.5 centres the push, so clouds shift both ways by at most 0.175 of a tile. The
    // cosine and sine below trace a small circle that ends where it began.
    const double wu = Fbm(u, v, t, 3, 4, 11) - 0.5, wv = Fbm(u, v, t, 3, 4, 12) - 0.5;
    const double n = Fbm(u + 0.35 * wu + 0.05 * std::cos(a), v + 0.35 * wv + 0.05 * std::sin(a), t, 4, 5, 13);
    glm::dvec3 c = Ramp(n, {{0.3, {0.02, 0.01, 0.06}},
                            {0.5, {0.22, 0.05, 0.38}},
                            {0.62, {0.55, 0.15, 0.6}},
                            {0.75, {0.95, 0.5, 0.75}},
                            {0.9, {1.0, 0.9, 0.95}}});
    // Stars that twinkle once per loop.
    const int cell = 64;
    const int sx = static_cast<int>(u * cell), sy = static_cast<int>(v * cell);
    const std::uint32_t h = Hash(sx, sy, 0, 99);
    // About 10 cells in 256 hold a star. The remaining hash bits set its twinkle phase, so stars
    // do not pulse together.
    if ((h & 0xFF) < 10) {
        const double px = (sx + 0.5) / cell - u, py = (sy + 0.5) / cell - v;
        const double d = std::sqrt(px * px + py * py) * cell;
        const double twinkle = 0.6 + 0.4 * std::sin(2 * kPi * t + (h >> 8));
        c += glm::dvec3(std::exp(-d * d * 8.0) * twinkle);
    }
    return c;
}

glm::dvec3 Lava(double u, double v, double t) {
    // Molten rock flowing down one tile per loop, cooling crust in dark ridges.
    const double flow = v + t;
    // flow runs past 1, but Fbm wraps it, so t = 1 would match t = 0.
    const double n = Fbm(u, flow, t, 4, 5, 21);
    // Folds the noise so that its middle value 0.5 becomes the peak 1 and both extremes become 0.
    // Cubing then thins the peaks into veins: 0.8 drops to 0.512.
    const double ridge = 1.0 - std::abs(Fbm(u + 0.3 * n, flow, t, 3, 4, 22) * 2.0 - 1.0);
    const double heat = std::pow(ridge, 3.0) * 0.8 + n * 0.4;
    return Ramp(heat, {{0.25, {0.08, 0.02, 0.02}},
                       {0.45, {0.45, 0.05, 0.02}},
                       {0.65, {0.95, 0.3, 0.03}},
                       {0.85, {1.0, 0.7, 0.15}},
                       {1.0, {1.0, 0.95, 0.6}}});
}

glm::dvec3 Water(double u, double v, double t) {
    // Bright caustic lines over a blue depth, the waves travelling one tile per loop.
    const double a = 2 * kPi;
    double caustic = 0;
    for (int k = 1; k <= 3; ++k) {
        // k and 2 are whole numbers, so each wave fits the tile and the loop; the noise only bends
        // its phase, by up to 3 radians.
        const double w = std::sin(a * (k * u + 2 * v) + a * t * k + 3 * Fbm(u, v, t, 3, 3, 30 + k));
        // Light peaks where the sine crosses zero, and the eighth power narrows it to a line: |w|
        // = 0.1 leaves 0.43, while 0.5 leaves 0.004.
        caustic += std::pow(1.0 - std::abs(w), 8.0);
    }
    const double depth = Fbm(u, v, t, 2, 4, 35);
    glm::dvec3 c = glm::mix(glm::dvec3(0.02, 0.18, 0.38), glm::dvec3(0.05, 0.45, 0.62), depth);
    return c + glm::dvec3(0.5, 0.8, 0.9) * (caustic * 0.45);
}

glm::dvec3 Aurora(double u, double v, double t) {
    // Curtains of light waving over a night sky, brightest in the middle band.
    const double sway = Fbm(u, 0.2, t, 3, 3, 41);
    const double curtain = std::pow(0.5 + 0.5 * std::sin(2 * kPi * (4 * u + 2 * sway) + 2 * kPi * t), 4.0);
    // The band's centre drifts between v = 0.375 and 0.525 with the sway.
    const double band = std::exp(-std::pow((v - 0.45 - 0.15 * (sway - 0.5)) * 3.2, 2.0));
    const double shimmer = 0.6 + 0.4 * Fbm(u, v, t, 6, 3, 43);
    glm::dvec3 light =
        glm::mix(glm::dvec3(0.1, 0.95, 0.5), glm::dvec3(0.6, 0.2, 0.9), std::clamp(0.55 - v, 0.0, 1.0) * 1.6);
    glm::dvec3 sky = glm::mix(glm::dvec3(0.01, 0.02, 0.08), glm::dvec3(0.03, 0.07, 0.16), v);
    return sky + light * (curtain * band * shimmer * 1.3);
}

glm::dvec3 NeonGrid(double u, double v, double t) {
    // Glowing lines on black, scrolling one cell per loop, with a pulse running along them.
    const int cells = 8;
    // Lines sit one cell apart, so a shift of one whole cell ends on an identical picture.
    const double gu = u * cells + t, gv = v * cells;
    // Distance to the nearest line in cells, from 0 to 0.5.
    const double du = std::abs(gu - std::round(gu)), dv = std::abs(gv - std::round(gv));
    const double line = std::exp(-du * du * 220.0) + std::exp(-dv * dv * 220.0);
    const double glow = std::exp(-du * 9.0) * 0.25 + std::exp(-dv * 9.0) * 0.25;
    const double pulse = 0.7 + 0.3 * std::sin(2 * kPi * (v * 2 - t));
    const glm::dvec3 magenta(1.0, 0.15, 0.8), cyan(0.1, 0.9, 1.0);
    const glm::dvec3 tint = glm::mix(magenta, cyan, 0.5 + 0.5 * std::sin(2 * kPi * (u + t)));
    return glm::dvec3(0.02, 0.0, 0.05) + tint * ((line * 0.9 + glow) * pulse);
}

struct Clip {
    const char* name;
    int size;
    Shader shader;
};

// FFmpeg reports failure as a negative code; positive results can be successes, so only the sign
// is tested.
bool Check(int code, const char* what) {
    if (code >= 0) return true;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    std::fprintf(stderr, "%s: %s\n", what, text);
    return false;
}

bool Encode(const Clip& clip, const std::string& path) {
    AVFormatContext* out = nullptr;
    if (!Check(avformat_alloc_output_context2(&out, nullptr, "webm", path.c_str()), "output")) return false;
    out->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* codec = avcodec_find_encoder_by_name("libvpx-vp9");
    if (!codec) {
        std::fprintf(stderr, "no VP9 encoder (libvpx-vp9) in this FFmpeg\n");
        return false;
    }
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    encoder->width = clip.size;
    encoder->height = clip.size;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, kFramesPerSecond};
    encoder->framerate = {kFramesPerSecond, 1};
    encoder->gop_size = kFrames;  // one key frame: the loop seeks back to it
    encoder->thread_count = 1;
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    // A zero bit rate lets crf alone govern quality. A higher crf means smaller, coarser output,
    // so the 512-pixel clips get 40 and the others 36.
    encoder->bit_rate = 0;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "crf", clip.size > 256 ? "40" : "36", 0);
    av_opt_set(encoder->priv_data, "deadline", "good", 0);
    av_opt_set(encoder->priv_data, "cpu-used", "4", 0);
    av_opt_set(encoder->priv_data, "row-mt", "0", 0);
    av_opt_set(encoder->priv_data, "auto-alt-ref", "0", 0);
    if (!Check(avcodec_open2(encoder, codec, nullptr), "encoder")) return false;
    // Must follow avcodec_open2, which fills in the codec data that the header needs.
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = encoder->time_base;
    if (!Check(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), "file")) return false;
    if (!Check(avformat_write_header(out, nullptr), "header")) return false;

    SwsContext* scaler =
        sws_getContext(clip.size, clip.size, AV_PIX_FMT_RGB24, clip.size, clip.size, AV_PIX_FMT_YUV420P,
                       SWS_BILINEAR | SWS_BITEXACT, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = clip.size;
    frame->height = clip.size;
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(clip.size * clip.size * 3));

    // One frame may yield no packet or several, so each send drains the encoder. A null frame
    // flushes what it still holds.
    auto send = [&](AVFrame* f) {
        if (!Check(avcodec_send_frame(encoder, f), "encode")) return false;
        while (avcodec_receive_packet(encoder, packet) == 0) {
            // Writing the header may change the stream's time base, so timestamps are converted
            // from 1/24 s units first.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (!Check(av_interleaved_write_frame(out, packet), "write")) return false;
        }
        return true;
    };
    for (int k = 0; k < kFrames; ++k) {
        // Phase stops at 71/72; a frame at 1 would repeat frame 0 and make the loop stutter.
        const double t = static_cast<double>(k) / kFrames;
        for (int y = 0; y < clip.size; ++y) {
            for (int x = 0; x < clip.size; ++x) {
                // Samples pixel centres, which keeps u and v below 1. The clamp matters because
                // shaders add light on top of a base colour and can exceed 1, which would not fit
                // a byte.
                const glm::dvec3 c = glm::clamp(clip.shader((x + 0.5) / clip.size, (y + 0.5) / clip.size, t),
                                                glm::dvec3(0.0), glm::dvec3(1.0));
                std::uint8_t* p = &rgb[static_cast<std::size_t>((y * clip.size + x) * 3)];
                for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(c[i] * 255.0 + 0.5);
            }
        }
        // The encoder may still hold a reference to the last picture; this gives the frame its own
        // buffer before it is overwritten.
        av_frame_make_writable(frame);
        const std::uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {clip.size * 3};
        sws_scale(scaler, planes, strides, 0, clip.size, frame->data, frame->linesize);
        frame->pts = k;
        if (!send(frame)) return false;
    }
    // Delayed packets have to reach the muxer before the trailer, and the trailer has to be
    // written while the file is open.
    if (!send(nullptr)) return false;
    av_write_trailer(out);
    avio_closep(&out->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    avcodec_free_context(&encoder);
    avformat_free_context(out);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The folder must already exist, since avio_open creates files but not directories.
    const std::string folder = argc > 1 ? argv[1] : "assets/videos";
    const Clip clips[] = {
        {"Nebula", 512, Nebula}, {"Lava", 512, Lava},         {"Aurora", 512, Aurora},
        {"Water", 256, Water},   {"NeonGrid", 256, NeonGrid},
    };
    for (const Clip& clip : clips) {
        const std::string path = fmt::format("{}/{}.webm", folder, clip.name);
        if (!Encode(clip, path)) return 1;
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
