#pragma once
// A state player: named states, each playing a clip (with a speed, and a
// state to go on to when a clip that does not loop has run out). One state is
// current; play(name) makes that state current. Playing the current state
// while it still runs goes on where it is; a different state, or one that has
// run out, starts from the beginning. On activation the default state (the
// first, unless defaultState names one) starts.
//
// Cross-fades: a state with a `fade` time is blended in over that many
// seconds when it is entered from another state: the state being left goes
// on playing under it (without calling its events) while the new state's
// weight rises linearly from 0 to 1. crossFade() does the same with a time
// given by the caller.
//
// Clip paths start at the animator's own object, or at `root` when it names
// another object (a model's object below the one that answers the clip
// events); events always go to the animator's own object.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_driver.h"
#include "engine/animation/animation_state.h"
#include "engine/core/asset.h"

namespace Kelvane::Engine {

// An event authored on a state in the scene: calls `function` on the
// animator's object at `time` of the state's clip, as the clip's own events.
struct AnimatorStateEvent {
    float time = 0;
    std::string function;

    static void describe(RecordBuilder<AnimatorStateEvent>& r);
};

// One authored state of an Animator. Events listed here are added to this
// state's own copy of its clip (the shared clip stays as it is).
struct AnimatorStateEntry {
    std::string name;
    AssetRef<AnimationClip> clip;
    float speed = 1;
    std::string next;  // entered when this state's clip runs out; empty: stay on its last pose
    float fade = 0;    // seconds of cross-fade when this state is entered from another
    std::vector<AnimatorStateEvent> events;

    static void describe(RecordBuilder<AnimatorStateEntry>& r);
};

class Animator : public AnimationDriver {
    KLV_COMPONENT(Animator, AnimationDriver)
public:
    Animator() = default;
    Animator(const Animator& other);

    // Adds a state in code (before or after activation).
    void addState(std::string name, AssetRef<AnimationClip> clip, float speed = 1, std::string next = {},
                  float fade = 0, std::vector<AnimatorStateEvent> events = {});
    bool hasState(std::string_view name) const;
    void setRoot(GameObject* root) { root_.reset(root); }

    // False, with a warning in the log, when there is no such state.
    bool play(std::string_view name);
    // Starts the state at a fraction of its length, even if it is current.
    bool play(std::string_view name, float normalizedTime);
    // As play(name), blending over `seconds` instead of the state's fade.
    bool crossFade(std::string_view name, float seconds);

    // The weight of the current state's pose: below 1 while a cross-fade
    // runs, and the name of the state it fades out from (empty when none).
    float currentWeight() const;
    const std::string& fadingStateName() const;

    // The name of the current state; empty when none.
    const std::string& currentStateName() const;
    AnimationState* currentState();
    // Whether the current state is still running (not at the end of a clip
    // that does not loop).
    bool isPlaying() const;

    void advance(float seconds) override;
    void onActivated() override;
    static void describe(ClassBuilder<Animator>& c);

private:
    void buildStates();
    AssetRef<AnimationClip> clipWithEvents(const AnimatorStateEntry& e);
    int find(std::string_view name) const;
    // The state's index for play(), or -1 with a warning in the log.
    int stateToPlay(std::string_view name);
    void enter(int index, float normalizedTime, float fade);
    void advanceFadingState(float seconds);
    GameObject& poseRoot();

    std::vector<AnimatorStateEntry> states_;
    std::string defaultState_;
    Ref<GameObject> root_;
    std::vector<AnimationState> playback_;
    bool built_ = false;
    int current_ = -1;
    int previous_ = -1;  // the state fading out, or -1
    float fadeElapsed_ = 0, fadeLength_ = 0;
    std::vector<const AnimationEvent*> due_, fadingDue_;
};

}  // namespace Kelvane::Engine
