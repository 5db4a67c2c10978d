// Applying the control mode to the gravity changer and the balls, and switching it.
#include "game/play/ControlChangerManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Toggle.h"
#include "game/play/GravityChangerObjectMovement.h"
#include "game/play/GyroTest.h"
#include "game/profile/SaveManager.h"
#include "physics/Attraction.h"

namespace luvora {

GameObject* ControlChangerManager::GravityChangerInUse() const {
    return IsEndlessMode ? EndlessGravityChanger.Get() : GravityChanger.Get();
}

// Collects the balls afresh on every call by walking the direct children of the parent or parents
// for the current mode. A null parent adds nothing, so the result may be empty; grandchildren are
// not included.
std::vector<GameObject*> ControlChangerManager::Balls() const {
    std::vector<GameObject*> balls;
    auto addChildren = [&balls](GameObject* parent) {
        if (!parent) return;
        for (const auto& child : parent->children()) balls.push_back(child.get());
    };
    if (IsEndlessMode) {
        for (const Ref<GameObject>& parent : EndlessBallParent) addChildren(parent.Get());
    } else {
        addChildren(BallParent.Get());
    }
    return balls;
}

void ControlChangerManager::Awake() {
    // Recorded before Start applies a mode, because ReturnGravityChanger later puts the changer
    // back at exactly this point. Without a changer the field keeps its zero default, and
    // ReturnGravityChanger then does nothing either.
    if (GameObject* changer = GravityChangerInUse()) GravityChangerStartPos = changer->transform().position();
}

void ControlChangerManager::Start() { ApplyMode(); }

void ControlChangerManager::ApplyMode() {
    SaveManager* profile = SaveManager::instance.Get();
    if (!profile) {
        Log::Error("Same Manager is null");
        return;
    }
    GameObject* changer = GravityChangerInUse();
    auto* touchControl = changer ? changer->GetComponent<GravityChangerObjectMovement>() : nullptr;
    // IsGyro decides alone once either flag is set, so a profile with both flags true gets tilt.
    // With both false the block is skipped, and the sleep setting, components and attraction
    // strengths keep whatever they had.
    if (profile->IsGyro || profile->IsTouch) {
        const bool gyro = profile->IsGyro;
        Application::SetScreenSleepAllowed(!gyro);
        if (touchControl) touchControl->SetEnabled(!gyro);
        for (GameObject* ball : Balls()) {
            if (auto* tilt = ball->GetComponent<GyroTest>()) tilt->SetEnabled(gyro);
            if (auto* pull = ball->GetComponent<Attraction>()) pull->strength = gyro ? kTiltAttraction : kTouchAttraction;
        }
    }
    if (IsMainMenu) {
        // The switches show the two stored flags independently, not the mode chosen above, so with
        // both flags true both are set on.
        if (Toggle* toggle = Touch.Get()) toggle->SetIsOn(profile->IsTouch);
        if (Toggle* toggle = Gyro.Get()) toggle->SetIsOn(profile->IsGyro);
    }
}

void ControlChangerManager::ReturnGravityChanger() {
    if (GameObject* changer = GravityChangerInUse()) changer->transform().SetPosition(GravityChangerStartPos);
}

// Only IsGyro is written; IsTouch keeps its value and decides what comes next. Passing false while
// IsTouch is true moves to touch control, but while IsTouch is false it leaves the last applied
// mode running. Without a profile nothing is stored and ApplyMode only logs, yet the changer still
// returns to its start.
void ControlChangerManager::ChangeControlToGyro(bool isgyro) {
    if (SaveManager* profile = SaveManager::instance.Get()) {
        profile->IsGyro = isgyro;
        profile->Save();
    }
    ApplyMode();
    ReturnGravityChanger();
}

void ControlChangerManager::ChangeControlToTouch(bool istouch) {
    if (SaveManager* profile = SaveManager::instance.Get()) {
        profile->IsTouch = istouch;
        profile->Save();
    }
    ApplyMode();
    ReturnGravityChanger();
}

LUVORA_COMPONENT(ControlChangerManager) {
    using C = ControlChangerManager;
    type.Field("GravityChanger", &C::GravityChanger)
        .Field("BallParent", &C::BallParent)
        .Field("IsMainMenu", &C::IsMainMenu)
        .Field("Touch", &C::Touch)
        .Field("Gyro", &C::Gyro)
        .Field("IsEndlessMode", &C::IsEndlessMode)
        .Field("EndlessGravityChanger", &C::EndlessGravityChanger)
        .Field("EndlessBallParent", &C::EndlessBallParent)
        .Operation("ChangeControlToGyro", &C::ChangeControlToGyro)
        .Operation("ChangeControlToTouch", &C::ChangeControlToTouch);
}

}  // namespace luvora
