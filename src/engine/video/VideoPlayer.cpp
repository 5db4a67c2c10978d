// The video player component.
#include "engine/video/VideoPlayer.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace luvora {

LUVORA_COMPONENT(VideoPlayer) {
    type.Field("clip", &VideoPlayer::clip)
        .Field("targetMaterial", &VideoPlayer::targetMaterial)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("playOnAwake", &VideoPlayer::playOnAwake);
    type.Operation("Play", &VideoPlayer::Play).Operation("Stop", &VideoPlayer::Stop);
}

const std::shared_ptr<Texture>& VideoPlayer::texture() {
    if (!texture_) {
        texture_ = Texture::Solid(glm::vec4(0.05f, 0.05f, 0.08f, 1.0f));
        texture_->name = "video";
        texture_->repeat = false;
    }
    return texture_;
}

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::Play() {
    if (playing_ && openClip_ == clip) return;
    time_ = 0.0;
    Open();
    playing_ = clip != nullptr;
}

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0.0;
}

void VideoPlayer::Open() {
    openClip_ = clip;
    if (targetMaterial) targetMaterial->mainTexture = texture();
    if (!clip) Log::Warning("VideoPlayer on \"{}\": no clip to play", gameObject().name);
}

void VideoPlayer::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
}

void VideoPlayer::OnDestroy() {
    playing_ = false;
}

}  // namespace luvora
