// Seeding in batches of one transaction each; names and ids are unique per run.
#include "backend/Seed.h"

#include <random>

#include "backend/Random.h"
#include "backend/Sha256.h"
#include "backend/TextRules.h"

namespace luvora::backend {

// Builds made-up players batch by batch and hands each batch to the store, then reports the
// running total. The statistic and data values follow from `randomSeed`, but ids and the tag come
// from the system's random source, so two runs with one seed share scores and not identities.
void SeedStore(Store& store, std::size_t count, std::uint32_t randomSeed,
               const std::function<void(std::size_t done)>& progress) {
    constexpr std::size_t kBatch = 5000;
    std::mt19937 random(randomSeed);
    std::uniform_int_distribution<std::int32_t> experience(0, 2'000'000);
    std::uniform_int_distribution<std::int32_t> small(0, 500);
    // A run tag keeps names unique when a store is seeded twice.
    std::string tag = NewPlayerId().substr(0, 6);
    // The inner loop advances `done`, so 12000 players make batches of 5000, 5000 and 2000.
    for (std::size_t done = 0; done < count;) {
        std::vector<SeedPlayer> batch;
        for (std::size_t i = 0; i < kBatch && done < count; ++i, ++done) {
            SeedPlayer player;
            player.playerId = NewPlayerId();
            player.customIdHash = Sha256Hex("seed-" + tag + "-" + std::to_string(done));
            player.displayName = "Seed " + tag + " " + std::to_string(done);
            player.displayNameKey = DisplayNameKey(player.displayName);
            // Drawn once and used twice, so the ranked value and the "exp" data agree.
            std::int32_t exp = experience(random);
            player.statistics = {{kSeedStatistic, exp}};
            player.data = {{"exp", {std::to_string(exp), true}},
                           {"death", {std::to_string(small(random)), true}},
                           {"win", {std::to_string(small(random) % 13), true}}};
            batch.push_back(std::move(player));
        }
        store.InsertSeedPlayers(batch);
        if (progress) progress(done);
    }
}

}  // namespace luvora::backend
