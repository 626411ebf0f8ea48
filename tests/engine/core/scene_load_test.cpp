// Scene loading through a loader function, and objects kept across loads.
#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

// Checks replacing a scene through a loader function. loadScene only records a request, which is
// handed to the loader at the end of the frame, while loadSceneNow calls it at once and returns
// whether it worked. The loader here unloads the old scene, sparing trees marked by
// keepAcrossLoads, and builds one recorded root object; told to fail, it logs an error and leaves
// the scene alone. Tests compare the names it was given, the trace of hooks and the objects left.
class SceneLoad : public WorldTest {
protected:
    std::vector<std::string> loads;
    bool failNext = false;

    void SetUp() override {
        world.setSceneLoader([this](World& w, const std::string& name) {
            loads.push_back(name);
            // Must come before unloadScene: returning false after it would already have lost the
            // old scene.
            if (failNext) {
                w.log().error("scene \"" + name + "\" is not in the scene list");
                return false;
            }
            // Unloading first keeps the new root from being swept away with the old scene.
            w.unloadScene();
            record(w.createObject(name + "Root"));
            return true;
        });
    }
};

TEST_F(SceneLoad, LoadTakesEffectAtTheEndOfTheFrameAndReplacesAllButKeptObjects) {
    GameObject& music = world.createObject("Music");
    world.createObject("Note", &music.transform());
    record(music);
    world.keepAcrossLoads(music);
    GameObject& level = world.createObject("Level");
    record(level);
    Ref<GameObject> levelRef(&level);
    frames.step();
    take();

    Recorder& requester = *level.getComponent<Recorder>();
    // Asked for in the middle of Level's own update, so Level must live until the frame's updates
    // are over.
    requester.updated = [](Recorder& r) { r.world().loadScene("Menu"); };
    frames.step();
    EXPECT_EQ(loads, (std::vector<std::string>{"Menu"}));
    EXPECT_EQ(take(), (Trace{"Music.update", "Level.update", "Level.deactivated", "Level.destroyed", "MenuRoot.created",
                             "MenuRoot.activated"}));
    EXPECT_FALSE(levelRef);
    EXPECT_EQ(world.activeSceneName(), "Menu");
    std::vector<std::string> roots;
    for (GameObject* o : world.rootObjects()) roots.push_back(o->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"Music", "MenuRoot"}));
    EXPECT_TRUE(music.transform().find("Note"));

    // The new root's start waits for the next frame, where it comes before the updates, even that
    // of the older Music.
    frames.step();
    EXPECT_EQ(take(), (Trace{"MenuRoot.start", "Music.update", "MenuRoot.update"}));
}

TEST_F(SceneLoad, KeepingAChildKeepsItsWholeRoot) {
    GameObject& root = world.createObject("Root");
    GameObject& child = world.createObject("Child", &root.transform());
    world.keepAcrossLoads(child);
    EXPECT_TRUE(root.keptAcrossLoads());
    EXPECT_TRUE(world.loadSceneNow("Next"));
    EXPECT_EQ(world.find("Root/Child"), &child);
}

// Destroy hooks run while the scene goes may make objects or set one free
// from a kept tree; those go with the scene. One that never stops making
// objects is cut off with an error.
TEST_F(SceneLoad, ObjectsThatDestroyHooksMakeOrSetFreeGoWithTheScene) {
    GameObject& kept = world.createObject("Kept");
    GameObject& freed = world.createObject("Freed", &kept.transform());
    world.keepAcrossLoads(kept);
    Recorder& maker = record(world.createObject("Maker"));
    maker.destroyed = [](Recorder& r) { r.world().createObject("Made"); };
    Recorder& freer = record(world.createObject("Freer"));
    freer.destroyed = [&freed](Recorder&) { freed.transform().setParent(nullptr); };
    Ref<GameObject> freedRef(&freed);
    EXPECT_TRUE(world.loadSceneNow("Next"));
    std::vector<std::string> roots;
    for (GameObject* o : world.rootObjects()) roots.push_back(o->name());
    EXPECT_EQ(roots, (std::vector<std::string>{"Kept", "NextRoot"}));
    // Freed is already out of the roots after the load, but its destruction is completed at the
    // end of a frame, hence a step before the Ref is read.
    frames.step();
    EXPECT_FALSE(freedRef);
    EXPECT_EQ(errors(), 0u);

    // The hook captures itself by reference and hands itself to each object it makes, so
    // destroying one yields another without end.
    Recorder::Action again = [this, &again](Recorder& r) { record(r.world().createObject("Again")).destroyed = again; };
    record(world.createObject("Endless")).destroyed = again;
    EXPECT_TRUE(world.loadSceneNow("Third"));
    EXPECT_TRUE(world.log().contains("destroy hooks keep making objects"));
    // The surviving Recorders hold copies of the hook that refer to the local variable, and the
    // world outlives this test body, so they must be cleared before it returns.
    for (Recorder* r : world.findObjectsOfType<Recorder>()) r->destroyed = nullptr;  // `again` ends here
}

TEST_F(SceneLoad, FailedLoadLeavesTheSceneAsItWasAndSaysWhy) {
    world.setActiveSceneName("Level1");
    GameObject& level = world.createObject("Level");
    failNext = true;
    world.loadScene("Nowhere");
    frames.step();
    EXPECT_EQ(world.find("Level"), &level);
    EXPECT_EQ(world.activeSceneName(), "Level1");
    EXPECT_EQ(world.sceneLoadCount(), 0u) << "only loads that happen count";
    EXPECT_TRUE(world.log().contains("\"Nowhere\""));
}

TEST(SceneLoadWithoutLoader, IsAnErrorThatNamesTheScene) {
    World world;
    EXPECT_FALSE(world.loadSceneNow("StartMenu"));
    EXPECT_EQ(world.log().count(LogLevel::Error), 1u);
    EXPECT_TRUE(world.log().contains("\"StartMenu\""));
}

TEST_F(SceneLoad, LastRequestOfAFrameWins) {
    world.loadScene("A");
    world.loadScene("B");
    // Two frames, so that a request for A merely postponed would show up in loads.
    frames.run(2);
    EXPECT_EQ(loads, (std::vector<std::string>{"B"}));
    EXPECT_EQ(world.sceneLoadCount(), 1u);
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
