#include "engine/window/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <vector>

namespace Kelvane::Engine {

namespace {

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* asContext(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (!context_) return;
    for (auto& [id, v] : voices_) release(v.source);
    voices_.clear();
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(asContext(context_));
    alcCloseDevice(asDevice(device_));
}

bool OpenAlAudioBackend::open(std::string& error) {
    if (context_) return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio device can be opened";
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        error = "the audio device refused a context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    return true;
}

unsigned OpenAlAudioBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.buffer;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& samples = clip->samples();
    ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(samples[0])),
                 clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

VoiceId OpenAlAudioBackend::start(const VoiceStart& voice) {
    VoiceId id = next_++;
    // A clip with nothing in it (or no device) ends at once: the id simply
    // never plays.
    if (!context_ || !voice.clip || voice.clip->frameCount() == 0) return id;
    ALuint buffer = bufferFor(voice.clip);
    if (!buffer) return id;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return id;  // out of sources: this sound is dropped
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    // Interface sounds: no position, no distance fall-off.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_GAIN, std::max(0.0f, voice.gain));
    Voice v{source, false};
    voices_.emplace(id, v);
    setPitch(id, voice.pitch);
    if (!voices_.at(id).held) alSourcePlay(source);
    return id;
}

void OpenAlAudioBackend::release(unsigned source) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
}

void OpenAlAudioBackend::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    release(it->second.source);
    voices_.erase(it);
}

void OpenAlAudioBackend::setGain(VoiceId voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second.source, AL_GAIN, std::max(0.0f, gain));
}

void OpenAlAudioBackend::setPitch(VoiceId voice, float pitch) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // OpenAL takes no pitch of 0: hold the source paused instead.
    if (!(pitch > 0)) {
        if (!v.held) {
            ALint state = AL_INITIAL;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) alSourcePause(v.source);
            v.held = true;
        }
        return;
    }
    alSourcef(v.source, AL_PITCH, pitch);
    if (v.held) {
        v.held = false;
        alSourcePlay(v.source);
    }
}

bool OpenAlAudioBackend::playing(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    if (it->second.held) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenAlAudioBackend::advance(double) {
    std::vector<VoiceId> ended;
    for (const auto& [id, v] : voices_)
        if (!playing(id)) ended.push_back(id);
    for (VoiceId id : ended) stop(id);
}

}  // namespace Kelvane::Engine
