// Multicast events changed while they are raised.
#include "engine/Event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace luvora {
namespace {

using ::testing::ElementsAre;

TEST(Event, HandlersMayUnsubscribeAndSubscribeDuringARaise) {
    Event<int> event;
    std::vector<std::string> calls;
    SubscriptionId second = 0;
    event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second);                                       // removes a later one
        event.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    SubscriptionId self = 0;
    self = event.Subscribe([&](int) {
        calls.push_back("once");
        event.Unsubscribe(self);
    });
    event.Raise(1);
    EXPECT_THAT(calls, ElementsAre("first 1", "once"));
    calls.clear();
    event.Raise(2);
    EXPECT_THAT(calls, ElementsAre("first 2", "added 2"));  // the newly added runs from the next raise
    EXPECT_EQ(event.Count(), 3u);
    event.UnsubscribeAll();
    event.Raise(3);
    EXPECT_EQ(event.Count(), 0u);
}

}  // namespace
}  // namespace luvora
