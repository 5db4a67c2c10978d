// A tween manager of its own with one free-standing object to animate, for tween tests.
#pragma once

#include "engine/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace luvora::testing {

/// Drives a TweenManager by hand: `Run(n, dt)` is n frames of dt seconds on both clocks.
class TweenFixture : public ::testing::Test {
protected:
    void Run(int frames, double seconds) {
        for (int i = 0; i < frames; ++i) tweens.Update(seconds, seconds);
    }
    /// A callback that appends `what` to `log`.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    Transform& transform() { return object.transform(); }
    float y() const { return object.transform().position().y; }
    float sx() const { return object.transform().localScale().x; }

    TweenManager tweens;
    GameObject object{"target"};
    std::vector<std::string> log;
};

}  // namespace luvora::testing
