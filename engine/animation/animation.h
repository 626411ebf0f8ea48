#pragma once
// A legacy animation player: clips known by name (each clip's own name), a
// default clip, one clip playing at a time.
//   play()          plays the default clip; play(name) the clip of that name.
//                   Other clips stop. A clip that is already playing goes on
//                   where it is; stop() first to start it over.
//   stop()          stops every clip and rewinds it; the pose stays.
//   state(name)     the clip's playback: time (settable), speed, wrap mode.
//   sample()        applies the pose of every playing clip at its current time
//                   at once, without calling events.
// With playAutomatically the default clip plays whenever the object becomes
// active. Clip names are looked up exactly; an unknown name is a warning in
// the log and plays nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_driver.h"
#include "engine/animation/animation_state.h"
#include "engine/core/asset.h"

namespace Kelvane::Engine {

class Animation : public AnimationDriver {
    KLV_COMPONENT(Animation, AnimationDriver)
public:
    Animation() = default;
    // A copy has the same clips and playback; its poses bind to its own tree.
    Animation(const Animation& other);

    const AssetRef<AnimationClip>& clip() const { return clip_; }  // the default clip
    void setClip(AssetRef<AnimationClip> clip);
    bool playAutomatically() const { return playAutomatically_; }
    void setPlayAutomatically(bool on) { playAutomatically_ = on; }
    // Adds (or replaces) the clip under its name, or under `name` if given.
    void addClip(AssetRef<AnimationClip> clip, std::string name = {});
    int clipCount() const;

    bool play();
    bool play(std::string_view name);
    void stop();
    void stop(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;
    // Sets the time of the named clip's state; false when there is none.
    bool setTime(std::string_view name, float seconds);
    void sample();
    // The length in seconds of the named clip, 0 when there is none.
    float clipLength(std::string_view name) const;

    void advance(float seconds) override;
    void onCreated() override;
    void onActivated() override;
    static void describe(ClassBuilder<Animation>& c);

private:
    // "Play" (the default clip), "PlayClip" (the clip named by the string
    // argument) and "Stop", for event lists authored in scenes.
    void playDefaultByMessage();
    void playClipByMessage(std::string_view name);
    void stopByMessage();
    void buildStates() const;
    // advance() with some state playing; apart, so that a player with none
    // playing (most of them, most frames) returns at once.
    [[gnu::noinline]] void advancePlaying(float seconds);
    AnimationState* find(std::string_view name) const;

    AssetRef<AnimationClip> clip_;
    std::vector<AssetRef<AnimationClip>> clips_;
    bool playAutomatically_ = true;
    mutable std::vector<AnimationState> states_;
    mutable bool built_ = false;
    std::vector<const AnimationEvent*> due_;
};

}  // namespace Kelvane::Engine
