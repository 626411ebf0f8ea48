/*
 * Plays named states one at a time, with a cross-fade from the state being left. states_ holds the
 * authored entries and playback_ their running counterparts under the same index, which current_
 * and previous_ refer to, so both lists must grow together. Calls to play() and crossFade() end in
 * enter(), which sets up the fade; advance() then poses the old state, blends the current one over
 * it, fires events and moves on to the next state. Public calls may come before activation, so
 * they build the playback list on demand.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Animator)

void AnimatorStateEvent::describe(RecordBuilder<AnimatorStateEvent>& r) {
    r.field<&AnimatorStateEvent::time>("time");
    r.field<&AnimatorStateEvent::function>("function");
}

void AnimatorStateEntry::describe(RecordBuilder<AnimatorStateEntry>& r) {
    r.field<&AnimatorStateEntry::name>("name");
    r.field<&AnimatorStateEntry::clip>("clip");
    r.field<&AnimatorStateEntry::speed>("speed");
    r.field<&AnimatorStateEntry::next>("next");
    r.field<&AnimatorStateEntry::fade>("fade");
    r.field<&AnimatorStateEntry::events>("events");
}

void Animator::describe(ClassBuilder<Animator>& c) {
    c.field<&Animator::states_>("states");
    c.field<&Animator::defaultState_>("defaultState");
    c.field<&Animator::root_>("root");
}

// The copy goes on from the same states, times and fade, but drops the bound objects so that it
// poses its own tree. Members not listed, such as the event buffers, start afresh.
Animator::Animator(const Animator& other)
    : AnimationDriver(other),
      states_(other.states_),
      defaultState_(other.defaultState_),
      root_(other.root_),
      playback_(other.playback_),
      built_(other.built_),
      current_(other.current_),
      previous_(other.previous_),
      fadeElapsed_(other.fadeElapsed_),
      fadeLength_(other.fadeLength_) {
    for (AnimationState& s : playback_) s.forgetTargets();
}

void Animator::buildStates() {
    if (built_) return;
    built_ = true;
    playback_.clear();
    for (const AnimatorStateEntry& e : states_) {
        if (!e.clip)
            world().log().warning("Animator on \"" + gameObject().path() + "\": state \"" + e.name + "\" has no clip");
        playback_.emplace_back(e.name, clipWithEvents(e));
        playback_.back().setSpeed(e.speed);
    }
}

// Extra events go into a copy of the clip, because the asset may be shared and other users must
// not receive them. Without extra events the shared clip is used as it is. An event that is
// refused is logged and skipped; the others still go in.
AssetRef<AnimationClip> Animator::clipWithEvents(const AnimatorStateEntry& e) {
    if (e.events.empty() || !e.clip) return e.clip;
    auto copy = std::make_shared<AnimationClip>(*e.clip);
    const float length = e.clip->length();
    for (std::size_t i = 0; i < e.events.size(); ++i) {
        // Set beforehand for the case time > length, where addEvent is not called and gives no
        // reason of its own.
        std::string why = "lies past the clip's length " + std::to_string(length);
        if (e.events[i].time > length || !copy->addEvent(e.events[i].time, e.events[i].function, {}, why))
            world().log().warning("Animator on \"" + gameObject().path() + "\": state \"" + e.name + "\" events[" +
                                  std::to_string(i) + "]: " + why);
    }
    return copy;
}

// Gives the index of the first match, so with duplicate names the later states cannot be reached
// by name; -1 means none.
int Animator::find(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::addState(std::string name, AssetRef<AnimationClip> clip, float speed, std::string next, float fade,
                        std::vector<AnimatorStateEvent> events) {
    // Has to run before the entry is added: a first build afterwards would already include it, and
    // the emplace_back below would add it twice and break the shared indexes.
    buildStates();
    states_.push_back({std::move(name), std::move(clip), speed, std::move(next), fade, std::move(events)});
    playback_.emplace_back(states_.back().name, clipWithEvents(states_.back()));
    playback_.back().setSpeed(speed);
}

bool Animator::hasState(std::string_view name) const { return find(name) >= 0; }

// Keeps at most two states running. If C is entered while A fades into B, A is stopped, B becomes
// the state being left and C the current one. Entering the current state again restarts it without
// a fade. The index must be valid.
void Animator::enter(int index, float normalizedTime, float fade) {
    buildStates();
    if (previous_ >= 0 && previous_ != index) playback_[static_cast<std::size_t>(previous_)].setPlaying(false);
    previous_ = -1;
    if (current_ >= 0 && current_ != index && fade > 0 && std::isfinite(fade)) {
        previous_ = current_;
        fadeElapsed_ = 0;
        fadeLength_ = fade;
    } else if (current_ >= 0) {
        playback_[static_cast<std::size_t>(current_)].setPlaying(false);
    }
    current_ = index;
    AnimationState& s = playback_[static_cast<std::size_t>(index)];
    s.rewind();
    // rewind() comes first because it zeroes the time. With length 2 and normalizedTime 0.5
    // playback starts at 1; events before that stay armed and are called at the next advance.
    s.setTime(normalizedTime * s.length());
    s.setPlaying(true);
}

int Animator::stateToPlay(std::string_view name) {
    buildStates();
    int i = find(name);
    if (i < 0)
        world().log().warning("Animator on \"" + gameObject().path() + "\": no state named \"" + std::string(name) +
                              "\"");
    return i;
}

bool Animator::play(std::string_view name) {
    int i = stateToPlay(name);
    if (i < 0) return false;
    return crossFade(name, states_[static_cast<std::size_t>(i)].fade);
}

// Unlike play(name), this restarts a state that is already playing.
bool Animator::play(std::string_view name, float normalizedTime) {
    int i = stateToPlay(name);
    if (i < 0) return false;
    enter(i, normalizedTime, states_[static_cast<std::size_t>(i)].fade);
    return true;
}

bool Animator::crossFade(std::string_view name, float seconds) {
    int i = stateToPlay(name);
    if (i < 0) return false;
    // Lets a caller ask for the same state every frame without restarting it; a state that has
    // stopped does start again.
    if (i == current_ && playback_[static_cast<std::size_t>(i)].playing()) return true;
    enter(i, 0, seconds);
    return true;
}

// Grows linearly over the fade: 0.1 s into a fade of 0.4 s gives 0.25. Without a fade the current
// state has full weight.
float Animator::currentWeight() const {
    if (current_ < 0) return 0;
    if (previous_ < 0 || fadeLength_ <= 0) return 1;
    return std::clamp(fadeElapsed_ / fadeLength_, 0.0f, 1.0f);
}

const std::string& Animator::fadingStateName() const {
    static const std::string none;
    return previous_ >= 0 ? states_[static_cast<std::size_t>(previous_)].name : none;
}

GameObject& Animator::poseRoot() {
    GameObject* root = root_.get();
    return root ? *root : gameObject();
}

// Poses the state being left at full weight, so it must run before the current state is blended
// over it. The result of from.advance() is ignored on purpose: a Once state that has ended still
// gives its last pose to fade from.
void Animator::advanceFadingState(float seconds) {
    AnimationState& from = playback_[static_cast<std::size_t>(previous_)];
    fadeElapsed_ += std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    fadingDue_.clear();
    from.advance(seconds, fadingDue_);  // the events of a state being left are not called
    fadingDue_.clear();
    from.applyPose(poseRoot());
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : none;
}

AnimationState* Animator::currentState() {
    return current_ >= 0 ? &playback_[static_cast<std::size_t>(current_)] : nullptr;
}

bool Animator::isPlaying() const { return current_ >= 0 && playback_[static_cast<std::size_t>(current_)].playing(); }

void Animator::advance(float seconds) {
    buildStates();
    if (current_ < 0) return;
    int index = current_;
    std::vector<const AnimationEvent*> due;
    // Takes over the kept buffer to reuse its memory, and leaves the member free while event
    // handlers run.
    due.swap(due_);
    due.clear();
    if (previous_ >= 0) advanceFadingState(seconds);
    float weight = currentWeight();
    if (previous_ >= 0 && weight >= 1) {
        playback_[static_cast<std::size_t>(previous_)].setPlaying(false);
        previous_ = -1;
    }
    AnimationState& s = playback_[static_cast<std::size_t>(index)];
    AssetRef<AnimationClip> keep = s.clipRef();  // events point into it
    if (s.advance(seconds, due)) {
        s.applyPose(poseRoot(), weight);
        // Read before the events are fired, since a handler may start or stop this state.
        bool ranOut = !s.playing();
        fireEvents(due);
        // A handler may have played another state meanwhile: that one wins.
        const std::string& next = states_[static_cast<std::size_t>(index)].next;
        if (ranOut && current_ == index && !next.empty() && isActiveAndEnabled()) play(next);
    }
    due.clear();
    due_.swap(due);
}

// Each activation starts the default state again from time 0 and at full weight, as the fade is 0.
// An unknown default falls back to the first state with a warning.
void Animator::onActivated() {
    AnimationDriver::onActivated();
    buildStates();
    if (states_.empty()) return;
    int start = 0;
    if (!defaultState_.empty()) {
        start = find(defaultState_);
        if (start < 0) {
            world().log().warning("Animator on \"" + gameObject().path() + "\": defaultState \"" + defaultState_ +
                                  "\" is not one of its states; starting the first");
            start = 0;
        }
    }
    enter(start, 0, 0);
}

}  // namespace Kelvane::Engine
