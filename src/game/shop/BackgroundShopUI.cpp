// The background skin carousel: its names on the shared carousel.
#include "game/shop/BackgroundShopUI.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/profile/NumberFormat.h"
#include "game/profile/SaveManager.h"

namespace luvora {

// Binds the background list, its widgets and two profile fields to SkinCarousel, which does the
// shop's work. Awake fills the list from the catalogue when one is set, Start fetches the profile
// store and hands over the click callbacks, and OnDestroy gives the click record to Forget. Button
// presses and refreshes go through Carousel(), which builds a short-lived SkinCarousel from the
// current fields, so what must outlast a call has to live in this component or in the profile.
template <>
struct FieldCodec<BackgroundShopUI::BaseItem> {
    static Status Read(const nlohmann::json& v, BackgroundShopUI::BaseItem& out, LoadContext& c) {
        using I = BackgroundShopUI::BaseItem;
        return ReadRecord<I>(
            v, out, c, {Member("name", &I::name), Member("sprite", &I::sprite), Member("price", &I::price)});
    }
};

using S = BackgroundShopUI;
// Keep this below the FieldCodec specialisation: C++ requires an explicit specialisation to be
// declared before its first use.
LUVORA_COMPONENT(BackgroundShopUI) {
    type.Field("backgrounds", &S::backgrounds)
        .Field("buySelectButton", &S::buySelectButton)
        .Field("priceText", &S::priceText)
        .Field("backgroundImage", &S::backgroundImage)
        .Field("nextButton", &S::nextButton)
        .Field("prevButton", &S::prevButton)
        .Field("Purchased", &S::Purchased)
        .Field("Select", &S::Select)
        .Field("buySprite", &S::buySprite)
        .Field("disableBuySprite", &S::disableBuySprite)
        .Field("selectSprite", &S::selectSprite)
        .Field("alreadySelectedSprite", &S::alreadySelectedSprite)
        .Field("imageFadeDuration", &S::imageFadeDuration)
        .Field("buttonPunchDuration", &S::buttonPunchDuration)
        .Field("buttonPunchAmount", &S::buttonPunchAmount)
        .Field("currentIndex", &S::currentIndex)
        .Field("Catalogue", &S::Catalogue);
    type.Operation("OnNext", &S::OnNext)
        .Operation("OnPrev", &S::OnPrev)
        .Operation("OnBuyOrSelect", &S::OnBuyOrSelect)
        .Operation("RefreshUI", &S::RefreshUI);
}

namespace {
// Built once during static initialisation. Rules not assigned here keep the defaults of
// CarouselRules, so a changed default reaches this shop only for those.
const CarouselRules kRules = [] {
    CarouselRules rules;
    rules.shopName = "BackgroundShopUI";
    rules.missingProfileError = "SaveManager not found. BackgroundShopUI requires SaveManager in the scene.";
    rules.arrowPunchScale = 0.6f;
    rules.arrowPunchSeconds = 0.14f;
    rules.refusalPunchSeconds = 0.2f;
    rules.refusalElasticity = 0.5f;
    rules.ownedPressRefreshesFirst = true;
    rules.resetSelectionOnRepair = true;
    return rules;
}();
}  // namespace

// The initialisers must follow the declaration order of CarouselParts. Both lambdas index the list
// unchecked and so need an index below `count`. The `fields` entry decides which ownership list
// and which selection in the profile the carousel works on; a mix-up with another skin type would
// still compile, since those fields share their types.
SkinCarousel BackgroundShopUI::Carousel() {
    return SkinCarousel(CarouselParts{
        .owner = *this,
        .count = backgrounds.size(),
        .pictureOf = [this](std::size_t i) { return backgrounds[i].sprite; },
        .priceOf = [this](std::size_t i) { return backgrounds[i].price; },
        .buySelect = buySelectButton,
        .price = priceText,
        .picture = backgroundImage,
        .next = nextButton,
        .prev = prevButton,
        .purchasedSound = Purchased,
        .selectSound = Select,
        .buySprite = buySprite,
        .cannotBuySprite = disableBuySprite,
        .selectSprite = selectSprite,
        .selectedSprite = alreadySelectedSprite,
        .imageFadeDuration = imageFadeDuration,
        .buttonPunchDuration = buttonPunchDuration,
        .buttonPunchAmount = buttonPunchAmount,
        .shownIndex = currentIndex,
        .profile = saveMgr.Get(),
        .fields = {&SaveManager::BackgroundPurchased, &SaveManager::CurrentSelectedBackground},
        .rules = kRules,
    });
}

void BackgroundShopUI::Awake() {
    // A set catalogue replaces the whole list, leaving it empty when its size is 0; otherwise the
    // list stays as it was. Order matters, because an item's position is also its position in
    // BackgroundPurchased: the third skin is owned through flag 2.
    if (Catalogue.catalogue) {
        backgrounds.clear();
        for (std::size_t i = 0; i < Catalogue.size(); ++i) {
            const SkinEntry& skin = Catalogue.catalogue->skins[i];
            backgrounds.push_back({skin.name, Catalogue.pictures[i], skin.price});
        }
    }
}

void BackgroundShopUI::Start() {
    // Must come before Carousel(), which passes saveMgr on as the profile.
    saveMgr = SaveManager::instance.Get();
    // The callbacks call this component's methods because the carousel built here is a temporary,
    // gone by the time a click arrives.
    Carousel().Start(
        clicks_, [this] { OnNext(); }, [this] { OnPrev(); }, [this] { OnBuyOrSelect(); });
}

void BackgroundShopUI::OnDestroy() {
    SkinCarousel::Forget(clicks_);
}

void BackgroundShopUI::EnsurePurchasedArrayLength() {
    Carousel().EnsurePurchasedArrayLength();
}
void BackgroundShopUI::DisableAllButtons() {
    Carousel().DisableAllButtons();
}
void BackgroundShopUI::UpdateBackgroundUI(bool immediate) {
    Carousel().Show(immediate);
}
bool BackgroundShopUI::IsPurchased(std::int32_t index) {
    return Carousel().IsPurchased(index);
}
void BackgroundShopUI::UpdateButtonState(const BaseItem& item, bool isPurchased, bool isSelected) {
    Carousel().UpdateButtonState(item.price, isPurchased, isSelected);
}
// The arrows wrap: with three items, a step forward from index 2 shows index 0.
void BackgroundShopUI::OnNext() {
    Carousel().Step(+1);
}
void BackgroundShopUI::OnPrev() {
    Carousel().Step(-1);
}
void BackgroundShopUI::OnBuyOrSelect() {
    Carousel().Press();
}
void BackgroundShopUI::RefreshUI() {
    // The ownership list is brought to length before the item is shown, so the display does not
    // start from a list that is absent or too short.
    EnsurePurchasedArrayLength();
    UpdateBackgroundUI(true);
}
std::string BackgroundShopUI::FormatNumber(std::int32_t value) {
    // `luvora::` picks the free function; the bare name would find this member and recurse.
    return luvora::FormatNumber(value);
}

}  // namespace luvora
