// Ghost traces: the compact file read back, damaged files refused, written whole.
#include "ProfileSceneSupport.h"
#include "ProfileTestSupport.h"

#include "game/profile/GhostTrace.h"
#include "support/FileFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace luvora {
namespace {

namespace fs = std::filesystem;

/// Two balls rolling apart along x for `samples` samples, 3 cm a sample.
GhostTrace TwoBalls(int samples) {
    GhostTrace trace;
    trace.balls = 2;
    trace.playingTime = 12.5f;
    for (int i = 0; i < samples; ++i) {
        const float x = 0.03f * static_cast<float>(i);
        EXPECT_TRUE(trace.Add({{x, 0.12f, -1.5f}, {-x, 0.12f, 1.5f}}));
    }
    return trace;
}

TEST(GhostTrace, ReadsBackToTheMillimetreWithItsHeader) {
    const GhostTrace trace = TwoBalls(90);
    const std::string bytes = trace.Encode();
    EXPECT_EQ(bytes.size(), 20u + 90u * 2u * 6u + 4u);  // 3 s of two balls: about a kilobyte
    GhostTrace read;
    ASSERT_TRUE(GhostTrace::Decode(bytes, read));
    EXPECT_EQ(read.balls, 2);
    EXPECT_EQ(read.sampleRate, 30);
    EXPECT_EQ(read.samples(), 90);
    EXPECT_EQ(read.playingTime, 12.5f);
    for (std::size_t i = 0; i < trace.positions.size(); ++i) {
        EXPECT_NEAR(read.positions[i].x, trace.positions[i].x, 0.0005f);
        EXPECT_NEAR(read.positions[i].y, trace.positions[i].y, 0.0005f);
        EXPECT_NEAR(read.positions[i].z, trace.positions[i].z, 0.0005f);
    }
    EXPECT_EQ(read.Encode(), bytes);  // millimetres are what the file holds
}

TEST(GhostTrace, PlaysBackBetweenSamplesAndStaysAtTheEnd) {
    const GhostTrace trace = TwoBalls(31);  // 0 to 1 s
    EXPECT_NEAR(trace.At(0, 0.0f).x, 0.0f, 1e-6f);
    EXPECT_NEAR(trace.At(0, 0.5f / 30.0f).x, 0.015f, 1e-6f);  // half way between samples 0 and 1
    EXPECT_NEAR(trace.At(1, 0.5f).x, -0.45f, 1e-5f);
    EXPECT_NEAR(trace.At(0, 10.0f).x, 0.9f, 1e-5f);  // after the end: the last sample
    EXPECT_NEAR(trace.At(0, -1.0f).x, 0.0f, 1e-6f);
    GhostTrace full;
    full.balls = 1;
    full.positions.resize(GhostTrace::kMaxSamples);
    EXPECT_FALSE(full.Add({{0, 0, 0}}));         // an hour is all a trace keeps
    EXPECT_FALSE(TwoBalls(1).Add({{0, 0, 0}}));  // a sample of every ball or none
}

struct DamagedTrace {
    const char* name;
    std::size_t at;  // the byte changed; npos: cut off the last byte instead
    char value;
};

class DamagedTraceFile : public ::testing::TestWithParam<DamagedTrace> {};

TEST_P(DamagedTraceFile, IsRefusedWithAReason) {
    std::string bytes = TwoBalls(10).Encode();
    if (GetParam().at == std::string::npos) {
        bytes.pop_back();
    } else {
        bytes[GetParam().at] = GetParam().value;
    }
    GhostTrace read;
    const Status status = GhostTrace::Decode(bytes, read);
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.Reason().empty());
    EXPECT_EQ(read.balls, 0);  // nothing taken
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedTraceFile,
                         ::testing::Values(DamagedTrace{"Truncated", std::string::npos, 0},
                                           DamagedTrace{"NotATrace", 0, 'X'},
                                           DamagedTrace{"LaterVersion", 4, 2}, DamagedTrace{"NoBalls", 6, 0},
                                           DamagedTrace{"MoreSamplesThanBytes", 12, 11},
                                           DamagedTrace{"AFlippedPosition", 30, 0x55}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(GhostTraces, AreWrittenWholeBesideABackupAndReadBack) {
    test::DataFolder folder;
    GhostTraces traces(folder.path());
    GhostTrace read;
    EXPECT_EQ(traces.Read("Level_03", read).Reason(), "none");
    ASSERT_TRUE(traces.Write("Level_03", TwoBalls(30)));
    traces.Flush();
    const std::string path = folder.path() + "/ghosts/Level_03.trace";
    EXPECT_EQ(traces.PathOf("Level_03"), path);
    EXPECT_EQ(test::ReadText(path + ".backup"), test::ReadText(path));
    for (const auto& entry : fs::directory_iterator(folder.path() + "/ghosts")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "Level_03.trace" || name == "Level_03.trace.backup") << name;
    }
    ASSERT_TRUE(GhostTraces(folder.path()).Read("Level_03", read));
    EXPECT_EQ(read.samples(), 30);

    // A write that fails leaves the last trace as it was.
    const std::string before = test::ReadText(path);
    {
        testing::ScopedFileFault fault(FileStep::Write, "Level_03.trace", ENOSPC);
        EXPECT_FALSE(traces.Write("Level_03", TwoBalls(60)));
    }
    EXPECT_EQ(test::ReadText(path), before);
    // Names come from the build list; one that would leave the folder is refused.
    EXPECT_FALSE(traces.Write("../PlayerInfo", TwoBalls(1)));
    EXPECT_FALSE(traces.Read("../PlayerInfo", read));
    EXPECT_FALSE(fs::exists(folder.path() + "/PlayerInfo.trace"));
}

}  // namespace
}  // namespace luvora
