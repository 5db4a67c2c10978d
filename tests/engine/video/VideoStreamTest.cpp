// Decoding the shipped clips: their first pictures, the seamless loop, the worker thread, a
// clip that cannot be played, and a player that stands still while the game is paused.
#include "engine/video/VideoStream.h"

#include "engine/Time.h"
#include "engine/video/VideoPlayer.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace luvora {
namespace {

// Points into the source tree, so the tests decode the same files that ship with the game.
std::string Clip(const std::string& name) {
    return testing::HeadlessGame::SourceDir() + "/assets/videos/" + name + ".webm";
}

/// Waits (up to 5 s) until the stream's picture due at `seconds` is the current one.
bool CopyWhenDue(VideoStream& stream, double seconds, Texture& texture, std::uint64_t& shown) {
    // 500 rounds of 10 ms make the 5 s. Polling is needed because pictures arrive from another
    // thread at no fixed moment.
    for (int i = 0; i < 500; ++i) {
        stream.CopyFrameAt(seconds, texture, shown);
        // Pictures last 1/24 s, so one that started less than that before the asked time is the
        // one due. At 0 s the time bound is negative and a time of 0 would pass at once, so shown
        // must also have left 0, which proves that a picture was copied.
        if (stream.currentTime() > seconds - 1.0 / 24.0 && shown != 0) return true;
        if (stream.failed()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Compares each byte with the same channel of the first pixel, four bytes to a pixel. An empty
// texture also counts as uniform, so check the size first.
bool Uniform(const Texture& texture) {
    for (std::size_t i = 4; i < texture.pixels.size(); ++i) {
        if (texture.pixels[i] != texture.pixels[i % 4]) return false;
    }
    return true;
}

struct Shipped {
    const char* name;
    int size;
};

TEST(VideoStream, EveryShippedClipStartsWithAPictureOfItsSize) {
    for (const Shipped& clip : {Shipped{"Nebula", 512}, Shipped{"Lava", 512}, Shipped{"Aurora", 512},
                                Shipped{"Water", 256}, Shipped{"NeonGrid", 256}}) {
        auto stream = VideoStream::Open(Clip(clip.name), clip.name);
        // A new texture and a zero counter for each clip, so a picture left from the previous one
        // cannot satisfy the wait.
        Texture texture;
        std::uint64_t shown = 0;
        ASSERT_TRUE(CopyWhenDue(*stream, 0.0, texture, shown)) << clip.name;
        EXPECT_EQ(texture.width, clip.size) << clip.name;
        EXPECT_EQ(texture.height, clip.size) << clip.name;
        // Four bytes a pixel without row padding: a 256 clip gives 256 x 256 x 4 = 262144 bytes.
        EXPECT_EQ(texture.pixels.size(), static_cast<std::size_t>(clip.size * clip.size * 4));
        EXPECT_FALSE(Uniform(texture)) << clip.name;
        EXPECT_NE(stream->decoderThread(), std::this_thread::get_id());
        EXPECT_NEAR(stream->frameRate(), 24.0, 1e-9);
    }
}

TEST(VideoStream, TheFirstPictureFollowsTheLastOneWhenItLoops) {
    auto stream = VideoStream::Open(Clip("Water"), "Water");
    Texture first, next, last;
    std::uint64_t shown = 0;
    ASSERT_TRUE(CopyWhenDue(*stream, 0.0, first, shown));
    const double frame = 1.0 / 24.0;
    // 3 s at 24 a second: 72 pictures, each asked for half a picture after it is due.
    ASSERT_TRUE(CopyWhenDue(*stream, 71.5 * frame, last, shown));
    // Counting from 0, 71.5 falls in the middle of picture 71, the last one, and 72.5 in the
    // middle of picture 0 of the second round. Asking mid-picture keeps rounding at a boundary
    // from choosing the neighbour.
    ASSERT_TRUE(CopyWhenDue(*stream, 72.5 * frame, next, shown));
    EXPECT_EQ(stream->framesPerRound(), 72);
    EXPECT_EQ(next.pixels, first.pixels);  // the second round starts with the same picture
    // Guards the comparison above: a stream stuck on one picture would pass that one too.
    EXPECT_NE(last.pixels, first.pixels);
}

TEST(VideoStream, OnePlayerOrManyShareOneDecoderPerClip) {
    auto a = VideoStream::Open(Clip("Lava"), "Lava");
    auto b = VideoStream::Open(Clip("Lava"), "Lava");
    // Equal pointers mean one shared stream. Both handles are still held here, so the first one is
    // alive when the second is opened.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, VideoStream::Open(Clip("Nebula"), "Nebula"));
}

TEST(VideoStream, ADamagedOrMissingClipWarnsNamingItAndShowsNothing) {
    testing::HeadlessGame game;  // captures the log
    const std::string damaged = game.dataPath() + "/Broken.webm";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the clip is opened.
    std::ofstream(damaged) << "not a video at all";
    for (const std::string& path : {damaged, game.dataPath() + "/Gone.webm"}) {
        // Open returns a usable stream even for a bad path; the failure shows later through
        // failed(). The name passed here is the one the log lines below must quote.
        auto stream = VideoStream::Open(path, path.substr(path.rfind('/') + 1));
        Texture texture;
        std::uint64_t shown = 0;
        EXPECT_FALSE(CopyWhenDue(*stream, 0.0, texture, shown)) << path;
        EXPECT_TRUE(stream->failed());
        EXPECT_TRUE(texture.pixels.empty());
    }
    EXPECT_TRUE(game.log().Contains("\"Broken.webm\" cannot be played"));
    EXPECT_TRUE(game.log().Contains("\"Gone.webm\" cannot be played"));
}

TEST(VideoPlayer, PlaysOnItsMaterialAndHoldsItsPictureWhileTheGameIsPaused) {
    testing::HeadlessGame game;
    VideoPlayer* player = nullptr;
    auto material = std::make_shared<Material>();
    game.LoadScene([&](Scene& scene) {
        player = scene.CreateObject("Video")->AddComponent<VideoPlayer>();
        player->clip = std::make_shared<VideoClip>(VideoClip{Clip("NeonGrid"), "NeonGrid"});
        player->targetMaterial = material;
    });
    player->Play();
    ASSERT_EQ(material->mainTexture, player->texture());
    // Waits for the first picture with steps of 0 s, so the player's clock stays at 0 and the ten
    // frames of 0.05 s afterwards end at 0.5 s. The short sleep gives the decoder real time to
    // work.
    ASSERT_TRUE(game.RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return player->texture()->width == 256;
        },
        1000, 0.0));
    game.RunFrames(10, 0.05);
    EXPECT_NEAR(player->time(), 0.5, 1e-6);
    Time::SetTimeScale(0.0f);
    // A busy decoder may still deliver pictures due before the pause; none beyond it shows.
    for (int frame = 0; frame < 10; ++frame) {
        // Leaves the decoder time to deliver while paused; without it the picture could seem to
        // hold merely because nothing new had arrived.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        game.RunFrames(1, 0.05);
        EXPECT_NEAR(player->time(), 0.5, 1e-6);
        EXPECT_LE(player->frameTime(), 0.5 + 1e-9);
    }
    EXPECT_GE(player->frameTime(), 0.0);
}

}  // namespace
}  // namespace luvora
