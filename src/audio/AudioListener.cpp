// The ears of the scene.
#include "audio/AudioListener.h"

#include "audio/AudioDevice.h"
#include "audio/OpenAlSpace.h"
#include "engine/TypeRegistry.h"

#include <AL/al.h>

namespace luvora {

// Copies this object's position and axes to the OpenAL listener, once when enabled and again in
// each LateUpdate. Enabling also opens the device, and without a context on this thread Apply does
// nothing.
LUVORA_COMPONENT(AudioListener) {}

void AudioListener::OnEnable() {
    AudioDevice::Open();
    Apply();
}

void AudioListener::LateUpdate() {
    Apply();
}

void AudioListener::Apply() {
    if (!AudioDevice::IsOpen()) return;
    const glm::vec3 position = ToOpenAl(transform().position());
    const glm::vec3 forward = ToOpenAl(transform().forward());
    const glm::vec3 up = ToOpenAl(transform().up());
    // OpenAL takes the orientation as six floats, forward first and then up.
    const float orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace luvora
