// One-shot sound effects from a pool of reusable sources.
#include "game/core/SoundEffectsManager.h"

#include "engine/Assert.h"
#include "engine/Engine.h"
#include "engine/Instantiate.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"
#include "game/core/FirstInstance.h"

#include <algorithm>

namespace luvora {

LUVORA_COMPONENT(SoundEffectsManager) {
    type.Field("soundEffectTemplate", &SoundEffectsManager::soundEffectTemplate);
    type.Field("poolSize", &SoundEffectsManager::poolSize);
}

void SoundEffectsManager::Awake() {
    if (!ClaimFirstInstance(instance, *this)) return;
    for (std::int32_t i = 0; i < poolSize; ++i) {
        if (AudioSource* source = MakeSource(false)) pool.emplace_back(source);
    }
}

AudioSource* SoundEffectsManager::MakeSource(bool active) {
    GameObject* object = nullptr;
    if (soundEffectTemplate) {
        object = InstantiatePrefab(*soundEffectTemplate, &gameObject(), nullptr, false);
    }
    if (!object) {
        object = CreateGameObject("SoundEffect", &gameObject());
        object->SetActive(false);
    }
    auto* source = object->GetComponent<AudioSource>();
    if (!source) {
        source = object->AddComponent<AudioSource>();
        source->output = AudioMixerGroup::SoundEffects;
    }
    source->playOnStart = false;
    source->loop = false;
    if (active) object->SetActive(true);
    return source;
}

AudioSource* SoundEffectsManager::GetPooledSource() {
    while (!pool.empty()) {
        Ref<AudioSource> oldest = pool.front();
        pool.pop_front();
        if (AudioSource* source = oldest.Get()) {  // one destroyed by hand is simply skipped
            LUVORA_ASSERT(!source->isPlaying(), "a pooled sound source played after the pool took it back");
            source->gameObject().SetActive(true);
            return source;
        }
    }
    if (gameObject().children().size() >= static_cast<std::size_t>(kMaxSources)) {
        if (AudioSource* oldest = OldestBusySource()) {
            // Its return timer belongs to the sound cut short and now leaves it alone.
            plays_.Erase(oldest);
            oldest->Stop();
            return oldest;
        }
    }
    return MakeSource(true);
}

AudioSource* SoundEffectsManager::OldestBusySource() {
    // Only at the limit, so a walk over the sources (live children all) is cheap enough.
    AudioSource* oldest = nullptr;
    std::uint64_t oldestPlay = 0;
    for (const auto& child : gameObject().children()) {
        AudioSource* source = child->GetComponent<AudioSource>();
        const std::uint64_t* play = source ? plays_.Find(source) : nullptr;
        if (play && (!oldest || *play < oldestPlay)) {
            oldest = source;
            oldestPlay = *play;
        }
    }
    return oldest;
}

void SoundEffectsManager::ReturnToPool(AudioSource* src) {
    if (!src) return;
    LUVORA_ASSERT(src->transform().parent() == &transform(),
                  "a sound source returned to a pool that did not make it");
    // Returned twice (by hand and by its timer) it must still be in the pool only once.
    if (std::any_of(pool.begin(), pool.end(),
                    [src](const Ref<AudioSource>& idle) { return idle.Get() == src; })) {
        return;
    }
    plays_.Erase(src);
    src->Stop();
    src->clip = nullptr;
    src->gameObject().SetActive(false);
    pool.emplace_back(src);
}

void SoundEffectsManager::PlaySoundEffectClip(std::shared_ptr<AudioClip> clip, Transform* spawnTransform,
                                              float volume, float pitch) {
    if (!clip || !spawnTransform) return;
    AudioSource* source = GetPooledSource();
    source->transform().SetPosition(spawnTransform->position());
    source->volume = volume;
    source->clip = clip;
    source->pitch = pitch;
    source->Play();
    // The source is busy for the clip's nominal length whatever the pitch: a slowed sound is
    // stopped at that point, a sped-up one keeps its source a little after it ended.
    const std::uint64_t play = ++nextPlay_;
    *plays_.TryEmplace(source, play).first = play;
    StartCoroutine(ReturnWhenDone(Ref<AudioSource>(source), play, clip->length()));
}

void SoundEffectsManager::PlayRandomSoundEffectClip(const std::vector<std::shared_ptr<AudioClip>>& clips,
                                                    Transform* spawnTransform, float volume) {
    if (clips.empty() || !spawnTransform) return;
    const int index = Random::Range(0, static_cast<int>(clips.size()));
    PlaySoundEffectClip(clips[static_cast<std::size_t>(index)], spawnTransform, volume, 1.0f);
}

Routine SoundEffectsManager::ReturnWhenDone(Ref<AudioSource> source, std::uint64_t play, double seconds) {
    co_await WaitForSeconds(seconds);
    AudioSource* busy = source.Get();
    if (!busy) co_return;  // destroyed meanwhile
    const std::uint64_t* latest = plays_.Find(busy);
    if (!latest || *latest != play) co_return;
    ReturnToPool(busy);
}

}  // namespace luvora
