/*
 * Checks that a renderer's material belongs to that renderer alone, how a material keeps its named
 * colours, and how a mesh name is read as a built-in shape, a file or a mistake. Objects are made
 * detached, so their components can be filled in before they are cloned or added to the scene.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/renderer.h"

namespace Kelvane::Engine {
namespace {

const Color kGlow{1, 0.5f, 0, 1};
const Color kFlash{0.5f, 0.5f, 0.5f, 0.5f};

TEST(RendererMaterial, EachCloneOfATemplateHasItsOwn) {
    World world;
    GameObject& enemy = world.createDetached("Enemy");
    // The renderer sits on a child, so cloning has to copy the whole hierarchy and not just the
    // top object.
    GameObject& skin = world.createDetached("Skin", &enemy.transform());
    Renderer& templateRenderer = skin.addComponent<Renderer>();
    templateRenderer.mesh = "capsule";
    templateRenderer.material().setColor("_EmissionColor", kGlow);

    GameObject& a = world.instantiate(enemy, {0, 0, 0}, kIdentity);
    GameObject& b = world.instantiate(enemy, {5, 0, 0}, kIdentity);
    Renderer* ra = a.getComponentInChildren<Renderer>();
    Renderer* rb = b.getComponentInChildren<Renderer>();
    ASSERT_TRUE(ra && rb);
    ra->material().setColor("_EmissionColor", kFlash);
    ra->material().setColor("_Color", kFlash);
    EXPECT_EQ(ra->material().getColor("_EmissionColor"), kFlash);
    EXPECT_EQ(rb->material().getColor("_EmissionColor"), kGlow);
    // A clone whose base colour was never set keeps the default white, even after its sibling
    // changed its own.
    EXPECT_EQ(rb->material().getColor("_Color"), (Color{1, 1, 1, 1}));
    EXPECT_EQ(templateRenderer.material().getColor("_EmissionColor"), kGlow);
    EXPECT_EQ(rb->mesh, "capsule");
}

TEST(RendererMaterial, NamedColoursAndTheBaseColour) {
    Material m;
    EXPECT_TRUE(m.hasColor("_Color"));
    EXPECT_FALSE(m.hasColor("_EmissionColor"));
    EXPECT_EQ(m.getColor("_EmissionColor"), (Color{0, 0, 0, 0}));
    m.setColor("_EmissionColor", kGlow);
    m.setColor("_EmissionColor", kFlash);  // replaces, never adds twice
    ASSERT_EQ(m.colors.size(), 1u);
    EXPECT_EQ(m.getColor("_EmissionColor"), kFlash);
    m.setColor("_Color", kGlow);
    // "_Color" is kept in the color field and not in the colors list, so the list still holds one
    // entry.
    EXPECT_EQ(m.color, kGlow);
    EXPECT_TRUE(m.colors.size() == 1u);
}

struct MeshCase {
    // At most one of the three flags is true; an empty mesh name is none of them and logs nothing.
    const char* mesh;
    bool primitive;
    bool file;
    bool error;
};
class RendererMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(RendererMesh, IsAPrimitiveAFileOrAnError) {
    World world;
    GameObject& o = world.createDetached("Thing");
    Renderer& r = o.addComponent<Renderer>();
    r.mesh = GetParam().mesh;
    // The mesh name is set before the object joins the scene, and the log is read afterwards.
    world.addToScene(o);
    EXPECT_EQ(r.primitive().has_value(), GetParam().primitive);
    EXPECT_EQ(r.meshIsFile(), GetParam().file);
    EXPECT_EQ(world.log().contains("Renderer of \"Thing\": mesh \"" + std::string(GetParam().mesh) + "\""),
              GetParam().error);
}

// Names are case sensitive: "cube" is a primitive but "Cube" is an error. "meshes/rock.gltf"
// counts as a file although the test writes none.
INSTANTIATE_TEST_SUITE_P(Meshes, RendererMesh,
                         ::testing::Values(MeshCase{"cube", true, false, false}, MeshCase{"quad", true, false, false},
                                           MeshCase{"", false, false, false},
                                           MeshCase{"meshes/rock.gltf", false, true, false},
                                           MeshCase{"Cube", false, false, true},
                                           MeshCase{"barrel", false, false, true}));

}  // namespace
}  // namespace Kelvane::Engine
