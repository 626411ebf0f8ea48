#pragma once
// Test classes with one field of every kind, a test asset type, and a
// fixture with a content folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/scene/asset_registry.h"
#include "engine/scene/scene_files.h"

namespace Kelvane::Engine::SceneTest {

struct TestPicture : Asset {
    static constexpr const char* kAssetType = "testpicture";
    const char* assetType() const override { return kAssetType; }
    std::string contents;
};

struct Area {
    std::string name;
    int bonus = 1;
    float multiplier = 1.5f;
    std::vector<int> steps;
    static void describe(RecordBuilder<Area>& b) {
        b.field<&Area::name>("name").field<&Area::bonus>("bonus").field<&Area::multiplier>("multiplier");
        b.field<&Area::steps>("steps");
    }
};

// Answers operations by name and counts its hooks.
class Receiver : public Component {
    KLV_COMPONENT(Receiver, Component)
public:
    int received = 0;
    int pings = 0;
    int created = 0;
    int settingChanges = 0;
    std::vector<std::string> seenAtCreation;  // objects the world could find in onCreated
    std::string said;
    Ref<GameObject> followed;
    bool toggled = false;
    void Hit(int n) { received += n; }
    void Ping() { ++pings; }
    void Say(std::string_view s) { said = s; }
    void Follow(GameObject* o) { followed.reset(o); }
    void Toggle(bool on) { toggled = on; }
    void onCreated() override;
    void onSettingChanged() override { ++settingChanges; }
    void onDebugDraw(DebugDraw& draw) override { draw.ball(transform().position(), 0.5f, Color{0, 1, 0, 1}); }
    static void describe(ClassBuilder<Receiver>& c) {
        c.field<&Receiver::received>("received");
        c.handler<&Receiver::Hit>("Hit").handler<&Receiver::Ping>("Ping").handler<&Receiver::Say>("Say");
        c.handler<&Receiver::Follow>("Follow").handler<&Receiver::Toggle>("Toggle");
    }
};

class Everything : public Component {
    KLV_COMPONENT(Everything, Component)
public:
    bool flag = true;
    int count = 7;
    float speed = 2.5f;
    std::string label = "default";
    Vec2 point{1, 2};
    Vec3 offset{0, 1, 0};
    Color tint{1, 0, 0, 1};
    Quat turn = kIdentity;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Receiver> receiver;
    Ref<GameObject> prefab;        // a template
    Ref<Receiver> prefabReceiver;  // a component on a template's root
    AssetRef<TestPicture> picture;
    Area area;
    std::vector<Area> areas;
    std::vector<int> numbers;
    std::vector<Ref<GameObject>> targets;
    std::vector<Vec3> points;
    EventList specialFunctions;

    static void describe(ClassBuilder<Everything>& c) {
        c.field<&Everything::flag>("flag").field<&Everything::count>("count").field<&Everything::speed>("speed");
        c.field<&Everything::label>("label").field<&Everything::point>("point").field<&Everything::offset>("offset");
        c.field<&Everything::tint>("tint").field<&Everything::turn>("turn").field<&Everything::target>("target");
        c.field<&Everything::anchor>("anchor").field<&Everything::receiver>("receiver");
        c.field<&Everything::prefab>("prefab").field<&Everything::prefabReceiver>("prefabReceiver");
        c.field<&Everything::picture>("picture").field<&Everything::area>("area").field<&Everything::areas>("areas");
        c.field<&Everything::numbers>("numbers").field<&Everything::targets>("targets");
        c.field<&Everything::points>("points").field<&Everything::specialFunctions>("specialFunctions");
    }
};

// A base class that cannot be placed on its own.
class AbstractPart : public Component {
    KLV_COMPONENT(AbstractPart, Component)
public:
    virtual void part() = 0;
};

// A fresh content folder with a test asset loader and a world.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture();
    ~SceneFixture() override;

    // Writes a file under the content folder; returns its full path.
    std::filesystem::path write(const std::string& relative, const std::string& text);
    std::string read(const std::filesystem::path& file) const;

    std::filesystem::path content;
    World world;
    AssetRegistry assets;
    SceneFiles files{world, assets};
    int loaderCalls = 0;
};

}  // namespace Kelvane::Engine::SceneTest
