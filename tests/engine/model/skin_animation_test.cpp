/*
 * Checks that animation poses a skinned glTF model: its vertices and bounds, its joints' turns and
 * the events its clips call. Tests write a small model into the content folder, give it to an
 * object with an Animator and put that in the scene. Each driver step then plays 0.1 s unless a
 * test sets another frame time. Results are read from the joints' transforms or from vertices
 * blended here. Clip settings have to be written before the model is loaded.
 */
#include "engine/model/skinned_mesh.h"

#include "engine/render/renderer.h"

#include "tests/engine/model/model_fixtures.h"

namespace Kelvane::Engine::ModelTest {
namespace {

// Counts the times "Release" is called on it.
class ReleaseCounter : public Component {
    KLV_COMPONENT(ReleaseCounter, Component)
public:
    int releases = 0;
    void Release() { ++releases; }
    // Registers the method under the name that the clips' events give as their function, which is
    // how an event reaches the counter.
    static void describe(ClassBuilder<ReleaseCounter>& c) { c.handler<&ReleaseCounter::Release>("Release"); }
};
KLV_DEFINE_COMPONENT(ReleaseCounter)

class SkinAnimation : public ModelWorld {
protected:
    // A walker with the two-joint skin playing "Bend" (of the file written
    // with `interpolation`) as its only state.
    Model& walker(const char* interpolation) {
        std::string file = std::string("skin_") + interpolation + ".gltf";
        GltfBuilder::write(content.root() / file, twoJointSkin(interpolation).gltf());
        GameObject& o = world.createDetached("Walker");
        counter = &o.addComponent<ReleaseCounter>();
        Model& m = o.addComponent<Model>();
        m.model = load(file);
        std::string error;
        auto clip = assets.load<AnimationClip>(file + "#Bend", error);
        EXPECT_TRUE(clip) << error;
        o.addComponent<Animator>().addState("Bend", clip);
        world.addToScene(o);
        return m;
    }
    // Vertex `i` of the skinned mesh in its posed place (mesh space).
    static Vec3 posed(SkinnedMesh& skin, std::size_t i) {
        const auto& mats = skin.pose();
        const RenderMesh& mesh = *skin.gameObject().getComponent<Renderer>()->geometry();
        Vec4 v(mesh.triangles->vertices[i], 1), out(0);
        // Linear blend skinning: each of the vertex's four joint matrices moves it and the results
        // are summed by weight. The vertex has w = 1 so that the matrices' translations count.
        for (int c = 0; c < 4; ++c) out += mesh.weights[i][c] * (mats[mesh.joints[i][static_cast<std::size_t>(c)]] * v);
        return Vec3(out);
    }
    static const ModelAsset* model(const Model& m) { return m.model.get(); }
    ReleaseCounter* counter = nullptr;
};

TEST_F(SkinAnimation, SkinnedVertexFollowsTheJointsAtHalfTime) {
    // Half way through a 90° turn: Root stands at 45°. glTF turns +y towards
    // its −x, the engine's +x.
    float r = std::sqrt(2.0f);
    struct Case {
        const char* interpolation;
        Vec3 tip, between;
    };
    // Both cases are read at 0.5 s of a one-second clip. LINEAR has turned by 45°: the tip goes
    // from (0, 2) to (√2, √2), and (-1, 1) goes to ((-1 + 1)·0.707, (1 + 1)·0.707) = (0, √2). STEP
    // holds its first key until the next one, so both vertices are still at rest.
    for (Case c : {Case{"LINEAR", {r, r, 0}, {0, r, 0}}, Case{"STEP", {0, 2, 0}, {-1, 1, 0}}}) {
        SCOPED_TRACE(c.interpolation);
        Model& m = walker(c.interpolation);
        for (int i = 0; i < 5; ++i) driver.step();  // 0.5 s
        auto* skin = m.node("Body")->gameObject().getComponent<SkinnedMesh>();
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->jointCount(), 2u);
        Vec3 tip = posed(*skin, 1), between = posed(*skin, 2);
        EXPECT_NEAR(tip.x, c.tip.x, 1e-4f);
        EXPECT_NEAR(tip.y, c.tip.y, 1e-4f);
        EXPECT_NEAR(between.x, c.between.x, 1e-4f);
        EXPECT_NEAR(between.y, c.between.y, 1e-4f);
        // The posed mesh stays inside the bounds that follow the pose.
        Bounds b = skin->worldBounds();
        for (std::size_t v = 0; v < 3; ++v) {
            Vec3 p = skin->transform().transformPoint(posed(*skin, v));
            EXPECT_TRUE(glm::all(glm::lessThanEqual(b.min, p + 1e-4f)) &&
                        glm::all(glm::lessThanEqual(p, b.max + 1e-4f)))
                << "vertex " << v;
        }
        world.destroy(m.gameObject());
        driver.step();
    }
}

TEST_F(SkinAnimation, PosingTheSameClipOnACopyMovesOnlyTheCopy) {
    Model& m = walker("LINEAR");
    GameObject& copy = world.instantiate(m.gameObject(), Vec3(5, 0, 0), kIdentity);
    copy.getComponent<Animator>()->play("Bend", 1.0f);  // at its end
    // This step takes the original to 0.1 s, while the copy, started at the clip's end, is held
    // there.
    driver.step();
    auto* a = m.node("Body")->gameObject().getComponent<SkinnedMesh>();
    auto* b = copy.transform().find("Body")->gameObject().getComponent<SkinnedMesh>();
    EXPECT_NEAR(posed(*a, 1).y, 2 * std::cos(glm::radians(9.0f)), 1e-4f);  // 0.1 s in: 9°
    EXPECT_NEAR(posed(*b, 1).x, 2, 1e-4f);                                 // 90°: lying along +x
    EXPECT_GT(b->worldBounds().min.x, 3);                                  // around the copy at x = 5
    EXPECT_LT(a->worldBounds().max.x, 3);
}

TEST_F(SkinAnimation, ClipSettingsBesideTheModelLoopItAndCallEventsOncePerPass) {
    content.write("skin_LINEAR.clips.json",
                  R"({"Bend": {"wrapMode": "Loop", "events": [{"time": 0.25, "function": "Release"}]}})");
    walker("LINEAR");
    driver.setFrameTime(0.4);
    // Frames end at 0.4 (steps over 0.25), 0.8, 1.2 (= 0.2 of the next pass), 1.6 (= 0.6).
    std::vector<int> expected = {1, 1, 1, 2};
    // Only frames 0 and 3 pass 0.25. Frame 2 runs from 0.8 over the end to 0.2, so wrapping round
    // must not call the event by itself.
    for (std::size_t f = 0; f < expected.size(); ++f) {
        driver.step();
        EXPECT_EQ(counter->releases, expected[f]) << "frame " << f;
    }
}

TEST_F(SkinAnimation, AnimatorAboveTheModelPosesItThroughItsRootAndHearsTheEvents) {
    content.write("skin_LINEAR.clips.json", R"({"Bend": {"events": [{"time": 0.15, "function": "Release"}]}})");
    GltfBuilder::write(content.root() / "skin_LINEAR.gltf", twoJointSkin("LINEAR").gltf());
    GameObject& enemy = world.createDetached("Enemy");
    auto& heard = enemy.addComponent<ReleaseCounter>();
    GameObject& look = world.createDetached("Look", &enemy.transform());
    look.addComponent<Model>().model = load("skin_LINEAR.gltf");
    std::string error;
    auto& animator = enemy.addComponent<Animator>();
    animator.addState("Bend", assets.load<AnimationClip>("skin_LINEAR.gltf#Bend", error));
    // The clip's paths are resolved from here: the joint is found as Root under Look, not directly
    // under Enemy.
    animator.setRoot(&look);
    world.addToScene(enemy);
    driver.step();
    driver.step();
    EXPECT_EQ(heard.releases, 1);
    Quat turn = look.transform().find("Root")->localRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), 18, 1e-3f);  // 0.2 of 90°
    GameObject& copy = world.instantiate(enemy);             // the copy's animator poses the copy's model
    copy.getComponent<Animator>()->play("Bend", 1.0f);
    driver.step();
    EXPECT_NEAR(glm::degrees(glm::angle(copy.transform().find("Look/Root")->localRotation())), 90, 1e-3f);
    // Three steps in, the original is at 0.3 of 90°. Had the copy's Animator kept the original's
    // Look as its root, it would have turned this joint and left its own model alone.
    EXPECT_NEAR(glm::degrees(glm::angle(look.transform().find("Root")->localRotation())), 27, 1e-3f);
}

TEST_F(SkinAnimation, EventsAuthoredOnAStateJoinOnlyThatStatesClip) {
    Model& m = walker("LINEAR");
    auto& animator = *m.gameObject().getComponent<Animator>();
    auto clip = model(m)->findAnimation("Bend");
    // The clip is one second long, so the event at 0.25 can be reached and the one at 3 is
    // reported under its index, 1.
    animator.addState("Swing", clip, 1, {}, 0, {{0.25f, "Release"}, {3, "Release"}});
    EXPECT_TRUE(world.log().contains("Animator on \"Walker\": state \"Swing\" events[1]: lies past the clip's length"));
    animator.play("Swing");
    for (int i = 0; i < 4; ++i) driver.step();
    EXPECT_EQ(counter->releases, 1);
    EXPECT_TRUE(clip->events().empty());  // the model's own clip is unchanged
    animator.play("Bend");
    for (int i = 0; i < 4; ++i) driver.step();
    EXPECT_EQ(counter->releases, 1);
}

TEST_F(SkinAnimation, CubicSplineRotationFollowsItsTangents) {
    // Keys at rest and at 90° with zero tangents: at half time the Hermite
    // blend of the two quaternions is their plain average, normalised: 45°.
    GltfBuilder b = twoJointSkin("CUBICSPLINE");
    float s = std::sqrt(0.5f);
    // A cubic spline output holds an in-tangent, a value and an out-tangent for each key, here 2 ×
    // 3 groups of 4 floats in x, y, z, w order. The values are (0, 0, 0, 1), no turn, and (0, 0,
    // s, s), 90° about z.
    int turns = b.floats({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,  //
                          0, 0, 0, 0, 0, 0, s, s, 0, 0, 0, 0},
                         4);
    b.doc["animations"][0]["samplers"][0]["output"] = turns;
    GltfBuilder::write(content.root() / "spline.gltf", b.gltf());
    auto model = load("spline.gltf");
    ASSERT_TRUE(model);
    const TransformTrack& t = model->animations.at(0)->tracks().at(0);
    EXPECT_EQ(t.interpolation, Interpolation::CubicSpline);
    // The plain average is (0, 0, 0.354, 0.854) with length 0.924; normalised, its z is 0.383 =
    // sin 22.5°, a turn of 45°.
    Quat q = toQuat(t.evaluate(0.5f));
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45, 1e-3f);
    // The raw blend is about 0.95 long at this time, so the check fails if evaluate() leaves out
    // the normalising.
    EXPECT_NEAR(glm::length(t.evaluate(0.3f)), 1, 1e-5f);
}

}  // namespace
}  // namespace Kelvane::Engine::ModelTest
