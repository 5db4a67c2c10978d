// The ball skin carousel: its names on the shared carousel.
#include "game/shop/BallShop.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/profile/NumberFormat.h"
#include "game/profile/SaveManager.h"

namespace luvora {

// Supplies the ball skins, their widgets and the ball fields of the profile to the shared
// SkinCarousel. The list comes from the catalogue if Awake finds one, and Start passes in
// callbacks that lead back to NextBall, PrevBall and OnBuySelectedBall. Those methods, like the
// helpers, build a fresh carousel for a single call, so edits to the component's fields take
// effect at the next call. The profile store is looked up anew each time as well.
template <>
struct FieldCodec<BallShop::BaseItem> {
    static Status Read(const nlohmann::json& v, BallShop::BaseItem& out, LoadContext& c) {
        using I = BallShop::BaseItem;
        // The picture's name is "sprites" here although a ball has a single picture; the
        // background items use "sprite", so records of the two shops are not interchangeable.
        return ReadRecord<I>(
            v, out, c,
            {Member("name", &I::name), Member("sprites", &I::sprites), Member("price", &I::price)});
    }
};

using S = BallShop;
// The list field registered here holds BaseItem records, so their FieldCodec specialisation has to
// be declared above this point.
LUVORA_COMPONENT(BallShop) {
    type.Field("Ball", &S::Ball)
        .Field("Ball_Buy_SelectedButton", &S::Ball_Buy_SelectedButton)
        .Field("Ball_priceText", &S::Ball_priceText)
        .Field("Ball_ItemSprite", &S::Ball_ItemSprite)
        .Field("BallIncreaseButton", &S::BallIncreaseButton)
        .Field("BallDecreaseButton", &S::BallDecreaseButton)
        .Field("Purchased", &S::Purchased)
        .Field("Select", &S::Select)
        .Field("BuySprite", &S::BuySprite)
        .Field("DisableBuySprite", &S::DisableBuySprite)
        .Field("SelectSprite", &S::SelectSprite)
        .Field("AlreadySelectedSprite", &S::AlreadySelectedSprite)
        .Field("imageFadeDuration", &S::imageFadeDuration)
        .Field("buttonPunchDuration", &S::buttonPunchDuration)
        .Field("buttonPunchAmount", &S::buttonPunchAmount)
        .Field("CurrentBallIndex", &S::CurrentBallIndex)
        .Field("Catalogue", &S::Catalogue);
    type.Operation("NextBall", &S::NextBall)
        .Operation("PrevBall", &S::PrevBall)
        .Operation("OnBuySelectedBall", &S::OnBuySelectedBall)
        .Operation("RefreshUI", &S::RefreshUI);
}

namespace {
// Only the two texts are set: punch timing, the order of work on an owned press and the handling
// of a repaired selection stay at the CarouselRules defaults.
const CarouselRules kRules = [] {
    CarouselRules rules;
    rules.shopName = "BallShop";
    rules.missingProfileError = "SaveManager not found! BallShop requires SaveManager in scene.";
    return rules;
}();
}  // namespace

// Nothing is cached, so a store that appears or goes away after Start is noticed by the next call.
// The result is null while there is none.
SaveManager* BallShop::saveMgr() const {
    return SaveManager::instance.Get();
}

// The increase button is the carousel's "next" and the decrease button its "prev"; swapping them
// reverses the arrows. `count` is taken at the time of the call and bounds the index both lambdas
// use on `Ball` without a check.
SkinCarousel BallShop::Carousel() {
    return SkinCarousel(CarouselParts{
        .owner = *this,
        .count = Ball.size(),
        .pictureOf = [this](std::size_t i) { return Ball[i].sprites; },
        .priceOf = [this](std::size_t i) { return Ball[i].price; },
        .buySelect = Ball_Buy_SelectedButton,
        .price = Ball_priceText,
        .picture = Ball_ItemSprite,
        .next = BallIncreaseButton,
        .prev = BallDecreaseButton,
        .purchasedSound = Purchased,
        .selectSound = Select,
        .buySprite = BuySprite,
        .cannotBuySprite = DisableBuySprite,
        .selectSprite = SelectSprite,
        .selectedSprite = AlreadySelectedSprite,
        .imageFadeDuration = imageFadeDuration,
        .buttonPunchDuration = buttonPunchDuration,
        .buttonPunchAmount = buttonPunchAmount,
        .shownIndex = CurrentBallIndex,
        .profile = saveMgr(),
        .fields = {&SaveManager::BallPurchased, &SaveManager::CurrentSelectedBall},
        .rules = kRules,
    });
}

void BallShop::Awake() {
    // Replaces a punch amount that is practically zero, which would leave the punch invisible. The
    // test uses the squared length, so the limit is a length of 0.00001: (0, 0, 0) becomes 0.08 on
    // each axis, while (0.001, 0, 0) has a square of 0.000001 and stays.
    if (glm::dot(buttonPunchAmount, buttonPunchAmount) < 1e-10f) buttonPunchAmount = glm::vec3(0.08f);
    if (Catalogue.catalogue) {
        // Clearing first keeps items already in the list from shifting the catalogue's skins. The
        // flags in BallPurchased and the value of CurrentSelectedBall refer to these positions, so
        // reordering the catalogue changes which balls a player owns.
        Ball.clear();
        for (std::size_t i = 0; i < Catalogue.size(); ++i) {
            const SkinEntry& skin = Catalogue.catalogue->skins[i];
            Ball.push_back({skin.name, Catalogue.pictures[i], skin.price});
        }
    }
}

void BallShop::Start() {
    Carousel().Start(
        clicks_, [this] { NextBall(); }, [this] { PrevBall(); }, [this] { OnBuySelectedBall(); });
}

void BallShop::OnDestroy() {
    // The callbacks given to Start capture `this`, so the click record must not outlive the
    // component.
    SkinCarousel::Forget(clicks_);
}

void BallShop::EnsurePurchasedArrayLength() {
    Carousel().EnsurePurchasedArrayLength();
}
void BallShop::DisableAllButtons() {
    Carousel().DisableAllButtons();
}
void BallShop::ShowCurrentBall(bool immediate) {
    Carousel().Show(immediate);
}
bool BallShop::IsPurchased(std::int32_t index) {
    return Carousel().IsPurchased(index);
}
// Only the item's price is used; ownership and selection are taken from the arguments and not
// checked against the profile here.
void BallShop::UpdateBuyButtonState(const BaseItem& item, bool isPurchased, bool isSelected) {
    Carousel().UpdateButtonState(item.price, isPurchased, isSelected);
}
void BallShop::NextBall() {
    Carousel().Step(+1);
}
// With four balls, a step back from index 0 shows index 3.
void BallShop::PrevBall() {
    Carousel().Step(-1);
}
void BallShop::OnBuySelectedBall() {
    Carousel().Press();
}
void BallShop::RefreshUI() {
    // Runs before the display step because the profile's ball list may be absent.
    EnsurePurchasedArrayLength();
    ShowCurrentBall(true);
}
std::string BallShop::FormatNumber(std::int32_t value) {
    // The qualified name avoids endless recursion into this member.
    return luvora::FormatNumber(value);
}

}  // namespace luvora
