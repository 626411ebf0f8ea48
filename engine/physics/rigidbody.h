#pragma once
// The rigid body under its other spelling.
#include "engine/physics/rigid_body.h"

namespace Kelvane::Engine {
using Rigidbody = RigidBody;
}
