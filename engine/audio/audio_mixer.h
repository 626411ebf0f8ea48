#pragma once
// The listener: the master volume and the voices of every audio source.
// Register it with world.setService<AudioMixer>(&mixer) and
// world.addSystem(mixer); it advances the backend at the end of each frame.
// A voice's gain is source volume × scale (one-shots) × master volume, or
// without the master volume for a source that ignores it; changing any of
// them changes the gain of what is playing at once.
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

class AudioSource;

class AudioMixer : public WorldSystem {
public:
    explicit AudioMixer(AudioBackend& backend) : backend_(backend) {}
    ~AudioMixer() override;

    // 0 .. 1 (clamped).
    float masterVolume() const { return master_; }
    void setMasterVolume(float volume);

    AudioBackend& backend() { return backend_; }
    void endFrame(World& world) override;

    // For AudioSource: the sources that have voices, so a change of the
    // master volume reaches them.
    void attach(AudioSource& source);
    void detach(AudioSource& source);

private:
    AudioBackend& backend_;
    float master_ = 1;
    std::vector<AudioSource*> sources_;
};

}  // namespace Kelvane::Engine
