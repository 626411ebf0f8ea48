// Scene objects: names, tags, active flags and the look-ups of objects and
// components.
#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {
namespace {

class Health : public Component {
    KLV_COMPONENT(Health, Component)
public:
    int points = 0;
};
KLV_DEFINE_COMPONENT(Health)

class BossHealth : public Health {
    // Naming Health as the base here is what lets a look-up for Health find a BossHealth too.
    KLV_COMPONENT(BossHealth, Health)
};
KLV_DEFINE_COMPONENT(BossHealth)

class Marker : public Component {
    KLV_COMPONENT(Marker, Component)
};
KLV_DEFINE_COMPONENT(Marker)

// A class that does not declare KLV_COMPONENT reads its base's description;
// look-ups and the frame walk must still tell it apart.
class CountingHealth : public Health {
public:
    int updates = 0;
    void onUpdate() override { ++updates; }
};

using GameObjectTest = WorldTest;

TEST_F(GameObjectTest, NameTagAndPath) {
    GameObject& root = world.createObject("Level");
    GameObject& enemy = world.createObject("Enemy", &root.transform());
    EXPECT_EQ(enemy.tag(), "Untagged");
    enemy.setTag("Enemy");
    EXPECT_TRUE(enemy.compareTag("Enemy"));
    // Tags are compared with regard to case.
    EXPECT_FALSE(enemy.compareTag("enemy"));
    EXPECT_EQ(enemy.path(), "Level/Enemy");
    enemy.setName("Boss");
    // Paths are matched against current names, so the new name is found straight away.
    EXPECT_EQ(world.find("Level/Boss"), &enemy);
}

TEST_F(GameObjectTest, ActiveInHierarchyNeedsTheObjectAndEveryAncestorActiveAndInTheScene) {
    GameObject& a = world.createObject("A");
    GameObject& b = world.createObject("B", &a.transform());
    GameObject& c = world.createObject("C", &b.transform());
    // Switching off the middle object leaves c's own flag untouched; c reads inactive through its
    // ancestor alone.
    b.setActive(false);
    EXPECT_TRUE(c.activeSelf());
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(a.activeInHierarchy());
    b.setActive(true);
    EXPECT_TRUE(c.activeInHierarchy());

    // Moving under an inactive parent deactivates; moving out activates again.
    GameObject& off = world.createObject("Off");
    off.setActive(false);
    // c is never moved itself. It follows b, so its state must change along with b's new
    // ancestors.
    b.transform().setParent(&off.transform());
    EXPECT_FALSE(c.activeInHierarchy());
    b.transform().setParent(nullptr);
    EXPECT_TRUE(c.activeInHierarchy());

    // Every flag along the chain is on here. What keeps activeInHierarchy false is that the object
    // is not in the scene, which is why activeChain and activeInHierarchy are separate questions.
    GameObject& templ = world.createDetached("Template");
    EXPECT_TRUE(templ.activeSelf());
    EXPECT_TRUE(templ.activeChain());
    EXPECT_FALSE(templ.activeInHierarchy());
    EXPECT_FALSE(templ.inScene());
}

TEST_F(GameObjectTest, TagLookUpsSkipInactiveDestroyedAndTemplateObjectsInCreationOrder) {
    GameObject& hidden = world.createObject("Hidden");
    hidden.setTag("Sound");
    hidden.setActive(false);
    world.createDetached("Template").setTag("Sound");
    GameObject& doomed = world.createObject("Doomed");
    doomed.setTag("Sound");
    // No frame is stepped before the look-ups, so they must skip an object that is merely waiting
    // for its destruction.
    world.destroy(doomed);
    GameObject& first = world.createObject("First");
    // Active itself but under an inactive parent, so it is left out of the results as well.
    GameObject& second = world.createObject("Second", &hidden.transform());
    GameObject& third = world.createObject("Third");
    for (GameObject* o : {&first, &second, &third}) o->setTag("Sound");

    EXPECT_EQ(world.findWithTag("Sound"), &first);
    EXPECT_EQ(world.findAllWithTag("Sound"), (std::vector<GameObject*>{&first, &third}));
    EXPECT_EQ(world.findWithTag("Music"), nullptr);
    EXPECT_TRUE(world.findAllWithTag("Music").empty());
}

TEST_F(GameObjectTest, FirstComponentOfATypeInTheSceneHonoursActiveFlagsAndSubclasses) {
    GameObject& templ = world.createDetached("Template");
    // Created first, yet never found below: asking for inactive components does not bring in
    // objects outside the scene.
    templ.addComponent<Health>();
    GameObject& hidden = world.createObject("Hidden");
    auto& hiddenHealth = hidden.addComponent<Health>();
    hidden.setActive(false);
    GameObject& boss = world.createObject("Boss");
    // Puts another component in front, so the search has to look past the first one on the object.
    boss.addComponent<Marker>();
    auto& bossHealth = boss.addComponent<BossHealth>();

    EXPECT_EQ(world.findObjectOfType<Health>(), &bossHealth);
    // With inactive ones included, Hidden comes before Boss because it was created earlier. The
    // count of 2 below is these two, without the template.
    EXPECT_EQ(world.findObjectOfType<Health>(true), &hiddenHealth);
    EXPECT_EQ(world.findObjectOfType<BossHealth>(), &bossHealth);
    EXPECT_EQ(world.findObjectsOfType<Health>(), (std::vector<Health*>{&bossHealth}));
    EXPECT_EQ(world.findObjectsOfType<Health>(true).size(), 2u);
    world.destroy(boss);
    frames.step();
    // Hidden still holds a Health, but it is inactive, so the default search has nothing left to
    // return.
    EXPECT_EQ(world.findObjectOfType<Health>(), nullptr);
}

// Root ─ A (Health) ─ A1 (inactive, Health) ─ A11 (Health)
//      └ B (Marker) ─ B1 (Health)
class ComponentLookUp : public WorldTest {
protected:
    // Members are initialised in the order they are declared, so each parent must stand above its
    // children and each object above its components.
    GameObject& root = world.createObject("Root");
    GameObject& a = world.createObject("A", &root.transform());
    GameObject& a1 = world.createObject("A1", &a.transform());
    GameObject& a11 = world.createObject("A11", &a1.transform());
    GameObject& b = world.createObject("B", &root.transform());
    GameObject& b1 = world.createObject("B1", &b.transform());
    Health& aHealth = a.addComponent<Health>();
    Health& a1Health = a1.addComponent<Health>();
    Health& a11Health = a11.addComponent<Health>();
    Marker& bMarker = b.addComponent<Marker>();
    Health& b1Health = b1.addComponent<Health>();
    // Switching off a1 also makes a11 inactive in the hierarchy, although a11's own flag stays on.
    // That leaves aHealth and b1Health as the active Health components.
    void SetUp() override { a1.setActive(false); }
};

TEST_F(ComponentLookUp, OnTheObjectItself) {
    EXPECT_EQ(a.getComponent<Health>(), &aHealth);
    EXPECT_EQ(a.getComponent<Marker>(), nullptr);
    EXPECT_EQ(a.getComponent(Health::staticClass()), &aHealth);
    // Asking for the common base class matches any component derived from it, so b answers with
    // its Marker.
    EXPECT_EQ(b.getComponent(Component::staticClass()), &bMarker);
}

TEST_F(ComponentLookUp, ClassesWithoutTheirOwnDescriptionAreToldApartAndStillUpdated) {
    GameObject& o = world.createObject("Undescribed");
    // attach hands back a base reference. The cast is valid because the object just passed in was
    // built as a CountingHealth.
    auto& counting = static_cast<CountingHealth&>(o.attach(std::make_unique<CountingHealth>()));
    EXPECT_EQ(o.getComponent<Health>(), &counting);
    EXPECT_EQ(o.getComponent<CountingHealth>(), &counting);
    // a holds a plain Health, whose description CountingHealth shares. A look-up that compared
    // descriptions alone would wrongly return it here.
    EXPECT_EQ(a.getComponent<CountingHealth>(), nullptr);
    EXPECT_EQ(a.getComponent<BossHealth>(), nullptr);
    frames.run(2);
    // The update override is called once per frame even though the class has no description of its
    // own.
    EXPECT_EQ(counting.updates, 2);
}

TEST_F(ComponentLookUp, InChildrenDepthFirstSkippingInactiveUnlessAsked) {
    EXPECT_EQ(root.getComponentInChildren<Health>(), &aHealth);
    EXPECT_EQ(a1.getComponentInChildren<Health>(), nullptr);  // itself inactive
    EXPECT_EQ(a1.getComponentInChildren<Health>(true), &a1Health);
    EXPECT_EQ(a11.getComponentInChildren<Health>(), nullptr);  // under an inactive parent
    EXPECT_EQ(b.getComponentInChildren<Health>(), &b1Health);
    EXPECT_EQ(root.getComponentsInChildren<Health>(), (std::vector<Health*>{&aHealth, &b1Health}));
    // Depth first: the whole branch under A comes before anything under B, so a11Health precedes
    // b1Health although it lies deeper.
    EXPECT_EQ(root.getComponentsInChildren<Health>(true),
              (std::vector<Health*>{&aHealth, &a1Health, &a11Health, &b1Health}));
}

TEST_F(ComponentLookUp, InParentNearestFirst) {
    // The search starts at the object itself and moves to the parents only when nothing matches
    // there.
    EXPECT_EQ(a11.getComponentInParent<Health>(), &a11Health);
    EXPECT_EQ(b1.getComponentInParent<Marker>(), &bMarker);
    EXPECT_EQ(b1.getComponentInParent<BossHealth>(), nullptr);
    a11Health.world().destroy(a11Health);
    frames.step();
    // With its own Health gone, a11 gets the one on a1. That object is inactive, so inactive
    // parents do not end the upward search.
    EXPECT_EQ(a11.getComponentInParent<Health>(), &a1Health);
}

TEST_F(ComponentLookUp, RootObjectsAndFindByPath) {
    // A second root with the same name. Both are listed, and find returns the one created first.
    GameObject& other = world.createObject("Root");
    EXPECT_EQ(world.rootObjects(), (std::vector<GameObject*>{&root, &other}));
    EXPECT_EQ(world.find("Root"), &root);
    EXPECT_EQ(world.find("Root/A/A1/A11"), &a11);  // inactive objects are found by path
    EXPECT_EQ(world.find("A"), nullptr);           // not a root
    EXPECT_EQ(world.find("Root/Missing"), nullptr);
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
