#pragma once
// The small models the model tests write, and a headless world that loads
// them through an asset registry from a scratch content folder.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/model/model.h"
#include "engine/model/register.h"
#include "engine/scene/asset_registry.h"
#include "tests/engine/model/gltf_builder.h"
#include "tests/engine/ui/content_folder.h"

namespace Kelvane::Engine::ModelTest {

// One red triangle (0,0,0), (1,0,0), (0,1,0) facing +Z, in glTF axes.
inline GltfBuilder triangle() {
    GltfBuilder b;
    int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3);
    int idx = b.ushorts({0, 1, 2}, "SCALAR");
    int mat = b.material({1, 0, 0, 1}, {0, 0.5f, 0});
    int mesh = b.mesh("Tri", {{"POSITION", pos}}, idx, mat);
    b.scene({b.node({{"name", "Tri"}, {"mesh", mesh}, {"translation", {2, 0, 0}}})});
    return b;
}

// A unit quad with texture coordinates and normals, its material naming a
// 2 × 1 picture given as a PNG data URI.
GltfBuilder texturedQuad();

// Joints "Root" (at the origin) and "Root/Tip" (one up), skinning "Body":
// vertex 0 at the origin on Root, vertex 1 at (0, 2, 0) on Tip, vertex 2 at
// (1, 1, 0) half on each. Animation "Bend" turns Root from rest to 90°
// about z over one second with the given interpolation.
GltfBuilder twoJointSkin(const char* interpolation = "LINEAR");

class ModelWorld : public ::testing::Test {
protected:
    ModelWorld() : assets(content.root()) {
        registerModelClasses();
        registerModelAssetLoaders(assets);
        world.addSystem(animation);
        world.setService<AnimationSystem>(&animation);
    }

    AssetRef<ModelAsset> load(const std::string& path) {
        std::string error;
        auto model = assets.load<ModelAsset>(path, error);
        EXPECT_TRUE(model) << error;
        return model;
    }
    // A live object with a Model of the file at `path`.
    Model& place(const std::string& name, const std::string& path) {
        GameObject& o = world.createDetached(name);
        Model& m = o.addComponent<Model>();
        m.model = load(path);
        world.addToScene(o);
        return m;
    }

    UiTest::ContentFolder content;
    AssetRegistry assets;
    World world;
    AnimationSystem animation;
    FrameDriver driver{world, 0.1};
};

}  // namespace Kelvane::Engine::ModelTest
