// A ball's feedback: rolling hum by speed, and sounds, vibration, camera shake and coin bonus on hits.
#pragma once

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneDocument.h"
#include "physics/Rigidbody.h"

#include <memory>
#include <vector>

namespace luvora {

/// On every ball. Its own AudioSource (a looping rolling sound) gets louder the faster the ball
/// rolls. When it hits another ball (layer 6) or the maze (layer 7) hard enough it plays a
/// random hit sound and pulses the phone; a ball-to-ball hit also shakes the camera and, in a
/// level, pays a random coin bonus of 0 to 19 shown on a popup label, when the other ball was
/// fast. Both balls of a hit carry this, so one hit can give feedback twice.
class SoundAndVibrations : public Component {
public:
    static constexpr int kBallLayer = 6;
    static constexpr int kMazeLayer = 7;

    bool IsMainMenu = false;  ///< main menu: gentler shake and no coin bonus
    /// Compared with this ball's squared speed ((m/s)^2) for a hit on another ball; default 20.
    float SoundAndVibrationPlay_Velocitythreshold_ForBallCollision = 20.0f;
    /// Compared with this ball's squared speed ((m/s)^2) for a hit on the maze; default 30.
    float SoundAndVibrationPlay_Velocitythreshold_ForMazeCollision = 30.0f;
    float HitWithForce = 5.0f;                                  ///< m/s the other ball needs for a coin bonus
    std::vector<std::shared_ptr<AudioClip>> BallCollisonSound;  ///< ball-to-ball hit sounds
    std::vector<std::shared_ptr<AudioClip>> MazeCollisonSound;  ///< ball-to-maze hit sounds
    /// The floating coin label; its first Text (children included) shows the bonus. May be none.
    std::shared_ptr<Prefab> PopUpTextCanvas;
    /// m/s up to which the rolling sound is silent; default 5. With RollingSoundFullSpeed it
    /// lets a scene built at another scale keep the same feel.
    float RollingSoundMinSpeed = 5.0f;
    float RollingSoundFullSpeed = 25.0f;  ///< m/s from which the rolling sound is at full volume
    Ref<Rigidbody> rb;                    ///< found at creation
    Ref<AudioSource> audioSource;         ///< the rolling sound, found at creation

    /// Rolling volume for `speed` m/s: clamp((speed - 5) / 20, 0, 1) with the default speeds.
    float RollingVolume(float speed) const;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void HitBall(const Collision& collision);
    void HitMaze();
    void PayBonus();
};

}  // namespace luvora
