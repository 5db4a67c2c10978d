// The carousels' shared behaviour.
#include "game/shop/SkinCarousel.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SoundEffectsManager.h"
#include "game/profile/CoinManager.h"
#include "game/profile/NumberFormat.h"
#include "game/profile/SaveManager.h"

#include <algorithm>

namespace luvora {

namespace {
// Runs a shop carousel on references to a component's fields. Start repairs the profile's data and
// wires the clicks; later, Step moves the shown index and Press buys or selects, and both redraw
// through Show. Show derives the price text and the button's state from the profile each time, so
// no separate copy of them can go stale. The purchase list, where 1 means owned, is kept as long
// as the item list, and Press depends on that before it writes.
constexpr float kBumpScale = 1.2f;
constexpr float kBumpSeconds = 0.05f;
// Share of the normal punch used for a refusal: an amount of 0.08 becomes 0.048.
constexpr float kRefusalScale = 0.6f;
constexpr float kPressElasticity = 0.6f;

// The slot remembers the button that was really subscribed, so a second Start removes the old
// handler even if the component now points to another button. An id of 0 stands for no
// registration.
void Listen(Ref<Button>& slot, Button* button, SubscriptionId& id, std::function<void()> handler) {
    if (slot && id) slot->onClick.Unsubscribe(id);
    slot = button;
    id = button ? button->onClick.Subscribe(std::move(handler)) : 0;
}
}  // namespace

void SkinCarousel::Start(CarouselClicks& clicks, std::function<void()> onNext, std::function<void()> onPrev,
                         std::function<void()> onPress) {
    // Everything below dereferences the profile, so without one the buttons are switched off and
    // no click is wired.
    if (!p_.profile) {
        Log::Error("{}", p_.rules.missingProfileError);
        DisableAllButtons();
        return;
    }
    EnsurePurchasedArrayLength();
    const auto n = static_cast<std::int32_t>(p_.count);
    std::int32_t selected = p_.profile->*p_.fields.selected;
    if (selected < 0 || selected >= n) {
        p_.profile->*p_.fields.selected = 0;  // goes out with the next save
        selected = 0;
    }
    // With no items, `selected` is 0 and n - 1 is -1, so the index becomes -1. That is never used
    // to read an item, because Show, Step and Press leave early on an empty carousel.
    p_.shownIndex = std::min(selected, n - 1);
    Listen(clicks.next, p_.next.Get(), clicks.nextId, std::move(onNext));
    Listen(clicks.prev, p_.prev.Get(), clicks.prevId, std::move(onPrev));
    Listen(clicks.buySelect, p_.buySelect.Get(), clicks.buySelectId, std::move(onPress));
    Show(true);
}

void SkinCarousel::Forget(CarouselClicks& clicks) {
    if (clicks.next) clicks.next->onClick.Unsubscribe(clicks.nextId);
    if (clicks.prev) clicks.prev->onClick.Unsubscribe(clicks.prevId);
    if (clicks.buySelect) clicks.buySelect->onClick.Unsubscribe(clicks.buySelectId);
    // Clearing the slots makes a repeated call find nothing to unsubscribe.
    clicks = CarouselClicks{};
}

// Fits the purchase list to the item count and keeps the entries both have in common. With five
// items, {1, 0, 1} becomes {1, 0, 1, 0, 0}; with two it becomes {1, 0}. A missing list becomes all
// zeros. The profile is saved only when the list was replaced.
void SkinCarousel::EnsurePurchasedArrayLength() {
    if (!p_.profile) return;
    auto& purchased = p_.profile->*p_.fields.purchased;
    if (!purchased || purchased->size() != p_.count) {
        std::vector<std::int32_t> repaired(p_.count, 0);
        if (purchased)
            std::copy_n(purchased->begin(), std::min(purchased->size(), p_.count), repaired.begin());
        purchased = std::move(repaired);
        p_.profile->Save();
    }
    // Checked even when the length was right. It comes after the save above, so a corrected
    // selection is stored by a later one.
    if (p_.rules.resetSelectionOnRepair) {
        std::int32_t& selected = p_.profile->*p_.fields.selected;
        if (selected < 0 || selected >= static_cast<std::int32_t>(p_.count)) selected = 0;
    }
}

void SkinCarousel::DisableAllButtons() {
    for (Button* button : {p_.next.Get(), p_.prev.Get(), p_.buySelect.Get()}) {
        if (button) button->interactable = false;
    }
}

// Item 0 counts as owned whatever its entry says, as long as the list reaches it. With {0, 0, 1},
// items 0 and 2 are owned and item 1 is not. A missing or too short list gives false instead of a
// read past its end.
bool SkinCarousel::IsPurchased(std::int32_t index) const {
    if (index < 0 || !p_.profile) return false;
    const auto& purchased = p_.profile->*p_.fields.purchased;
    if (!purchased || purchased->size() <= static_cast<std::size_t>(index)) return false;
    return index == 0 || (*purchased)[static_cast<std::size_t>(index)] == 1;
}

// Without a wallet the profile's coins decide, which is enough to draw the button; Press still
// refuses the purchase in that case.
bool SkinCarousel::Affordable(std::int32_t price) const {
    if (CoinManager* wallet = CoinManager::instance.Get()) return wallet->CheckIfUserHasCoinToBuy(price);
    return p_.profile && p_.profile->CurrentCoin >= price;
}

// Draws the item at the shown index. When not immediate, only the picture waits for the bump to
// end; the price and the button change right away.
void SkinCarousel::Show(bool immediate) {
    Image* picture = p_.picture.Get();
    Text* price = p_.price.Get();
    if (p_.count == 0) {
        if (picture) picture->sprite = nullptr;
        if (price) price->text = " ";
        DisableAllButtons();
        return;
    }
    // The empty case has to return before this: with no items the bounds would be 0 and -1, and
    // std::clamp requires the lower one not to exceed the upper.
    p_.shownIndex = std::clamp(p_.shownIndex, 0, static_cast<std::int32_t>(p_.count) - 1);
    const auto index = static_cast<std::size_t>(p_.shownIndex);
    std::shared_ptr<Sprite> sprite = p_.pictureOf(index);
    if (picture && immediate) {
        picture->sprite = sprite;
        picture->color = glm::vec4(1.0f);
    } else if (picture) {
        // The bump belongs to the transform and the fade to the image, so both targets are cleared
        // before a quick second step starts its own.
        Tweens::Kill(picture->transform());
        Tweens::Kill(picture);
        // The callback runs after this short-lived carousel is gone. It therefore captures copies
        // and a Ref it checks again, never `p_`.
        Ref<Image> shown = picture;
        const float fade = p_.imageFadeDuration;
        Transform& scale = picture->transform();
        // The new picture appears at the end of the bump.
        Tweens::Sequence()
            .Append(Tweens::ScaleTo(scale, kBumpScale, kBumpSeconds).SetEase(Ease::OutBounce))
            .Append(Tweens::ScaleTo(scale, 1.0f, kBumpSeconds).SetEase(Ease::InBounce))
            .SetUpdate(UpdateMode::RealTime)
            .OnComplete([shown, sprite, fade] {
                if (Image* image = shown.Get()) {
                    image->sprite = sprite;
                    Tweens::FadeTo(*image, 1.0f, fade);
                }
            });
    }
    const bool owned = IsPurchased(p_.shownIndex);
    const std::int32_t cost = p_.priceOf(index);
    if (price) price->text = owned ? " " : FormatNumber(cost);
    UpdateButtonState(cost, owned, p_.profile && p_.profile->*p_.fields.selected == p_.shownIndex);
}

// Four states: owned and selected (not pressable), owned (press selects), affordable (press buys)
// and too expensive (not pressable). `isSelected` matters only for an owned item.
void SkinCarousel::UpdateButtonState(std::int32_t price, bool isPurchased, bool isSelected) {
    Button* button = p_.buySelect.Get();
    if (!button) return;
    const bool affordable = Affordable(price);
    const std::shared_ptr<Sprite>& sprite = isPurchased ? (isSelected ? p_.selectedSprite : p_.selectSprite)
                                                        : (affordable ? p_.buySprite : p_.cannotBuySprite);
    if (Image* image = button->image()) image->sprite = sprite;
    button->interactable = isPurchased ? !isSelected : affordable;
    // The child is found by its name in the scene; one with another name is left as it is.
    if (Transform* child = button->transform().Find("Image")) child->gameObject().SetActive(!isPurchased);
}

void SkinCarousel::Step(int delta) {
    if (p_.count == 0) return;
    const auto n = static_cast<std::int32_t>(p_.count);
    // Wraps at both ends. Adding n keeps the left side of % from going negative: with three items,
    // back from 0 gives (3 + 0 - 1) % 3 = 2, and forward from 2 gives 3 % 3 = 0.
    p_.shownIndex = delta > 0 ? (p_.shownIndex + 1) % n : (n + p_.shownIndex - 1) % n;
    Show(false);
    Button* arrow = (delta > 0 ? p_.next : p_.prev).Get();
    const glm::vec3 punch =
        p_.rules.arrowPunchScale ? p_.buttonPunchAmount * *p_.rules.arrowPunchScale : p_.rules.arrowPunch;
    Punch(arrow, punch, p_.rules.arrowPunchSeconds, 1, 1.0f);
}

void SkinCarousel::Press() {
    if (p_.count == 0) return;
    const std::int32_t i = p_.shownIndex;
    LUVORA_ASSERT(i >= 0 && static_cast<std::size_t>(i) < p_.count, "the shown skin is outside the carousel");
    // Ownership is read once, before the repair or the purchase below can change the list.
    const bool owned = IsPurchased(i);
    Button* button = p_.buySelect.Get();
    Punch(button, p_.buttonPunchAmount, p_.buttonPunchDuration, 1, kPressElasticity);
    SaveManager* profile = p_.profile;
    if (!profile) return;
    std::int32_t& selected = profile->*p_.fields.selected;
    if (owned) {
        if (p_.rules.ownedPressRefreshesFirst) {
            EnsurePurchasedArrayLength();
            Show(true);
            // `selected` refers to the profile's own field, so this sees a value the repair may
            // just have reset.
            if (selected == i) {
                Show(false);
                return;
            }
            selected = i;
            profile->Save();
            Play(p_.selectSound);
        } else if (selected != i) {
            selected = i;
            profile->Save();
            Play(p_.selectSound);
        }
    } else {
        const std::int32_t price = p_.priceOf(static_cast<std::size_t>(i));
        // Asked again at the press, because the coins may have changed since the button was drawn.
        // The weaker punch replaces the one started above.
        if (!Affordable(price)) {
            Punch(button, p_.buttonPunchAmount * kRefusalScale, p_.rules.refusalPunchSeconds, 2,
                  p_.rules.refusalElasticity);
            return;
        }
        CoinManager* wallet = CoinManager::instance.Get();
        if (!wallet) {
            // Coins change only through the wallet; without one nothing is bought.
            Log::Warning("{}: no coin wallet in the scene, the purchase is refused", p_.rules.shopName);
            return;
        }
        // Refers to the optional itself, so the list put in by the repair is the one checked and
        // written below.
        auto& purchased = profile->*p_.fields.purchased;
        // The profile may have been replaced since the first frame (a reload): never write
        // past the end of its list.
        if (!purchased || purchased->size() <= static_cast<std::size_t>(i)) EnsurePurchasedArrayLength();
        LUVORA_ASSERT(purchased && purchased->size() > static_cast<std::size_t>(i),
                      "the repaired purchase list still misses the shown skin");
        // Reached only when the price is affordable and the list has a slot for the item. The
        // purchase also selects the skin, and both are set before the save so that they are stored
        // together.
        wallet->RemoveCoin(price);
        Play(p_.purchasedSound);
        (*purchased)[static_cast<std::size_t>(i)] = 1;
        selected = i;
        profile->Save();
    }
    Show(false);
}

void SkinCarousel::Play(const std::shared_ptr<AudioClip>& clip) {
    // Without a sound manager the shop simply stays silent.
    if (SoundEffectsManager* sounds = SoundEffectsManager::instance.Get())
        sounds->PlaySoundEffectClip(clip, &p_.owner.transform(), 1.0f, 1.0f);
}

void SkinCarousel::Punch(Button* button, glm::vec3 amount, float seconds, int vibrato, float elasticity) {
    if (!button) return;
    // A punch springs back to the scale it read when it started; one started during another
    // would read a pushed scale and leave the button that much larger. The running one is
    // finished first, so the button always comes back to its rest size.
    Tweens::Kill(button->transform(), true);
    Tweens::PunchScale(button->transform(), amount, seconds, vibrato, elasticity);
}

}  // namespace luvora
