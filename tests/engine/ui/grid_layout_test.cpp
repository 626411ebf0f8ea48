/*
 * Checks where GridLayoutGroup puts its children by comparing screen rectangles and local
 * positions with exact values. The first fixture builds a five-cell grid in which neighbours lie
 * 25 units apart across and 12 down, so each expected rectangle can be worked out by hand. Its
 * tests change the grid or its children, then let a frame pass with step() or call layout()
 * directly, and read the result back. The last test puts grids under three kinds of canvas and
 * requires the frame's layout and a direct layout() to agree exactly.
 */
#include "engine/ui/grid_layout.h"

#include <functional>
#include <vector>

#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

// An ammunition grid 80 × 60 canvas units, its top-left corner at screen
// (100, 500); cells 20 × 10 with 5 × 2 spacing, so three cells fit per row.
class GridLayoutTest : public UiWorld {
protected:
    // Anchor and pivot are both the top-left corner, so the offset (100, -100) from the canvas's
    // top-left at (0, 600) gives (100, 500). The children start out 50 × 50, a size no test
    // expects of a placed cell, so a right-sized cell shows that the grid sized it.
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
    // The index counts inactive children too: it names a child, not the slot it takes. With child
    // 1 off, cell(2) is in the second slot.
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
    // The fourth slot starts the second row, 10 + 2 units lower: its top is 500 - 12 = 488.
    EXPECT_EQ(cell(4), (Rect{{100, 478}, {120, 488}}));
    // The inactive one keeps whatever it had.
    EXPECT_EQ(gridObject->transform().child(1)->gameObject().getComponent<RectTransform>()->sizeDelta(), Vec2(50, 50));
}

TEST_F(GridLayoutTest, CellSizeChangesTakeEffectWhenAskedOrNextFrame) {
    grid->setCellSize({30, 20});
    // No frame is stepped here, so layout() has to apply the new size by itself.
    grid->layout();
    // Two cells need 30 + 5 + 30 = 65 of the 80 units, three would need 100. Child 2 therefore
    // wraps, its top at 500 - (20 + 2) = 478.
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
    // From the lower right corner (180, 440), child 2 lies two steps to the left, its right edge
    // at 180 - 50 = 130. Along the vertical axis it lies two steps down, its top at 500 - 24 =
    // 476; five rows need 58 of the 60 units, so it stays in the first column. Two fixed columns
    // wrap it to the second row, and one fixed row keeps it in the top one.
    const Case cases[] = {
        {G::Corner::LowerRight, G::Axis::Horizontal, G::Constraint::Flexible, 0, {{110, 440}, {130, 450}}},
        {G::Corner::UpperLeft, G::Axis::Vertical, G::Constraint::Flexible, 0, {{100, 466}, {120, 476}}},
        {G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedColumnCount, 2, {{100, 478}, {120, 488}}},
        {G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedRowCount, 1, {{150, 490}, {170, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        // The same grid goes through every case, so all three settings are written each time; one
        // left out would carry over from the case before.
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
    // Placed right on top of the original, so that only the grid can move it away. As the sixth
    // child it takes the third slot of the second row: x = 100 + 2 × 25 = 150.
    clone.transform().setPosition(ammo.transform().position());
    step();
    EXPECT_EQ(clone.getComponent<RectTransform>()->screenRect(), (Rect{{150, 478}, {170, 488}}));
}

TEST_F(GridLayoutTest, UnknownAuthoredCornerIsReportedAndFallsBack) {
    // Detached, so that the bad text is in the field before the object joins the scene. It is
    // written as text because setStartCorner() takes a Corner and could not pass it.
    GameObject& o = world.createDetached("Grid");
    auto& g = o.addComponent<GridLayoutGroup>();
    *static_cast<std::string*>(GridLayoutGroup::staticClass().field("startCorner")->address(&g)) = "TopLeft";
    world.addToScene(o);
    EXPECT_TRUE(world.log().contains("GridLayoutGroup on \"Grid\": field startCorner is \"TopLeft\""));
    EXPECT_EQ(g.startCorner(), GridLayoutGroup::Corner::UpperLeft);
}

// The frame's layout places grid cells within the sizes it hands down; a
// grid's own layout(), which works every size out again and syncs every
// parent, must then find each cell where it is, for grids deep in stretched
// and pivoted panels, on screen and world-space canvases, after the screen
// and the panels change, and for a canvas inside a rectangle of its own.
using GridPlacementTest = UiWorld;

TEST_F(GridPlacementTest, TheFramesCellsAreWhereTheGridsOwnLayoutPutsThem) {
    GameObject& screen = canvas("Screen");
    GameObject& bar = canvas("Bar");
    bar.getComponent<Canvas>()->setRenderMode(Canvas::RenderMode::WorldSpace);
    bar.getComponent<RectTransform>()->setSizeDelta({300, 40});
    GameObject& outer = world.createObject("Outer");
    outer.addComponent<RectTransform>().setSizeDelta({500, 500});
    GameObject& inner = canvas("Inner");
    inner.transform().setParent(&outer.transform(), false);
    inner.getComponent<Canvas>()->setRenderMode(Canvas::RenderMode::WorldSpace);
    std::vector<GameObject*> grids;
    std::vector<RectTransform*> panels;
    for (GameObject* root : {&screen, &bar, &inner}) {
        auto& panel = world.createObject("Panel", &root->transform()).addComponent<RectTransform>();
        panel.setPlacement({0.1f, 0.2f}, {0.3f, 0.7f}, {-13, 7}, {3.5f, -2.25f});
        panel.setPivot({0.3f, 0.8f});
        // On the 300 × 40 bar the panel is 0.2 × 300 - 13 = 47 wide and the grid 40.5, room for
        // two columns (17.3 + 2.7 + 17.3 = 37.3). Fractional sizes and off-centre pivots give
        // rounding differences between the two layouts a chance to show.
        auto& gridRect = world.createObject("Grid", &panel.transform()).addComponent<RectTransform>();
        gridRect.setPlacement({0, 0}, {1, 1}, {-6.5f, -3}, {1.25f, 0.5f});
        gridRect.setPivot({1, 0});
        auto& grid = gridRect.gameObject().addComponent<GridLayoutGroup>();
        grid.setCellSize({17.3f, 9.1f});
        grid.setSpacing({2.7f, 1.3f});
        grid.setStartCorner(GridLayoutGroup::Corner::LowerRight);
        for (int i = 0; i < 9; ++i) {
            auto& cell = element("Cell" + std::to_string(i), gridRect.gameObject(), {0, 0}, {5, 5});
            cell.getComponent<RectTransform>()->setPivot({0.25f, 0.75f});
        }
        grids.push_back(&gridRect.gameObject());
        panels.push_back(&panel);
    }
    // The changes add up, as none is undone before the next; the first leaves the initial layout
    // to be checked. The third makes the bar's panel 60 + 41 = 101 wide and its grid 94.5, so the
    // cells regroup from two columns into four.
    const std::function<void()> changes[] = {
        [] {},
        [&] { world.screen().width = 1234; },
        [&] {
            for (RectTransform* panel : panels) panel->setSizeDelta({41, -9});
        },
        [&] { grids[0]->transform().child(2)->gameObject().setActive(false); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        step();
        for (GameObject* g : grids) {
            SCOPED_TRACE(g->transform().parent()->parent()->gameObject().name());
            // Both are read after the frame and before the direct call: the stamp shows whether
            // layout() wrote to the tree at all, the places show which cell moved.
            const std::uint64_t stamp = g->transform().treeChangeStamp();
            std::vector<Vec3> places;
            for (Transform* cell : g->transform().children()) places.push_back(cell->localPosition());
            g->getComponent<GridLayoutGroup>()->layout();
            EXPECT_EQ(g->transform().treeChangeStamp(), stamp);
            for (std::size_t c = 0; c < places.size(); ++c)
                EXPECT_EQ(g->transform().child(static_cast<int>(c))->localPosition(), places[c]);
        }
    }
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
