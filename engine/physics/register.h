#pragma once
// Registers the physics components (Collider, BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider, RigidBody) with the class registry.

namespace Kelvane::Engine {

void registerPhysicsClasses();

}  // namespace Kelvane::Engine
