#pragma once
// What plays the sounds: an audio device (the window's OpenAL backend) or the
// headless backend that only keeps time and records. The mixer (audio_mixer.h) works
// out every voice's gain and pitch and tells the backend; a backend never
// looks at sources or the master volume itself.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace Kelvane::Engine {

using VoiceId = std::uint32_t;  // 0 is no voice

struct VoiceStart {
    std::shared_ptr<const AudioClip> clip;
    float gain = 1;   // the effective volume: source volume × scale × master (unless ignored)
    float pitch = 1;  // playback speed factor, >= 0; 0 holds the sound still
    bool loop = false;
    bool oneShot = false;          // played once over what the source plays
    const void* source = nullptr;  // identity of the playing source, never dereferenced
    std::string sourceName;        // its object's path, for reports
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual VoiceId start(const VoiceStart& voice) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setGain(VoiceId voice, float gain) = 0;
    virtual void setPitch(VoiceId voice, float pitch) = 0;
    // False once the voice has ended, was stopped, or is unknown.
    virtual bool playing(VoiceId voice) const = 0;
    // Called once a frame with the unscaled frame time: a device backend may
    // ignore it; the headless backend moves its voices on.
    virtual void advance(double realSeconds) = 0;
};

}  // namespace Kelvane::Engine
