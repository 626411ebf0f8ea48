#include "engine/ui/grid_layout.h"

#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

// An ammunition grid 80 × 60 canvas units, its top-left corner at screen
// (100, 500); cells 20 × 10 with 5 × 2 spacing, so three cells fit per row.
class GridLayoutTest : public UiWorld {
protected:
    GridLayoutTest() {
        GameObject& c = canvas("Canvas");
        gridObject = &world.createObject("AmmoGrid", &c.transform());
        gridObject->addComponent<RectTransform>().setPlacement({0, 1}, {0, 1}, {80, 60}, {100, -100});
        gridObject->getComponent<RectTransform>()->setPivot({0, 1});
        grid = &gridObject->addComponent<GridLayoutGroup>();
        grid->setCellSize({20, 10});
        grid->setSpacing({5, 2});
        for (int i = 0; i < 5; ++i) element("Ammo" + std::to_string(i), *gridObject, {0, 0}, {50, 50});
    }
    Rect cell(int i) const {
        return gridObject->transform().child(i)->gameObject().getComponent<RectTransform>()->screenRect();
    }

    GameObject* gridObject = nullptr;
    GridLayoutGroup* grid = nullptr;
};

TEST_F(GridLayoutTest, ActiveChildrenFillRowsFromTheTopLeftInChildOrder) {
    gridObject->transform().child(1)->gameObject().setActive(false);
    step();
    // Active children 0, 2, 3, 4 take cells 0..3: three in the first row.
    EXPECT_EQ(cell(0), (Rect{{100, 490}, {120, 500}}));
    EXPECT_EQ(cell(2), (Rect{{125, 490}, {145, 500}}));
    EXPECT_EQ(cell(3), (Rect{{150, 490}, {170, 500}}));
    EXPECT_EQ(cell(4), (Rect{{100, 478}, {120, 488}}));
    // The inactive one keeps whatever it had.
    EXPECT_EQ(gridObject->transform().child(1)->gameObject().getComponent<RectTransform>()->sizeDelta(), Vec2(50, 50));
}

TEST_F(GridLayoutTest, CellSizeChangesTakeEffectWhenAskedOrNextFrame) {
    grid->setCellSize({30, 20});
    grid->layout();
    EXPECT_EQ(cell(1), (Rect{{135, 480}, {165, 500}}));
    EXPECT_EQ(cell(2), (Rect{{100, 458}, {130, 478}}));  // two fit per row now
}

TEST_F(GridLayoutTest, StartCornerAxisAndConstraint) {
    struct Case {
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        GridLayoutGroup::Constraint constraint;
        int count;
        Rect third;  // where child 2 goes
    };
    using G = GridLayoutGroup;
    const Case cases[] = {
        {G::Corner::LowerRight, G::Axis::Horizontal, G::Constraint::Flexible, 0, {{110, 440}, {130, 450}}},
        {G::Corner::UpperLeft, G::Axis::Vertical, G::Constraint::Flexible, 0, {{100, 466}, {120, 476}}},
        {G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedColumnCount, 2, {{100, 478}, {120, 488}}},
        {G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedRowCount, 1, {{150, 490}, {170, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        grid->setStartCorner(c.corner);
        grid->setStartAxis(c.axis);
        grid->setConstraint(c.constraint, c.count);
        step();
        EXPECT_EQ(cell(2), c.third);
    }
}

TEST_F(GridLayoutTest, AClonedSlotJoinsTheGrid) {
    GameObject& ammo = gridObject->transform().child(0)->gameObject();
    GameObject& clone = world.instantiate(ammo, &gridObject->transform());
    clone.transform().setPosition(ammo.transform().position());
    step();
    EXPECT_EQ(clone.getComponent<RectTransform>()->screenRect(), (Rect{{150, 478}, {170, 488}}));
}

TEST_F(GridLayoutTest, UnknownAuthoredCornerIsReportedAndFallsBack) {
    GameObject& o = world.createDetached("Grid");
    auto& g = o.addComponent<GridLayoutGroup>();
    *static_cast<std::string*>(GridLayoutGroup::staticClass().field("startCorner")->address(&g)) = "TopLeft";
    world.addToScene(o);
    EXPECT_TRUE(world.log().contains("GridLayoutGroup on \"Grid\": field startCorner is \"TopLeft\""));
    EXPECT_EQ(g.startCorner(), GridLayoutGroup::Corner::UpperLeft);
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
