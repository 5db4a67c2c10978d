// The house ad network against the real server in-process and against servers that misbehave:
// fills, no fills, failures, the spacing of loads, the overlays' rules and the privacy dialog.
#include "game/online/HouseAdNetwork.h"

#include "game/online/OnlineTestSupport.h"

#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/online/AdPrivacyDialog.h"
#include "game/online/HouseAdOverlay.h"

#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace luvora {
namespace {

using test::AwaitReplies;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The catalogue comes from the source tree, so the creative names, file names and clip length
// expected below must change together with that content.
std::string ShippedAds() {
    return testing::HeadlessGame::SourceDir() + "/content/ads";
}

/// GET `url` with libcurl; the body, or "" on failure.
std::string Fetch(const std::string& url) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // curl_easy_setopt is variadic, so the callback must arrive as a plain function pointer. The
    // unary plus turns the lambda into one, which works only while it captures nothing.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* user) {
            static_cast<std::string*>(user)->append(data, size * count);
            // libcurl aborts the transfer when the callback reports any number other than the
            // bytes it was given.
            return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return body;
}

/// Records the events of one full-screen advertisement in the order they came.
template <class Ad>
std::vector<std::string>& Record(Ad& ad, std::vector<std::string>& events) {
    // The handlers keep a reference to the list, so it must still exist whenever the advertisement
    // raises an event. Failures are recorded with their code, so a test checks kind, reason and
    // order in one comparison.
    ad.OnAdLoaded.Subscribe([&] { events.push_back("loaded"); });
    ad.OnAdLoadFailed.Subscribe(
        [&](const AdError& e) { events.push_back("loadFailed " + std::to_string(e.code)); });
    ad.OnAdOpened.Subscribe([&] { events.push_back("opened"); });
    ad.OnAdOpenFailed.Subscribe(
        [&](const AdError& e) { events.push_back("openFailed " + std::to_string(e.code)); });
    ad.OnAdClosed.Subscribe([&] { events.push_back("closed"); });
    // Only the rewarded kind is given this handler. The branch is discarded at compile time for
    // other types, so they need no such event.
    if constexpr (std::is_same_v<Ad, AdRewarded>)
        ad.OnAdEarned.Subscribe([&](const AdReward&) { events.push_back("earned"); });
    return events;
}

GameObject& Part(GameObject& root, const char* path) {
    Transform* part = root.transform().Find(path);
    // Throwing names the missing path and ends the test there, where a null part would crash at
    // the caller without saying which one was absent.
    if (!part) throw std::runtime_error(std::string("no ") + path);
    return part->gameObject();
}

class HouseAds : public ::testing::Test {
protected:
    // Builds a network already connected to the given address, with its media cache inside this
    // game's own data folder. A test that must control time passes a clock; the others leave that
    // option empty.
    std::unique_ptr<HouseAdNetwork> Network(const std::string& url, std::function<double()> clock = {}) {
        HouseAdNetwork::Options options;
        options.clock = std::move(clock);
        options.connectTimeout = std::chrono::milliseconds(2000);
        options.requestTimeout = std::chrono::milliseconds(3000);
        auto network = std::make_unique<HouseAdNetwork>(options);
        network->Connect(url, game.engine().mainThread(),
                         (std::filesystem::path(game.dataPath()) / "ads-cache").string());
        return network;
    }
    /// Frames until nothing is in flight.
    void Settle(HouseAdNetwork& network) {
        // A failed ASSERT returns from this helper only. The test that called it is marked as
        // failed but carries on with its next line.
        ASSERT_TRUE(AwaitReplies(game, [&] { return !network.HasRequestInFlight(); }));
    }

    // Held by the fixture, so it is built before and destroyed after the networks, which are given
    // its main thread to work with.
    testing::HeadlessGame game;
};

TEST_F(HouseAds, EachKindLoadsACreativeWithItsMediaAndSaysSoAfterTheCall) {
    test::LocalServer server(game.dataPath(), ShippedAds());
    auto network = Network(server.Url());
    std::vector<std::string> interstitial, rewarded;
    Record(network->Interstitial(), interstitial);
    Record(network->Rewarded(), rewarded);
    auto banner = network->CreateBanner(AdBannerSize::Adaptive, AdBannerPosition::BottomCenter);
    bool bannerLoaded = false;
    banner->OnAdLoaded.Subscribe([&] { bannerLoaded = true; });

    // All three loads are started before any frame runs, so they overlap, and each must still
    // report to its own listener.
    network->Interstitial().Load();
    network->Rewarded().Load();
    banner->Load();
    EXPECT_TRUE(interstitial.empty() && rewarded.empty() && !bannerLoaded);  // never inside the call
    Settle(*network);
    EXPECT_THAT(interstitial, ElementsAre("loaded"));
    EXPECT_THAT(rewarded, ElementsAre("loaded"));
    EXPECT_TRUE(bannerLoaded);
    EXPECT_TRUE(network->Interstitial().IsLoaded() && network->Rewarded().IsLoaded());
    // One media file for each kind. Their presence shows that a load brings the media down as well
    // as the description.
    for (const char* file : {"interstitial-skins.png", "clip-skins.webm", "banner-skins.png"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(game.dataPath()) / "ads-cache" / file))
            << file;
}

TEST_F(HouseAds, NoFillOfflineRefusedAndNoServerFailTheLoad) {
    test::LocalServer empty(game.dataPath());  // no catalogue: nothing to fill with
    struct Case {
        std::string url;
        int code;
    };
    // Three ways to get no advertisement, each with its own code: a server that has none, a port
    // that refuses the connection, and no address at all.
    for (const Case& c : {Case{empty.Url(), kAdErrorNoFill}, Case{"http://127.0.0.1:1", kAdErrorUnreachable},
                          Case{"", kAdErrorUnavailable}}) {
        auto network = Network(c.url);
        std::vector<std::string> events;
        Record(network->Rewarded(), events);
        network->Rewarded().Load();
        Settle(*network);
        EXPECT_THAT(events, ElementsAre("loadFailed " + std::to_string(c.code))) << c.url;
        EXPECT_FALSE(network->Rewarded().IsLoaded());
        // Show without a load: refused later, not inside the call.
        network->Rewarded().Show();
        // Still just the load failure. The refusal of Show is added by the frame that follows.
        EXPECT_EQ(events.size(), 1u);
        game.RunFrames(1);
        EXPECT_EQ(events.back(), "openFailed " + std::to_string(kAdErrorNotLoaded)) << c.url;
    }
}

TEST_F(HouseAds, RepliesThatAreNotACreativeFailTheLoad) {
    // Builds a well-formed response whose length matches its body, so that only the content of the
    // body can be the reason for the failure.
    auto reply = [](const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    };
    // The fields of a valid interstitial, without braces or media address, so each case can add
    // its own ending.
    const std::string good =
        R"("id":"x","kind":"interstitial","mediaType":"picture","title":"T","callToAction":"Go","feature":"skins")";
    // The bodies are in turn: not JSON, JSON that is no object, no media address, a path that
    // climbs out of the media folder, an address on another host, and a complete creative of the
    // wrong kind, a banner sent in answer to an interstitial request.
    for (
        const std::string& body :
        {std::string("not json"), std::string("[1,2]"), "{" + good + "}",  // no media address
         "{" + good + R"(,"mediaUrl":"/v1/ads/media/../../../etc/passwd"})",
         "{" + good + R"(,"mediaUrl":"http://elsewhere.example/x.png"})",
         std::string(
             R"({"id":"x","kind":"banner","mediaType":"picture","title":"T","callToAction":"Go","feature":"skins","mediaUrl":"/v1/ads/media/x.png"})")}) {
        test::FakeServer server(reply(body));
        auto network = Network(server.Url());
        std::vector<std::string> events;
        Record(network->Interstitial(), events);
        network->Interstitial().Load();
        Settle(*network);
        EXPECT_THAT(events, ElementsAre("loadFailed " + std::to_string(kAdErrorBadReply))) << body;
    }
}

TEST_F(HouseAds, RetriesAfterFailuresAreSpacedOneTwoFourUpToSixtySecondsWhenTheOptionIsOn) {
    EXPECT_EQ(HouseAdNetwork::RetryDelay(1), 1);
    // Doubling from 1 gives 1, 2, 4, 8, 16 and 32 for the first six failures. The seventh would be
    // 64 and is cut to 60.
    EXPECT_EQ(HouseAdNetwork::RetryDelay(7), 60);
    // The network reads this variable through its clock, so adding to it is the only way time
    // passes for the retries.
    double now = 100;
    auto network = Network("http://127.0.0.1:1", [&] { return now; });
    AdInterstitial& ad = network->Interstitial();
    ad.SetDelayLoadAfterFailure(true);
    std::vector<double> attempts;  // when each failure was reported, on the fake clock
    ad.OnAdLoadFailed.Subscribe([&](const AdError&) {
        attempts.push_back(now);
        ad.Load();  // as the game does: at once, the option spaces it
    });
    ad.Load();
    // Nine failures give eight gaps, which add up to 183 seconds, so the run ends near 283 on the
    // fake clock. The bound of 400 stops the loop if a retry never comes.
    while (attempts.size() < 9 && now < 400) {
        // Time must stand still while a request is out. If the clock moved on first, the failure
        // would be noted later than the attempt and the gap would come out too long.
        Settle(*network);
        // A quarter is exact in binary, so the sums carry no rounding error and the gaps can be
        // compared with whole numbers.
        now += 0.25;
        network->Poll();
    }
    std::vector<double> gaps;
    for (std::size_t i = 1; i < attempts.size(); ++i) gaps.push_back(attempts[i] - attempts[i - 1]);
    EXPECT_THAT(gaps, ElementsAre(1, 2, 4, 8, 16, 32, 60, 60));

    // Off: the next load goes out at once.
    auto eager = Network("http://127.0.0.1:1", [&] { return now; });
    int failures = 0;
    // Asks again after the first and second failures only, so the chain ends at three.
    eager->Interstitial().OnAdLoadFailed.Subscribe([&](const AdError&) {
        if (++failures < 3) eager->Interstitial().Load();
    });
    eager->Interstitial().Load();
    const double before = now;
    // Nothing advances the clock here. A spaced retry would never fall due, and this wait would
    // run out.
    ASSERT_TRUE(AwaitReplies(game, [&] { return failures == 3; }));
    EXPECT_EQ(now, before);
}

class ShownHouseAds : public HouseAds {
protected:
    // The server is declared ahead of the network because its address is needed to build it.
    // Recording starts in the body, once the two event lists, declared last, exist.
    ShownHouseAds() : server(game.dataPath(), ShippedAds()), network(Network(server.Url())) {
        game.LoadScene([](Scene&) {});
        Record(network->Interstitial(), interstitial);
        Record(network->Rewarded(), rewarded);
    }
    void LoadAll() {
        network->Interstitial().Load();
        network->Rewarded().Load();
        Settle(*network);
        // Drops the "loaded" entries, so each test's list begins with what its own Show caused.
        interstitial.clear();
        rewarded.clear();
    }
    // Finds one counter in the server's metrics text and returns its value as text. The key ends
    // with the space before the number, so the value is what stands between there and the end of
    // the line. For the skins-clip impression line ending in "} 1" that is "1". A counter that is
    // not listed gives "?", which cannot be mistaken for "0".
    std::string Count(const std::string& creative, const std::string& event) {
        const std::string metrics = Fetch(server.Url() + "/metrics");
        const std::string key =
            "luvora_ad_events_total{creative=\"" + creative + "\",event=\"" + event + "\"} ";
        const auto at = metrics.find(key);
        return at == std::string::npos
                   ? "?"
                   : metrics.substr(at + key.size(), metrics.find('\n', at) - at - key.size());
    }

    test::LocalServer server;
    std::unique_ptr<HouseAdNetwork> network;
    std::vector<std::string> interstitial, rewarded;
};

TEST_F(ShownHouseAds, ARewardedClipClosedEarlyEarnsNothing) {
    LoadAll();
    network->Rewarded().Show();
    EXPECT_TRUE(rewarded.empty());
    game.RunFrames(1);
    EXPECT_THAT(rewarded, ElementsAre("opened"));
    EXPECT_EQ(Time::timeScale(), 0.0f);  // the game stands still under it
    HouseAdOverlay* overlay = network->fullScreenOverlay();
    ASSERT_NE(overlay, nullptr);
    // The rewarded clip offers its close button from the first frame, unlike the interstitial,
    // which holds it back.
    EXPECT_TRUE(overlay->closeButtonShown());
    // The clip's pictures reach the screen's image as the decoder delivers them.
    const Image* picture = Part(overlay->gameObject(), "Picture").GetComponent<Image>();
    ASSERT_TRUE(picture->texture);
    // Decoding takes real time, so the limit is on the wall clock. The frames pass zero seconds,
    // which keeps the clip at its start and the countdown sums below exact.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (picture->texture->width != 640 && std::chrono::steady_clock::now() < deadline) {
        game.RunFrames(1, 0.0);  // the clip waits at its first picture
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(picture->texture->width, 640);
    game.RunFrames(100, 0.05);  // 5 s of a 12 s clip
    // 100 frames of 0.05 s make 5 s, and 12 - 5 leaves 7.
    EXPECT_EQ(overlay->countdownText(), "Reward in 7 s");
    overlay->PressClose();
    game.RunFrames(2);
    EXPECT_THAT(rewarded, ElementsAre("opened", "closed"));
    EXPECT_EQ(network->fullScreenOverlay(), nullptr);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The counts reach the server as requests, so they must be answered before the metrics are
    // read.
    Settle(*network);
    EXPECT_EQ(Count("skins-clip", "impression"), "1");
    EXPECT_EQ(Count("skins-clip", "completion"), "0");
}

TEST_F(ShownHouseAds, ARewardedClipWatchedToTheEndEarnsBeforeItCloses) {
    LoadAll();
    network->Rewarded().Show();
    game.RunFrames(1);
    HouseAdOverlay* overlay = network->fullScreenOverlay();
    ASSERT_NE(overlay, nullptr);
    // 220 frames of 0.05 s make 11 s, which leaves one second of the 12.
    game.RunFrames(11 * 20, 0.05);
    EXPECT_EQ(overlay->countdownText(), "Reward in 1 s");
    EXPECT_THAT(rewarded, ElementsAre("opened"));
    // 1.25 s more passes the end of the clip. Nobody presses close: the overlay goes by itself,
    // and "earned" comes first, so a listener to "closed" already knows whether there is a reward.
    game.RunFrames(25, 0.05);
    EXPECT_THAT(rewarded, ElementsAre("opened", "earned", "closed"));
    EXPECT_FALSE(network->Rewarded().IsLoaded());  // shown once; the game loads the next
    Settle(*network);
    EXPECT_EQ(Count("skins-clip", "completion"), "1");
}

TEST_F(ShownHouseAds, AnInterstitialCanBeClosedOnlyAfterThreeSecondsAndCountsItsClicks) {
    LoadAll();
    network->Interstitial().Show();
    game.RunFrames(1);
    HouseAdOverlay* overlay = network->fullScreenOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->style(), HouseAdOverlay::Style::Interstitial);
    // Following the advertisement neither closes it nor brings the close button sooner.
    overlay->PressCallToAction();
    game.RunFrames(50, 0.05);  // 2.5 s
    EXPECT_FALSE(overlay->closeButtonShown());
    // The button is not shown yet, so this press must do nothing; the list still holds only
    // "opened".
    overlay->PressClose();
    game.RunFrames(1);
    EXPECT_THAT(interstitial, ElementsAre("opened"));
    // Another 0.6 s on top of the 2.5 s takes the total past the three seconds.
    game.RunFrames(12, 0.05);
    EXPECT_TRUE(overlay->closeButtonShown());
    // A second show while one is on screen is refused.
    network->Rewarded().Show();
    overlay->PressClose();
    game.RunFrames(2);
    EXPECT_THAT(interstitial, ElementsAre("opened", "closed"));
    // The rewarded clip had been loaded, yet the refusal carries the same code as a show without a
    // load, so the code alone does not tell the two apart.
    EXPECT_THAT(rewarded, ElementsAre("openFailed " + std::to_string(kAdErrorNotLoaded)));
    Settle(*network);
    EXPECT_EQ(Count("skins-card", "impression"), "1");
    EXPECT_EQ(Count("skins-card", "click"), "1");
}

TEST_F(ShownHouseAds, TheBannerShowsWhenLoadedAndGoesWithItsObject) {
    auto banner = network->CreateBanner(AdBannerSize::Adaptive, AdBannerPosition::BottomCenter);
    int opened = 0;
    banner->OnAdOpened.Subscribe([&] { ++opened; });
    banner->Show();  // before it loaded: shows once it has
    banner->Load();
    Settle(*network);
    game.RunFrames(1);
    EXPECT_NE(game.engine().scenes().survivors().Find("HouseAdBanner"), nullptr);
    banner->Hide();
    game.RunFrames(1);
    // Hiding removes the object itself. A pointer to the strip is therefore void after Hide and
    // has to be looked up again after the next Show, as done below.
    EXPECT_EQ(game.engine().scenes().survivors().Find("HouseAdBanner"), nullptr);
    banner->Show();
    game.RunFrames(1);
    GameObject* strip = game.engine().scenes().survivors().Find("HouseAdBanner");
    ASSERT_NE(strip, nullptr);
    strip->GetComponent<HouseAdOverlay>()->PressCallToAction();
    game.RunFrames(1);
    // The strip was shown twice and pressed once. One event is expected: for a banner it stands
    // for the press, not for appearing.
    EXPECT_EQ(opened, 1);
    // The strip's life is tied to the banner object, so dropping the banner while it is on screen
    // must take the strip away too.
    banner.reset();
    game.RunFrames(1);
    EXPECT_EQ(game.engine().scenes().survivors().Find("HouseAdBanner"), nullptr);
    Settle(*network);
    // Showing the same loaded creative a second time does not count as another impression.
    EXPECT_EQ(Count("skins-banner", "impression"), "1");
    EXPECT_EQ(Count("skins-banner", "click"), "1");
}

TEST_F(HouseAds, ThePrivacyDialogAsksOnceInItsColoursAndKeepsTheChoiceInTheSettingsStore) {
    game.LoadScene([](Scene&) {});
    AdBuildConfiguration build;
    build.privacyDialogEnabled = true;
    build.trackingAuthorizationPromptEnabled = true;
    std::vector<std::string> events;
    std::optional<AdSdkConfiguration> started;
    {
        // This network ends with the inner scope, before the next is made, so the choice can pass
        // between them only through what was stored.
        auto network = Network("");
        network->OnConsentFlowFinished.Subscribe(
            [&](std::optional<AdError> e) { events.push_back(e ? "consent error" : "consent"); });
        network->OnInitialized.Subscribe([&](const AdInitResult& r) {
            events.push_back("initialized");
            started = r.configuration;
        });
        network->SetBuildConfiguration(build);
        network->Init();
        game.RunFrames(3);
        AdPrivacyDialog* dialog = network->privacyDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(events.empty());  // nothing until the player answers
        GameObject& root = dialog->gameObject();
        EXPECT_EQ(Part(root, "Title").GetComponent<Image>()->color, glm::vec4(1, 1, 1, 1));
        EXPECT_EQ(Part(root, "Title/Label").GetComponent<Text>()->color, glm::vec4(0, 0, 0, 1));
        EXPECT_EQ(Part(root, "Content").GetComponent<Image>()->color, glm::vec4(1, 1, 1, 1));
        EXPECT_EQ(Part(root, "Content/Accept").GetComponent<Image>()->color,
                  glm::vec4(1, 0.92156863f, 0.015686275f, 1));
        EXPECT_EQ(Part(root, "Content/Accept/Label").GetComponent<Text>()->color, glm::vec4(1, 1, 1, 1));
        // Tracking is off until the player turns it on; accepting by itself would not grant it.
        EXPECT_FALSE(dialog->trackingSwitchOn());
        dialog->SetTrackingSwitch(true);
        dialog->Accept();
        game.RunFrames(2);
        // The consent result is reported before initialisation, so the configuration handed over
        // already contains the answers.
        EXPECT_THAT(events, ElementsAre("consent", "initialized"));
        ASSERT_TRUE(started);
        EXPECT_TRUE(started->consentGiven && started->trackingAuthorized);
        EXPECT_EQ(PlayerPrefs::GetString(kAdConsentKey), "granted");
        EXPECT_EQ(PlayerPrefs::GetString(kAdTrackingKey), "granted");

        // Settings opens it again with the stored answers; declining also declines tracking.
        network->ReopenPrivacyChoices();
        // The dialog is there as soon as the call returns, with no frame in between.
        ASSERT_NE(network->privacyDialog(), nullptr);
        EXPECT_TRUE(network->privacyDialog()->trackingSwitchOn());
        network->privacyDialog()->Decline();
        game.RunFrames(1);
        EXPECT_EQ(PlayerPrefs::GetString(kAdConsentKey), "denied");
        EXPECT_EQ(PlayerPrefs::GetString(kAdTrackingKey), "denied");
    }
    // The next start does not ask again.
    events.clear();
    auto again = Network("");
    again->OnInitialized.Subscribe([&](const AdInitResult& r) {
        started = r.configuration;
        events.push_back("initialized");
    });
    again->SetBuildConfiguration(build);
    again->Init();
    game.RunFrames(1);
    EXPECT_EQ(again->privacyDialog(), nullptr);
    EXPECT_THAT(events, ElementsAre("initialized"));
    EXPECT_FALSE(started->consentGiven);
}

}  // namespace
}  // namespace luvora
