#pragma once
// The backend of tests and headless runs: no sound, but voices run for the
// clip's length at their pitch (looping ones until stopped), and plays are
// recorded: the first playLimit() of them, so a run of hours (or of
// thousands of restarts) keeps its memory flat; the rest are only counted.
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace Kelvane::Engine {

class HeadlessAudioBackend : public AudioBackend {
public:
    struct PlayRecord {
        VoiceId voice;
        VoiceStart start;  // clip, source, gain (effective volume), pitch, loop, oneShot
        double at;         // backend time (seconds advanced) when it started
    };

    VoiceId start(const VoiceStart& voice) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void setPitch(VoiceId voice, float pitch) override;
    bool playing(VoiceId voice) const override;
    void advance(double realSeconds) override;

    static constexpr std::size_t kDefaultPlayLimit = 4096;

    const std::vector<PlayRecord>& plays() const { return plays_; }
    // Plays started after the record was full.
    std::size_t unrecordedPlays() const { return unrecorded_; }
    std::size_t playLimit() const { return playLimit_; }
    void setPlayLimit(std::size_t most) { playLimit_ = most; }
    void clearPlays() {
        plays_.clear();
        unrecorded_ = 0;
    }
    // Current gain and pitch of a playing voice (0 when it is not playing).
    float gain(VoiceId voice) const;
    float pitch(VoiceId voice) const;
    // Seconds into the clip.
    double position(VoiceId voice) const;
    std::size_t playingCount() const { return voices_.size(); }
    double now() const { return now_; }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float gain, pitch;
        bool loop;
        double position = 0;
    };
    // The playing voices, in a list whose room is kept: a voice started
    // where others have ended allocates nothing.
    struct Playing {
        VoiceId id;
        Voice voice;
    };
    const Voice* find(VoiceId id) const;
    Voice* find(VoiceId id) { return const_cast<Voice*>(std::as_const(*this).find(id)); }
    void remove(std::size_t index);
    std::vector<Playing> voices_;
    std::vector<PlayRecord> plays_;
    std::size_t playLimit_ = kDefaultPlayLimit;
    std::size_t unrecorded_ = 0;
    VoiceId next_ = 1;
    double now_ = 0;
};

}  // namespace Kelvane::Engine
