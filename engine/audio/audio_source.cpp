/*
 * Plays one main voice and any number of one-shots through the world's mixer. The first play looks
 * the mixer up and attaches the source to it; stop() ends the voices and detaches it again.
 * Between the two, setters and master volume changes go through refreshVoices(), which recomputes
 * the gain and pitch of what is playing. Deactivation and destruction both end in stop().
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(AudioSource)

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field<&AudioSource::clip_>("clip");
    c.field<&AudioSource::volume_>("volume");
    c.field<&AudioSource::pitch_>("pitch");
    c.field<&AudioSource::loop_>("loop");
    c.field<&AudioSource::playOnAwake_>("playOnAwake");
    c.field<&AudioSource::ignoreMaster_>("ignoreMasterVolume");
    c.handler<&AudioSource::play>("Play");
    c.handler<&AudioSource::stop>("Stop");
}

// A copy takes the settings, not what the original plays.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_),
      ignoreMaster_(other.ignoreMaster_) {}

AudioSource::~AudioSource() {
    if (mixer_) {
        stop();
        // stop() normally detaches and clears mixer_ itself, hence the second test.
        if (mixer_) mixer_->detach(*this);
    }
}

void AudioSource::setVolume(float volume) {
    // NaN and infinity become 0, since clamping would let NaN through.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    refreshVoices();
}

void AudioSource::setPitch(float pitch) {
    pitch_ = pitch >= 0 ? pitch : 0.0f;  // also catches NaN
    if (std::isinf(pitch_)) pitch_ = 0;
    refreshVoices();
}

void AudioSource::setIgnoreMasterVolume(bool ignore) {
    ignoreMaster_ = ignore;
    refreshVoices();
}

float AudioSource::effectiveVolume(float scale) const {
    float master = 1;
    if (!ignoreMaster_) {
        // Before the source is attached, the world's mixer is asked directly; with none, the
        // master counts as 1.
        AudioMixer* m = mixer_ ? mixer_ : world().service<AudioMixer>();
        master = m ? m->masterVolume() : 1.0f;
    }
    // Volume 0.8, scale 0.5 and master 0.5 give 0.2.
    return volume_ * scale * master;
}

AudioMixer* AudioSource::mixerForPlay() {
    // The lookup is repeated while there is no mixer, so one registered later is found, but the
    // warning is logged once per source.
    if (!mixer_) {
        mixer_ = world().service<AudioMixer>();
        if (!mixer_) {
            if (!warnedNoMixer_)
                world().log().warning("AudioSource on \"" + gameObject().path() +
                                      "\": no audio mixer in this world, so nothing is heard");
            warnedNoMixer_ = true;
            return nullptr;
        }
        mixer_->attach(*this);
    }
    return mixer_;
}

VoiceId AudioSource::startVoice(const AssetRef<AudioClip>& clip, float scale, bool loop, bool oneShot) {
    AudioMixer* m = mixerForPlay();
    if (!m) return 0;
    VoiceStart v;
    v.clip = clip;
    v.gain = effectiveVolume(scale);
    v.pitch = pitch_;
    v.loop = loop;
    v.oneShot = oneShot;
    v.source = this;
    v.sourceName = gameObject().path();
    return m->backend().start(v);
}

void AudioSource::play() {
    // Restarts the main voice only; one-shots play on.
    if (mixer_ && voice_) mixer_->backend().stop(voice_);
    voice_ = 0;
    if (!clip_) return;
    voice_ = startVoice(clip_, 1, loop_, false);
}

void AudioSource::stop() {
    if (mixer_) {
        if (voice_) mixer_->backend().stop(voice_);
        for (const OneShot& s : oneShots_) mixer_->backend().stop(s.voice);
    }
    voice_ = 0;
    oneShots_.clear();
    detachIfSilent();
}

// voice_ keeps its id after the sound runs out, so the backend has to be asked.
bool AudioSource::isPlaying() const { return mixer_ && voice_ && mixer_->backend().playing(voice_); }

void AudioSource::playOneShot(const AssetRef<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    // A negative or non-finite scale starts the sound silent rather than refusing it.
    float scale = volumeScale >= 0 && std::isfinite(volumeScale) ? volumeScale : 0.0f;
    // Dropping ended voices before each new one keeps the list from growing with every sound
    // played.
    pruneOneShots();
    if (VoiceId id = startVoice(clip, scale, false, true)) oneShots_.push_back({id, scale});
}

int AudioSource::oneShotsPlaying() const {
    pruneOneShots();
    return static_cast<int>(oneShots_.size());
}

void AudioSource::pruneOneShots() const {
    if (!mixer_) {
        oneShots_.clear();
        return;
    }
    AudioBackend& b = mixer_->backend();
    // The backend is the only one to know when a one-shot has ended, so the list may hold finished
    // voices until this runs.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !b.playing(s.voice); });
}

void AudioSource::refreshVoices() {
    if (!mixer_) return;
    pruneOneShots();
    AudioBackend& b = mixer_->backend();
    if (voice_) {
        b.setGain(voice_, effectiveVolume(1));
        b.setPitch(voice_, pitch_);
    }
    for (const OneShot& s : oneShots_) {
        // Each one-shot keeps its own scale, so its gain can be worked out afresh; the pitch is
        // shared with the main voice.
        b.setGain(s.voice, effectiveVolume(s.scale));
        b.setPitch(s.voice, pitch_);
    }
}

void AudioSource::detachIfSilent() {
    // A main voice that ran out still has its id here, so the source stays attached until stop()
    // clears it.
    if (mixer_ && !voice_ && oneShots_.empty()) {
        mixer_->detach(*this);
        mixer_ = nullptr;
    }
}

// Authored values arrive without the setters' limits.
void AudioSource::onCreated() {
    // Passing the fields through their own setters applies the limits; with no mixer attached yet,
    // no voices are touched.
    setVolume(volume_);
    setPitch(pitch_);
}

void AudioSource::onActivated() {
    // Runs on each activation, so a source switched off and on again starts from the beginning.
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDeactivated() { stop(); }

// Calling stop() again after deactivation is harmless: with no mixer held, it only clears state
// that is already empty.
void AudioSource::onDestroyed() { stop(); }

}  // namespace Kelvane::Engine
