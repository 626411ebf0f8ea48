/*
 * Pairs the component definition of TriggerProbe with its declaration in the header.
 */
#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {

KLV_DEFINE_COMPONENT(TriggerProbe)

}  // namespace Kelvane::Engine::PhysicsTest
