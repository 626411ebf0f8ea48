/*
 * Turns a glTF accessor into a pointer, stride and count that can be read element by element.
 * viewAccessor follows the chain from accessor to buffer view to buffer, tests each link, and
 * fills the view once all tests have passed. AccessorView::real and whole then decode components
 * straight from memory with no bounds test of their own, so callers must keep i below count and c
 * below components. The view owns nothing: it points into the model's buffer, which must stay
 * alive and unchanged while the view is in use.
 */
#include "engine/model/gltf_accessor.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

namespace Kelvane::Engine::detail {

namespace {

// More elements than this in one accessor is taken for a broken file.
constexpr std::size_t kMaxElements = std::size_t{1} << 26;

// Bytes per component; a type not listed gives 0.
int componentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// The 2×2 and 3×3 matrix types fall to 0, so viewAccessor refuses them unless a caller lists 0
// among its types.
int componentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

template <class T>
T load(const std::uint8_t* p) {
    // Copying the bytes avoids a misaligned read, since the stride and offsets need not suit T.
    // The bytes are taken in the machine's own order.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

float AccessorView::real(std::size_t i, int c) const {
    const std::uint8_t* p = data + i * stride;
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return load<float>(p + 4 * c);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            float v = p[c];
            return normalized ? v / 255.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            float v = load<std::uint16_t>(p + 2 * c);
            return normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            float v = static_cast<std::int8_t>(p[c]);
            // The signed range has one more value below zero than above: -128 / 127 is about
            // -1.008, so it is clamped to -1. The short case does the same for -32768.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            float v = load<std::int16_t>(p + 2 * c);
            return normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            // The normalized flag has no effect here, and values above 2^24 may be rounded, as a
            // float cannot hold them all. Use whole for indices.
            return static_cast<float>(load<std::uint32_t>(p + 4 * c));
        default:
            return 0;
    }
}

std::uint32_t AccessorView::whole(std::size_t i, int c) const {
    const std::uint8_t* p = data + i * stride;
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return p[c];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return load<std::uint16_t>(p + 2 * c);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return load<std::uint32_t>(p + 4 * c);
        // Signed and float components also end here and read as 0, so callers should allow just
        // the unsigned types when they mean to use whole.
        default:
            return 0;
    }
}

bool viewAccessor(const tinygltf::Model& model, int index, const std::string& what, std::initializer_list<int> types,
                  std::initializer_list<int> allowed, AccessorView& out, std::string& error) {
    // Sets the error and returns false, so each test can return its result directly. A failed call
    // leaves out untouched.
    auto fail = [&](const std::string& why) {
        error = what + ": accessor " + std::to_string(index) + " " + why;
        return false;
    };
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
        return fail("does not exist (the file has " + std::to_string(model.accessors.size()) + " accessors)");
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) return fail("is sparse; sparse accessors are not supported");
    int components = componentCount(a.type);
    if (std::find(types.begin(), types.end(), components) == types.end())
        return fail("has the wrong element type (" + std::to_string(components) + " components)");
    if (std::find(allowed.begin(), allowed.end(), a.componentType) == allowed.end())
        return fail("has component type " + std::to_string(a.componentType) + ", not allowed here");
    // An empty accessor is refused here because count - 1 below would wrap around at 0.
    if (a.count == 0 || a.count > kMaxElements) return fail("has " + std::to_string(a.count) + " elements");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
        return fail("names no buffer view (" + std::to_string(a.bufferView) + ")");
    const tinygltf::BufferView& v = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model.buffers.size())
        return fail("reads buffer view " + std::to_string(a.bufferView) + ", which names no buffer");
    const tinygltf::Buffer& b = model.buffers[static_cast<std::size_t>(v.buffer)];
    // Three shorts, for example, take 2 * 3 = 6 bytes.
    std::size_t elementSize = static_cast<std::size_t>(componentSize(a.componentType) * components);
    // A byteStride of 0 means the elements are tightly packed.
    std::size_t stride = v.byteStride ? v.byteStride : elementSize;
    if (stride < elementSize) return fail("has a stride smaller than its elements");
    // All sums stay far below overflow: counts, offsets and lengths are each
    // checked against the buffer's size first.
    if (v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset)
        return fail("reads buffer view " + std::to_string(a.bufferView) + ", which lies past the end of buffer " +
                    std::to_string(v.buffer));
    // The last element needs its own size, not a full stride: 3 elements of 12 bytes at stride 16
    // need 2 * 16 + 12 = 44 bytes. With 43 left, the division lets them by (2 against 43 / 16 = 2)
    // and the exact sum refuses them. The division comes first to bound the product.
    if (a.byteOffset > v.byteLength || (a.count - 1) > (v.byteLength - a.byteOffset) / stride ||
        (a.count - 1) * stride + elementSize > v.byteLength - a.byteOffset)
        return fail("reads past the end of buffer view " + std::to_string(a.bufferView));
    out.data = b.data.data() + v.byteOffset + a.byteOffset;
    out.stride = stride;
    out.count = a.count;
    out.componentType = a.componentType;
    out.components = components;
    out.normalized = a.normalized;
    return true;
}

}  // namespace Kelvane::Engine::detail
