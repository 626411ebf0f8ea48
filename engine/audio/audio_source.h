#pragma once
// A component that plays sounds: its own clip (play, stop, loop, play when
// activated) and clips played once over whatever it plays (playOneShot).
// Volume and pitch apply to everything the source plays, at once, including
// what is already playing; so does the master volume unless the source
// ignores it. Deactivating or destroying the source stops its sounds.
// Without an AudioMixer service in the world nothing is heard (a warning is
// logged once per source).
//
// Authored fields: "clip", "volume" (0..1, default 1), "pitch" (>= 0,
// default 1), "loop", "playOnAwake" (default true), "ignoreMasterVolume".
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"

namespace Kelvane::Engine {

class AudioMixer;

class AudioSource : public Component {
    KLV_COMPONENT(AudioSource, Component)
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const AssetRef<AudioClip>& clip() const { return clip_; }
    void setClip(AssetRef<AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void setPitch(float pitch);  // below 0 (or not a number) becomes 0
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }
    bool ignoreMasterVolume() const { return ignoreMaster_; }
    void setIgnoreMasterVolume(bool ignore);

    // Plays the source's clip from the start (restarting it if it plays).
    void play();
    // Stops the clip and every one-shot.
    void stop();
    // Whether the source's own clip is playing (one-shots aside).
    bool isPlaying() const;
    // Plays `clip` once over whatever plays, at volume × volumeScale.
    void playOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1);
    int oneShotsPlaying() const;

    // The gain of a voice of this source with the given scale (what the
    // backend is told).
    float effectiveVolume(float scale = 1) const;
    // For the mixer: tells the backend the current gains and pitch.
    void refreshVoices();
    void forgetMixer() { mixer_ = nullptr; }

    void onCreated() override;
    void onActivated() override;
    void onDeactivated() override;
    void onDestroyed() override;

    static void describe(ClassBuilder<AudioSource>& c);

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    AudioMixer* mixerForPlay();
    VoiceId startVoice(const AssetRef<AudioClip>& clip, float scale, bool loop, bool oneShot);
    void pruneOneShots() const;
    void detachIfSilent();

    AssetRef<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool ignoreMaster_ = false;

    AudioMixer* mixer_ = nullptr;  // set while this source has voices
    VoiceId voice_ = 0;
    mutable std::vector<OneShot> oneShots_;
    bool warnedNoMixer_ = false;
};

}  // namespace Kelvane::Engine
