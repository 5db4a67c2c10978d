// The background skin carousel of the shop.
#pragma once

#include "audio/AudioClip.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/profile/SaveManager.h"
#include "game/shop/SkinCarousel.h"
#include "game/skins/SkinCatalogue.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace luvora {

class Button;
class Image;
class SaveManager;
class Text;

/// Shows one background skin at a time with its price, wraps around with the arrows, and buys or
/// selects it with one button whose picture shows the item's state. Ownership and selection
/// are the profile's BackgroundPurchased and CurrentSelectedBackground, saved at once. Initialises on its
/// first frame; without a profile store it logs an error and disables its buttons.
class BackgroundShopUI : public Component {
public:
    /// One item of the carousel.
    struct BaseItem {
        std::string name;                ///< the designer's label; not shown
        std::shared_ptr<Sprite> sprite;  ///< the item's picture
        std::int32_t price = 0;          ///< coins
    };

    std::vector<BaseItem> backgrounds;  ///< items in carousel order; index = background skin index
    Ref<Button> buySelectButton;        ///< target image shows the state; child "Image" shown while for sale
    Ref<Text> priceText;
    Ref<Image> backgroundImage;
    Ref<Button> nextButton;
    Ref<Button> prevButton;
    std::shared_ptr<AudioClip> Purchased;           ///< played on a purchase
    std::shared_ptr<AudioClip> Select;              ///< played when an owned item is selected
    std::shared_ptr<Sprite> buySprite;              ///< for sale, affordable
    std::shared_ptr<Sprite> disableBuySprite;       ///< for sale, not affordable
    std::shared_ptr<Sprite> selectSprite;           ///< owned, not selected
    std::shared_ptr<Sprite> alreadySelectedSprite;  ///< owned and selected
    float imageFadeDuration = 0.22f;                ///< s, fade of the picture after a change
    float buttonPunchDuration = 0.28f;              ///< s, punch of the buy-or-select button
    glm::vec3 buttonPunchAmount{0.08f, 0.08f, 0.08f};
    std::int32_t currentIndex = 0;  ///< the item shown
    /// Designer field "Catalogue": the background skin catalogue; when set it fills `backgrounds`.
    SkinList Catalogue;

    /// The profile store, taken from SaveManager::instance on the first frame.
    Ref<SaveManager> saveMgr;

    void EnsurePurchasedArrayLength();
    void DisableAllButtons();
    /// Shows the item at currentIndex; `immediate`: without the bump and fade.
    void UpdateBackgroundUI(bool immediate);
    /// Owned: index 0 once the list has an element, or the list holds exactly 1 at `index`.
    bool IsPurchased(std::int32_t index);
    void UpdateButtonState(const BaseItem& item, bool isPurchased, bool isSelected);
    void OnNext();
    void OnPrev();
    void OnBuyOrSelect();
    /// EnsurePurchasedArrayLength, then UpdateBackgroundUI(true).
    void RefreshUI();
    /// The compact number format of the coin counters.
    static std::string FormatNumber(std::int32_t value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    SkinCarousel Carousel();
    CarouselClicks clicks_;
};

}  // namespace luvora
