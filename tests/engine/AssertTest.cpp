// Programmer mistakes stop debug and sanitizer builds at the line that made them.
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <thread>

namespace luvora {
namespace {

#ifndef NDEBUG

TEST(AssertDeathTest, DereferencingAnEmptyOrExpiredRef) {
    testing::HeadlessGame game;
    Ref<GameObject> empty;
    EXPECT_DEATH((void)empty->name, "dereferencing an empty or expired Ref");

    // The Ref is taken while the object is still alive, which makes this the expired case and not
    // the empty one.
    GameObject* object = CreateGameObject("Doomed");
    Ref<GameObject> expired = object;
    Destroy(object);
    // Destroy is deferred, so a frame has to end before the Ref reads as expired.
    game.engine().RunFrame(0.02);
    ASSERT_FALSE(expired);
    EXPECT_DEATH((void)(*expired).name, "dereferencing an empty or expired Ref");
}

TEST(AssertDeathTest, TheEngineReachedFromAnotherThread) {
    testing::HeadlessGame game;
    // The thread starts and is joined inside the death statement, so the failed check ends the
    // child process there and not the test run.
    EXPECT_DEATH(std::thread([] { (void)Engine::Current(); }).join(), "used off its thread");
}

#endif

}  // namespace
}  // namespace luvora
