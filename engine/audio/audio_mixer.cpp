/*
 * Keeps the master volume and the list of attached sources, and has those sources update their
 * voices when the volume changes. On destruction it tells each one to forget it.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"

namespace Kelvane::Engine {

AudioMixer::~AudioMixer() {
    for (AudioSource* s : sources_) s->forgetMixer();
}

void AudioMixer::setMasterVolume(float volume) {
    master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    // refreshVoices() must not attach or detach sources, as that would change the list during this
    // loop.
    for (AudioSource* s : sources_) s->refreshVoices();
}

void AudioMixer::endFrame(World& world) { backend_.advance(world.time().unscaledDeltaTime()); }

void AudioMixer::attach(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioMixer::detach(AudioSource& source) { std::erase(sources_, &source); }

}  // namespace Kelvane::Engine
