// Ghost traces: sampling, the compact file and its checked reader, crash-safe writes.
#include "game/profile/GhostTrace.h"

#include "engine/Application.h"
#include "engine/CoalescingFileWriter.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <typeindex>

namespace luvora {

namespace {

// Samples ball positions into one flat array, packs them into a hashed little-endian file and
// reads that back. Encode and Decode share the byte helpers and must agree on each field's offset
// and width. GhostTraces maps a name to a file: Write encodes a trace and passes it to that name's
// writer, created on first use and kept for later writes, while Read goes to the file and leaves
// the checking to Decode. Destroying the store flushes its writers.
constexpr char kMagic[4] = {'L', 'V', 'G', 'T'};
constexpr std::size_t kHeaderBytes = 4 + 2 + 2 + 2 + 2 + 4 + 4;
constexpr std::size_t kSampleBytesPerBall = 3 * 2;

// Each char goes through uint8_t because a signed char of 0x80 or more would sign-extend and
// change the hash.
std::uint32_t Fnv1a(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return hash;
}

// Appends the lowest `bytes` bytes of `value`, lowest first: 0x1234 in 2 bytes becomes 0x34, 0x12.
// Higher bits are dropped silently.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

// Does not check the range; the caller makes sure that `at + bytes` lies within `in`.
std::uint32_t Get(std::string_view in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t{static_cast<std::uint8_t>(in[at + i])} << (8 * i);
    return value;
}

std::int16_t Millimetres(float metres) {
    const double mm = std::round(static_cast<double>(metres) * 1000.0);
    // Limited before the cast, since converting an out-of-range double to an integer is undefined.
    // 1.5 m gives 1500, 40 m gives 32767, and NaN or infinity gives 0.
    return static_cast<std::int16_t>(std::clamp(std::isfinite(mm) ? mm : 0.0, -32767.0, 32767.0));
}

}  // namespace

bool GhostTrace::Add(const std::vector<glm::vec3>& ballPositions) {
    // A sample with another number of balls would shift every later position in the flat array, so
    // it is refused.
    if (ballPositions.size() != static_cast<std::size_t>(balls) || balls <= 0) return false;
    if (static_cast<std::uint32_t>(samples()) >= kMaxSamples) return false;
    positions.insert(positions.end(), ballPositions.begin(), ballPositions.end());
    return true;
}

glm::vec3 GhostTrace::At(int ball, float seconds) const {
    const int count = samples();
    // At 30 samples a second, 0.05 s gives 1.5: halfway between samples 1 and 2. With two balls,
    // ball 0 is then read from positions 2 and 4.
    const float at =
        std::clamp(seconds * static_cast<float>(sampleRate), 0.0f, static_cast<float>(count - 1));
    const int before = static_cast<int>(at);
    // On the last sample both indices are the same, so nothing is read past the end.
    const int after = std::min(before + 1, count - 1);
    const glm::vec3 a = positions[static_cast<std::size_t>(before * balls + ball)];
    const glm::vec3 b = positions[static_cast<std::size_t>(after * balls + ball)];
    return a + (b - a) * (at - static_cast<float>(before));
}

std::string GhostTrace::Encode() const {
    std::string out(kMagic, sizeof kMagic);
    out.reserve(kHeaderBytes + positions.size() * 6 + 4);
    Put(out, kVersion, 2);
    Put(out, static_cast<std::uint32_t>(balls), 2);
    Put(out, static_cast<std::uint32_t>(sampleRate), 2);
    // These two zero bytes put the sample count at offset 12, where Decode reads it.
    Put(out, 0, 2);
    Put(out, static_cast<std::uint32_t>(samples()), 4);
    // Stored as the float's bit pattern, so the playing time comes back exactly, unlike the
    // rounded positions.
    Put(out, std::bit_cast<std::uint32_t>(playingTime), 4);
    for (const glm::vec3& p : positions) {
        for (const float v : {p.x, p.y, p.z}) Put(out, static_cast<std::uint16_t>(Millimetres(v)), 2);
    }
    // The hash is computed before Put appends to the string, so it covers everything but itself.
    Put(out, Fnv1a(out), 4);
    return out;
}

Status GhostTrace::Decode(std::string_view bytes, GhostTrace& out) {
    // Guarantees that the header reads at fixed offsets below stay within the bytes.
    if (bytes.size() < kHeaderBytes + 4) return Status::Failure("too short for a ghost trace");
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return Status::Failure("not a ghost trace");
    if (const std::uint32_t version = Get(bytes, 4, 2); version != kVersion)
        return Status::Failure("ghost trace version " + std::to_string(version) + ", expected 1");
    const std::uint32_t balls = Get(bytes, 6, 2), rate = Get(bytes, 8, 2), samples = Get(bytes, 12, 4);
    if (balls < 1 || balls > kMaxBalls) return Status::Failure("ball count " + std::to_string(balls));
    if (rate < 1 || rate > 1000) return Status::Failure("sample rate " + std::to_string(rate));
    if (samples < 1 || samples > kMaxSamples)
        return Status::Failure("sample count " + std::to_string(samples));
    // The limits checked above keep this product small enough to compute and allocate. Two balls
    // and 30 samples give 20 + 360 + 4 = 384 bytes.
    const std::size_t expected = kHeaderBytes + std::size_t{samples} * balls * kSampleBytesPerBall + 4;
    if (bytes.size() != expected) {
        return Status::Failure(std::to_string(bytes.size()) + " bytes where the header promises " +
                               std::to_string(expected));
    }
    // The size is known to match by now, so the last four bytes are the stored hash.
    if (Fnv1a(bytes.substr(0, expected - 4)) != Get(bytes, expected - 4, 4))
        return Status::Failure("the check sum does not match");
    const float playingTime = std::bit_cast<float>(Get(bytes, 16, 4));
    if (!std::isfinite(playingTime) || playingTime < 0.0f) return Status::Failure("bad playing time");

    // Filled on the side and moved to `out` at the end, so a refused file leaves the caller's
    // trace as it was.
    GhostTrace trace;
    trace.balls = static_cast<int>(balls);
    trace.sampleRate = static_cast<int>(rate);
    trace.playingTime = playingTime;
    trace.positions.resize(std::size_t{samples} * balls);
    std::size_t at = kHeaderBytes;
    for (glm::vec3& p : trace.positions) {
        // The cast to int16_t brings the sign back: 0xFFFF reads as -1 mm, not 65.535 m.
        for (float* v : {&p.x, &p.y, &p.z}) {
            *v = static_cast<float>(static_cast<std::int16_t>(Get(bytes, at, 2))) / 1000.0f;
            at += 2;
        }
    }
    out = std::move(trace);
    return Status::Ok();
}

GhostTraces::GhostTraces(std::string folder) : folder_(std::move(folder) + "/ghosts") {}

GhostTraces::~GhostTraces() {
    Flush();
}

GhostTraces& GhostTraces::Current() {
    // The slot belongs to the engine, so each engine gets its own store, made on first use. The
    // shared_ptr<void> still remembers how to destroy a GhostTraces.
    std::shared_ptr<void>& slot = Engine::Current().Extension(std::type_index(typeid(GhostTraces)));
    if (!slot) slot = std::make_shared<GhostTraces>(Application::persistentDataPath());
    return *static_cast<GhostTraces*>(slot.get());
}

std::string GhostTraces::PathOf(const std::string& name) const {
    return folder_ + "/" + name + ".trace";
}

namespace {
/// Names come from the build list; anything else must not reach a path.
bool IsPlainName(const std::string& name) {
    // Slashes fail the character test below, and refusing a leading dot rules out "..", so a name
    // stays inside the folder.
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}
}  // namespace

Status GhostTraces::Read(const std::string& name, GhostTrace& out) const {
    if (!IsPlainName(name)) return Status::Failure("not a trace name: " + name);
    const FileRead read = ReadFile(PathOf(name));
    if (read.outcome == ReadOutcome::Missing) return Status::Failure("none");
    if (read.outcome != ReadOutcome::Read)
        return Status::Failure(read.error.empty() ? "not a file" : read.error);
    return GhostTrace::Decode(read.bytes, out);
}

Status GhostTraces::Write(const std::string& name, const GhostTrace& trace) {
    if (!IsPlainName(name)) return Status::Failure("not a trace name: " + name);
    // Checked on every write, because Erase removes the folder while the writers stay in the map.
    if (!EnsureFolder(folder_)) return Status::Failure("cannot create " + folder_);
    // A new name gets an empty entry here, filled just below; later writes to that name reuse its
    // writer.
    std::unique_ptr<CoalescingFileWriter>& writer = writers_[name];
    if (!writer) {
        const std::string path = PathOf(name);
        RemoveUnfinishedWrites(path);  // what a write cut short left; the data-folder lock holds
        writer = std::make_unique<CoalescingFileWriter>(path, path + ".backup");
    }
    if (Status replaced = writer->Replace(trace.Encode()); !replaced) return replaced;
    return writer->TakeFlushError();
}

void GhostTraces::Erase() {
    for (auto& [name, writer] : writers_) writer->Discard();  // nothing may write a trace back
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    if (error) Log::Error("Cannot delete the ghost runs in {}: {}", folder_, error.message());
}

void GhostTraces::Flush() {
    for (auto& [name, writer] : writers_) {
        // A failure is logged and the loop goes on, so one bad file does not keep the others from
        // being flushed.
        if (const Status flushed = writer->Flush(); !flushed)
            Log::Error("Ghost run {} may not be on disk: {}", name, flushed.Reason());
    }
}

}  // namespace luvora
