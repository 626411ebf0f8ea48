/*
 * Loads valid scenes and checks the objects, fields, references and templates that come out of
 * them. The fixture writes a level, a second scene, a template, a picture and the scene list, and
 * the tests then load by name, by file or from text. Some tests go through files directly, while
 * others register it with the world and let the world load scenes, at once or at the end of a
 * frame. Failed loads, refused names, hooks, debug drawing and checking without loading are
 * covered as well.
 */
#include <gtest/gtest.h>

#include "engine/math/math.h"
#include "tests/engine/scene/scene_test_support.h"

namespace Kelvane::Engine::SceneTest {
namespace {

// The barrel refers to "Turret", the root of its own template, so the reference must be resolved
// within the template and not in the scene. The tag "Enemy" is used nowhere else, so finding it in
// the world would mean that the template had leaked into the scene.
constexpr const char* kTurret = R"({
  // A template: one root object.
  "objects": [{
    "name": "Turret", "tag": "Enemy", "position": [0, 2, 0],
    "components": [{"class": "Receiver"}],
    "children": [{"name": "Barrel", "components": [{"class": "Everything", "fields": {"target": "Turret"}}]}]
  }]
})";

// Player refers to "World/Door", which comes later in the file, so references can only be resolved
// once all the objects have been built. Targets are written as paths, as "#" with an id, or as
// null.
constexpr const char* kLevel = R"({
  "objects": [
    {
      "name": "Player", "id": "hero", "tag": "Player",
      "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [
        {"class": "Receiver"},
        {"class": "Everything", "fields": {
          "flag": false, "count": -12, "speed": 0.25, "label": "hello",
          "point": [3, 4], "offset": [5, 6, 7], "tint": [0.5, 0.25, 1], "turn": [10, 20, 30],
          "target": "World/Door", "anchor": "#hero", "receiver": "World/Door",
          "prefab": {"template": "Turret"}, "prefabReceiver": {"template": "Turret"},
          "picture": "pictures/hero.pic",
          "area": {"name": "head", "bonus": 3, "steps": [1, 2]},
          "areas": [{"name": "a"}, {"name": "b", "multiplier": 4}],
          "numbers": [1, 2, 3],
          "targets": ["World/Door", null, "Player"],
          "points": [[1, 1, 1]],
          /* calls authored in the scene */
          "specialFunctions": [
            {"target": "World/Door", "operation": "Hit", "argument": 5},
            {"target": "#hero", "operation": "Ping"}
          ]
        }}
      ]
    },
    {
      "name": "World", "active": true,
      "children": [
        {"name": "Door", "active": false, "position": [0, 0, 10], "components": [{"class": "Receiver", "enabled": false}]}
      ]
    }
  ]
})";

class SceneLoading : public SceneFixture {
protected:
    // The list is read last and must be free of errors. A failed ASSERT in SetUp makes GoogleTest
    // skip the test body, so no test runs on a broken list.
    void SetUp() override {
        write("templates/Turret.json", kTurret);
        write("pictures/hero.pic", "hero pixels");
        write("levels/level.json", kLevel);
        write("levels/other.json", R"({"objects": [{"name": "Other"}]})");
        write("scenes.json",
              R"({"start": "Level", "scenes": {"Level": "levels/level.json", "Other": "levels/other.json"}})");
        ASSERT_TRUE(files.readSceneList().empty());
    }
    // Looks the component up on each call, because a scene load replaces the player and leaves
    // older references dangling. ASSERT macros work only in functions that return void, hence the
    // EXPECT.
    Everything& everything() {
        GameObject* player = world.find("Player");
        EXPECT_NE(player, nullptr);
        return *player->getComponent<Everything>();
    }
};

TEST_F(SceneLoading, SetsEveryFieldKindAndPlacement) {
    ASSERT_EQ(describe(files.loadScene("Level")), "");
    GameObject* player = world.find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(player->transform().localScale(), Vec3(2, 2, 2));

    Everything& e = everything();
    GameObject* door = world.find("World/Door");
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(e.flag);
    EXPECT_EQ(e.count, -12);
    EXPECT_FLOAT_EQ(e.speed, 0.25f);
    EXPECT_EQ(e.label, "hello");
    EXPECT_EQ(e.point, Vec2(3, 4));
    EXPECT_EQ(e.offset, Vec3(5, 6, 7));
    // The scene gives three numbers for the tint, and the fourth component is filled in as 1.
    EXPECT_EQ(e.tint, (Color{0.5f, 0.25f, 1, 1}));
    // Measures the angle between the two rotations instead of comparing their parts, which allows
    // for rounding.
    EXPECT_LT(Math::angle(e.turn, Math::fromEuler({10, 20, 30})), 1e-3f);
    EXPECT_EQ(e.target.get(), door);
    // The type of the field decides what a reference yields: "#hero" gives a transform here, while
    // target above holds the object itself.
    EXPECT_EQ(e.anchor.get(), &player->transform());
    EXPECT_EQ(e.receiver.get(), door->getComponent<Receiver>());
    ASSERT_NE(e.picture, nullptr);
    EXPECT_EQ(e.picture->contents, "hero pixels");
    EXPECT_EQ(e.picture->path, "pictures/hero.pic");
    EXPECT_EQ(e.area.name, "head");
    EXPECT_EQ(e.area.bonus, 3);
    EXPECT_FLOAT_EQ(e.area.multiplier, 1.5f);  // left out: the default
    EXPECT_EQ(e.area.steps, (std::vector<int>{1, 2}));
    ASSERT_EQ(e.areas.size(), 2u);
    EXPECT_EQ(e.areas[0].name, "a");
    // The first area gives only a name, so its bonus stays at the default of 1.
    EXPECT_EQ(e.areas[0].bonus, 1);
    EXPECT_FLOAT_EQ(e.areas[1].multiplier, 4);
    EXPECT_EQ(e.numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(e.targets.size(), 3u);
    EXPECT_EQ(e.targets[0].get(), door);
    // A null entry keeps its place as an empty reference, so the entries after it do not move up.
    EXPECT_EQ(e.targets[1].get(), nullptr);
    EXPECT_EQ(e.targets[2].get(), player);
    EXPECT_EQ(e.points, (std::vector<Vec3>{{1, 1, 1}}));

    EXPECT_FALSE(door->activeSelf());
    EXPECT_FALSE(door->getComponent<Receiver>()->enabled());
    EXPECT_EQ(world.activeSceneName(), "Level");
}

TEST_F(SceneLoading, FieldsLeftOutKeepTheirDefaults) {
    write("levels/bare.json", R"({"objects": [{"name": "Bare", "components": [{"class": "Everything"}]}]})");
    ASSERT_EQ(describe(files.loadFile(content / "levels/bare.json")), "");
    // A component built directly supplies the expected values, so changing a default in the class
    // needs no change here.
    Everything defaults;
    Everything& e = *world.find("Bare")->getComponent<Everything>();
    EXPECT_EQ(e.flag, defaults.flag);
    EXPECT_EQ(e.count, defaults.count);
    EXPECT_EQ(e.label, defaults.label);
    EXPECT_EQ(e.tint, defaults.tint);
    EXPECT_EQ(e.offset, defaults.offset);
    EXPECT_EQ(world.find("Bare")->tag(), "Untagged");
    EXPECT_TRUE(world.find("Bare")->activeSelf());
}

TEST_F(SceneLoading, EventListCallsReachTheirTargets) {
    ASSERT_EQ(describe(files.loadScene("Level")), "");
    Everything& e = everything();
    ASSERT_EQ(e.specialFunctions.calls.size(), 2u);
    EXPECT_EQ(e.specialFunctions.calls[0].operation, "Hit");
    // Makes both calls in the list: "Hit" passes 5 to the door, which is found by path, and "Ping"
    // goes to the player, who is found by id.
    e.specialFunctions.invoke();
    EXPECT_EQ(world.find("World/Door")->getComponent<Receiver>()->received, 5);
    EXPECT_EQ(world.find("Player")->getComponent<Receiver>()->pings, 1);
}

// The template tree is held outside the scene. It can be reached through the prefab fields and by
// name, but searches of the world do not see it.
TEST_F(SceneLoading, TemplatesStayDetachedAndCloneIntoTheScene) {
    ASSERT_EQ(describe(files.loadScene("Level")), "");
    Everything& e = everything();
    GameObject* turret = e.prefab.get();
    ASSERT_NE(turret, nullptr);
    EXPECT_FALSE(turret->inScene());
    EXPECT_EQ(files.templateName(*turret), "Turret");
    // For a component field the template reference leads to that component on the template's root.
    EXPECT_EQ(e.prefabReceiver.get(), turret->getComponent<Receiver>());
    EXPECT_EQ(turret->getComponent<Receiver>()->created, 0);  // hooks of templates never run
    EXPECT_EQ(world.findWithTag("Enemy"), nullptr);
    // Loaded once: another reference finds the same tree.
    EXPECT_EQ(files.findTemplate("Turret"), turret);

    // Cloning puts a copy into the scene and runs its hooks. The template's own creation count was
    // 0, so the clone ends at 1.
    GameObject& clone = world.instantiate(*turret);
    EXPECT_EQ(clone.name(), "Turret(Clone)");
    EXPECT_TRUE(clone.inScene());
    EXPECT_EQ(clone.getComponent<Receiver>()->created, 1);
    // The reference inside the template points into the copy.
    Everything* barrel = clone.transform().find("Barrel")->gameObject().getComponent<Everything>();
    // Inside the template this reference pointed at turret, so the copy must redirect it to the
    // clone's root.
    EXPECT_EQ(barrel->target.get(), &clone);
}

TEST_F(SceneLoading, TemplatesSurviveSceneLoads) {
    ASSERT_EQ(describe(files.loadScene("Level")), "");
    GameObject* turret = everything().prefab.get();
    ASSERT_EQ(describe(files.loadScene("Other")), "");
    ASSERT_EQ(describe(files.loadScene("Level")), "");
    // The same address after two more loads shows that the template was kept and not built again.
    EXPECT_EQ(everything().prefab.get(), turret);
}

// Loads reuse the text and value buffers of the one before; each scene is
// still exactly its own text, whatever came before it and however large.
TEST_F(SceneLoading, EachLoadBuildsItsOwnTextWhateverWasLoadedBefore) {
    // Writes a scene of numbered objects, each with its number as x. For "Few" and 3 it makes
    // Few0, Few1 and Few2 at x 0, 1 and 2.
    auto rows = [](const char* name, int count) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < count; ++i)
            text += std::string(i ? "," : "") + R"({"name": ")" + name + std::to_string(i) + R"(", "position": [)" +
                    std::to_string(i) + ", 0, 0]}";
        return text + "]}";
    };
    struct Load {
        const char* scene;  // by name, or else text of `count` objects named `prefix`N
        const char* prefix;
        int count;
    };
    // Large and small scenes alternate so that leftovers of a longer text would show up in a
    // shorter one, as when 3 rows follow 400 or 350 follow 400.
    const Load loads[] = {{nullptr, "Big", 400}, {nullptr, "Few", 3},   {"Level", nullptr, 0},
                          {nullptr, "Big", 400}, {nullptr, "Mid", 350}, {"Other", nullptr, 0}};
    for (const Load& load : loads) {
        SCOPED_TRACE(load.scene ? load.scene : load.prefix);
        if (load.scene) {
            ASSERT_EQ(describe(files.loadScene(load.scene)), "");
            EXPECT_NE(world.find(std::string_view(load.scene) == "Level" ? "Player" : "Other"), nullptr);
            continue;
        }
        ASSERT_EQ(describe(files.loadText(rows(load.prefix, load.count), "rows.json", "Rows")), "");
        // The exact count catches rows left over from an earlier load as well as rows that were
        // cut off.
        ASSERT_EQ(world.rootObjects().size(), static_cast<std::size_t>(load.count));
        // The last object proves that the text was read to its end; for 400 rows it is Big399 at x
        // 399.
        GameObject* last = world.find(load.prefix + std::to_string(load.count - 1));
        ASSERT_NE(last, nullptr);
        EXPECT_FLOAT_EQ(last->transform().localPosition().x, static_cast<float>(load.count - 1));
    }
}

TEST_F(SceneLoading, ByNameTakesEffectAtTheEndOfTheFrameAndKeepsKeptObjects) {
    registerSceneLoader(world, files);
    // This form loads at once and returns whether it worked, unlike loadScene below, which only
    // makes a request.
    ASSERT_TRUE(world.loadSceneNow("Level"));
    GameObject& music = world.createObject("Music");
    world.keepAcrossLoads(music);
    // A Ref turns false once its object is destroyed, while a plain pointer would dangle and could
    // not be tested.
    Ref<GameObject> player(world.find("Player"));

    world.loadScene("Other");
    EXPECT_TRUE(player);  // nothing happens before the frame ends
    // One frame carries out the request: Level's objects go, Music stays because it was marked to
    // be kept, and Other becomes the active scene.
    world.step(1.0 / 60);
    EXPECT_FALSE(player);
    EXPECT_EQ(world.find("World"), nullptr);
    EXPECT_NE(world.find("Other"), nullptr);
    EXPECT_NE(world.find("Music"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Other");
}

TEST_F(SceneLoading, NamesOutsideTheListAreRefusedAndTheSceneGoesOn) {
    registerSceneLoader(world, files);
    ASSERT_TRUE(world.loadSceneNow("Level"));
    // The second name is the path of a file that is in the list, yet it is refused because only
    // the listed names count.
    for (const char* name : {"Missing", "levels/other.json", "../scenes", ""}) {
        SCOPED_TRACE(name);
        // Clears the messages of the previous round, so the search below sees only what this name
        // caused.
        world.log().clear();
        EXPECT_FALSE(world.loadSceneNow(name));
        EXPECT_TRUE(world.log().contains("scene \"" + std::string(name) + "\" is not in the scene list"));
        EXPECT_NE(world.find("Player"), nullptr);
        EXPECT_EQ(world.activeSceneName(), "Level");
    }
}

TEST_F(SceneLoading, AFailedLoadLeavesTheCurrentSceneRunning) {
    registerSceneLoader(world, files);
    ASSERT_TRUE(world.loadSceneNow("Level"));
    Ref<GameObject> player(world.find("Player"));
    // Taken before the failing load, so that any object left over from it would show as a
    // difference.
    std::size_t before = world.objectCount();
    // Bad near the end, after objects were built.
    write("levels/other.json",
          R"({"objects": [{"name": "Other"}, {"name": "Broken", "components": [{"class": "Nope"}]}]})");
    // The list holds only paths and the file is opened at load time, so the version of other.json
    // written just above is the one that gets read.
    world.loadScene("Other");
    world.step(1.0 / 60);
    world.step(1.0 / 60);  // the half-built trees are freed too
    EXPECT_TRUE(player);
    EXPECT_EQ(world.find("Other"), nullptr);
    // An equal count shows that "Other", which was valid and came before the broken object, was
    // removed along with the rest.
    EXPECT_EQ(world.objectCount(), before);
    EXPECT_EQ(world.activeSceneName(), "Level");
    EXPECT_TRUE(world.log().contains("unknown component class \"Nope\""));
}

TEST_F(SceneLoading, EveryObjectOfTheSceneIsFindableWhenTheFirstHookRuns) {
    ASSERT_EQ(describe(files.loadScene("Level")), "");
    Receiver* first = world.find("Player")->getComponent<Receiver>();
    // The hook recorded the root objects it could see. World follows Player in the file, so its
    // presence shows that hooks wait until the whole scene has been built.
    EXPECT_EQ(first->seenAtCreation, (std::vector<std::string>{"Player", "World"}));
}

TEST_F(SceneLoading, LoadingNeverCallsTheEditorHooks) {
    ASSERT_EQ(describe(files.loadScene("Level")), "");
    // Steps one frame as well, so that hooks called after the load itself would also be noticed.
    world.step(1.0 / 60);
    EXPECT_EQ(world.find("Player")->getComponent<Receiver>()->settingChanges, 0);
}

TEST_F(SceneLoading, AViewerCollectsTheDebugDrawingAsAnOverlay) {
    ASSERT_EQ(describe(files.loadScene("Level")), "");
    DebugDrawCollector overlay;
    world.drawDebug(overlay);
    // The player's receiver draws; the disabled one on the inactive door and
    // the template's do not.
    ASSERT_EQ(overlay.balls.size(), 1u);
    // The ball is drawn at the player's position from the level file.
    EXPECT_EQ(overlay.balls[0].centre, Vec3(1, 2, 3));
}

TEST_F(SceneLoading, CheckingAFileLeavesTheWorldAlone) {
    ASSERT_EQ(describe(files.check(content / "levels/level.json")), "");
    // The check has to resolve references and load assets to find faults, but none of its objects
    // may remain in the world.
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(loaderCalls, 1);  // the asset was loaded, and is cached
}

}  // namespace
}  // namespace Kelvane::Engine::SceneTest
