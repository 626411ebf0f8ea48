#pragma once
// The dump of a world: every scene object in tree order with its path, active
// flag, world position and euler angles, local scale and the components with
// all their fields.
#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace Kelvane::App {

nlohmann::json dumpWorld(const Engine::World& world);

}  // namespace Kelvane::App
