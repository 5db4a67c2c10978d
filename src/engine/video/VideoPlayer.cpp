// The video player component.
#include "engine/video/VideoPlayer.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/video/VideoStream.h"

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
        texture_->repeat = true;  // the clips tile, and a ball's texture wraps around it
    }
    return texture_;
}

double VideoPlayer::frameTime() const {
    return stream_ ? stream_->currentTime() : -1.0;
}

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::Play() {
    if (playing_ && openClip_ == clip) return;
    time_ = 0.0;
    Open();
    playing_ = clip != nullptr;
    ShowDueFrame();
}

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0.0;
}

void VideoPlayer::Open() {
    openClip_ = clip;
    shownSequence_ = 0;
    if (targetMaterial) targetMaterial->mainTexture = texture();
    stream_ = clip ? VideoStream::Open(clip->path, clip->name) : nullptr;
    if (!clip) Log::Warning("VideoPlayer on \"{}\": no clip to play", gameObject().name);
}

void VideoPlayer::ShowDueFrame() {
    if (stream_) stream_->CopyFrameAt(time_, *texture(), shownSequence_);
}

void VideoPlayer::Update() {
    if (!playing_) return;
    // Game time: a paused game holds the picture, and the decoder waits with a full ring. An
    // advertisement plays over a paused game, so it follows real time.
    time_ += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (!isLooping && stream_ && stream_->framesPerRound() > 0) {
        const double length = static_cast<double>(stream_->framesPerRound()) / stream_->frameRate();
        if (time_ >= length) {
            time_ = length - 0.5 / stream_->frameRate();
            playing_ = false;
        }
    }
    ShowDueFrame();
}

void VideoPlayer::OnDestroy() {
    playing_ = false;
    stream_.reset();
}

}  // namespace luvora
