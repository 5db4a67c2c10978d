// The maze skin carousel: its names on the shared carousel.
#include "game/shop/MazeShopUI.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/profile/NumberFormat.h"
#include "game/profile/SaveManager.h"

namespace luvora {

// Binds one shop component to the shared carousel code. The component keeps the item list, the
// shown index and the click registrations, while each call builds a short-lived SkinCarousel that
// works on references to them. Awake may refill the list from the catalogue, and Start then wires
// the buttons; a click comes back through NextMaze, PrevMaze or OnBuySelectedMaze, which builds a
// carousel again. Purchases and the selection live in the SaveManager's profile, so nothing here
// needs to copy them back.
template <>
struct FieldCodec<MazeShopUI::BaseItem> {
    static Status Read(const nlohmann::json& v, MazeShopUI::BaseItem& out, LoadContext& c) {
        using I = MazeShopUI::BaseItem;
        return ReadRecord<I>(
            v, out, c, {Member("name", &I::name), Member("sprite", &I::sprite), Member("price", &I::price)});
    }
};

using S = MazeShopUI;
LUVORA_COMPONENT(MazeShopUI) {
    type.Field("MazeItems", &S::MazeItems)
        .Field("Maze_Buy_SelectButton", &S::Maze_Buy_SelectButton)
        .Field("Maze_priceText", &S::Maze_priceText)
        .Field("Maze_ItemImage", &S::Maze_ItemImage)
        .Field("MazeNextButton", &S::MazeNextButton)
        .Field("MazePrevButton", &S::MazePrevButton)
        .Field("Purchased", &S::Purchased)
        .Field("Select", &S::Select)
        .Field("buySprite", &S::buySprite)
        .Field("disableSprite", &S::disableSprite)
        .Field("selectSprite", &S::selectSprite)
        .Field("alreadySelectedSprite", &S::alreadySelectedSprite)
        .Field("imageFadeDuration", &S::imageFadeDuration)
        .Field("buttonPunchDuration", &S::buttonPunchDuration)
        .Field("buttonPunchAmount", &S::buttonPunchAmount)
        .Field("currentMazeIndex", &S::currentMazeIndex)
        .Field("Catalogue", &S::Catalogue);
    type.Operation("NextMaze", &S::NextMaze)
        .Operation("PrevMaze", &S::PrevMaze)
        .Operation("OnBuySelectedMaze", &S::OnBuySelectedMaze)
        .Operation("RefreshUI", &S::RefreshUI);
}

namespace {
// The parts hold these rules by reference, so they must outlive every carousel; a constant of the
// file does. `arrowPunchScale` stays unset, so the arrows use the fixed `arrowPunch` and ignore
// the component's punch amount.
const CarouselRules kRules = [] {
    CarouselRules rules;
    rules.shopName = "MazeShopUI";
    rules.missingProfileError =
        "SaveManager instance not found. MazeShopUI requires SaveManager in the scene.";
    rules.ownedPressRefreshesFirst = true;
    return rules;
}();
}  // namespace

SaveManager* MazeShopUI::saveMgr() const {
    return SaveManager::instance.Get();
}

// `shownIndex` is bound by reference, so a step taken by the temporary carousel survives in
// `currentMazeIndex`. Durations and the punch amount are copied, and the profile is looked up anew
// on each call. Use the result at once: it refers to this component's fields.
SkinCarousel MazeShopUI::Carousel() {
    return SkinCarousel(CarouselParts{
        .owner = *this,
        .count = MazeItems.size(),
        .pictureOf = [this](std::size_t i) { return MazeItems[i].sprite; },
        .priceOf = [this](std::size_t i) { return MazeItems[i].price; },
        .buySelect = Maze_Buy_SelectButton,
        .price = Maze_priceText,
        .picture = Maze_ItemImage,
        .next = MazeNextButton,
        .prev = MazePrevButton,
        .purchasedSound = Purchased,
        .selectSound = Select,
        .buySprite = buySprite,
        .cannotBuySprite = disableSprite,
        .selectSprite = selectSprite,
        .selectedSprite = alreadySelectedSprite,
        .imageFadeDuration = imageFadeDuration,
        .buttonPunchDuration = buttonPunchDuration,
        .buttonPunchAmount = buttonPunchAmount,
        .shownIndex = currentMazeIndex,
        .profile = saveMgr(),
        .fields = {&SaveManager::MazePurchased, &SaveManager::CurrentSelectedMaze},
        .rules = kRules,
    });
}

void MazeShopUI::Awake() {
    // A vector shorter than about 0.00001 (squared length under 1e-10) counts as unset and becomes
    // 0.08 on each axis; a zero punch would not move the button.
    if (glm::dot(buttonPunchAmount, buttonPunchAmount) < 1e-10f) buttonPunchAmount = glm::vec3(0.08f);
    if (Catalogue.catalogue) {
        // Items from the scene are dropped first, or the catalogue's would be appended behind
        // them. The position in this list is the index the profile stores, so the catalogue's
        // order decides which skin a saved number means.
        MazeItems.clear();
        for (std::size_t i = 0; i < Catalogue.size(); ++i) {
            const SkinEntry& skin = Catalogue.catalogue->skins[i];
            MazeItems.push_back({skin.name, Catalogue.pictures[i], skin.price});
        }
    }
}

void MazeShopUI::Start() {
    // The handlers capture the component, not the carousel, which is gone when this statement
    // ends.
    Carousel().Start(
        clicks_, [this] { NextMaze(); }, [this] { PrevMaze(); }, [this] { OnBuySelectedMaze(); });
}

void MazeShopUI::OnDestroy() {
    // The registered handlers hold a plain `this`, so they must go before the component does.
    SkinCarousel::Forget(clicks_);
}

void MazeShopUI::EnsurePurchasedArrayLength() {
    Carousel().EnsurePurchasedArrayLength();
}
void MazeShopUI::DisableAllButtons() {
    Carousel().DisableAllButtons();
}
void MazeShopUI::ShowCurrentMaze(bool immediate) {
    Carousel().Show(immediate);
}
bool MazeShopUI::IsPurchased(std::int32_t index) {
    return Carousel().IsPurchased(index);
}
void MazeShopUI::UpdateBuyButtonState(const BaseItem& item, bool isPurchased, bool isSelected) {
    Carousel().UpdateButtonState(item.price, isPurchased, isSelected);
}
void MazeShopUI::NextMaze() {
    Carousel().Step(+1);
}
void MazeShopUI::PrevMaze() {
    Carousel().Step(-1);
}
void MazeShopUI::OnBuySelectedMaze() {
    Carousel().Press();
}
// Repairs the list before drawing, since ownership is read from it, and shows the item at once
// without the bump.
void MazeShopUI::RefreshUI() {
    EnsurePurchasedArrayLength();
    ShowCurrentMaze(true);
}
std::string MazeShopUI::FormatNumber(std::int32_t value) {
    return luvora::FormatNumber(value);
}

}  // namespace luvora
