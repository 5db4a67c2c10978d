// The exclusive-win list keeps the capacity and version history of the .NET list.
#include "game/profile/DotNetIntList.h"
#include "support/CaseNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace luvora {
namespace {

using testing::ElementsAre;

// Copies the view into a vector, because std::span has no operator== and the expected values are
// vectors.
std::vector<std::int32_t> Values(std::span<const std::int32_t> values) {
    return {values.begin(), values.end()};
}

TEST(DotNetIntList, GrowsFromEmptyToFourThenDoubles) {
    DotNetIntList list;
    std::vector<std::int32_t> capacities;
    for (int i = 0; i < 17; ++i) {
        list.Add(i);
        capacities.push_back(list.Capacity());
    }
    EXPECT_THAT(capacities, ElementsAre(4, 4, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32));
    // One step for each Add; the four times the array grew add nothing to the version.
    EXPECT_EQ(list.Version(), 17);
}

TEST(DotNetIntList, GrowsFromAGivenCapacityByDoublingIt) {
    DotNetIntList list(3);
    EXPECT_EQ(list.Capacity(), 3);
    for (int i = 0; i < 4; ++i) list.Add(i);
    // The fourth element does not fit in 3 slots, so the capacity doubles to 6 and does not fall
    // back to the 4, 8, 16 series.
    EXPECT_EQ(list.Capacity(), 6);

    // Doubling 0 would give no room, so the first Add goes to 4 as it does for a default list.
    DotNetIntList none(0);
    none.Add(1);
    EXPECT_EQ(none.Capacity(), 4);
}

struct VersionCase {
    const char* what;
    std::function<void(DotNetIntList&)> change;
    int versionStep;
    std::vector<std::int32_t> after;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.what;
}

class DotNetIntListVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(DotNetIntListVersion, CountsExactlyTheChanges) {
    DotNetIntList list;
    // Three Adds leave version 3 and capacity 4. One slot is free, so the Add and Insert cases fit
    // without growing, and the capacity check holds for all the cases.
    for (const std::int32_t value : {5, 6, 7}) list.Add(value);
    GetParam().change(list);
    EXPECT_EQ(list.Version(), 3 + GetParam().versionStep);
    EXPECT_EQ(Values(list.Items()), GetParam().after);
    EXPECT_EQ(list.Capacity(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DotNetIntListVersion,
    testing::Values(
        VersionCase{"Add", [](DotNetIntList& l) { l.Add(8); }, 1, {5, 6, 7, 8}},
        VersionCase{"Insert", [](DotNetIntList& l) { l.Insert(1, 9); }, 1, {5, 9, 6, 7}},
        VersionCase{"Set", [](DotNetIntList& l) { l.Set(2, 1); }, 1, {5, 6, 1}},
        VersionCase{"Remove found", [](DotNetIntList& l) { EXPECT_TRUE(l.Remove(6)); }, 1, {5, 7}},
        VersionCase{"Remove missing", [](DotNetIntList& l) { EXPECT_FALSE(l.Remove(4)); }, 0, {5, 6, 7}},
        VersionCase{"RemoveAt", [](DotNetIntList& l) { l.RemoveAt(0); }, 1, {6, 7}},
        VersionCase{"Clear", [](DotNetIntList& l) { l.Clear(); }, 1, {}},
        VersionCase{"Clear twice",
                    [](DotNetIntList& l) {
                        l.Clear();
                        // Clearing a list that is already empty still counts as a change, hence a
                        // step of 2.
                        l.Clear();
                    },
                    2,
                    {}},
        VersionCase{"Contains", [](DotNetIntList& l) { EXPECT_TRUE(l.Contains(7)); }, 0, {5, 6, 7}}),
    luvora::cases::NamedBy([](const VersionCase& c) { return std::string(c.what); }));

TEST(DotNetIntList, RemovedSlotsReadAsZero) {
    // The save file's spare slots come straight from the element array.
    DotNetIntList list;
    for (const std::int32_t value : {9, 8, 7}) list.Add(value);
    list.RemoveAt(0);
    // The array was 9, 8, 7, 0. The rest moves down one place and the vacated third slot is
    // zeroed; a leftover 7 there would reach the save file.
    EXPECT_THAT(Values(list.Slots()), ElementsAre(8, 7, 0, 0));
    // Clear zeroes the slots but keeps all four of them.
    list.Clear();
    EXPECT_THAT(Values(list.Slots()), ElementsAre(0, 0, 0, 0));
}

TEST(DotNetIntList, VersionWrapsLikeTheUncheckedCounter) {
    // Starts the counter at its largest value, so that a single Add carries it over.
    auto list = DotNetIntList::FromParts({}, 0, INT_MAX);
    ASSERT_TRUE(list);
    list->Add(1);
    EXPECT_EQ(list->Version(), INT_MIN);
}

TEST(DotNetIntList, FromPartsNeedsRoomForTheElements) {
    const std::vector<std::int32_t> three{1, 2, 3};
    // Three elements cannot sit in two slots, so no list comes back. With a capacity of 5 the two
    // spare slots are filled with zeros.
    EXPECT_FALSE(DotNetIntList::FromParts(three, 2, 0));
    const auto list = DotNetIntList::FromParts(three, 5, 11);
    ASSERT_TRUE(list);
    EXPECT_THAT(Values(list->Slots()), ElementsAre(1, 2, 3, 0, 0));
    EXPECT_EQ(list->Version(), 11);
}

}  // namespace
}  // namespace luvora
