#include "engine/geometry/mesh_data.h"

#include <algorithm>

namespace Kelvane::Engine {

bool MeshData::valid() const {
    if (indices.size() % 3 != 0) return false;
    if (!uvs.empty() && uvs.size() != vertices.size()) return false;
    return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < vertices.size(); });
}

}  // namespace Kelvane::Engine
