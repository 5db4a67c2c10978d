/*
 * Runs the same random operations on the hash table and on std::map, and requires both to give the
 * same answers. Each round inserts, erases or, now and then, erases by a condition, and then
 * compares the sizes. A final pass looks up every possible key, so entries that were lost or
 * wrongly kept show up too.
 */
#include "engine/FlatHashMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace luvora {
namespace {

// Keys 16 apart, like the pointers the physics tables hold: every one has the same low bits.
struct AlignedHash {
    std::size_t operator()(std::uint64_t key) const { return key * 16; }
};

TEST(FlatHashMap, AgreesWithAnOrderedMapThroughRandomInsertsAndErasures) {
    FlatHashMap<std::uint64_t, int, AlignedHash> table;
    std::map<std::uint64_t, int> expected;
    // The seed is fixed, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        const std::uint64_t key = random() % 300;  // few keys: long probe runs, many erasures
        switch (random() % 3) {
            case 0: {
                // For a key already present both containers keep the old value, so *value may come
                // from an earlier round.
                const auto [value, inserted] = table.TryEmplace(key, round);
                const auto [it, expectedInserted] = expected.try_emplace(key, round);
                ASSERT_EQ(inserted, expectedInserted) << "key " << key;
                ASSERT_EQ(*value, it->second);
                break;
            }
            case 1:
                ASSERT_EQ(table.Erase(key), expected.erase(key) == 1) << "key " << key;
                break;
            default:
                // EraseIf removes about a seventh of the keys, so it runs rarely and leaves the
                // table time to fill again.
                if (round % 500 == 0) {
                    table.EraseIf([](std::uint64_t k, int) { return k % 7 == 0; });
                    std::erase_if(expected, [](const auto& entry) { return entry.first % 7 == 0; });
                }
                break;
        }
        ASSERT_EQ(table.size(), expected.size());
    }
    for (std::uint64_t key = 0; key < 300; ++key) {
        const int* value = table.Find(key);
        const auto it = expected.find(key);
        ASSERT_EQ(value != nullptr, it != expected.end()) << "key " << key;
        if (value) {
            EXPECT_EQ(*value, it->second);
        }
    }
}

}  // namespace
}  // namespace luvora
