// Placement: local and world values through rotated, unevenly scaled parents,
// re-parenting, child order and look-up by path.
#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "tests/engine/core/core_fixtures.h"
#include "tests/engine/math/math_expect.h"

namespace Kelvane::Engine::Testing {
namespace {

// A parent at (10, 0, 0), turned 90 degrees right, scaled (2, 1, 3).
class TransformTest : public WorldTest {
protected:
    // The member order matters: the child needs the parent, and the two references need both
    // objects. The child is made before SetUp() places the parent, so the parent's later placement
    // carries it along and its own local values stay at zero position, no turn and scale 1.
    GameObject& parent = world.createObject("Parent");
    GameObject& child = world.createObject("Child", &parent.transform());
    Transform& p = parent.transform();
    Transform& c = child.transform();

    void SetUp() override {
        p.setPosition({10, 0, 0});
        p.setEulerAngles({0, 90, 0});
        p.setLocalScale({2, 1, 3});
    }
};

TEST_F(TransformTest, WorldPositionGoesThroughParentScaleRotationAndPosition) {
    c.setLocalPosition({1, 0, 1});
    // Scaled to (2, 0, 3), turned right: +Z becomes +X, +X becomes -Z.
    EXPECT_TRUE(near(c.position(), {13, 0, -2}));
    // Setting a world position undoes the parent: (0, 5, 0) less (10, 0, 0) is (-10, 5, 0),
    // turning back makes the -X part -Z, and dividing by the Z scale of 3 gives -10/3.
    c.setPosition({0, 5, 0});
    EXPECT_TRUE(near(c.localPosition(), {0, 5, -10.0f / 3.0f}));
    EXPECT_TRUE(near(c.position(), {0, 5, 0}));
}

TEST_F(TransformTest, WorldRotationAndEulerAnglesComposeWithTheParent) {
    EXPECT_TRUE(sameAngles(c.eulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(near(c.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(c.right(), {0, 0, -1}));
    EXPECT_TRUE(near(c.up(), {0, 1, 0}));

    c.setEulerAngles({30, 0, 0});  // world: pitched down, facing +Z
    EXPECT_TRUE(near(c.forward(), {0, -0.5f, 0.8660254f}));
    // Facing +Z in the world is a yaw of 0, which is 90 less than the parent's yaw, hence the
    // local 270. The pitch passes through unchanged because the parent only turns about Y.
    EXPECT_TRUE(sameAngles(c.localEulerAngles(), {30, 270, 0}));
    c.setLocalEulerAngles({10, 20, 30});
    EXPECT_TRUE(sameAngles(c.localEulerAngles(), {10, 20, 30}));
    // The world rotation is the parent's times the local one, in that order; swapping the two
    // gives another result once more than one axis is involved.
    EXPECT_TRUE(sameRotation(c.rotation(), p.rotation() * Math::fromEuler({10, 20, 30})));
}

TEST_F(TransformTest, PointsRoundTripThroughNestedTurnedAndScaledParents) {
    c.setLocalPosition({-1, 2, 0.5f});
    c.setLocalEulerAngles({35, -60, 15});
    // Z is mirrored and X and Y are scaled unevenly, below a parent that is itself turned and
    // uneven, so a way back that reversed only the rotation and a single scale would miss the
    // point.
    c.setLocalScale({0.5f, 4, -1});
    GameObject& leaf = world.createObject("Leaf", &c);
    leaf.transform().setLocalPosition({3, -2, 1});
    for (Vec3 point : {Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(-7, 0.25f, 9)}) {
        Vec3 worldPoint = c.transformPoint(point);
        EXPECT_TRUE(near(c.inverseTransformPoint(worldPoint), point)) << "point " << point.x << "," << point.y;
    }
    EXPECT_TRUE(near(leaf.transform().position(), c.transformPoint({3, -2, 1})));
}

TEST_F(TransformTest, LossyScaleFollowsTheChildsOwnAxes) {
    // The child's X lies along the parent's Z (scaled 3), its Z along the parent's X (scaled 2).
    c.setLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(near(c.lossyScale(), {3, 1, 2}));
    c.setLocalEulerAngles({0, 0, 0});
    // With the turn gone the axes line up again, so the scales multiply one by one: (2, 1, 3)
    // times (1, 2, 1) is (2, 2, 3).
    c.setLocalScale({1, 2, 1});
    EXPECT_TRUE(near(c.lossyScale(), {2, 2, 3}));
}

// The world frame worked out in one walk, or from the parent's frame, is
// rotation() and lossyScale() to the last bit, whatever changed last.
TEST_F(TransformTest, WorldFrameIsExactlyTheWorldRotationAndScaleAfterEveryChange) {
    GameObject& leaf = world.createObject("Leaf", &c);
    GameObject& other = world.createObject("Other");
    other.transform().setEulerAngles({-20, 75, 5});
    other.transform().setLocalScale({0.5f, 3, 1.5f});
    Transform& l = leaf.transform();
    // Copies count floats lying one after another from values on, so it relies on the fields of
    // Quat and Vec3 and the nine of linear being packed in memory. The vectors are then compared
    // with no tolerance.
    auto bits = [](const float* values, int count) { return std::vector<float>(values, values + count); };
    auto expectExact = [&](const char* after) {
        SCOPED_TRACE(after);
        for (Transform* t : {&p, &c, &l}) {
            const Transform::WorldFrame frame = t->worldFrame();
            const Quat r = t->rotation();
            EXPECT_EQ(bits(&frame.rotation.x, 4), bits(&r.x, 4));
            const Vec3 scale = t->lossyScale(), fromFrame = frame.lossyScale();
            EXPECT_EQ(bits(&fromFrame.x, 3), bits(&scale.x, 3));
            // Only a transform with a parent has a second route: building its frame from the
            // parent's finished frame. It must match the full walk exactly, or results would
            // depend on which route a caller took.
            if (Transform* up = t->parent()) {
                const Transform::WorldFrame under = t->worldFrameUnder(up->worldFrame());
                EXPECT_EQ(bits(&under.rotation.x, 4), bits(&frame.rotation.x, 4));
                EXPECT_EQ(bits(&under.linear[0][0], 9), bits(&frame.linear[0][0], 9));
            }
        }
    };
    expectExact("set up");
    l.setLocalEulerAngles({12, -33, 71});
    l.setLocalScale({1.5f, 0.25f, 2});
    expectExact("a local turn and scale");
    c.setLocalPosition({1, 2, 3});
    c.setLocalEulerAngles({-40, 10, 95});
    expectExact("the parent turned");
    // An uneven, mirrored scale above turned children skews their axes, so linear then holds
    // values that a rotation and three scales could not rebuild; the exact check of linear covers
    // that.
    p.setLocalScale({0.3f, -2, 5});
    expectExact("the grandparent scaled");
    c.setParent(&other.transform(), false);
    expectExact("the parent placed under another");
    c.setParent(&p, true);
    expectExact("placed back, keeping its world placement");
}

TEST_F(TransformTest, ReparentKeepingWorldPlacementKeepsPositionRotationAndExtent) {
    GameObject& box = world.createObject("Box");
    Transform& b = box.transform();
    b.setPosition({1, 2, 3});
    b.setEulerAngles({0, 0, 0});
    b.setLocalScale({1, 2, 1});
    const Vec3 corners[] = {{1, 1, 1}, {-1, 1, -1}, {0.5f, -1, 2}};
    std::vector<Vec3> before;
    for (Vec3 corner : corners) before.push_back(b.transformPoint(corner));

    b.setParent(&p, true);
    EXPECT_TRUE(near(b.position(), {1, 2, 3}));
    EXPECT_TRUE(sameRotation(b.rotation(), kIdentity));
    // The unturned box has its X along the parent's Z (scaled 3) and its Z along the parent's X
    // (scaled 2), so its local scale is 1/3, 2/1 and 1/2. The right angle lets a plain scale do
    // this without skew.
    EXPECT_TRUE(near(b.localScale(), {1.0f / 3.0f, 2, 0.5f}));
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(near(b.transformPoint(corners[i]), before[i]));

    b.setParent(nullptr, true);
    EXPECT_TRUE(near(b.position(), {1, 2, 3}));
    EXPECT_TRUE(near(b.localScale(), {1, 2, 1}));
}

TEST_F(TransformTest, ReparentWithoutKeepingWorldPlacementKeepsLocalValues) {
    GameObject& box = world.createObject("Box");
    Transform& b = box.transform();
    b.setLocalPosition({0, 0, 1});
    b.setParent(&p, false);
    EXPECT_TRUE(near(b.localPosition(), {0, 0, 1}));
    // The local (0, 0, 1) is scaled to (0, 0, 3), turned right to (3, 0, 0) and moved by 10 to
    // give (13, 0, 0).
    EXPECT_TRUE(near(b.position(), {13, 0, 0}));
    EXPECT_TRUE(near(b.forward(), {1, 0, 0}));
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefusedWithAnError) {
    // Accepting this would close a loop of parents. The call leaves both links as they were and
    // logs one error that names the object.
    p.setParent(&c);
    EXPECT_EQ(p.parent(), nullptr);
    EXPECT_EQ(c.parent(), &p);
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(world.log().contains("\"Parent\""));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    // From the world origin the target is itself the direction to look in, so the results can be
    // read off directly; the turned and scaled parent must not show in them.
    c.setPosition({0, 0, 0});
    c.lookAt({0, 0, -5});
    EXPECT_TRUE(near(c.forward(), {0, 0, -1}));
    EXPECT_TRUE(sameAngles(c.eulerAngles(), {0, 180, 0}));
    c.lookAt({3, 3, 0});
    EXPECT_TRUE(near(c.forward(), glm::normalize(Vec3(1, 1, 0))));
}

TEST_F(WorldTest, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
    Transform& root = world.createObject("Root").transform();
    Transform& a = world.createObject("A", &root).transform();
    Transform& b = world.createObject("B", &root).transform();
    Transform& c = world.createObject("C", &root).transform();
    auto order = [&] {
        std::string s;
        for (Transform* t : root.children()) s += t->gameObject().name();
        return s;
    };
    EXPECT_EQ(order(), "ABC");
    EXPECT_EQ(root.child(1), &b);
    EXPECT_EQ(root.child(3), nullptr);
    EXPECT_EQ(c.siblingIndex(), 2);
    // Moving a child takes it out and puts it in at the index, shifting the others: ABC becomes
    // CAB.
    c.setSiblingIndex(0);
    EXPECT_EQ(order(), "CAB");
    // An index beyond either end is brought to that end: 99 puts C last, and -4 below puts B
    // first.
    c.setSiblingIndex(99);
    EXPECT_EQ(order(), "ABC");
    b.setSiblingIndex(-4);
    EXPECT_EQ(order(), "BAC");
    // Leaving and coming back gives up the old place: BAC loses A and then gets it at the end.
    a.setParent(nullptr);
    a.setParent(&root);
    EXPECT_EQ(order(), "BCA");
    EXPECT_EQ(root.childCount(), 3);
}

TEST_F(WorldTest, ChildIsFoundByNameOrPath) {
    Transform& canvas = world.createObject("Canvas").transform();
    Transform& panel = world.createObject("Panel", &canvas).transform();
    Transform& score = world.createObject("Score", &panel).transform();
    world.createObject("Score", &canvas);  // a namesake higher up does not hide the path
    EXPECT_EQ(canvas.find("Panel"), &panel);
    EXPECT_EQ(canvas.find("Panel/Score"), &score);
    EXPECT_EQ(world.find("Canvas/Panel/Score"), &score.gameObject());
    // A bare name is matched against direct children only: this is the namesake, which comes
    // second after Panel, not the Score inside Panel.
    EXPECT_EQ(canvas.find("Score"), canvas.child(1));
    // Each part of a path must match one level down from the last, so a right start with a wrong
    // end fails, names in the wrong order fail, and a doubled slash is not read as one.
    for (const char* missing : {"", "Panel/Missing", "Missing", "Score/Panel", "Panel//Score"})
        EXPECT_EQ(canvas.find(missing), nullptr) << missing;
}

}  // namespace
}  // namespace Kelvane::Engine::Testing

namespace Kelvane::Engine::Testing {
namespace {

// Has no state and overrides nothing; the tests below only need something that can be added, or
// disabled, to change an object's set of components.
class Plain : public Component {
    KLV_COMPONENT(Plain, Component)
};
KLV_DEFINE_COMPONENT(Plain)

// Root ─ Mid ─ Leaf, Leaf2; Other stands apart. Every change inside Mid's
// subtree raises the tree stamps of Mid and Root and leaves Other's alone.
TEST_F(WorldTest, TreeChangeStampRisesAlongTheAncestorsForEveryChangeInTheSubtree) {
    GameObject& root = world.createObject("Root");
    GameObject& mid = world.createObject("Mid", &root.transform());
    GameObject& leaf = world.createObject("Leaf", &mid.transform());
    world.createObject("Leaf2", &mid.transform());
    GameObject& other = world.createObject("Other");
    Plain& plain = leaf.addComponent<Plain>();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on one scene, each from the state the last one left. Turning on
    // needs the turning off before it, and Leaf leaves Mid last, because changes made to it
    // afterwards would no longer reach Mid.
    const Case cases[] = {
        {"leaf moved",
         [&] {
             leaf.transform().setLocalPosition({1, 2, 3});
         }},
        {"leaf scaled",
         [&] {
             leaf.transform().setLocalScale({2, 2, 2});
         }},
        {"leaf turned off", [&] { leaf.setActive(false); }},
        {"leaf turned on", [&] { leaf.setActive(true); }},
        {"component added", [&] { leaf.addComponent<Plain>(); }},
        {"component disabled", [&] { plain.setEnabled(false); }},
        {"children reordered", [&] { leaf.transform().setSiblingIndex(1); }},
        {"marked by a component", [&] { leaf.transform().markTreeChanged(); }},
        {"child joins", [&] { world.createObject("Leaf3", &mid.transform()); }},
        {"child leaves", [&] { leaf.transform().setParent(&other.transform()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t rootBefore = root.transform().treeChangeStamp();
        const std::uint64_t midBefore = mid.transform().treeChangeStamp();
        const std::uint64_t otherBefore = other.transform().treeChangeStamp();
        const std::uint64_t midOwn = mid.transform().changeStamp();
        c.change();
        EXPECT_GT(mid.transform().treeChangeStamp(), midBefore);
        EXPECT_GT(root.transform().treeChangeStamp(), rootBefore);
        EXPECT_EQ(mid.transform().changeStamp(), midOwn);  // Mid itself did not move
        // The last case puts Leaf under Other, so only there may Other's own tree stamp rise.
        if (std::string_view(c.what) != "child leaves") {
            EXPECT_EQ(other.transform().treeChangeStamp(), otherBefore);
        }
    }
    // Nothing changes: nothing rises.
    const std::uint64_t steady = root.transform().treeChangeStamp();
    frames.step();
    EXPECT_EQ(root.transform().treeChangeStamp(), steady);
}

// The content stamp is the tree stamp without moves: Mid or Leaf turned,
// moved or carried leaves it still; anything else inside Mid, or a new
// parent, raises it.
TEST_F(WorldTest, ContentChangeStampLeavesOutMoves) {
    GameObject& root = world.createObject("Root");
    GameObject& mid = world.createObject("Mid", &root.transform());
    GameObject& leaf = world.createObject("Leaf", &mid.transform());
    GameObject& other = world.createObject("Other");
    struct Case {
        const char* what;
        std::function<void()> change;
        bool raises;
    };
    const Case cases[] = {
        {"moved",
         [&] {
             mid.transform().setLocalPosition({1, 2, 3});
         },
         false},
        {"placed in the world",
         [&] {
             mid.transform().setPosition({4, 5, 6});
         },
         false},
        {"turned", [&] { mid.transform().setRotation(Quat(0, 0, 1, 0)); }, false},
        {"scaled",
         [&] {
             // A scale counts as a move as well, so the content stamp stays as it was.
             mid.transform().setLocalScale({2, 2, 2});
         },
         false},
        {"leaf moved",
         [&] {
             leaf.transform().setLocalPosition({0, 1, 0});
         },
         false},
        {"leaf turned",
         [&] {
             leaf.transform().setLocalEulerAngles({0, 30, 0});
         },
         false},
        {"carried",
         [&] {
             root.transform().setLocalEulerAngles({0, 90, 0});
         },
         false},
        {"leaf turned off", [&] { leaf.setActive(false); }, true},
        {"component added", [&] { mid.addComponent<Plain>(); }, true},
        {"marked by a component", [&] { leaf.transform().markTreeChanged(); }, true},
        {"child joins", [&] { world.createObject("Leaf2", &mid.transform()); }, true},
        {"new parent", [&] { mid.transform().setParent(&other.transform(), false); }, true},
        {"moved out to the top", [&] { mid.transform().setParent(nullptr); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = mid.transform().contentChangeStamp();
        const std::uint64_t treeBefore = mid.transform().treeChangeStamp();
        c.change();
        EXPECT_EQ(mid.transform().contentChangeStamp() > before, c.raises);
        // What raises the content stamp raises the tree stamp too, so the content stamp can never
        // be ahead.
        EXPECT_LE(mid.transform().contentChangeStamp(), mid.transform().treeChangeStamp());
        // In the carried case the change lies above Mid, so nothing is asked of Mid's tree stamp.
        if (std::string_view(c.what) != "carried") {
            EXPECT_GT(mid.transform().treeChangeStamp(), treeBefore);
        }
    }
}

TEST_F(WorldTest, ChangedTreesListEachChangedRootOnceUntilForgotten) {
    GameObject& root = world.createObject("Root");
    GameObject& leaf = world.createObject("Leaf", &root.transform());
    GameObject& still = world.createObject("Still");
    GameObject& doomed = world.createObject("Doomed");
    frames.step();
    // Starts from an empty list, so that only the changes made below can be in it and not the
    // making of the four objects.
    world.forgetChangedTrees();
    auto listed = [&] { return world.changedTrees(); };
    leaf.transform().setLocalPosition({1, 0, 0});
    leaf.transform().setLocalScale({2, 2, 2});
    doomed.transform().setLocalPosition({0, 1, 0});
    // Leaf's two changes give one entry, and that is its root, not Leaf. The roots come in the
    // order of their first change.
    EXPECT_EQ(listed(), (std::vector<Transform*>{&root.transform(), &doomed.transform()}));
    // A destroyed root leaves the list with its memory; the rest stays.
    world.destroy(doomed);
    frames.step();
    EXPECT_EQ(listed(), (std::vector<Transform*>{&root.transform()}));
    world.forgetChangedTrees();
    EXPECT_TRUE(listed().empty());
    // After forgetting, a change lists the tree again; one moved under
    // another root lists the old root and the new one.
    leaf.transform().setParent(&still.transform());
    auto has = [&](GameObject& o) { return std::ranges::count(listed(), &o.transform()) == 1; };
    EXPECT_TRUE(has(root));
    EXPECT_TRUE(has(still));
    EXPECT_FALSE(has(doomed));
}

// The interface layout follows its world-space canvases this way: a steady
// frame must list nothing, and every change inside a followed tree must list
// it, once, however the change came.
TEST_F(WorldTest, AFollowedPlacementIsListedOnceWhenItsTreeChangesUntilTaken) {
    GameObject& root = world.createObject("Root");
    GameObject& bar = world.createObject("Bar", &root.transform());
    GameObject& badge = world.createObject("Badge", &bar.transform());
    GameObject& other = world.createObject("Other", &root.transform());
    GameObject& doomed = world.createObject("Doomed");
    frames.step();
    bar.transform().setFollowed(true);
    doomed.transform().setFollowed(true);
    // Used for every take: each call replaces the contents, so an empty result also clears what
    // the last one left.
    std::vector<Transform*> taken;
    world.takeChangedFollowed(taken);
    // Being followed does not list a placement by itself; it takes a change made afterwards.
    EXPECT_TRUE(taken.empty());
    const std::vector<Transform*> justBar{&bar.transform()};
    struct Case {
        const char* what;
        std::function<void()> change;
        bool listed;
    };
    const Case cases[] = {
        {"its own placement",
         [&] {
             bar.transform().setLocalRotation(Math::fromEuler({0, 30, 0}));
         },
         true},
        {"a child moved",
         [&] {
             badge.transform().setLocalPosition({1, 2, 0});
         },
         true},
        {"a child turned off", [&] { badge.setActive(false); }, true},
        {"a child turned on", [&] { badge.setActive(true); }, true},
        {"a component added below", [&] { badge.addComponent<Plain>(); }, true},
        {"marked by a component below", [&] { badge.transform().markTreeChanged(); }, true},
        {"a child joins", [&] { world.createObject("Badge2", &bar.transform()); }, true},
        {"a child moved away", [&] { badge.transform().setParent(&other.transform(), false); }, true},
        {"a child moved in", [&] { badge.transform().setParent(&bar.transform(), false); }, true},
        {"children reordered", [&] { badge.transform().setSiblingIndex(0); }, true},
        {"moved under another parent", [&] { bar.transform().setParent(&other.transform(), false); }, true},
        {"a sibling moved",
         [&] {
             badge.transform().setLocalPosition({0, 0, 0});
         },
         false},
        {"what carries it moved",
         [&] {
             // Bar's world placement changes, but its own tree does not, so it is not listed.
             root.transform().setLocalPosition({0, 5, 0});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // By now Bar is under Other, so moving Badge there makes it Bar's sibling. That move
        // itself changes Bar's tree, and so it happens before the take that empties the list.
        if (std::string_view(c.what) == "a sibling moved") badge.transform().setParent(&other.transform(), false);
        world.takeChangedFollowed(taken);
        // Made twice so that a second change, or a repeat that alters nothing, cannot add a second
        // entry.
        c.change();
        c.change();
        world.takeChangedFollowed(taken);
        EXPECT_EQ(taken, c.listed ? justBar : std::vector<Transform*>{});
        // Taking empties the list, so with no change in between the next take finds nothing.
        world.takeChangedFollowed(taken);
        EXPECT_TRUE(taken.empty());
    }
    // Listed again on request, once, even when its tree changes too; never
    // once it is no longer followed.
    world.listChangedFollowed(bar.transform());
    bar.transform().setLocalScale({2, 2, 2});
    world.listChangedFollowed(bar.transform());
    world.takeChangedFollowed(taken);
    EXPECT_EQ(taken, justBar);
    bar.transform().setFollowed(false);
    bar.transform().setLocalScale({3, 3, 3});
    world.listChangedFollowed(bar.transform());
    world.takeChangedFollowed(taken);
    EXPECT_TRUE(taken.empty());
    // A listed placement destroyed and freed leaves the list.
    doomed.transform().setLocalPosition({0, 1, 0});
    // Doomed is listed and not yet taken when it is destroyed; if its entry did not go too, the
    // next take would hand out a dangling pointer.
    world.destroy(doomed);
    frames.step();
    world.takeChangedFollowed(taken);
    EXPECT_TRUE(taken.empty());
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
