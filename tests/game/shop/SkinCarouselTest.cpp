// The three shop carousels: what they share as one table of cases run on each of them, and
// where they differ as a second table.
#include "../profile/ProfileTestSupport.h"
#include "audio/AudioTestClips.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/SoundEffectsManager.h"
#include "game/profile/CoinManager.h"
#include "game/profile/SaveFileCodec.h"
#include "game/profile/SaveManager.h"
#include "game/shop/BackgroundShopUI.h"
#include "game/shop/BallShop.h"
#include "game/shop/MazeShopUI.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace luvora {
namespace {

using testing::HeadlessGame;
using Flags = std::optional<std::vector<std::int32_t>>;

/// The widgets, sprites and sounds a carousel is wired to.
struct Widgets {
    // These stay null until Shop's constructor has created the widgets in the scene; the kind's
    // `add` then hands them to the carousel's own fields.
    Button* buy = nullptr;
    Text* price = nullptr;
    Image* picture = nullptr;
    Button* next = nullptr;
    Button* prev = nullptr;
    // Tests compare sprites by pointer, so each button state needs its own object; the names play
    // no part in the checks.
    std::shared_ptr<Sprite> buySprite = std::make_shared<Sprite>(Sprite{"buy"});
    std::shared_ptr<Sprite> cannotBuySprite = std::make_shared<Sprite>(Sprite{"cannot"});
    std::shared_ptr<Sprite> selectSprite = std::make_shared<Sprite>(Sprite{"select"});
    std::shared_ptr<Sprite> selectedSprite = std::make_shared<Sprite>(Sprite{"selected"});
    // The two sounds are separate clip objects, which lets Playing tell a purchase from a
    // selection by pointer alone.
    std::shared_ptr<AudioClip> purchased = test::ToneClip(0.1f, 0.5f, "Purchased");
    std::shared_ptr<AudioClip> select = test::ToneClip(0.1f, 0.5f, "Select");
    // Holds one picture per price in the same order; Items reads both lists with one index, so
    // this list must not be the shorter one.
    std::vector<std::shared_ptr<Sprite>> pictures;
};

/// One carousel type seen through the names it gives its fields and operations.
struct Kind {
    // Serves as the name of the scene object and, through KindName, as the suffix of the test
    // name.
    const char* name;
    // A plain function pointer, so the lambdas in the tables below cannot capture; the widgets and
    // prices reach them as arguments.
    Component* (*add)(GameObject&, const Widgets&, const std::vector<std::int32_t>& prices);
    // A pointer to member lets one test body read and write whichever profile field this carousel
    // uses. SavedFlags also compares it to pick the matching field of the saved data.
    Flags SaveManager::*purchased;
    std::int32_t SaveManager::*selected;
    void (*next)(Component&);
    void (*prev)(Component&);
    void (*press)(Component&);
    void (*refresh)(Component&);
    std::int32_t (*shown)(Component&);
    // Where they differ:
    const char* missingProfileError;
    float defaultPunchSeconds;
    bool selectionResetByRepair;  ///< RefreshUI resets an out-of-range selection
    bool ownedPressShowsAtOnce;   ///< a press on the selected item puts its picture back at once
};

// Each shop has its own BaseItem type, but all three can be filled from a name, a picture and a
// price in that order, so one template serves them.
template <typename Item>
std::vector<Item> Items(const Widgets& w, const std::vector<std::int32_t>& prices) {
    std::vector<Item> items;
    for (std::size_t i = 0; i < prices.size(); ++i)
        items.push_back({"Skin" + std::to_string(i), w.pictures[i], prices[i]});
    return items;
}

// The entries are positional and must follow the order of Kind's fields. The static_casts are
// unchecked: they hold because Shop passes these functions only the component that the same
// table's `add` returned.
const Kind kBall{
    "BallShop",
    [](GameObject& o, const Widgets& w, const std::vector<std::int32_t>& prices) -> Component* {
        auto* s = o.AddComponent<BallShop>();
        s->Ball = Items<BallShop::BaseItem>(w, prices);
        s->Ball_Buy_SelectedButton = w.buy;
        s->Ball_priceText = w.price;
        s->Ball_ItemSprite = w.picture;
        s->BallIncreaseButton = w.next;
        s->BallDecreaseButton = w.prev;
        s->Purchased = w.purchased;
        s->Select = w.select;
        s->BuySprite = w.buySprite;
        s->DisableBuySprite = w.cannotBuySprite;
        s->SelectSprite = w.selectSprite;
        s->AlreadySelectedSprite = w.selectedSprite;
        return s;
    },
    &SaveManager::BallPurchased,
    &SaveManager::CurrentSelectedBall,
    [](Component& c) { static_cast<BallShop&>(c).NextBall(); },
    [](Component& c) { static_cast<BallShop&>(c).PrevBall(); },
    [](Component& c) { static_cast<BallShop&>(c).OnBuySelectedBall(); },
    [](Component& c) { static_cast<BallShop&>(c).RefreshUI(); },
    [](Component& c) { return static_cast<BallShop&>(c).CurrentBallIndex; },
    "SaveManager not found! BallShop requires SaveManager in scene.",
    0.18f,
    false,
    false,
};

// Behaves as the ball shop does in the punch length and in leaving a bad selection alone on
// refresh; it differs in the last flag, by putting the picture back at once.
const Kind kMaze{
    "MazeShopUI",
    [](GameObject& o, const Widgets& w, const std::vector<std::int32_t>& prices) -> Component* {
        auto* s = o.AddComponent<MazeShopUI>();
        s->MazeItems = Items<MazeShopUI::BaseItem>(w, prices);
        s->Maze_Buy_SelectButton = w.buy;
        s->Maze_priceText = w.price;
        s->Maze_ItemImage = w.picture;
        s->MazeNextButton = w.next;
        s->MazePrevButton = w.prev;
        s->Purchased = w.purchased;
        s->Select = w.select;
        s->buySprite = w.buySprite;
        s->disableSprite = w.cannotBuySprite;
        s->selectSprite = w.selectSprite;
        s->alreadySelectedSprite = w.selectedSprite;
        return s;
    },
    &SaveManager::MazePurchased,
    &SaveManager::CurrentSelectedMaze,
    [](Component& c) { static_cast<MazeShopUI&>(c).NextMaze(); },
    [](Component& c) { static_cast<MazeShopUI&>(c).PrevMaze(); },
    [](Component& c) { static_cast<MazeShopUI&>(c).OnBuySelectedMaze(); },
    [](Component& c) { static_cast<MazeShopUI&>(c).RefreshUI(); },
    [](Component& c) { return static_cast<MazeShopUI&>(c).currentMazeIndex; },
    "SaveManager instance not found. MazeShopUI requires SaveManager in the scene.",
    0.18f,
    false,
    true,
};

// The one carousel with the longer 0.28 default punch, and the one whose refresh resets a
// selection outside the list.
const Kind kBackground{
    "BackgroundShopUI",
    [](GameObject& o, const Widgets& w, const std::vector<std::int32_t>& prices) -> Component* {
        auto* s = o.AddComponent<BackgroundShopUI>();
        s->backgrounds = Items<BackgroundShopUI::BaseItem>(w, prices);
        s->buySelectButton = w.buy;
        s->priceText = w.price;
        s->backgroundImage = w.picture;
        s->nextButton = w.next;
        s->prevButton = w.prev;
        s->Purchased = w.purchased;
        s->Select = w.select;
        s->buySprite = w.buySprite;
        s->disableBuySprite = w.cannotBuySprite;
        s->selectSprite = w.selectSprite;
        s->alreadySelectedSprite = w.selectedSprite;
        return s;
    },
    &SaveManager::BackgroundPurchased,
    &SaveManager::CurrentSelectedBackground,
    [](Component& c) { static_cast<BackgroundShopUI&>(c).OnNext(); },
    [](Component& c) { static_cast<BackgroundShopUI&>(c).OnPrev(); },
    [](Component& c) { static_cast<BackgroundShopUI&>(c).OnBuyOrSelect(); },
    [](Component& c) { static_cast<BackgroundShopUI&>(c).RefreshUI(); },
    [](Component& c) { return static_cast<BackgroundShopUI&>(c).currentIndex; },
    "SaveManager not found. BackgroundShopUI requires SaveManager in the scene.",
    0.28f,
    true,
    true,
};

/// What a shop scene starts with.
struct Setup {
    // Enough for item 1 at 300 or item 3 at 200, but not for item 2 at 1500 or item 4 at 5000.
    std::int32_t coins = 1000;
    // One flag against five prices, so a shop with the default setup begins with a repair that
    // writes the save file. An empty optional stands for a profile that has no list at all.
    Flags purchased = std::vector<std::int32_t>{0};
    std::int32_t selected = 0;
    // Item 0 is free and counts as owned although its flag is 0. An empty list gives a carousel
    // without items.
    std::vector<std::int32_t> prices{0, 300, 1500, 200, 5000};
    // False leaves the store out of the scene. Shop::profile is then null, and purchased(),
    // selected() and the helpers that read the save must not be called.
    bool profile = true;
    bool wallet = true;
};

/// A shop scene: profile store, wallet, sound pool, game manager and one carousel.
struct Shop {
    // The order matters: pictures and widgets must exist before `add` copies them into the
    // carousel, and the profile is filled in before the first frame runs, so the carousel starts
    // from these values.
    Shop(const Kind& carousel, Setup setup) : kind(carousel) {
        for (std::size_t i = 0; i < setup.prices.size(); ++i)
            w.pictures.push_back(std::make_shared<Sprite>(Sprite{"picture" + std::to_string(i)}));
        game.LoadScene([&](Scene& scene) {
            scene.CreateObject("GameManager")->AddComponent<GameManager>();
            if (setup.profile) {
                profile = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
                profile->CurrentCoin = setup.coins;
                // The dot binds tighter than `->*`, so this picks the member pointer from the kind
                // first and then applies it to the profile.
                profile->*kind.purchased = setup.purchased;
                profile->*kind.selected = setup.selected;
            }
            if (setup.wallet) scene.CreateObject("Coins")->AddComponent<CoinManager>();
            sounds = scene.CreateObject("Sounds")->AddComponent<SoundEffectsManager>();
            w.buy = scene.CreateObject("Buy")->AddComponent<Button>();
            w.buy->targetGraphic = w.buy->gameObject().AddComponent<Image>();
            // A child of the buy button that is expected to be active only while the item shown is
            // not owned.
            buyMark = scene.CreateObject("Image", &w.buy->gameObject());
            w.price = scene.CreateObject("Price")->AddComponent<Text>();
            w.picture = scene.CreateObject("Picture")->AddComponent<Image>();
            w.next = scene.CreateObject("Next")->AddComponent<Button>();
            w.prev = scene.CreateObject("Prev")->AddComponent<Button>();
            shop = kind.add(*scene.CreateObject(kind.name), w, setup.prices);
        });
        // Repairs, the save that follows them and the first drawing of the item must be done
        // within this one frame, since several tests check them with no further frame.
        game.RunFrames(1);
    }

    std::int32_t shown() { return kind.shown(*shop); }
    // Returns a reference into the live profile, not into the save file; SavedFlags gives what was
    // written.
    Flags& purchased() { return profile->*kind.purchased; }
    std::int32_t& selected() { return profile->*kind.selected; }
    Image& buttonImage() { return *w.buy->image(); }
    /// The profile as written to the save file; none when nothing was saved.
    std::optional<PlayerData> Saved() {
        if (!std::filesystem::exists(profile->SavePath())) return std::nullopt;
        PlayerData data;
        // A file that cannot be decoded gives the same empty result as one that does not exist.
        if (!SaveFileCodec::Read(test::ReadBytes(profile->SavePath()), data)) return std::nullopt;
        return data;
    }
    // Kind's pointers belong to SaveManager and cannot be applied to PlayerData, so the field is
    // found by comparing them. Whatever is neither ball nor maze is read as the background, so a
    // fourth kind would need its own case here and in SavedSelection.
    Flags SavedFlags() {
        auto data = Saved();
        if (!data) return std::nullopt;
        return kind.purchased == &SaveManager::BallPurchased   ? data->BallPurchased
               : kind.purchased == &SaveManager::MazePurchased ? data->MazePurchased
                                                               : data->BackgroundPurchased;
    }
    std::int32_t SavedSelection() {
        auto data = Saved();
        // No item has the index -1, so a missing save cannot pass for a saved selection.
        if (!data) return -1;
        return kind.selected == &SaveManager::CurrentSelectedBall   ? data->currentSelectedBall
               : kind.selected == &SaveManager::CurrentSelectedMaze ? data->currentSelectedMaze
                                                                    : data->currentSelectedBackground;
    }
    /// How many pooled sources are playing `clip`.
    int Playing(const std::shared_ptr<AudioClip>& clip) {
        int n = 0;
        for (const auto& child : sounds->gameObject().children()) {
            auto* source = child->GetComponent<AudioSource>();
            // Each match adds 1. The source is tested first because a child may have none, and a
            // source counts when its object is active and holds this very clip.
            n += source && child->activeSelf() && source->clip == clip;
        }
        return n;
    }
    // Steps forward only, wrapping if it must, until the index matches: from 4 to 1 takes two
    // steps. The index has to be a valid item, otherwise the loop never ends; the same goes for a
    // carousel without items. All steps fall in one frame, before the frames below let the
    // animations finish.
    void ShowItem(std::int32_t index) {
        while (shown() != index) kind.next(*shop);
        game.RunFrames(10);  // the bump ends and the picture fades in
    }

    // Refers to one of the constant tables above, which last for the whole program.
    const Kind& kind;
    Widgets w;
    HeadlessGame game;
    SaveManager* profile = nullptr;
    SoundEffectsManager* sounds = nullptr;
    GameObject* buyMark = nullptr;
    // Held as the base type so that Shop fits every carousel; a test that needs the concrete type
    // finds it with dynamic_cast.
    Component* shop = nullptr;
};

// Without this, the test names would end in the parameter's index. The names must be unique and
// made of letters, digits and underscores.
std::string KindName(const ::testing::TestParamInfo<const Kind*>& param) {
    return param.param->name;
}

class Carousel : public ::testing::TestWithParam<const Kind*> {};

TEST_P(Carousel, AShortPurchaseListGrowsWithZerosAndIsSavedItemZeroStaysOwned) {
    Shop s(*GetParam(), {.purchased = std::vector<std::int32_t>{0}});
    // The stored flag of item 0 stays 0 while the button below shows it as selected, so its
    // ownership does not come from the list.
    EXPECT_EQ(s.purchased(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(s.SavedFlags(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(s.shown(), 0);
    EXPECT_EQ(s.w.price->text, " ");  // owned
    EXPECT_EQ(s.buttonImage().sprite, s.w.selectedSprite);
    EXPECT_FALSE(s.w.buy->interactable);
    EXPECT_FALSE(s.buyMark->activeSelf());
}

TEST_P(Carousel, ALongOrMissingPurchaseListIsCutOrMadeToTheItemCount) {
    {
        Shop longer(*GetParam(), {.purchased = std::vector<std::int32_t>{1, 1, 0, 1, 0, 1, 1}});
        // Seven flags become the first five; the values that remain keep their places.
        EXPECT_EQ(longer.SavedFlags(), (std::vector<std::int32_t>{1, 1, 0, 1, 0}));
    }
    {
        Shop missing(*GetParam(), {.purchased = std::nullopt});
        EXPECT_EQ(missing.SavedFlags(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
    }
    // The length matches the item count and the selection is in range, so neither repair has a
    // reason to save.
    Shop fitting(*GetParam(), {.purchased = std::vector<std::int32_t>{0, 0, 0, 0, 0}});
    EXPECT_FALSE(fitting.Saved());  // nothing to repair, nothing written
}

TEST_P(Carousel, AStoredSelectionPastTheItemsFallsBackToItemZero) {
    // One value lies above the last index, 4, and one below the first, so both ends of the range
    // are covered.
    for (std::int32_t stored : {7, -1}) {
        Shop s(*GetParam(), {.selected = stored});
        EXPECT_EQ(s.selected(), 0) << stored;
        EXPECT_EQ(s.shown(), 0) << stored;
    }
}

TEST_P(Carousel, TheArrowsWrapAround) {
    Shop s(*GetParam(), {});
    s.kind.prev(*s.shop);
    // One step back from item 0 lands on 4, the last of the five default items.
    EXPECT_EQ(s.shown(), 4);
    s.kind.next(*s.shop);
    EXPECT_EQ(s.shown(), 0);
    s.kind.next(*s.shop);
    EXPECT_EQ(s.shown(), 1);
}

TEST_P(Carousel, ThePictureChangesAtTheEndOfTheBumpAndFadesIn) {
    Shop s(*GetParam(), {});
    EXPECT_EQ(s.w.picture->sprite, s.w.pictures[0]);
    s.kind.next(*s.shop);
    // The index has already moved on to 1, but the picture must wait for the bump.
    EXPECT_EQ(s.w.picture->sprite, s.w.pictures[0]);
    s.game.RunFrames(3);
    // Three frames in, the bump is still running, which shows in a scale away from its rest value.
    EXPECT_NE(s.w.picture->transform().localScale().x, 1.0f);
    s.game.RunFrames(10);
    EXPECT_EQ(s.w.picture->sprite, s.w.pictures[1]);
    EXPECT_FLOAT_EQ(s.w.picture->transform().localScale().x, 1.0f);
}

// One row of the button's table: the coins held and the item shown, then the price text, sprite
// and enabled state expected for them.
struct StateCase {
    std::int32_t coins;
    std::int32_t item;
    const char* price;
    int sprite;  ///< 0 buy, 1 cannot buy, 2 select, 3 selected
    bool interactable;
};

// Every row gets a new shop, so no purchase or animation carries over. With 250 coins the item at
// 300 is refused and with exactly 300 it is offered, so a balance equal to the price is enough.
// The row with 5000 expects the shortened text "5k".
TEST_P(Carousel, TheButtonShowsTheItemsState) {
    // Items: 0 free and selected, 1 costs 300, 2 costs 1500 (owned), 3 costs 200.
    for (const StateCase& c : {StateCase{250, 1, "300", 1, false}, StateCase{300, 1, "300", 0, true},
                               StateCase{250, 3, "200", 0, true}, StateCase{250, 0, " ", 3, false},
                               StateCase{250, 2, " ", 2, true}, StateCase{99999, 4, "5k", 0, true}}) {
        Shop s(*GetParam(), {.coins = c.coins, .purchased = std::vector<std::int32_t>{0, 0, 1, 0, 0}});
        s.ShowItem(c.item);
        // The order must match the numbers given at StateCase::sprite, which index this array.
        const std::shared_ptr<Sprite> sprites[] = {s.w.buySprite, s.w.cannotBuySprite, s.w.selectSprite,
                                                   s.w.selectedSprite};
        SCOPED_TRACE(::testing::Message() << c.coins << " coins, item " << c.item);
        EXPECT_EQ(s.w.price->text, c.price);
        EXPECT_EQ(s.buttonImage().sprite, sprites[c.sprite]);
        EXPECT_EQ(s.w.buy->interactable, c.interactable);
        // Sprites 0 and 1 are the two states of an item not yet owned, the only ones that show the
        // mark.
        EXPECT_EQ(s.buyMark->activeSelf(), c.sprite < 2);
    }
    // Here item 2 is not owned, so its price is visible: 1500 keeps one decimal as "1.5k", while
    // the 300 above is written in full.
    Shop pricey(*GetParam(), {.coins = 250});
    pricey.ShowItem(2);
    EXPECT_EQ(pricey.w.price->text, "1.5k");
}

TEST_P(Carousel, BuyingWithExactlyThePriceSpendsItAllOwnsSelectsAndSaves) {
    Shop s(*GetParam(), {.coins = 300});
    s.ShowItem(1);
    s.kind.press(*s.shop);
    // The purchase is complete when the press returns: 300 - 300 leaves 0, and no frame has run
    // yet.
    EXPECT_EQ(s.profile->CurrentCoin, 0);
    EXPECT_EQ((*s.purchased())[1], 1);
    EXPECT_EQ(s.selected(), 1);
    EXPECT_EQ((*s.SavedFlags())[1], 1);
    EXPECT_EQ(s.SavedSelection(), 1);
    // The coins, the flag and the selection must all be in the file, or a reload could bring back
    // the money or lose the item.
    EXPECT_EQ(s.Saved()->currentCoin, 0);
    EXPECT_EQ(s.Playing(s.w.purchased), 1);
    // Buying also selects the item, yet only the purchase sound may be heard.
    EXPECT_EQ(s.Playing(s.w.select), 0);
    s.game.RunFrames(10);
    EXPECT_EQ(s.buttonImage().sprite, s.w.selectedSprite);
    EXPECT_FALSE(s.w.buy->interactable);
    EXPECT_EQ(s.w.price->text, " ");
}

TEST_P(Carousel, SelectingAnOwnedItemSavesAndPlaysSelectOnce) {
    Shop s(*GetParam(), {.purchased = std::vector<std::int32_t>{0, 0, 1, 0, 0}});
    s.ShowItem(2);
    s.kind.press(*s.shop);
    EXPECT_EQ(s.selected(), 2);
    EXPECT_EQ(s.SavedSelection(), 2);
    EXPECT_EQ(s.Playing(s.w.select), 1);
    // Selecting something already owned costs nothing, so the starting 1000 coins are untouched.
    EXPECT_EQ(s.profile->CurrentCoin, 1000);
    s.kind.press(*s.shop);  // already selected: no second sound
    EXPECT_EQ(s.Playing(s.w.select), 1);
}

TEST_P(Carousel, AnUnaffordableItemOnlyPunchesTheButton) {
    Shop s(*GetParam(), {.coins = 250});
    s.ShowItem(1);
    s.kind.press(*s.shop);
    EXPECT_EQ(s.profile->CurrentCoin, 250);
    EXPECT_EQ((*s.purchased())[1], 0);
    EXPECT_EQ(s.selected(), 0);
    s.game.RunFrames(1);
    // One frame after the refusal the punch has pushed the button off its rest size; after twenty
    // more it has to be back at exactly 1.
    EXPECT_NE(s.w.buy->transform().localScale().x, 1.0f);
    s.game.RunFrames(20);
    EXPECT_FLOAT_EQ(s.w.buy->transform().localScale().x, 1.0f);
}

// A punch started while another runs would spring back to the pushed scale it read.
TEST_P(Carousel, OverlappingPunchesLeaveTheButtonsAtTheirRestSize) {
    Shop s(*GetParam(), {.coins = 250});
    s.kind.next(*s.shop);
    s.game.RunFrames(2);
    // Arrives two frames into the first punch of the arrow. Two steps from item 0 lead to item 2,
    // whose 1500 is beyond the 250 coins, so each press below starts a refusal punch.
    s.kind.next(*s.shop);
    s.kind.press(*s.shop);  // item 2: 1.5k, refused
    s.game.RunFrames(2);
    s.kind.press(*s.shop);
    s.game.RunFrames(30);
    EXPECT_FLOAT_EQ(s.w.next->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(s.w.buy->transform().localScale().x, 1.0f);
}

TEST_P(Carousel, WithoutACoinWalletAPurchaseIsRefusedWithAWarning) {
    Shop s(*GetParam(), {.coins = 5000, .wallet = false});
    s.ShowItem(1);
    // Whether an item can be afforded is read from the profile, but the coins are spent through
    // the wallet. Without a wallet the button is therefore enabled and the purchase still fails,
    // and it must then leave coins, flag and selection alone.
    EXPECT_TRUE(s.w.buy->interactable);  // affordable, read from the profile
    s.kind.press(*s.shop);
    EXPECT_EQ(s.profile->CurrentCoin, 5000);
    EXPECT_EQ((*s.purchased())[1], 0);
    EXPECT_EQ(s.selected(), 0);
    EXPECT_TRUE(s.game.log().Contains("no coin wallet"));
}

TEST_P(Carousel, WithoutItemsThePictureAndPriceAreClearedAndTheButtonsDisabled) {
    Shop s(*GetParam(), {.prices = {}});
    EXPECT_EQ(s.w.picture->sprite, nullptr);
    EXPECT_EQ(s.w.price->text, " ");
    for (Button* b : {s.w.buy, s.w.next, s.w.prev}) EXPECT_FALSE(b->interactable);
    // These calls bypass the disabled buttons, so each operation must itself cope with an empty
    // list, where there is no index to wrap to and no item to buy.
    s.kind.next(*s.shop);
    s.kind.prev(*s.shop);
    s.kind.press(*s.shop);
    EXPECT_EQ(s.profile->CurrentCoin, 1000);
}

TEST_P(Carousel, WithoutAProfileStoreItLogsItsErrorAndStaysInert) {
    // The scene has no SaveManager, so this test stays with the log and the widgets and calls none
    // of the helpers that read the profile.
    Shop s(*GetParam(), {.profile = false});
    EXPECT_TRUE(s.game.log().Contains(s.kind.missingProfileError));
    for (Button* b : {s.w.buy, s.w.next, s.w.prev}) EXPECT_FALSE(b->interactable);
}

TEST_P(Carousel, TheButtonsCallTheCarouselOnceEach) {
    Shop s(*GetParam(), {});
    // Goes through the click event to check the carousel's own wiring. A handler registered twice
    // would move from 0 to 2 here instead of 1.
    s.w.next->OnPointerClick();
    EXPECT_EQ(s.shown(), 1);
    s.w.prev->OnPointerClick();
    s.w.prev->OnPointerClick();
    EXPECT_EQ(s.shown(), 4);
}

// A new carousel has to be listed here and in the second instantiation below to get both sets of
// tests.
INSTANTIATE_TEST_SUITE_P(Shops, Carousel, ::testing::Values(&kBall, &kMaze, &kBackground), KindName);

// Where the carousels differ.
class CarouselDifference : public ::testing::TestWithParam<const Kind*> {};

TEST_P(CarouselDifference, DefaultsAndTheRepairedPunch) {
    Shop s(*GetParam(), {});
    const Kind& k = *GetParam();
    float punchSeconds = 0;
    glm::vec3 punch{0};
    // Only one of the three casts gives a non-null pointer, so only one pair of values is read.
    // The comma joins the two assignments into one statement, which keeps both under the `if`.
    if (auto* b = dynamic_cast<BallShop*>(s.shop))
        punchSeconds = b->buttonPunchDuration, punch = b->buttonPunchAmount;
    if (auto* m = dynamic_cast<MazeShopUI*>(s.shop))
        punchSeconds = m->buttonPunchDuration, punch = m->buttonPunchAmount;
    if (auto* g = dynamic_cast<BackgroundShopUI*>(s.shop))
        punchSeconds = g->buttonPunchDuration, punch = g->buttonPunchAmount;
    EXPECT_FLOAT_EQ(punchSeconds, k.defaultPunchSeconds);
    EXPECT_EQ(punch, glm::vec3(0.08f));  // the maze shop's zero default is repaired on creation
    // An instance built outside a scene still has the zero default, so the 0.08 checked above
    // comes from the repair and not from the field's initial value.
    EXPECT_FLOAT_EQ(MazeShopUI().buttonPunchAmount.x, 0.0f);
}

TEST_P(CarouselDifference, AnOutOfRangeSelectionLaterIsResetOnlyByTheBackgroundsRepair) {
    Shop s(*GetParam(), {});
    // Written after the setup frame, when the fallback at startup has already run, so only the
    // refresh can still correct it.
    s.selected() = 9;
    s.kind.refresh(*s.shop);
    EXPECT_EQ(s.selected(), GetParam()->selectionResetByRepair ? 0 : 9);
}

TEST_P(CarouselDifference, APressOnTheSelectedItemShowsItAtOnceOnlyInTheMazeAndBackgroundShops) {
    Shop s(*GetParam(), {});
    // Emptying the picture makes it visible whether the press itself puts the sprite back, since
    // no frame runs before the next check.
    s.w.picture->sprite = nullptr;
    s.kind.press(*s.shop);
    EXPECT_EQ(s.w.picture->sprite != nullptr, GetParam()->ownedPressShowsAtOnce);
    s.game.RunFrames(10);
    // Ten frames later all three carousels agree: item 0's picture is back, however it got there.
    EXPECT_EQ(s.w.picture->sprite, s.w.pictures[0]);
    EXPECT_EQ(s.Playing(s.w.select), 0);
}

INSTANTIATE_TEST_SUITE_P(Shops, CarouselDifference, ::testing::Values(&kBall, &kMaze, &kBackground),
                         KindName);

}  // namespace
}  // namespace luvora
