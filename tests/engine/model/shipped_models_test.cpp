// The demo's generated models (content/models, written by
// content/generate_models.py) load cleanly with what the demo's animators
// and enemies ask of them.
#include "tests/engine/model/model_fixtures.h"

namespace Kelvane::Engine::ModelTest {
namespace {

// Reads the files straight from the source tree, with no registry or world. The table states what
// each model must offer, so renaming a clip or moving an event in the generator means changing it
// here too.
TEST(ShippedModels, LoadWithTheirSkeletonsClipsAndEvents) {
    struct Case {
        const char* file;
        std::size_t joints;  // 0: not skinned
        // The complete set: the number of clips must match as well as the names, though their
        // order is free.
        std::vector<const char*> animations;
        const char* looping;
        float attackRelease;  // when ExecuteAttack is called; below 0: no attack
    };
    std::vector<Case> cases = {
        {"walker.glb", 10, {"Idle", "Walk", "Attack", "Hit", "Death", "Spawn"}, "Walk", 0.3f},
        {"brute.glb", 10, {"Idle", "Walk", "Attack", "Hit", "Death", "Spawn"}, "Idle", 0.35f},
        {"drone.glb", 0, {"Fly", "Attack", "Hit", "Death", "Spawn"}, "Fly", 0.25f},
        {"pistol.glb", 0, {}, nullptr, -1},
        {"crate.glb", 0, {}, nullptr, -1},
        {"barrel.glb", 0, {}, nullptr, -1},
        {"lamp.glb", 0, {}, nullptr, -1},
        {"fence.glb", 0, {}, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto model = ModelAsset::loadFile(std::filesystem::path(KELVANE_SOURCE_DIR) / "content/models" / c.file, error);
        ASSERT_TRUE(model) << error;
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(model->warnings.empty()) << model->warnings.front();
        EXPECT_GT(model->triangleCount(), 10u);
        // A file without skins counts as 0 joints; for the others the first skin is measured.
        EXPECT_EQ(model->skins.empty() ? 0 : model->skins[0].joints.size(), c.joints);
        ASSERT_EQ(model->animations.size(), c.animations.size());
        for (const char* name : c.animations) {
            auto clip = model->findAnimation(name);
            ASSERT_TRUE(clip) << name;
            EXPECT_GT(clip->length(), 0.1f) << name;
        }
        if (c.looping) {
            EXPECT_EQ(model->findAnimation(c.looping)->wrapMode, WrapMode::Loop);
        }
        if (c.attackRelease >= 0) {
            const auto& events = model->findAnimation("Attack")->events();
            // Exactly one event, so an attack cannot fire twice in one run of the clip.
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].function, "ExecuteAttack");
            EXPECT_FLOAT_EQ(events[0].time, c.attackRelease);
        }
    }
}

}  // namespace
}  // namespace Kelvane::Engine::ModelTest
