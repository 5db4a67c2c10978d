// House ads: picking a creative, no fill, the media files, the reported events in /metrics, and
// the catalogue's checks.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>

#include "backend/HouseAds.h"
#include "support/BackendTestSupport.h"

namespace luvora::backend::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

/// A catalogue folder of the test's own, removed afterwards.
class AdsFolder {
public:
    // The process id keeps test binaries running side by side apart, and the counter separates
    // folders made within one process.
    AdsFolder()
        : path_(fs::temp_directory_path() /
                ("luvora-ads-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        fs::create_directories(path_);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~AdsFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // server or loader reads it. Binary mode keeps the bytes as given.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string path() const { return path_.string(); }

private:
    // Shared by all folders of the process and not atomic, so folders are to be created from one
    // thread.
    static inline int counter_ = 0;
    fs::path path_;
};

// Builds an entry the catalogue accepts, so a test can spoil a single field and know what is being
// refused. The file ending decides the media type: "c.webm" becomes a clip, anything else a
// picture.
json Creative(const std::string& id, const std::string& kind, const std::string& media) {
    const bool clip = media.ends_with(".webm");
    json creative = {{"id", id},
                     {"kind", kind},
                     {"media", media},
                     {"mediaType", clip ? "clip" : "picture"},
                     {"title", "Title of " + id},
                     {"callToAction", "Go"},
                     {"feature", "skins"}};
    // Only clips carry a duration. Twelve seconds lies inside the 10 to 15 that the shipped clips
    // are held to.
    if (clip) creative["duration"] = 12;
    return creative;
}

/// Two banners and a rewarded clip; no interstitial, so interstitials are a no fill.
void WriteSmallCatalogue(const AdsFolder& folder) {
    // The byte 0x89 is not valid UTF-8 on its own, so the media test also shows that files are
    // sent as raw bytes and not as text.
    folder.Write("a.png", "\x89PNG a");
    folder.Write("b.png", "\x89PNG b");
    folder.Write("c.webm", "webm c");
    // Lies beside the listed media without an entry, to show that being in the folder is not
    // enough to be served.
    folder.Write("secret.txt", "not listed");
    // Braces around several JSON objects make a JSON array, which is the list form the loader
    // expects under "creatives".
    folder.Write("ads.json",
                 json{{"creatives",
                       {Creative("banner-a", "banner", "a.png"), Creative("banner-b", "banner", "b.png"),
                        Creative("clip-c", "rewarded", "c.webm")}}}
                     .dump());
}

// GoogleTest builds a new fixture for each test, so the turn of the banners and the event counters
// start afresh and the tests do not depend on their order.
class HouseAdRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue has to be on disk before the server starts, since it is loaded during the
        // start.
        WriteSmallCatalogue(folder);
        server = std::make_unique<RunningServer>(
            "sqlite", [&](BackendConfig& config) { config.adsFolder = folder.path(); });
    }
    // Declared before the server, so it is destroyed after it: the files stay in place for as long
    // as the server runs.
    AdsFolder folder;
    std::unique_ptr<RunningServer> server;
};

TEST_F(HouseAdRoutes, AKindIsFilledInTurnWithoutASession) {
    HttpClient client = server->Client();
    Reply first = client.Send("GET", "/v1/ads?kind=banner");
    ASSERT_EQ(first.status, 200) << first.body;
    // The whole object is compared, so an additional field, such as a duration on a picture, fails
    // the test. The bare file name of the catalogue comes back as a path under the media route.
    EXPECT_EQ(first.json, json::parse(R"({"id":"banner-a","kind":"banner","mediaUrl":"/v1/ads/media/a.png",
        "mediaType":"picture","title":"Title of banner-a","callToAction":"Go","feature":"skins"})"));
    EXPECT_EQ(client.Send("GET", "/v1/ads?kind=banner").json.at("id"), "banner-b");
    // With two banners the third request wraps round to the first.
    EXPECT_EQ(client.Send("GET", "/v1/ads?kind=banner").json.at("id"), "banner-a");

    Reply clip = client.Send("GET", "/v1/ads?kind=rewarded");
    ASSERT_EQ(clip.status, 200);
    EXPECT_EQ(clip.json.at("mediaType"), "clip");
    EXPECT_EQ(clip.json.at("duration"), 12);
}

// A valid kind with nothing to show is a normal outcome, answered by 204 with no body, whereas an
// unknown kind is an error with status 400.
TEST_F(HouseAdRoutes, AKindWithoutCreativesIsANoFill) {
    HttpClient client = server->Client();
    Reply none = client.Send("GET", "/v1/ads?kind=interstitial");
    EXPECT_EQ(none.status, 204);
    EXPECT_TRUE(none.body.empty());
}

TEST_F(HouseAdRoutes, UnknownOrMissingKindsAndOtherParametersAreRefused) {
    HttpClient client = server->Client();
    // In turn: an unknown kind, no kind, an extra parameter, the same parameter twice, and a
    // percent escape that is not hexadecimal.
    for (const char* target : {"/v1/ads?kind=video", "/v1/ads", "/v1/ads?kind=banner&size=big",
                               "/v1/ads?kind=banner&kind=rewarded", "/v1/ads?kind=%ZZ"}) {
        Reply refused = client.Send("GET", target);
        EXPECT_EQ(refused.status, 400) << target;
        EXPECT_EQ(refused.Error(), "InvalidRequest") << target;
        // The empty default makes a reply without a message fail in the same way as one with an
        // empty message.
        EXPECT_FALSE(refused.json.value("message", "").empty()) << target;
    }
    // The path and query are valid here, so only the method can be the reason for the refusal.
    EXPECT_EQ(client.Send("POST", "/v1/ads?kind=banner").status, 405);
}

TEST_F(HouseAdRoutes, MediaAreServedOnlyWhenTheCatalogueListsThem) {
    HttpClient client = server->Client();
    Reply picture = client.Send("GET", "/v1/ads/media/a.png");
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(picture.body, "\x89PNG a");
    // The content type has to match the file: image/png for the picture, video/webm for the clip.
    EXPECT_EQ(picture.headers.at("Content-Type"), "image/png");
    EXPECT_EQ(client.Send("GET", "/v1/ads/media/c.webm").headers.at("Content-Type"), "video/webm");

    // In the folder but not in the catalogue, or not there at all.
    EXPECT_EQ(client.Send("GET", "/v1/ads/media/secret.txt").status, 404);
    // The catalogue file does not list itself, so it is not served either.
    EXPECT_EQ(client.Send("GET", "/v1/ads/media/ads.json").status, 404);
    EXPECT_EQ(client.Send("GET", "/v1/ads/media/missing.png").status, 404);
    // Separators and dot-dot, encoded so they reach the route as one name.
    for (const char* target :
         {"/v1/ads/media/..%2Fads.json", "/v1/ads/media/%2e%2e", "/v1/ads/media/..",
          "/v1/ads/media/a%5C..%5Cb.png", "/v1/ads/media/%2Fetc%2Fpasswd", "/v1/ads/media/"}) {
        Reply refused = client.Send("GET", target);
        EXPECT_EQ(refused.status, 400) << target << ": " << refused.body;
    }
    // This slash is not encoded, so the target has one path segment more than a media name allows.
    // It is answered as not found, not as a bad name.
    EXPECT_EQ(client.Send("GET", "/v1/ads/media/../ads.json").status, 404);
}

std::string MetricsOf(HttpClient& client) {
    return client.Send("GET", "/metrics").body;
}

// Sends five valid events in all, four for clip-c and one for banner-b, then reads the counters
// back as text from /metrics.
TEST_F(HouseAdRoutes, ReportedEventsAreCountedPerCreativeInTheMetrics) {
    HttpClient client = server->Client();
    for (const char* event : {"impression", "impression", "click", "completion"}) {
        Reply reply = client.Send("POST", "/v1/ads/clip-c/events", json{{"event", event}}.dump());
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.json, json::object());
    }
    client.Send("POST", "/v1/ads/banner-b/events", R"({"event":"impression"})");

    const std::string metrics = MetricsOf(client);
    EXPECT_NE(metrics.find("# TYPE luvora_ad_events_total counter\n"), std::string::npos);
    // Each expected line ends in a newline, so a count of 2 cannot match 20. The zero for banner-a
    // shows that a creative has its counters before its first event. The request counter uses the
    // route pattern in place of the id, so both creatives add up to 5 there.
    for (const char* line :
         {"luvora_ad_events_total{creative=\"clip-c\",event=\"impression\"} 2\n",
          "luvora_ad_events_total{creative=\"clip-c\",event=\"click\"} 1\n",
          "luvora_ad_events_total{creative=\"clip-c\",event=\"completion\"} 1\n",
          "luvora_ad_events_total{creative=\"banner-b\",event=\"impression\"} 1\n",
          "luvora_ad_events_total{creative=\"banner-a\",event=\"impression\"} 0\n",
          "luvora_http_requests_total{route=\"/v1/ads/{id}/events\",status=\"200\"} 5\n"}) {
        EXPECT_NE(metrics.find(line), std::string::npos) << line << " in\n" << metrics;
    }
}

TEST_F(HouseAdRoutes, BadEventsAreRefusedAndCountNothing) {
    HttpClient client = server->Client();
    struct Case {
        const char* target;
        const char* body;
        int status;
    };
    // The first five name an existing creative and fail on the body: unknown event, wrong type,
    // missing field, extra field, not JSON. The last has a valid body but an unknown creative,
    // hence 404.
    for (const Case& bad :
         {Case{"/v1/ads/clip-c/events", R"({"event":"view"})", 400},
          Case{"/v1/ads/clip-c/events", R"({"event":1})", 400}, Case{"/v1/ads/clip-c/events", R"({})", 400},
          Case{"/v1/ads/clip-c/events", R"({"event":"click","extra":1})", 400},
          Case{"/v1/ads/clip-c/events", "not json", 400},
          Case{"/v1/ads/nobody/events", R"({"event":"click"})", 404}}) {
        EXPECT_EQ(client.Send("POST", bad.target, bad.body).status, bad.status) << bad.body;
    }
    EXPECT_EQ(client.Send("GET", "/v1/ads/clip-c/events").status, 405);
    // Two of the refused requests asked for a click, one with an extra field and one for an
    // unknown creative, and neither may raise this count.
    EXPECT_NE(MetricsOf(client).find("luvora_ad_events_total{creative=\"clip-c\",event=\"click\"} 0\n"),
              std::string::npos);
}

TEST(HouseAdServer, WithoutACatalogueEveryKindIsANoFill) {
    // No ads folder is configured here. The server must still start and answer the ad routes as if
    // the catalogue were empty.
    RunningServer server("sqlite");
    HttpClient client = server.Client();
    for (const char* kind : {"banner", "interstitial", "rewarded"})
        EXPECT_EQ(client.Send("GET", std::string("/v1/ads?kind=") + kind).status, 204) << kind;
    EXPECT_EQ(client.Send("GET", "/v1/ads/media/a.png").status, 404);
    EXPECT_EQ(client.Send("POST", "/v1/ads/banner-a/events", R"({"event":"click"})").status, 404);
}

// An entry with nothing but an id is refused at its missing kind, and the start fails with that
// reason instead of running without ads.
TEST(HouseAdServer, ABadCatalogueStopsTheStartWithTheEntryNamed) {
    AdsFolder folder;
    folder.Write("ads.json", R"({"creatives":[{"id":"x"}]})");
    TestStore store("sqlite");
    BackendConfig config;
    // Port 0 lets the system choose a free port, so the test cannot clash with another server.
    config.port = 0;
    config.database = store.Url();
    config.adsFolder = folder.path();
    // Constructed outside the try block: a bad catalogue has to surface from Start, and an
    // exception thrown here would fail the test.
    BackendServer server(config);
    try {
        server.Start();
        FAIL() << "started";
    } catch (const std::runtime_error& error) {
        // The two checks cover both halves of the message: the prefix that says what failed, and
        // the field path that tells an operator which entry to correct.
        EXPECT_NE(std::string(error.what()).find("cannot load the house ads: "), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("creatives[0].kind: is required"), std::string::npos)
            << error.what();
    }
}

// One way to break a valid catalogue. The function edits the JSON in place before it is written,
// and the message needs to be only a part of the refusal.
struct CatalogueFault {
    const char* name;
    std::function<void(json&)> spoil;
    const char* message;  ///< part of the refusal
};

class BadCatalogue : public ::testing::TestWithParam<CatalogueFault> {};

TEST_P(BadCatalogue, IsRefusedOnOneLine) {
    AdsFolder folder;
    // The loader checks that media files exist, so both are written first; otherwise each case
    // could be refused for a missing file and not for its own fault.
    folder.Write("a.png", "png");
    folder.Write("c.webm", "webm");
    json catalogue = {{"creatives", {Creative("a", "banner", "a.png"), Creative("c", "rewarded", "c.webm")}}};
    GetParam().spoil(catalogue);
    folder.Write("ads.json", catalogue.dump());
    try {
        HouseAds::Load(folder.path());
        // Reached only if loading did not throw, which means the fault went unnoticed.
        FAIL() << "loaded";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
        // The message must hold no line break, even when the fault lies in nested JSON.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// Index 0 is the banner "a" and index 1 the rewarded clip "c", which is where the numbers in the
// messages come from. The rewarded picture replaces its whole entry, so type and duration fit the
// picture and only the kind is wrong. The id "media" is refused because it would coincide with the
// fixed part of the media route.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadCatalogue,
    ::testing::Values(
        CatalogueFault{"UnknownKind", [](json& c) { c["creatives"][0]["kind"] = "popup"; },
                       "creatives[0].kind: must be"},
        CatalogueFault{"PathInMedia", [](json& c) { c["creatives"][0]["media"] = "../a.png"; },
                       "creatives[0].media: must be a plain file name"},
        CatalogueFault{"MissingMedia", [](json& c) { c["creatives"][0]["media"] = "gone.png"; },
                       "creatives[0].media: gone.png: no such file"},
        CatalogueFault{"ClipWithoutDuration", [](json& c) { c["creatives"][1].erase("duration"); },
                       "creatives[1].duration"},
        CatalogueFault{"RewardedPicture",
                       [](json& c) { c["creatives"][1] = Creative("c", "rewarded", "a.png"); },
                       "a rewarded advertisement is a clip"},
        CatalogueFault{"TwiceTheSameId", [](json& c) { c["creatives"][1]["id"] = "a"; }, "is listed twice"},
        CatalogueFault{"UnknownField", [](json& c) { c["creatives"][0]["colour"] = "red"; },
                       "creatives[0].colour: unknown field"},
        CatalogueFault{"IdOfTheMediaRoute", [](json& c) { c["creatives"][0]["id"] = "media"; },
                       "creatives[0].id"},
        CatalogueFault{"NotAList", [](json& c) { c["creatives"] = 3; }, "\"creatives\" list"}),
    [](const ::testing::TestParamInfo<CatalogueFault>& fault) { return std::string(fault.param.name); });

// Guards the real content: an edit to the shipped catalogue that breaks a loader rule or one of
// the limits below fails here.
TEST(HouseAdCatalogue, TheShippedOneLoadsWithSmallMediaAndClipsOfTenToFifteenSeconds) {
    // Built from the source directory, so the test does not depend on where it is run from.
    const std::string folder = std::string(LUVORA_SOURCE_DIR) + "/content/ads";
    auto ads = HouseAds::Load(folder);
    std::set<std::string> kinds, features;
    for (const AdCreative& creative : ads->creatives()) {
        kinds.insert(creative.kind);
        features.insert(creative.feature);
        // The limit is 300 * 1024 = 307200 bytes for a file, pictures and clips alike.
        EXPECT_LE(fs::file_size(folder + "/" + creative.media), 300u * 1024) << creative.media;
        if (creative.mediaType == "clip") {
            EXPECT_GE(creative.duration, 10) << creative.id;
            EXPECT_LE(creative.duration, 15) << creative.id;
        }
    }
    // Kinds must match exactly, so each of the three can be filled. Features are only checked for
    // the three named ones, and others may be added freely.
    EXPECT_EQ(kinds, (std::set<std::string>{"banner", "interstitial", "rewarded"}));
    EXPECT_TRUE(features.count("skins") && features.count("endless") && features.count("leaderboard"));
}

}  // namespace
}  // namespace luvora::backend::testing
