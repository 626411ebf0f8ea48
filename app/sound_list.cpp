/*
 * Turns the play records of a headless audio backend into a JSON array, and reports how many plays
 * that record left out. Both functions look the backend up through the world's mixer on each call,
 * so with no mixer, or with another backend, they give an empty array and 0.
 */
#include "app/sound_list.h"

#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/headless_audio_backend.h"

namespace Kelvane::App {

using namespace Engine;
using nlohmann::json;

namespace {

// Seconds and factors as they read (0.45, not 0.449999988079071).
double rounded(double value) { return std::isfinite(value) ? std::round(value * 1e5) / 1e5 : 0.0; }

std::string clipName(const AudioClip* clip) {
    // A null clip gives an empty name, while a clip without a path gets a fixed label, so the two
    // cases stay apart in the list.
    if (!clip) return {};
    return clip->path.empty() ? std::string("(made in code)") : clip->path;
}

}  // namespace

namespace {
const HeadlessAudioBackend* headlessBackend(const World& world) {
    auto* mixer = world.service<AudioMixer>();
    return mixer ? dynamic_cast<const HeadlessAudioBackend*>(&mixer->backend()) : nullptr;
}
}  // namespace

std::size_t soundsNotListed(const World& world) {
    const HeadlessAudioBackend* headless = headlessBackend(world);
    return headless ? headless->unrecordedPlays() : 0;
}

json soundsPlayed(const World& world) {
    // Made as an array so that a run without sounds gives [] rather than null.
    json list = json::array();
    const HeadlessAudioBackend* headless = headlessBackend(world);
    if (!headless) return list;
    for (const HeadlessAudioBackend::PlayRecord& p : headless->plays()) {
        list.push_back({{"clip", clipName(p.start.clip.get())},
                        {"time", rounded(p.at)},
                        {"pitch", rounded(p.start.pitch)},
                        {"volume", rounded(p.start.gain)},
                        {"source", p.start.sourceName},
                        {"loop", p.start.loop}});
    }
    return list;
}

}  // namespace Kelvane::App
