/*
 * Keeps one playback state per clip name and drives the playing ones: each advance moves a state's
 * time, poses the object and then fires the events that came due. The states are built lazily from
 * the clip list and the default clip, and the methods that look up or walk them build them first,
 * so calls made before creation work too. Starting a clip by name stops and rewinds the others.
 * Event handlers run in the middle of an advance and may call back into the player, which shapes
 * how that loop holds its data.
 */
#include "engine/animation/animation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Animation)

void Animation::describe(ClassBuilder<Animation>& c) {
    c.field<&Animation::clip_>("clip");
    c.field<&Animation::clips_>("clips");
    c.field<&Animation::playAutomatically_>("playAutomatically");
    c.handler<&Animation::playDefaultByMessage>("Play");
    c.handler<&Animation::playClipByMessage>("PlayClip");
    c.handler<&Animation::stopByMessage>("Stop");
}

Animation::Animation(const Animation& other)
    : AnimationDriver(other),
      clip_(other.clip_),
      clips_(other.clips_),
      playAutomatically_(other.playAutomatically_),
      states_(other.states_),
      built_(other.built_) {
    // The copied states still refer to the objects the source animates; dropping these makes the
    // copy pose its own tree.
    for (AnimationState& s : states_) s.forgetTargets();
}

// Const because queries trigger it too, hence the mutable members. It runs once; later changes to
// the clips must update the states themselves.
void Animation::buildStates() const {
    if (built_) return;
    built_ = true;
    states_.clear();
    auto add = [&](const AssetRef<AnimationClip>& clip) {
        if (!clip) return;
        for (const AnimationState& s : states_) {
            if (s.name() != clip->name) continue;
            // The same clip listed twice, or listed and also the default, is normal and passes
            // silently; only a different clip under a taken name is worth a warning.
            if (s.clipRef() != clip)
                world().log().warning("Animation on \"" + gameObject().path() + "\": two clips are named \"" +
                                      clip->name + "\"; the first is used");
            return;
        }
        states_.emplace_back(clip->name, clip);
    };
    for (const auto& clip : clips_) add(clip);
    add(clip_);
}

AnimationState* Animation::find(std::string_view name) const {
    buildStates();
    for (AnimationState& s : states_)
        if (s.name() == name) return &s;
    return nullptr;
}

void Animation::setClip(AssetRef<AnimationClip> clip) {
    clip_ = std::move(clip);
    // On a player not yet built, find() builds the states with the new default already in place,
    // so the append happens only for a name that is still missing.
    if (clip_ && !find(clip_->name)) states_.emplace_back(clip_->name, clip_);
}

void Animation::addClip(AssetRef<AnimationClip> clip, std::string name) {
    if (!clip) return;
    if (name.empty()) name = clip->name;
    // Must come before the push: a later build would also add the new clip under its own name,
    // even when another name was given.
    buildStates();
    clips_.push_back(clip);
    for (AnimationState& s : states_) {
        if (s.name() == name) {
            s = AnimationState(name, clip);
            return;
        }
    }
    states_.emplace_back(std::move(name), std::move(clip));
}

int Animation::clipCount() const {
    buildStates();
    return static_cast<int>(states_.size());
}

bool Animation::play() {
    // Having no default clip is not an error, so this fails without a warning.
    if (!clip_) return false;
    return play(clip_->name);
}

bool Animation::play(std::string_view name) {
    AnimationState* target = find(name);
    if (!target) {
        world().log().warning("Animation on \"" + gameObject().path() + "\": no clip named \"" + std::string(name) +
                              "\"");
        return false;
    }
    // No state is added in this loop, so the pointer to the target stays valid.
    for (AnimationState& s : states_) {
        if (&s == target || !s.playing()) continue;
        s.setPlaying(false);
        s.rewind();
    }
    // A clip already playing keeps its time, and the call still returns true.
    if (!target->playing()) {
        target->rewind();
        target->setPlaying(true);
    }
    return true;
}

void Animation::stop() {
    buildStates();
    for (AnimationState& s : states_) {
        s.setPlaying(false);
        s.rewind();
    }
}

void Animation::stop(std::string_view name) {
    if (AnimationState* s = find(name)) {
        s->setPlaying(false);
        s->rewind();
    }
}

bool Animation::isPlaying() const {
    buildStates();
    for (const AnimationState& s : states_)
        if (s.playing()) return true;
    return false;
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = find(name);
    return s && s->playing();
}

AnimationState* Animation::state(std::string_view name) { return find(name); }
const AnimationState* Animation::state(std::string_view name) const { return find(name); }

bool Animation::setTime(std::string_view name, float seconds) {
    AnimationState* s = find(name);
    if (!s) return false;
    s->setTime(seconds);
    return true;
}

void Animation::sample() {
    buildStates();
    for (AnimationState& s : states_)
        if (s.playing()) s.applyPose(gameObject());
}

float Animation::clipLength(std::string_view name) const {
    const AnimationState* s = find(name);
    return s ? s->length() : 0;
}

void Animation::advance(float seconds) {
    buildStates();
    // Stopped states do not advance: with none playing there is nothing to do.
    if (std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.playing(); }))
        advancePlaying(seconds);
}

void Animation::advancePlaying(float seconds) {
    std::vector<const AnimationEvent*> due;
    // Borrows the member's buffer to save an allocation each frame. A handler that advances this
    // player again finds an empty member list instead of overwriting the one being walked.
    due.swap(due_);
    // By index: an event handler may add clips.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (!states_[i].playing()) continue;  // a stopped state does not advance
        due.clear();
        // A handler may replace this state's clip through addClip(); the extra reference keeps the
        // events alive until they have all fired.
        AssetRef<AnimationClip> keep = states_[i].clipRef();  // events point into it
        if (!states_[i].advance(seconds, due)) continue;
        states_[i].applyPose(gameObject());
        fireEvents(due);
        // A handler may have disabled the component or its object, and then the remaining states
        // must not move.
        if (!isActiveAndEnabled()) break;
    }
    // Hands the buffer back with its capacity but without pointers to events whose clip may go
    // away.
    due.clear();
    due_.swap(due);
}

void Animation::playDefaultByMessage() { play(); }
void Animation::playClipByMessage(std::string_view name) { play(name); }

void Animation::stopByMessage() { stop(); }

void Animation::onCreated() { buildStates(); }

void Animation::onActivated() {
    AnimationDriver::onActivated();
    if (playAutomatically_ && clip_) play();
}

}  // namespace Kelvane::Engine
