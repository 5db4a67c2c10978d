// The one sound device shared by engines on several threads, each thread with its own context.
#include "audio/AudioDevice.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <thread>

namespace luvora {
namespace {

// A listener moved by one engine must not move the listener another thread's engine hears.
TEST(AudioDevice, EachThreadHearsThroughAListenerOfItsOwn) {
    if (!AudioDevice::Open()) GTEST_SKIP() << "no sound device (not even the null output)";
    alListener3f(AL_POSITION, 1.0f, 2.0f, 3.0f);
    bool otherOpen = false;
    bool openBeforeAsking = true;
    ALfloat other[3] = {-1.0f, -1.0f, -1.0f};
    std::thread worker([&] {
        openBeforeAsking = AudioDevice::IsOpen();
        otherOpen = AudioDevice::Open();
        alGetListener3f(AL_POSITION, &other[0], &other[1], &other[2]);
    });
    worker.join();
    EXPECT_FALSE(openBeforeAsking) << "a thread is heard only once it has opened its context";
    ASSERT_TRUE(otherOpen);
    EXPECT_EQ(other[0], 0.0f);
    EXPECT_EQ(other[1], 0.0f);
    EXPECT_EQ(other[2], 0.0f);
    ALfloat own[3] = {};
    alGetListener3f(AL_POSITION, &own[0], &own[1], &own[2]);
    EXPECT_EQ(own[0], 1.0f);
    EXPECT_EQ(own[2], 3.0f);
    AudioDevice::Shutdown();
    EXPECT_FALSE(AudioDevice::IsOpen());
}

}  // namespace
}  // namespace luvora
