#pragma once
// Plays voices on the default OpenAL device: one OpenAL source per voice
// (sources let go of are kept and reused, so a sound played allocates nothing
// once the sources for the most voices at once exist), one buffer per clip
// held in memory (kept while the backend lives); a streamed
// clip (music) is read from its file into a few small buffers queued on its
// source and refilled as they play. Gain is the voice's effective volume;
// pitch its speed, where 0 holds it paused where it is (silent: OpenAL takes
// no pitch of 0).
//
// The device mixes through its output limiter, so overlapping loud sounds
// are turned down together instead of clipping. Opening a device that is not
// there prints nothing: the audio libraries' own complaints are held back
// and the reason comes back to the caller. With ALSOFT_DRIVERS=null OpenAL
// Soft plays on a silent device, so sounds still run and end in real time;
// a loopback device renders the mix into memory instead (for tests).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
    // Opens a device that plays into memory: stereo floats at `sampleRate`,
    // read with render(). False with the reason when OpenAL cannot.
    bool openLoopback(int sampleRate, std::string& error);
    bool isOpen() const { return context_ != nullptr; }
    bool limiterOn() const { return limiter_; }
    // Mixes the next `frames` stereo frames into `out` (2 × frames floats);
    // loopback devices only.
    void render(float* out, int frames);

    VoiceId start(const VoiceStart& voice) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void setPitch(VoiceId voice, float pitch) override;
    bool playing(VoiceId voice) const override;
    // Refills the buffers of streamed voices and lets go of the sources of
    // voices that have ended.
    void advance(double realSeconds) override;

    std::size_t voiceCount() const { return voices_.size(); }
    // OpenAL sources made so far: the voices playing and the spare ones.
    std::size_t sourceCount() const { return voices_.size() + spareSources_.size(); }

private:
    struct Stream;
    struct Voice {
        unsigned source = 0;
        bool held = false;               // paused by pitch 0
        std::shared_ptr<Stream> stream;  // streamed clips only
    };
    bool finishOpen(void* device, const int* attributes, std::string& error);
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    bool startStream(Voice& v, const VoiceStart& voice);
    void refill(Voice& v);
    void release(Voice& v);
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    unsigned takeSource();

    void* device_ = nullptr;
    void* context_ = nullptr;
    bool loopback_ = false;
    bool limiter_ = false;
    struct Playing {
        VoiceId id;
        Voice voice;
    };
    // Few at once: a look-up walks them; an ended voice's place goes to the
    // last one.
    std::vector<Playing> voices_;
    std::vector<unsigned> spareSources_;
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key alive
        unsigned buffer = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    VoiceId next_ = 1;
};

}  // namespace Kelvane::Engine
