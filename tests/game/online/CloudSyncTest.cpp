// The profile's cloud mirror: what is sent, what comes back, merging, failures, reset.
#include "game/profile/ProfileSceneSupport.h"
#include "game/profile/ProfileTestSupport.h"

#include "game/online/CloudRecord.h"
#include "game/profile/SaveFileCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace luvora {
namespace {

using test::BackendScope;
using test::DataFolder;
using ::testing::ElementsAre;
using ::testing::Pair;

/// A logged-in player with a profile store and an experience manager in a fresh data folder.
class CloudSync : public ::testing::Test {
protected:
    // The initialisers run in the order the members are declared: backend before scope_, and
    // folder_ before game_. Each of the latter is built from the one ahead of it, so reordering
    // the fields would hand over an object that does not exist yet.
    CloudSync() : scope_(backend), game_(folder_.StartGame()) {
        // Set ahead of the scene load, so code that asks during loading already sees a logged-in
        // player.
        backend.loggedIn = true;
        store = test::LoadProfileScene(*game_, true, &levels);
        game_->RunFrames(1);
    }

    /// Delivers the backend's replies (the next frame's reply phase).
    void Deliver() { game_->RunFrames(1); }
    CaptureSink& log() { return game_->log(); }
    // Reads the file from disk anew on each call, so a check against it proves what was written
    // and not what the store holds in memory. An unreadable file is recorded as a test failure,
    // and the call still returns.
    PlayerData SavedFile() const {
        PlayerData data;
        EXPECT_TRUE(SaveFileCodec::Read(test::ReadBytes(folder_.SaveFile()), data));
        return data;
    }

    InMemoryBackend backend;
    SaveManager* store = nullptr;
    PlayerLevelManager* levels = nullptr;

private:
    BackendScope scope_;
    DataFolder folder_;
    std::unique_ptr<luvora::testing::HeadlessGame> game_;
};

TEST_F(CloudSync, EverySaveSendsTheThreeCountersAsPublicDecimalText) {
    store->exp = 430;
    store->DeathCount = -3;
    store->ExclusiveWinLevels.Add(4);
    store->ExclusiveWinLevels.Add(6);
    store->Save();
    // ASSERT and not EXPECT, because the next line indexes the first update.
    ASSERT_EQ(backend.Updates().size(), 1u);
    const auto& update = backend.Updates()[0];
    // ElementsAre checks the order too, and exp, death, win is not alphabetical. A sorted
    // container for the keys would fail here. "win" is the number of levels in the list, so levels
    // 4 and 6 give "2", and a negative death count goes out unclamped.
    EXPECT_THAT(update.keysToSet, ElementsAre(Pair("exp", "430"), Pair("death", "-3"), Pair("win", "2")));
    EXPECT_TRUE(update.keysToRemove.empty());
    EXPECT_EQ(update.permission, UserDataPermission::Public);
    EXPECT_FALSE(log().Contains("Cloud sync success"));  // replies come on a later frame
    Deliver();
    EXPECT_TRUE(log().Contains("Cloud sync success"));
}

TEST_F(CloudSync, ARefusedWriteIsLoggedWithTheReportAndNotRetried) {
    backend.failWith = "quota exceeded";
    store->Save();
    Deliver();
    // The second frame gives a retry time to appear; the count of one update below is checked
    // after it.
    Deliver();
    EXPECT_TRUE(log().Contains("Cloud sync failed: quota exceeded"));
    EXPECT_EQ(backend.Updates().size(), 1u);
}

TEST_F(CloudSync, LoggedOutNothingIsSentAndALoadNeverCompletes) {
    backend.loggedIn = false;
    int completed = 0;
    store->Save();
    // With nobody logged in the callback is dropped, not called with a failure, so a caller must
    // not wait for it.
    store->LoadDataFromCloud([&] { ++completed; });
    store->ResetCloudData();
    Deliver();
    EXPECT_TRUE(backend.Updates().empty());
    EXPECT_EQ(backend.Reads(), 0);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(log().Contains("Cloud"));
}

TEST_F(CloudSync, ALoadWithNothingStoredStillSavesSyncsAndCompletes) {
    // The first round loads with no stored data at all, the second with a map that lacks both
    // counters. Both must end alike.
    for (bool emptyMap : {false, true}) {
        if (emptyMap) backend.SetStored("other", "x");  // a map holding neither "exp" nor "death"
        store->exp = 250;
        store->DeathCount = 2;
        int completed = 0, changes = 0;
        levels->OnExpChanged.Subscribe([&] { ++changes; });
        store->LoadDataFromCloud([&] { ++completed; });
        Deliver();
        EXPECT_EQ(completed, 1);
        // Only a lower bound: the load may raise the event more than once.
        EXPECT_GE(changes, 1);
        EXPECT_EQ(store->exp, 250);
        EXPECT_EQ(store->DeathCount, 2);
        EXPECT_EQ(levels->TotalExp(), 250);
        EXPECT_EQ(SavedFile().exp, 250);
        EXPECT_TRUE(backend.Updates().empty());  // the save inside a load sends nothing back
        // The handler refers to a counter that lives for one round only, so it must be gone before
        // the next round raises the event.
        levels->OnExpChanged.UnsubscribeAll();
    }
}

struct MergeCase {
    const char* name;
    std::int32_t localExp, localDeaths;
    // A key left out of this list is absent from the cloud, which differs from a key stored with
    // empty text.
    std::vector<std::pair<const char*, const char*>> cloud;
    // The values expected after the merge. Local 100 and 9 against cloud 900 and 7 must give 900
    // and 9, since each counter is compared by itself.
    std::int32_t exp, deaths;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from CloudSync.
class CloudMerge : public CloudSync, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(CloudMerge, KeepsTheLargerOfLocalAndCloudForEachCounter) {
    const MergeCase& c = GetParam();
    store->exp = c.localExp;
    store->DeathCount = c.localDeaths;
    for (const auto& [key, value] : c.cloud) backend.SetStored(key, value);
    store->LoadDataFromCloud();
    Deliver();
    EXPECT_EQ(store->exp, c.exp);
    EXPECT_EQ(store->DeathCount, c.deaths);
    EXPECT_EQ(SavedFile().exp, c.exp);
    EXPECT_EQ(SavedFile().DeathCount, c.deaths);
    EXPECT_EQ(levels->TotalExp(), c.exp);
}

// Text that is not wholly a decimal integer counts as missing, so "12abc" does not become 12, nor
// "900.5" 900. 2147483648 is one above the 32-bit maximum and is dropped, not clamped. In the last
// row both limits parse, and the minimum then loses to the local 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CloudMerge,
    ::testing::Values(
        MergeCase{"FreshInstallTakesTheCloud", 0, 0, {{"exp", "900"}, {"death", "7"}}, 900, 7},
        MergeCase{"OfflineProgressIsKept", 1200, 9, {{"exp", "900"}, {"death", "7"}}, 1200, 9},
        MergeCase{"EachCounterOnItsOwn", 100, 9, {{"exp", "900"}, {"death", "7"}}, 900, 9},
        MergeCase{"ExpOnlyLeavesDeaths", 0, 4, {{"exp", "500"}}, 500, 4},
        MergeCase{"WinIsNeverRead", 0, 0, {{"win", "12"}}, 0, 0},
        MergeCase{"NegativeCloudValue", 10, 0, {{"exp", "-50"}, {"death", "-1"}}, 10, 0},
        MergeCase{"NotANumber", 10, 1, {{"exp", "lots"}, {"death", "12abc"}}, 10, 1},
        MergeCase{"FractionOrSpace", 10, 1, {{"exp", "900.5"}, {"death", " 12"}}, 10, 1},
        MergeCase{"PlusSignOrEmpty", 10, 1, {{"exp", "+900"}, {"death", ""}}, 10, 1},
        MergeCase{"OutOfRange", 10, 1, {{"exp", "2147483648"}, {"death", "-2147483649"}}, 10, 1},
        MergeCase{"LimitsAreFine", 10, 1, {{"exp", "2147483647"}, {"death", "-2147483648"}}, 2147483647, 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CloudSync, AMalformedValueIsLoggedWithoutEchoingIt) {
    backend.SetStored("exp", "<script>");
    store->LoadDataFromCloud();
    Deliver();
    EXPECT_TRUE(log().Contains("Cloud value of \"exp\" is not a decimal integer"));
    EXPECT_FALSE(log().Contains("<script>"));
}

TEST_F(CloudSync, AFailedLoadKeepsTheLocalValuesAndCompletes) {
    store->exp = 40;
    // Larger than the local 40, so a merge that went ahead despite the failure would show.
    backend.SetStored("exp", "900");
    backend.failWith = "unreachable";
    int completed = 0;
    store->LoadDataFromCloud([&] { ++completed; });
    Deliver();
    // A failed load completes as well, so completion alone does not say that the cloud was read.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(store->exp, 40);
    EXPECT_TRUE(log().Contains("unreachable"));
}

TEST_F(CloudSync, ResetRemovesTheThreeKeysInOrderAndLogsTheOutcome) {
    // Puts the three keys into the cloud first, so the reset has something to remove. This save is
    // update 0 and the reset is update 1.
    store->Save();
    Deliver();
    store->ResetCloudData();
    ASSERT_EQ(backend.Updates().size(), 2u);
    EXPECT_TRUE(backend.Updates()[1].keysToSet.empty());
    EXPECT_THAT(backend.Updates()[1].keysToRemove, ElementsAre("exp", "death", "win"));
    EXPECT_EQ(backend.Updates()[1].permission, UserDataPermission::Public);
    Deliver();
    EXPECT_TRUE(log().Contains("Cloud data reset successful"));
    EXPECT_TRUE(backend.Stored()->empty());

    backend.failWith = "denied";
    store->ResetCloudData();
    Deliver();
    EXPECT_TRUE(log().Contains("Cloud reset failed: denied"));
}

TEST_F(CloudSync, AProfileResetWithoutAFileStillEmptiesTheCloud) {
    store->Save();
    Deliver();
    // Takes away the local file so that the reset runs with nothing on disk; clearing the cloud
    // must not depend on it.
    std::filesystem::remove(store->SavePath());
    store->ResetData();
    Deliver();
    EXPECT_TRUE(backend.Stored()->empty());
    store->Save();  // refused until the quit: the cloud stays empty
    store->SaveDataToCloud();
    Deliver();
    EXPECT_TRUE(backend.Stored()->empty());
}

TEST(CloudRecordText, RoundTripsEveryKindOfValue) {
    // The minimum is written as a subtraction because 2147483648 does not fit an int. Negating it
    // would put a wider type in the list, and the loop could not deduce one element type.
    for (std::int32_t value : {0, -1, 7, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(CloudRecord::ParseDecimalText(CloudRecord::ToDecimalText(value)), value);
    }
    EXPECT_EQ(CloudRecord::ParseDecimalText("-"), std::nullopt);
}

}  // namespace
}  // namespace luvora
