// One-shot sound effects at a place in the world, played from a pool of reusable sources.
#pragma once

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/Component.h"
#include "engine/FlatHashMap.h"
#include "engine/Ref.h"
#include "engine/RingQueue.h"
#include "engine/SceneDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace luvora {

class Transform;

/// Plays sound effects from pooled sources that are children of its object, so a burst of hits
/// or clicks makes no new sources. One per scene: a second live one destroys its object on
/// creation. An idle source is inactive, has no clip and waits in `pool`; a busy one plays.
class SoundEffectsManager : public Component {
public:
    /// Most sources a pool makes. The sound device plays 256 sources at once and the balls'
    /// rolling hums and the music take their share, so a source beyond this could not be heard:
    /// at the limit a new sound takes over the source of the oldest one still playing.
    static constexpr std::int32_t kMaxSources = 192;
    static constexpr std::int32_t kDefaultPoolSize = 10;

    /// The live manager of the current scene, or none.
    static inline thread_local Ref<SoundEffectsManager> instance;

    /// Copied for every pooled source; its root's AudioSource is used (one is added if it has
    /// none). None: plain sources sending to the "SoundEffects" group.
    std::shared_ptr<Prefab> soundEffectTemplate;
    std::int32_t poolSize = kDefaultPoolSize;  ///< sources made at creation
    RingQueue<Ref<AudioSource>> pool;   ///< idle sources, oldest first

    /// Plays `clip` once from the position `spawnTransform` has now (the sound stays there), at
    /// `volume` (0..1) and `pitch` (1 = normal). The source goes back to the pool when the
    /// sound has finished: after length / pitch seconds of game time. Nothing without a clip
    /// or a position.
    void PlaySoundEffectClip(std::shared_ptr<AudioClip> clip, Transform* spawnTransform, float volume,
                             float pitch);
    /// Plays one of `clips`, chosen uniformly, at pitch 1. Nothing when `clips` is empty or
    /// there is no position.
    void PlayRandomSoundEffectClip(const std::vector<std::shared_ptr<AudioClip>>& clips,
                                   Transform* spawnTransform, float volume);

    /// The oldest idle source, activated; a new one (left active) when none is idle. The pool
    /// grows by that source when it comes back and never shrinks. With kMaxSources made and none
    /// idle, the source of the oldest sound still playing, stopped.
    AudioSource* GetPooledSource();
    /// Stops `src`, clears its clip, deactivates it and puts it at the back of `pool`.
    void ReturnToPool(AudioSource* src);

    void Awake() override;

private:
    /// A new source under this object: play-on-start and looping off.
    AudioSource* MakeSource(bool active);
    /// The busy source whose sound started first, or none.
    AudioSource* OldestBusySource();
    Routine ReturnWhenDone(Ref<AudioSource> source, std::uint64_t play, double seconds);

    // The latest play of each busy source: a timer of an earlier play (the source was returned
    // by hand and reused since) leaves the new sound alone.
    // Flat: a sound per hit must not allocate.
    FlatHashMap<const AudioSource*, std::uint64_t, std::hash<const AudioSource*>> plays_;
    std::uint64_t nextPlay_ = 0;
};

}  // namespace luvora
