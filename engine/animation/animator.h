#pragma once
// A state player: named states, each playing a clip (with a speed, and a
// state to go on to when a clip that does not loop has run out). One state is
// current; play(name) makes that state current. Playing the current state
// while it still runs goes on where it is; a different state, or one that has
// run out, starts from the beginning. On activation the default state (the
// first, unless defaultState names one) starts.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_driver.h"
#include "engine/animation/animation_state.h"
#include "engine/core/asset.h"

namespace Kelvane::Engine {

// One authored state of an Animator.
struct AnimatorStateEntry {
    std::string name;
    AssetRef<AnimationClip> clip;
    float speed = 1;
    std::string next;  // entered when this state's clip runs out; empty: stay on its last pose

    static void describe(RecordBuilder<AnimatorStateEntry>& r);
};

class Animator : public AnimationDriver {
    KLV_COMPONENT(Animator, AnimationDriver)
public:
    Animator() = default;
    Animator(const Animator& other);

    // Adds a state in code (before or after activation).
    void addState(std::string name, AssetRef<AnimationClip> clip, float speed = 1, std::string next = {});
    bool hasState(std::string_view name) const;

    // False, with a warning in the log, when there is no such state.
    bool play(std::string_view name);
    // Starts the state at a fraction of its length, even if it is current.
    bool play(std::string_view name, float normalizedTime);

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
    int find(std::string_view name) const;
    // The state's index for play(), or -1 with a warning in the log.
    int stateToPlay(std::string_view name);
    void enter(int index, float normalizedTime);

    std::vector<AnimatorStateEntry> states_;
    std::string defaultState_;
    std::vector<AnimationState> playback_;
    bool built_ = false;
    int current_ = -1;
    std::vector<const AnimationEvent*> due_;
};

}  // namespace Kelvane::Engine
