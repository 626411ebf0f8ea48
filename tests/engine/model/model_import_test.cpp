/*
 * Loads well-formed models and checks the result at two levels: the asset's own data (geometry in
 * engine axes, materials, pictures, skin weights) and the objects a Model component builds from it
 * in a world. The tests write a file made by the builder into the scratch content folder, load it
 * through the registry and compare with values worked out from the builder's input. Those that
 * need live objects then place the model in the scene or instantiate a template.
 */
#include "engine/model/model_asset.h"

#include "engine/physics/mesh_collider.h"
#include "engine/render/renderer.h"
#include "tests/engine/model/model_fixtures.h"

namespace Kelvane::Engine::ModelTest {
namespace {

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

using ModelImport = ModelWorld;

TEST_F(ModelImport, TriangleReadsTheSameFromEachFileFormInEngineAxes) {
    GltfBuilder b = triangle();
    GltfBuilder::write(content.root() / "embedded.gltf", b.gltf());
    GltfBuilder::write(content.root() / "binary.glb", b.glb());
    // This form holds only the name of its buffer, so external.bin must be written beside it
    // before the loop loads the file.
    GltfBuilder::write(content.root() / "external.gltf", b.gltfNaming("external.bin"));
    GltfBuilder::write(content.root() / "external.bin", b.buffer());
    for (const char* file : {"embedded.gltf", "binary.glb", "external.gltf"}) {
        SCOPED_TRACE(file);
        auto model = load(file);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->nodes.size(), 1u);
        expectNear(model->nodes[0].translation, {-2, 0, 0});  // glTF's +x is the engine's −x
        const MeshData& tri = *model->meshes.at(0).primitives.at(0).mesh->triangles;
        ASSERT_EQ(tri.vertices.size(), 3u);
        expectNear(tri.vertices[1], {-1, 0, 0});
        expectNear(tri.vertices[2], {0, 1, 0});
        // Negating x mirrors the triangle, which would turn its face to −Z, so the last two
        // indices are swapped. With a = (0, 0, 0), b = (0, 1, 0) and c = (−1, 0, 0) the cross
        // product below is (0, 0, 1).
        EXPECT_EQ(tri.indices, (std::vector<std::uint32_t>{0, 2, 1}));
        // Still facing +Z: cross(b − a, c − a) of the stored triangle.
        Vec3 n =
            glm::cross(tri.vertices[tri.indices[1]] - tri.vertices[0], tri.vertices[tri.indices[2]] - tri.vertices[0]);
        EXPECT_GT(n.z, 0);
        const ModelMaterial& m = model->materials.at(0);
        EXPECT_EQ(m.baseColor, (Color{1, 0, 0, 1}));
        // The file gives three emission values; the alpha of 1 is added on import.
        EXPECT_EQ(m.emission, (Color{0, 0.5f, 0, 1}));
        // The builder writes this roughness into every material.
        EXPECT_FLOAT_EQ(m.roughness, 0.5f);
    }
}

TEST_F(ModelImport, TexturedQuadBringsCoordinatesNormalsAndItsPicture) {
    GltfBuilder::write(content.root() / "quad.gltf", texturedQuad().gltf());
    auto model = load("quad.gltf");
    ASSERT_TRUE(model);
    const RenderMesh& mesh = *model->meshes.at(0).primitives.at(0).mesh;
    ASSERT_EQ(mesh.uvs.size(), 4u);
    // The file's (1, 1) becomes (1, 1 − 1) = (1, 0), and vertex 3 goes from (0, 0) to (0, 1).
    EXPECT_EQ(mesh.uvs[1], Vec2(1, 0));  // glTF's v runs down the picture, ours up
    EXPECT_EQ(mesh.uvs[3], Vec2(0, 1));
    expectNear(mesh.normals[2], {0, 0, 1});
    // The quad spans x from 0 to 1 in the file; negated, that is −1 to 0, so the old maximum
    // supplies the new minimum.
    expectNear(mesh.bounds.min, {-1, 0, 0});
    expectNear(mesh.bounds.max, {0, 1, 0});
    const ModelMaterial& m = model->materials.at(0);
    ASSERT_EQ(m.baseColorTexture, 0);
    const Texture& img = *model->textures.at(0);
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 1);
    // A red and a blue pixel show that channels and columns keep their order. With a single row,
    // the order of rows plays no part.
    EXPECT_EQ(img.pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    // The renderer built for it draws with that picture.
    const Material& drawn = place("Sign", "quad.gltf").node("Quad")->gameObject().getComponent<Renderer>()->material();
    EXPECT_EQ(drawn.texture, model->textures[0]);
    EXPECT_FLOAT_EQ(drawn.smoothness, 0.5f);
}

TEST_F(ModelImport, ModelBuildsItsNodeTreeOncePerObjectAndCopy) {
    GltfBuilder::write(content.root() / "tri.gltf", triangle().gltf());
    Model& model = place("Prop", "tri.gltf");
    GameObject& prop = model.gameObject();
    // The file has one root node, so the number of children tells how many trees have been built.
    ASSERT_EQ(prop.transform().childCount(), 1);
    Transform* node = model.node("Tri");
    ASSERT_TRUE(node);
    expectNear(node->localPosition(), {-2, 0, 0});
    auto* renderer = node->gameObject().getComponent<Renderer>();
    ASSERT_TRUE(renderer && renderer->geometry());
    EXPECT_EQ(renderer->material().color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(renderer->material().getColor("_EmissionColor"), (Color{0, 0.5f, 0, 1}));

    // A copy of the built object keeps its one tree; a copy of a template builds its own.
    GameObject& copy = world.instantiate(prop);
    // The copy already brings the child "Tri" with it; building again would make this 2.
    EXPECT_EQ(copy.transform().childCount(), 1);
    GameObject& tmpl = world.createDetached("Template");
    tmpl.addComponent<Model>().model = model.model;
    // Setting the model on a detached object builds nothing yet. The template must also stay empty
    // after the instantiation below, or later copies would start with a tree.
    EXPECT_EQ(tmpl.transform().childCount(), 0);
    GameObject& clone = world.instantiate(tmpl);
    EXPECT_EQ(tmpl.transform().childCount(), 0);
    ASSERT_EQ(clone.transform().childCount(), 1);
    EXPECT_TRUE(clone.transform().find("Tri")->gameObject().getComponent<Renderer>()->geometry());
}

TEST_F(ModelImport, TheModelsOwnRendererFlashesEveryPart) {
    GltfBuilder::write(content.root() / "tri.gltf", triangle().gltf());
    GameObject& tmpl = world.createDetached("Enemy");
    Renderer& whole = tmpl.addComponent<Renderer>();
    tmpl.addComponent<Model>().model = load("tri.gltf");
    GameObject& a = world.instantiate(tmpl);
    GameObject& b = world.instantiate(tmpl);
    // Colours the renderer on the object that holds the Model, not the one on the node "Tri".
    a.getComponent<Renderer>()->material().setColor("_EmissionColor", {1, 0, 0, 1});
    auto part = [](GameObject& o) { return o.transform().find("Tri")->gameObject().getComponent<Renderer>(); };
    // The red from the object's renderer joins the part's own green from the file: (1, 0, 0) with
    // (0, 0.5, 0) gives (1, 0.5, 0).
    EXPECT_EQ(part(a)->drawnEmission(), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(part(b)->drawnEmission(), (Color{0, 0.5f, 0, 1}));  // each copy flashes on its own
    // The template's material stays as it was, so a change to one copy does not leak back through
    // it.
    EXPECT_EQ(whole.material().getColor("_EmissionColor"), (Color{0, 0, 0, 0}));
}

TEST_F(ModelImport, MeshColliderTakesAMeshOfTheModel) {
    GltfBuilder::write(content.root() / "tri.gltf", triangle().gltf());
    GameObject& o = world.createDetached("Crate");
    auto& collider = o.addComponent<MeshCollider>();
    Model& m = o.addComponent<Model>();
    m.model = load("tri.gltf");
    // Set before the object enters the scene, as is the model; the collider is expected to have
    // its triangles right after that.
    m.colliderMesh = "Tri";
    world.addToScene(o);
    ASSERT_TRUE(collider.triangles());
    // Compares the pointers: the collider must share the model's triangle data, not hold an equal
    // copy.
    EXPECT_EQ(collider.triangles(), m.model->meshes[0].primitives[0].mesh->triangles);
    // On a node's own object the collider finds the renderer's mesh.
    GameObject& part = m.node("Tri")->gameObject();
    EXPECT_EQ(part.addComponent<MeshCollider>().triangles(), collider.triangles());

    GameObject& bad = world.createDetached("Bad");
    bad.addComponent<Model>().model = m.model;
    // This object has no MeshCollider and the model no mesh "Lid"; entering the scene must log the
    // problem with both names.
    bad.getComponent<Model>()->colliderMesh = "Lid";
    world.addToScene(bad);
    EXPECT_TRUE(world.log().contains("Model on \"Bad\": colliderMesh \"Lid\" needs a MeshCollider"));
}

TEST_F(ModelImport, MoreThanFourWeightsKeepTheFourLargestWithOneWarning) {
    GltfBuilder b;
    int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, 3);
    int j0 = b.ushorts({0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}, "VEC4");
    int w0 = b.floats({0.1f, 0.3f, 0.05f, 0.2f, 1, 0, 0, 0, 1, 0, 0, 0}, 4);
    // The second set gives vertex 0 its fifth and sixth joints; the six weights add up to 1.
    // Joints 0 and 5 tie at 0.1 for the last place, and the test expects joint 0, which comes
    // first.
    int j1 = b.ushorts({4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "VEC4");
    int w1 = b.floats({0.25f, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4);
    int mesh =
        b.mesh("Many", {{"POSITION", pos}, {"JOINTS_0", j0}, {"WEIGHTS_0", w0}, {"JOINTS_1", j1}, {"WEIGHTS_1", w1}});
    std::vector<int> joints;
    for (int i = 0; i < 6; ++i) joints.push_back(b.node({{"name", "J" + std::to_string(i)}}));
    // The skin takes the list while it holds just the six joints. The mesh's node is appended
    // afterwards, when the list goes on to serve as the scene's roots.
    int skin = b.skin(joints, -1);  // no inverse bind matrices: identities
    joints.push_back(b.node({{"name", "Many"}, {"mesh", mesh}, {"skin", skin}}));
    b.scene(joints);
    GltfBuilder::write(content.root() / "many.gltf", b.gltf());
    auto model = load("many.gltf");
    ASSERT_TRUE(model);
    const RenderMesh& m = *model->meshes[0].primitives[0].mesh;
    // 0.3 (joint 1), 0.25 (joint 4), 0.2 (joint 3), 0.1 (joint 0) of 0.85.
    EXPECT_EQ(m.joints[0], (std::array<std::uint16_t, 4>{1, 4, 3, 0}));
    // The four kept weights are divided by their sum so that they add up to 1 again: 0.3 becomes
    // about 0.353 and 0.1 about 0.118.
    EXPECT_NEAR(m.weights[0].x, 0.3f / 0.85f, 1e-6f);
    EXPECT_NEAR(m.weights[0].w, 0.1f / 0.85f, 1e-6f);
    EXPECT_NEAR(m.weights[0].x + m.weights[0].y + m.weights[0].z + m.weights[0].w, 1, 1e-6f);
    ASSERT_EQ(model->warnings.size(), 1u);
    EXPECT_NE(model->warnings[0].find("mesh \"Many\": some vertices have more than four joint weights"),
              std::string::npos);
    place("A", "many.gltf");
    place("B", "many.gltf");
    // Counts all warnings in the world's log, so two objects of the same model must not report it
    // twice.
    EXPECT_EQ(world.log().count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace Kelvane::Engine::ModelTest
