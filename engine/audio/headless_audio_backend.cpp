/*
 * Simulates playback by moving voice positions forward on a clock that runs only through advance.
 * A start adds a voice and a play record, later calls look the voice up by its id in a plain list,
 * and advance drops voices that reach their clip's end. Ids that are no longer in the list are
 * ignored or read as 0.
 */
#include "engine/audio/headless_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace Kelvane::Engine {

VoiceId HeadlessAudioBackend::start(const VoiceStart& voice) {
    VoiceId id = next_++;
    // Lowering the limit below the number already recorded drops nothing; later plays are just
    // counted.
    if (plays_.size() < playLimit_)
        plays_.push_back({id, voice, now_});
    else
        ++unrecorded_;
    // A clip with nothing in it ends at once, but its play is still recorded.
    if (voice.clip && voice.clip->frameCount() > 0)
        voices_.push_back({id, Voice{voice.clip, voice.gain, std::max(0.0f, voice.pitch), voice.loop}});
    return id;
}

const HeadlessAudioBackend::Voice* HeadlessAudioBackend::find(VoiceId id) const {
    for (const Playing& p : voices_)
        if (p.id == id) return &p.voice;
    return nullptr;
}

// The last voice takes the place of the one that ended.
void HeadlessAudioBackend::remove(std::size_t index) {
    // The check keeps the last voice from being moved onto itself.
    if (index + 1 != voices_.size()) voices_[index] = std::move(voices_.back());
    voices_.pop_back();
}

void HeadlessAudioBackend::stop(VoiceId voice) {
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == voice) return remove(i);
}

void HeadlessAudioBackend::setGain(VoiceId voice, float gain) {
    if (Voice* v = find(voice)) v->gain = gain;
}

void HeadlessAudioBackend::setPitch(VoiceId voice, float pitch) {
    if (Voice* v = find(voice)) v->pitch = std::max(0.0f, pitch);
}

bool HeadlessAudioBackend::playing(VoiceId voice) const { return find(voice) != nullptr; }

void HeadlessAudioBackend::advance(double realSeconds) {
    if (realSeconds <= 0) return;
    now_ += realSeconds;
    for (std::size_t i = 0; i < voices_.size();) {
        Voice& v = voices_[i].voice;
        double length = v.clip->length();
        v.position += realSeconds * v.pitch;
        // With a 2 s clip at 1.5 s and pitch 1, advancing 1 s gives 2.5: a plain voice ends, a
        // looping one wraps to 0.5. At pitch 0 the position stands still.
        if (v.position >= length && !v.loop) {
            remove(i);
            // The index stays put because the voice moved into this slot has not been advanced
            // yet.
            continue;
        }
        if (v.loop) v.position = std::fmod(v.position, length);
        ++i;
    }
}

float HeadlessAudioBackend::gain(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->gain : 0.0f;
}

float HeadlessAudioBackend::pitch(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->pitch : 0.0f;
}

double HeadlessAudioBackend::position(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->position : 0.0;
}

}  // namespace Kelvane::Engine
