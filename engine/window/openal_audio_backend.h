#pragma once
// Plays voices on the default OpenAL device: one OpenAL source per voice, one
// buffer per clip (kept while the backend lives). Gain is the voice's
// effective volume; pitch its speed, where 0 holds it paused where it is.
// With ALSOFT_DRIVERS=null OpenAL Soft plays on a silent device, so sounds
// still run and end in real time.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace Kelvane::Engine {

class OpenAlAudioBackend : public AudioBackend {
public:
    OpenAlAudioBackend() = default;
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    // Opens the default device; false with the reason when there is none.
    bool open(std::string& error);
    bool isOpen() const { return context_ != nullptr; }

    VoiceId start(const VoiceStart& voice) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void setPitch(VoiceId voice, float pitch) override;
    bool playing(VoiceId voice) const override;
    // Lets go of the sources of voices that have ended.
    void advance(double realSeconds) override;

    std::size_t voiceCount() const { return voices_.size(); }

private:
    struct Voice {
        unsigned source = 0;
        bool held = false;  // paused by pitch 0
    };
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void release(unsigned source);

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::unordered_map<VoiceId, Voice> voices_;
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key alive
        unsigned buffer = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    VoiceId next_ = 1;
};

}  // namespace Kelvane::Engine
