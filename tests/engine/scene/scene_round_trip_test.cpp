/*
 * Checks that a scene built in code survives being saved to JSON and loaded into a second world,
 * and pins down what the saver and the dump write. The fixture supplies the content folder, the
 * world and the file service; SetUp adds a template and a picture, which buildInCode then refers
 * to while it fills the world. The tests compare whole dumps through sameJson or look up single
 * objects and fields, often by index, so the order in which buildInCode creates things matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math.h"
#include "engine/scene/scene_dump.h"
#include "tests/engine/scene/scene_test_support.h"

namespace Kelvane::Engine::SceneTest {
namespace {

// Equal up to float noise from turning rotations into euler angles and back.
::testing::AssertionResult sameJson(const OrderedJson& a, const OrderedJson& b, const std::string& at = "") {
    // Numbers are taken first so that an integer and a float of equal value match, such as 30 and
    // 30.0.
    if (a.is_number() && b.is_number()) {
        // The bound is absolute: 199.9996 matches 200, but 0.002 does not match 0. Numbers further
        // apart fall through to the failure at the end.
        if (std::abs(a.get<double>() - b.get<double>()) < 1e-3) return ::testing::AssertionSuccess();
    } else if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto r = sameJson(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    } else if (a.is_object() && b.is_object() && a.size() == b.size()) {
        // Equal sizes together with every key of a being found in b mean the key sets are the
        // same, so b needs no walk of its own. The order of the keys is not compared.
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) return ::testing::AssertionFailure() << at << "." << it.key() << " missing";
            if (auto r = sameJson(it.value(), b[it.key()], at + "." + it.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    } else if (a == b) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
}

class SceneRoundTrip : public SceneFixture {
protected:
    void SetUp() override {
        // Both files must exist before buildInCode runs, since it looks up the template and loads
        // the picture.
        write("templates/Turret.json", R"({"objects": [{"name": "Turret", "components": [{"class": "Receiver"}]}]})");
        write("pictures/p.pic", "pixels");
    }

    // A scene built in code with a field of every kind set away from its default.
    void buildInCode() {
        // The order of creation is relied on below. Level gets the children Spawn 0, Door 1, Twin
        // 2, Twin 3 and a/b 4, and the dump lists Level 0, Spawn 1, Door 2, the Twins 3 and 4, a/b
        // 5 and Player 6.
        GameObject& level = world.createObject("Level");
        level.setTag("Respawn");
        GameObject& spawn = world.createObject("Spawn", &level.transform());
        spawn.transform().setLocalPosition({1.5f, -2, 30});
        spawn.transform().setLocalEulerAngles({10, 200, 5});
        spawn.transform().setLocalScale({1, 2, 0.5f});
        GameObject& door = world.createObject("Door", &level.transform());
        Receiver& doorReceiver = door.addComponent<Receiver>();
        door.setActive(false);
        world.createObject("Twin", &level.transform());
        GameObject& twin2 = world.createObject("Twin", &level.transform());
        // The name holds the character that separates the steps of a path, so a plain path could
        // not tell this object from a "b" under an "a".
        GameObject& slashed = world.createObject("a/b", &level.transform());

        GameObject& player = world.createObject("Player");
        player.transform().setLocalPosition({0, 1.7f, 0});
        Everything& e = player.addComponent<Everything>();
        player.addComponent<Receiver>().setEnabled(false);
        e.flag = false;
        // The lowest int, spelled as a subtraction because 2147483648 alone does not fit an int.
        e.count = -2147483647 - 1;
        e.speed = 0.1f;
        e.label = "quote \" and newline \n";
        e.point = {-1, 0.5f};
        e.offset = {3, 4, 5};
        e.tint = {0.2f, 0.4f, 0.6f, 0.8f};
        e.turn = Math::fromEuler({30, 45, 60});
        e.target.reset(&door);
        e.anchor.reset(&spawn.transform());
        e.receiver.reset(&doorReceiver);
        GameObject* turret = files.findTemplate("Turret");
        // A failed ASSERT returns from this helper only; the calling test carries on with the
        // world as filled so far.
        ASSERT_NE(turret, nullptr);
        e.prefab.reset(turret);
        e.prefabReceiver.reset(turret->getComponent<Receiver>());
        std::string error;
        e.picture = assets.load<TestPicture>("pictures/p.pic", error);
        ASSERT_NE(e.picture, nullptr) << error;
        e.area = {"head", 2, 3.5f, {4, 5}};
        e.areas = {{"arm", 1, 0.5f, {}}, {"leg", -3, 1.5f, {7}}};
        e.numbers = {3, 1, 4, 1, 5};
        // The second Twin has the same path as the first, so names alone do not identify it. The
        // empty reference at the end has to keep its place in the list.
        e.targets = {Ref<GameObject>(&twin2), Ref<GameObject>(&slashed), Ref<GameObject>()};
        e.points = {{1, 2, 3}, {-4, -5, -6}};
        auto call = [](GameObject& target, const char* op, EventArgument arg = {}) {
            return EventCall{Ref<GameObject>(&target), op, std::move(arg)};
        };
        // The members are filled in order (kind, int, float, bool, string), so the zeros below
        // only reach past the earlier ones.
        EventArgument five{EventArgument::Kind::Int, 5};
        EventArgument half{EventArgument::Kind::Float, 0, 0.5f};
        EventArgument yes{EventArgument::Kind::Bool, 0, 0, true};
        EventArgument text{EventArgument::Kind::String, 0, 0, false, "hello"};
        EventArgument who{EventArgument::Kind::Object};
        who.object.reset(&spawn);
        // Follow sits at index 4, where the round trip test looks for its object argument.
        e.specialFunctions.calls = {call(door, "Hit", five), call(door, "Hit", half),   call(door, "Toggle", yes),
                                    call(door, "Say", text), call(door, "Follow", who), call(player, "Ping")};
    }
};

TEST_F(SceneRoundTrip, SavedAndLoadedAgainGivesTheSameObjectsPlacementsAndFields) {
    buildInCode();
    std::filesystem::path saved = content / "levels/saved.json";
    std::filesystem::create_directories(saved.parent_path());
    ASSERT_EQ(describe(files.save(saved)), "");

    World again;
    // The second world shares the asset registry with the first, which is what lets the loaded
    // picture be the very same object.
    SceneFiles filesAgain(again, assets);
    ASSERT_EQ(describe(filesAgain.loadFile(saved)), "") << read(saved);

    OrderedJson before = files.dump();
    OrderedJson after = filesAgain.dump();
    // The "scene" entry is left out because one world was built in code and the other came from a
    // file.
    before.erase("scene");
    after.erase("scene");
    EXPECT_TRUE(sameJson(before, after)) << read(saved);

    // References land on the new objects, the new world's template and the same cached asset.
    Everything& e = *again.find("Player")->getComponent<Everything>();
    GameObject* door = again.find("Level/Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(e.target.get(), door);
    EXPECT_EQ(e.receiver.get(), door->getComponent<Receiver>());
    EXPECT_EQ(e.anchor.get(), &again.find("Level/Spawn")->transform());
    EXPECT_EQ(e.prefab.get(), filesAgain.findTemplate("Turret"));
    EXPECT_FALSE(e.prefab->inScene());
    EXPECT_EQ(e.picture, world.find("Player")->getComponent<Everything>()->picture);
    EXPECT_EQ(e.targets[0].get(), &again.find("Level")->transform().child(3)->gameObject());  // the second "Twin"
    EXPECT_EQ(e.targets[1]->name(), "a/b");
    EXPECT_EQ(e.specialFunctions.calls[4].argument.object.get(), again.find("Level/Spawn"));
}

TEST_F(SceneRoundTrip, TheDumpListsEveryObjectWithWorldPlacement) {
    buildInCode();
    OrderedJson dump = files.dump();
    ASSERT_EQ(dump["objects"].size(), 7u);
    const OrderedJson& spawn = dump["objects"][1];
    EXPECT_EQ(spawn["path"], "Level/Spawn");
    // Level is not moved, so Spawn's world placement equals the local values it was given.
    EXPECT_TRUE(sameJson(spawn["position"], OrderedJson::array({1.5, -2, 30})));
    EXPECT_TRUE(sameJson(spawn["rotation"], OrderedJson::array({10, 200, 5})));
    EXPECT_EQ(dump["objects"][2]["active"], false);
    // Object 6 is Player, and Everything was added to it before Receiver.
    const OrderedJson& fields = dump["objects"][6]["components"][0]["fields"];
    EXPECT_EQ(fields["target"], "Level/Door");
    EXPECT_EQ(fields["prefab"], (OrderedJson{{"template", "Turret"}}));
    EXPECT_EQ(fields["picture"], "pictures/p.pic");
    // The nearest float to 0.1 widens to 0.10000000149 as a double; the dump has to give the short
    // text instead.
    EXPECT_EQ(fields["speed"].dump(), "0.1");
}

TEST_F(SceneRoundTrip, AReferenceThatCannotBeSavedIsAnErrorAndNothingIsWritten) {
    // A detached object is not part of the scene, so a reference to it has no scene path to be
    // saved as.
    GameObject& loose = world.createDetached("Loose");
    GameObject& holder = world.createObject("Holder");
    holder.addComponent<Everything>().target.reset(&loose);
    std::filesystem::path out = content / "out.json";
    SceneErrors errors = files.save(out);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].object, "Holder");
    EXPECT_EQ(errors[0].field, "Everything.target");
    EXPECT_NE(errors[0].message.find("\"Loose\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(SceneRoundTrip, SavingWritesOnlyWhatDiffersFromTheDefaults) {
    // The default count is 7, so 8 is the one field that differs.
    world.createObject("Plain").addComponent<Everything>().count = 8;
    SceneErrors errors;
    OrderedJson scene = files.sceneJson({}, errors);
    EXPECT_TRUE(errors.empty());
    // Compared with == and not sameJson, so that a number off by a little fails too.
    EXPECT_EQ(scene, OrderedJson::parse(R"({"objects": [{"name": "Plain",
        "components": [{"class": "Everything", "fields": {"count": 8}}]}]})"));
}

}  // namespace
}  // namespace Kelvane::Engine::SceneTest
