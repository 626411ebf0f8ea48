#pragma once
// The camera turns of the hurt feedback, in degrees, for a drawn screen
// offset (x, y): a hurt jolts the camera harder than a hit without damage.
#include "engine/math/types.h"

namespace Kelvane {

Engine::Vec3 hurtJolt(int x, int y);
Engine::Vec3 hitJolt(int x, int y);

}  // namespace Kelvane
