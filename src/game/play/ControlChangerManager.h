// The control mode switch: applies the saved touch/tilt choice and changes it from the menu.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace luvora {

class Toggle;

/// In every scene with balls. On its first frame it applies the profile's mode: tilt
/// (`IsGyro`, which wins) keeps the screen awake, switches the gravity changer's touch control
/// off, every ball's GyroTest on and their attraction down to 5; touch (`IsTouch`) does the
/// reverse with attraction 30; neither changes nothing. On the main menu it also shows the
/// mode on the two switches, which call ChangeControlToGyro / ChangeControlToTouch.
class ControlChangerManager : public Component {
public:
    static constexpr float kTiltAttraction = 5.0f;    ///< attraction strength in tilt mode
    static constexpr float kTouchAttraction = 30.0f;  ///< attraction strength in touch mode

    Ref<GameObject> GravityChanger;           ///< the gravity changer of a normal level or menu
    Ref<GameObject> BallParent;               ///< its direct children are the balls
    glm::vec3 GravityChangerStartPos{0.0f};   ///< recorded at creation
    bool IsMainMenu = false;                  ///< show the mode on the two switches
    Ref<Toggle> Touch;                        ///< main menu switch for touch control
    Ref<Toggle> Gyro;                         ///< main menu switch for tilt control
    bool IsEndlessMode = false;               ///< use the endless fields below
    Ref<GameObject> EndlessGravityChanger;    ///< the endless level's gravity changer
    std::vector<Ref<GameObject>> EndlessBallParent;  ///< direct children of each are balls

    /// Sets the profile's IsGyro, saves, applies the mode and puts the gravity changer back
    /// at its start position.
    void ChangeControlToGyro(bool isgyro);
    /// The same with IsTouch.
    void ChangeControlToTouch(bool istouch);

    /// The gravity changer in use.
    GameObject* GravityChangerInUse() const;
    /// The balls, in order, active or not.
    std::vector<GameObject*> Balls() const;

protected:
    void Awake() override;
    void Start() override;

private:
    void ApplyMode();
    void ReturnGravityChanger();
};

}  // namespace luvora
