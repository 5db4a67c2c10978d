// Skin catalogues: the refusals of a malformed one, and what the shipped ones offer.
#include "game/skins/SkinCatalogue.h"

#include "support/HeadlessGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace luvora {
namespace {

using nlohmann::json;

// Pairs a malformed catalogue with a piece of text that the reason for its refusal must contain.
struct Refusal {
    const char* document;
    const char* message;
};

// Most rows name the entry by its index from 0. In the row with three skins, the look at index 2
// follows the video at index 1 and is refused, which keeps looks and videos in two unbroken runs.
TEST(SkinCatalogue, AMalformedCatalogueIsRefusedNamingTheEntry) {
    for (
        const Refusal& r : {
            // The list is empty here too, but the reason has to name the kind.
            Refusal{R"({"kind": "hat", "skins": []})", "kind: expected"},
            Refusal{R"({"kind": "ball", "skins": []})", "skins: expected a list of at least one skin"},
            Refusal{R"({"kind": "ball", "skins": [{"name": "A", "picture": "a.png"}]})",
                    "skins[0]: a skin has either a material or a video"},
            Refusal{R"({"kind": "ball", "skins": [{"name": "A", "material": null}]})", "skins[0]: picture"},
            Refusal{
                R"({"kind": "ball", "skins": [{"name": "A", "picture": "a", "material": null, "price": -5}]})",
                "skins[0]: price"},
            Refusal{R"({"kind": "ball", "skins": [{"picture": "a", "material": null},
                                                   {"picture": "b", "video": "b.webm"},
                                                   {"picture": "c", "material": "c.json"}]})",
                    "skins[2]: a look after a video skin"},
            Refusal{R"({"kind": "ball", "skins": [{"picture": "a", "video": "a.webm"}]})", "skins[0]"},
            Refusal{R"({"kind": "background", "skins": [{"picture": "a", "material": "m.json"}]})",
                    "skins[0]: material"},
            Refusal{R"({"kind": "maze", "skins": [{"picture": "a", "material": null, "colour": 1}]})",
                    "skins[0]: colour"},
        }) {
        // Each row parses into its own catalogue, so nothing is left over from the row before.
        SkinCatalogue catalogue;
        const Status problem = ParseSkinCatalogue(json::parse(r.document), catalogue);
        ASSERT_FALSE(problem.IsOk()) << r.document;
        // Matches a fragment, so the rest of the wording can change without breaking the test.
        EXPECT_NE(problem.Reason().find(r.message), std::string::npos) << problem.Reason();
    }
}

struct Offer {
    const char* file;
    SkinKind kind;
    // A lower bound, so skins can be added freely; `videos` is compared exactly and must be
    // updated whenever a video skin is added or removed.
    std::size_t atLeast;
    std::size_t videos;
};

// The shop is worth visiting: many skins, the first free, prices rising to about 5000 coins,
// the videos among the dearest, and every named file there.
TEST(SkinCatalogue, TheShippedCataloguesOfferSkinsWorthBuying) {
    for (const Offer& o : {Offer{"content/skins/Balls.json", SkinKind::Ball, 10, 2},
                           Offer{"content/skins/Mazes.json", SkinKind::Maze, 8, 2},
                           Offer{"content/skins/Backgrounds.json", SkinKind::Background, 8, 3}}) {
        SCOPED_TRACE(o.file);
        // Paths are taken from the source folder, so the result does not depend on where the test
        // is started.
        const std::string root = testing::HeadlessGame::SourceDir() + "/";
        std::ifstream file(root + o.file);
        SkinCatalogue catalogue;
        ASSERT_EQ(ParseSkinCatalogue(json::parse(file), catalogue).Problem(), std::nullopt);
        EXPECT_EQ(catalogue.kind, o.kind);
        EXPECT_GE(catalogue.skins.size(), o.atLeast);
        // Looks come first and lookCount says how many there are, so the rest are videos: ten
        // skins with a lookCount of 8 give 2.
        EXPECT_EQ(catalogue.skins.size() - catalogue.lookCount, o.videos);
        EXPECT_EQ(catalogue.skins.front().price, 0);
        std::int32_t previous = 0;
        for (const SkinEntry& skin : catalogue.skins) {
            // Equal neighbours pass, a drop fails. Starting from 0 also rules out a negative first
            // price.
            EXPECT_GE(skin.price, previous) << skin.name;
            previous = skin.price;
            for (const std::string* path : {&skin.picture, &skin.video}) {
                // An empty path means the skin names no such file, so there is nothing to find.
                if (!path->empty()) {
                    EXPECT_TRUE(std::ifstream(root + *path).good()) << *path;
                }
            }
            // The look is optional and may also be empty; it must be known to exist before its
            // text is read.
            if (skin.look && !skin.look->empty()) {
                EXPECT_TRUE(std::ifstream(root + *skin.look).good()) << *skin.look;
            }
        }
        EXPECT_GE(catalogue.skins[1].price, 150);
        // `previous` now holds the last price, which is also the highest once the order check has
        // passed.
        EXPECT_GE(previous, 4000);
        EXPECT_LE(previous, 6000);
    }
}

}  // namespace
}  // namespace luvora
