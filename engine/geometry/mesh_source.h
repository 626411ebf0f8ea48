#pragma once
// A component that shows a mesh and can hand its triangles to others. A mesh
// collider with no mesh of its own takes the triangles of the first mesh
// source on its object, so physics never needs to know what draws them.
#include <memory>

#include "engine/geometry/mesh_data.h"

namespace Kelvane::Engine {

class MeshSource {
public:
    // The triangles shown, or null when there are none (nothing named, or a
    // mesh that is not loaded as triangles).
    virtual std::shared_ptr<const MeshData> sourceTriangles() const = 0;

protected:
    ~MeshSource() = default;
};

}  // namespace Kelvane::Engine
