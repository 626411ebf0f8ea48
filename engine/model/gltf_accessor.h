#pragma once
// Checked reads of glTF accessors: every index, offset, stride and count is
// tested against the buffers before a byte is read, so a malformed file is
// an error, never a read out of bounds. Internal to the model reader.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace tinygltf {
class Model;
}

namespace Kelvane::Engine::detail {

// The elements of one accessor, checked.
struct AccessorView {
    const std::uint8_t* data = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;  // 1 scalar, 2..4 vectors, 16 a 4×4 matrix
    bool normalized = false;

    // Component c of element i as a float: integers marked normalized map
    // onto 0..1 (or −1..1 when signed).
    float real(std::size_t i, int c) const;
    // Component c of element i as a whole number (integer types only).
    std::uint32_t whole(std::size_t i, int c) const;
};

// Reads accessor `index` for `what` ("mesh \"Body\" POSITION"). `types`
// lists the allowed component counts (e.g. {3}); `allowed` the allowed
// component types (TINYGLTF_COMPONENT_TYPE_*). False with the reason in
// `error`.
bool viewAccessor(const tinygltf::Model& model, int index, const std::string& what, std::initializer_list<int> types,
                  std::initializer_list<int> allowed, AccessorView& out, std::string& error);

}  // namespace Kelvane::Engine::detail
