// Plays a video clip onto a material's texture, looping, paused with the game's time.
#pragma once

#include "engine/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/video/VideoClip.h"

#include <cstdint>
#include <memory>

namespace luvora {

class VideoStream;

/// Shows `clip` on `targetMaterial` (its main texture is replaced by the player's picture).
/// Decoding runs on a worker thread of the clip's shared stream; each frame the player only
/// copies the newest due picture into its texture. Playback advances with game time, so it
/// stands still while the game is paused (unless `useUnscaledTime`). A clip that cannot be opened logs a
/// warning naming it and leaves a plain dark picture; the game goes on.
class VideoPlayer : public Component {
public:
    std::shared_ptr<VideoClip> clip;           ///< what to play
    std::shared_ptr<Material> targetMaterial;  ///< shows the picture; may be none
    bool isLooping = true;                     ///< start again after the last frame
    bool playOnAwake = false;                  ///< Play() when the object wakes
    bool useUnscaledTime = false;              ///< advance with real time, also while the game is paused

    /// Starts playing `clip` from the start; the same clip while playing changes nothing.
    void Play();
    /// Stops and forgets the position.
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Seconds of the clip shown now.
    double time() const { return time_; }
    /// Clip time of the picture on show (-1 before the first one arrives): it may trail `time()`
    /// while the decoder catches up, and never passes it.
    double frameTime() const;
    /// The picture the material shows (a 1x1 dark texture until the first frame arrives).
    const std::shared_ptr<Texture>& texture();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Open();
    /// Copies the stream's picture due now into the texture (only when it is a new one).
    void ShowDueFrame();

    std::shared_ptr<VideoStream> stream_;
    std::shared_ptr<VideoClip> openClip_;
    std::shared_ptr<Texture> texture_;
    double time_ = 0.0;
    std::uint64_t shownSequence_ = 0;
    bool playing_ = false;
};

}  // namespace luvora
