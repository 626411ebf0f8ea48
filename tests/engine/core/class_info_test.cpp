// Class descriptions: the registry by name, fields in order with their
// defaults, inheritance, and creating instances by class.
#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

// A plain struct with no component base, described through a RecordBuilder; it serves as the
// element type of an array field below.
struct Spawn {
    float delay = 1.5f;
    Ref<GameObject> enemy;
    static void describe(RecordBuilder<Spawn>& r) {
        r.field<&Spawn::delay>("delay");
        r.field<&Spawn::enemy>("enemy");
    }
};

class KlvTestBase : public Component {
    KLV_COMPONENT(KlvTestBase, Component)
public:
    int health = 100;
    // Keeps the class abstract: it can be described, found and inherited from, but its description
    // has no create function.
    virtual void abstractHook() = 0;
    static void describe(ClassBuilder<KlvTestBase>& c) { c.field<&KlvTestBase::health>("health"); }
};
KLV_DEFINE_COMPONENT(KlvTestBase)

class KlvTestEnemy : public KlvTestBase {
    KLV_COMPONENT(KlvTestEnemy, KlvTestBase)
public:
    std::vector<Spawn> spawns{Spawn{}};
    std::string attackAnimation = "Attack";
    void abstractHook() override {}
    // Lists only the fields this class adds; health comes from the base's description.
    static void describe(ClassBuilder<KlvTestEnemy>& c) {
        c.field<&KlvTestEnemy::spawns>("spawns");
        c.field<&KlvTestEnemy::attackAnimation>("attackAnimation");
    }
};
KLV_DEFINE_COMPONENT(KlvTestEnemy)

TEST(ClassInfoTest, RegistryFindsClassesByNameOnceDescribed) {
    const ClassInfo& enemy = KlvTestEnemy::staticClass();
    // Compares addresses, not contents: a lookup by name must give the same description object
    // that staticClass() returns.
    EXPECT_EQ(ClassRegistry::find("KlvTestEnemy"), &enemy);
    EXPECT_EQ(ClassRegistry::find("KlvTestBase"), &KlvTestBase::staticClass());
    EXPECT_EQ(ClassRegistry::find("KlvNoSuchClass"), nullptr);
    EXPECT_TRUE(enemy.isA(KlvTestBase::staticClass()));
    EXPECT_TRUE(enemy.isA(Component::staticClass()));
    EXPECT_FALSE(KlvTestBase::staticClass().isA(enemy));
}

TEST(ClassInfoTest, FieldsComeBaseFirstAndDescribeRecordsAndArrays) {
    const ClassInfo& enemy = KlvTestEnemy::staticClass();
    std::vector<std::string> names;
    for (const FieldInfo* f : enemy.allFields()) names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"health", "spawns", "attackAnimation"}));
    const FieldInfo* spawns = enemy.field("spawns");
    ASSERT_NE(spawns, nullptr);
    EXPECT_EQ(spawns->type->kind, FieldKind::Array);
    EXPECT_EQ(spawns->type->element->kind, FieldKind::Record);
    // Descriptions nest, so the way to a struct's fields leads from the array through its element
    // type to the record.
    const RecordInfo* spawn = spawns->type->element->record();
    ASSERT_EQ(spawn->fields.size(), 2u);
    EXPECT_EQ(spawn->field("enemy")->type->kind, FieldKind::ObjectRef);
    // An inherited field is the base's own FieldInfo, not a copy made for the derived class.
    EXPECT_EQ(enemy.field("health"), KlvTestBase::staticClass().field("health"));
    EXPECT_EQ(enemy.field("missing"), nullptr);
}

TEST(ClassInfoTest, InstancesByClassTakeTheMemberDefaults) {
    EXPECT_EQ(KlvTestBase::staticClass().create, nullptr);  // abstract
    World world;
    GameObject& o = world.createObject("Enemy");
    // The class is chosen at run time, so the result is a plain Component. The dynamic_cast below
    // throws if an instance of another class was created.
    Component& c = o.addComponent(KlvTestEnemy::staticClass());
    auto& enemy = dynamic_cast<KlvTestEnemy&>(c);
    EXPECT_EQ(enemy.health, 100);
    EXPECT_EQ(enemy.attackAnimation, "Attack");
    // The description belongs to the class and holds no value; address() finds the field inside
    // the object given. The cast must name the field's exact type, as the pointer returned carries
    // none.
    const FieldInfo* health = enemy.classInfo().field("health");
    *static_cast<int*>(health->address(&enemy)) = 7;
    EXPECT_EQ(enemy.health, 7);
    // Asking for a base class also finds a component of a derived one.
    EXPECT_EQ(o.getComponent(KlvTestBase::staticClass()), &enemy);
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
