/*
 * Builds the larger fixture models in memory: a textured quad and a skinned, animated triangle.
 * Accessors come first, then meshes, nodes and the scene, because each step refers to earlier
 * parts by the index the builder returned.
 */
#include "tests/engine/model/model_fixtures.h"

#include <stb/stb_image_write.h>

namespace Kelvane::Engine::ModelTest {

namespace {

// A red pixel and a blue one.
std::string pngDataUri() {
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // The writer may hand over the picture in several pieces, so each one is appended.
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &png, 2, 1, 4, pixels, 8);
    return "data:image/png;base64," + GltfBuilder::base64(png);
}

}  // namespace

GltfBuilder texturedQuad() {
    GltfBuilder b;
    int pos = b.floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 3);
    int nrm = b.floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, 3);
    // In glTF v = 0 is the top of the picture, so the two lower corners have v = 1.
    int uv = b.floats({0, 1, 1, 1, 1, 0, 0, 0}, 2);
    int idx = b.ushorts({0, 1, 2, 0, 2, 3}, "SCALAR");
    b.doc["images"] = {{{"name", "checker"}, {"uri", pngDataUri()}}};
    b.doc["textures"] = {{{"source", 0}}};
    int mat = b.material({1, 1, 1, 1});
    b.doc["materials"][mat]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    int mesh = b.mesh("Quad", {{"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}}, idx, mat);
    b.scene({b.node({{"name", "Quad"}, {"mesh", mesh}})});
    return b;
}

GltfBuilder twoJointSkin(const char* interpolation) {
    GltfBuilder b;
    int pos = b.floats({0, 0, 0, 0, 2, 0, 1, 1, 0}, 3);
    // These count within the skin's list {root, tip} and are not node numbers: 1 means Tip,
    // although Tip is node 0.
    int joints = b.ushorts({0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, "VEC4");
    int weights = b.floats({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0}, 4);
    int idx = b.ushorts({0, 1, 2}, "SCALAR");
    int mesh = b.mesh("Body", {{"POSITION", pos}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}, idx);
    const auto [root, skin] = b.rootAndTip();
    // Becomes node 2, after Tip and Root; tests address the nodes by these numbers.
    int body = b.node({{"name", "Body"}, {"mesh", mesh}, {"skin", skin}});
    b.scene({root, body});
    // Half of 90° is 45°, whose sine and cosine are both √0.5, giving the quaternion (0, 0, s, s).
    float s = std::sqrt(0.5f);
    int times = b.floats({0, 1}, 1);
    int turns = b.floats({0, 0, 0, 1, 0, 0, s, s}, 4);
    b.animation("Bend", {{root, "rotation", times, turns, interpolation}});
    return b;
}

}  // namespace Kelvane::Engine::ModelTest
