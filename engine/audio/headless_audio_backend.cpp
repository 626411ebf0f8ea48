#include "engine/audio/headless_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace Kelvane::Engine {

VoiceId HeadlessAudioBackend::start(const VoiceStart& voice) {
    VoiceId id = next_++;
    if (plays_.size() < playLimit_)
        plays_.push_back({id, voice, now_});
    else
        ++unrecorded_;
    // A clip with nothing in it ends at once, but its play is still recorded.
    if (voice.clip && voice.clip->frameCount() > 0)
        voices_.emplace(id, Voice{voice.clip, voice.gain, std::max(0.0f, voice.pitch), voice.loop});
    return id;
}

void HeadlessAudioBackend::stop(VoiceId voice) { voices_.erase(voice); }

void HeadlessAudioBackend::setGain(VoiceId voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

void HeadlessAudioBackend::setPitch(VoiceId voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.pitch = std::max(0.0f, pitch);
}

bool HeadlessAudioBackend::playing(VoiceId voice) const { return voices_.contains(voice); }

void HeadlessAudioBackend::advance(double realSeconds) {
    if (realSeconds <= 0) return;
    now_ += realSeconds;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        double length = v.clip->length();
        v.position += realSeconds * v.pitch;
        if (v.position >= length && !v.loop) {
            it = voices_.erase(it);
            continue;
        }
        if (v.loop) v.position = std::fmod(v.position, length);
        ++it;
    }
}

float HeadlessAudioBackend::gain(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.gain;
}

float HeadlessAudioBackend::pitch(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.pitch;
}

double HeadlessAudioBackend::position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.position;
}

}  // namespace Kelvane::Engine
