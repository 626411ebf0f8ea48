#pragma once
// The built-in meshes, by the names scenes use. Sizes: "cube" 1 × 1 × 1;
// "sphere" diameter 1; "capsule" radius 0.5, height 2 along y; "cylinder"
// radius 0.5, height 2 along y; "plane" 10 × 10 in the x-z plane facing +y;
// "quad" 1 × 1 in the x-y plane facing −z. All centred on the origin.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/geometry/mesh_data.h"

namespace Kelvane::Engine {

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

std::optional<PrimitiveMesh> primitiveMeshNamed(std::string_view name);
const char* toString(PrimitiveMesh mesh);
// "cube, sphere, capsule, cylinder, plane, quad", for error messages.
const char* primitiveMeshNames();

// Shared, built once per kind.
std::shared_ptr<const MeshData> primitiveMeshData(PrimitiveMesh mesh);

}  // namespace Kelvane::Engine
