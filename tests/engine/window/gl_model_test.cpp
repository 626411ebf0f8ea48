// Pixel checks of models: a skinned mesh drawn in its pose on the GPU, and
// left out of the view once its posed box is off screen.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/model/model.h"
#include "engine/model/skinned_mesh.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/sdl_window.h"
#include "tests/engine/model/gltf_builder.h"
#include "tests/engine/window/window_test_support.h"

namespace Kelvane::Engine {
namespace {

// A yellow upright strip 0.4 wide and 2 high: its lower end on joint
// "Root", its upper end on "Root/Tip" (one up), the middle shared.
std::shared_ptr<ModelAsset> bendingStrip() {
    ModelTest::GltfBuilder b;
    int pos = b.floats({-0.2f, 0, 0, 0.2f, 0, 0, -0.2f, 1, 0, 0.2f, 1, 0, -0.2f, 2, 0, 0.2f, 2, 0}, 3);
    int joints = b.ushorts(
        std::vector<std::uint16_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
    int weights = b.floats({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 4);
    int idx = b.ushorts({0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}, "SCALAR");
    int mat = b.material({1, 1, 0, 1});
    int mesh = b.mesh("Strip", {{"POSITION", pos}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}, idx, mat);
    const auto [root, skin] = b.rootAndTip();
    b.scene({root, b.node({{"name", "Strip"}, {"mesh", mesh}, {"skin", skin}})});
    std::string error;
    auto glb = b.glb();
    auto model = ModelAsset::parse(glb, "strip.glb", {}, error);
    EXPECT_TRUE(model) << error;
    return model;
}

int brightness(Pixel p) { return p.r + p.g + p.b; }

class GlModelTest : public WindowTest::SceneView {
protected:
    void SetUp() override {
        SceneView::SetUp();
        if (camera) camera->transform().setPosition({0, 1, -6});
    }
};

TEST_F(GlModelTest, SkinnedMeshIsDrawnInItsPose) {
    GameObject& o = world.createDetached("Walker");
    o.addComponent<Model>().model = bendingStrip();
    world.addToScene(o);
    Model& model = *o.getComponent<Model>();
    draw();
    EXPECT_GT(brightness(at({0, 1.8f, 0})), 200) << "upright at rest: its top is drawn";
    EXPECT_LT(brightness(at({1.8f, 0, 0})), 30);

    // Turning the root joint lays the strip along +x; the mesh's vertices
    // never change, only the joints.
    model.node("Root")->setLocalRotation(glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1)));
    draw();
    EXPECT_LT(brightness(at({0, 1.8f, 0})), 30) << "the top has moved away";
    EXPECT_GT(brightness(at({1.8f, 0, 0})), 200) << "and lies to the right";
    EXPECT_EQ(renderer.scene().modelMeshesInView(), 1u);

    // Far to the side the posed box leaves the view and the mesh is not drawn.
    o.transform().setPosition({40, 0, 0});
    draw();
    EXPECT_EQ(renderer.scene().modelMeshesInView(), 0u);
}

}  // namespace
}  // namespace Kelvane::Engine
