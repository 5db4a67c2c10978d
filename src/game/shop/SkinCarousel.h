// The one design behind the three shop carousels: browse, buy, select, and the button's four states.
#pragma once

#include "audio/AudioClip.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Sprite.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace luvora {

class Button;
class Image;
class SaveManager;
class Text;

/// Where the carousels differ in behaviour (names aside).
struct CarouselRules {
    const char* shopName;             ///< for messages: "BallShop"
    const char* missingProfileError;  ///< logged when there is no profile store
    /// Arrow punch: `arrowPunch`, or `buttonPunchAmount` x `arrowPunchScale` when set.
    glm::vec3 arrowPunch{0.06f, 0.06f, 0.0f};
    std::optional<float> arrowPunchScale;
    float arrowPunchSeconds = 0.15f;
    float refusalPunchSeconds = 0.25f;
    float refusalElasticity = 0.6f;
    /// The press on an owned item first repairs the purchase list and shows the item at once,
    /// and leaves an already selected item without sound.
    bool ownedPressRefreshesFirst = false;
    /// An out-of-range selection is reset whenever the purchase list is repaired (else on the
    /// first frame only).
    bool resetSelectionOnRepair = false;
};

/// The profile fields of one kind of skin.
struct CarouselProfileFields {
    std::optional<std::vector<std::int32_t>> SaveManager::*purchased;
    std::int32_t SaveManager::*selected;
};

/// References to the named fields of one carousel component, so one implementation serves
/// the three (their fields carry different names). Built on demand; holds no state.
struct CarouselParts {
    Component& owner;
    std::size_t count;  ///< items
    std::function<std::shared_ptr<Sprite>(std::size_t)> pictureOf;
    std::function<std::int32_t(std::size_t)> priceOf;
    Ref<Button>& buySelect;
    Ref<Text>& price;
    Ref<Image>& picture;
    Ref<Button>& next;
    Ref<Button>& prev;
    const std::shared_ptr<AudioClip>& purchasedSound;
    const std::shared_ptr<AudioClip>& selectSound;
    const std::shared_ptr<Sprite>& buySprite;
    const std::shared_ptr<Sprite>& cannotBuySprite;
    const std::shared_ptr<Sprite>& selectSprite;
    const std::shared_ptr<Sprite>& selectedSprite;
    float imageFadeDuration;
    float buttonPunchDuration;
    glm::vec3 buttonPunchAmount;
    std::int32_t& shownIndex;
    SaveManager* profile;  ///< may be none
    CarouselProfileFields fields;
    const CarouselRules& rules;
};

/// The click registrations of a carousel's three buttons, so a restart registers them once.
struct CarouselClicks {
    Ref<Button> next, prev, buySelect;
    SubscriptionId nextId = 0, prevId = 0, buySelectId = 0;
};

/// The behaviour shared by BallShop, MazeShopUI and BackgroundShopUI.
class SkinCarousel {
public:
    explicit SkinCarousel(CarouselParts parts) : p_(std::move(parts)) {}

    /// The first frame: profile check, repairs, selection, button wiring, first show.
    /// `onNext`, `onPrev`, `onPress` are the component's click handlers.
    void Start(CarouselClicks& clicks, std::function<void()> onNext, std::function<void()> onPrev,
               std::function<void()> onPress);
    void EnsurePurchasedArrayLength();
    void DisableAllButtons();
    void Show(bool immediate);
    bool IsPurchased(std::int32_t index) const;
    void UpdateButtonState(std::int32_t price, bool isPurchased, bool isSelected);
    void Step(int delta);
    void Press();

    /// Unregisters the clicks (the component is going away).
    static void Forget(CarouselClicks& clicks);

private:
    bool Affordable(std::int32_t price) const;
    void Play(const std::shared_ptr<AudioClip>& clip);
    static void Punch(Button* button, glm::vec3 amount, float seconds, int vibrato, float elasticity);

    CarouselParts p_;
};

}  // namespace luvora
