#pragma once
// What a player would have heard in a headless run: every sound started, in
// order, with its clip, the time it started (unscaled seconds of the run),
// its pitch, its effective volume (source volume × master volume unless the
// source ignores it) and the path of the object whose source played it.
#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace Kelvane::App {

// An empty list when the world plays through a device rather than the
// headless backend.
nlohmann::json soundsPlayed(const Engine::World& world);
// Sounds started after the headless record was full (it keeps the first
// HeadlessAudioBackend::kDefaultPlayLimit), so the list above leaves them out.
std::size_t soundsNotListed(const Engine::World& world);

}  // namespace Kelvane::App
