/*
 * Places the active children of a grid in equal cells, counted from a start corner. The setters
 * store options as names and mark the transform tree changed, so that the interface pass lays the
 * grid out again. layout() and layoutWithin() both end in arrange(); the first lets it measure the
 * rectangle, the second hands it a size already known. arrange() counts the cells, asks
 * cellsPerLine() how many share a line, then turns each child's index into a column, a row and a
 * position.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/authored_option.h"
#include "engine/ui/rect_transform.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(GridLayoutGroup)

namespace {
using G = GridLayoutGroup;
// These tables serve both directions: getters turn the stored name into a value through them,
// setters turn a value into its name.
constexpr OptionName<G::Corner> kCorners[] = {
    {G::Corner::UpperLeft, "UpperLeft"},
    {G::Corner::UpperRight, "UpperRight"},
    {G::Corner::LowerLeft, "LowerLeft"},
    {G::Corner::LowerRight, "LowerRight"},
};
constexpr OptionName<G::Axis> kAxes[] = {{G::Axis::Horizontal, "Horizontal"}, {G::Axis::Vertical, "Vertical"}};
constexpr OptionName<G::Constraint> kConstraints[] = {
    {G::Constraint::Flexible, "Flexible"},
    {G::Constraint::FixedColumnCount, "FixedColumnCount"},
    {G::Constraint::FixedRowCount, "FixedRowCount"},
};

// The corner as a fraction of the rectangle.
Vec2 cornerPoint(G::Corner c) {
    // Fractions run from the bottom-left with y upwards, so the upper corners have y = 1.
    switch (c) {
        case G::Corner::UpperLeft:
            return {0, 1};
        case G::Corner::UpperRight:
            return {1, 1};
        case G::Corner::LowerLeft:
            return {0, 0};
        case G::Corner::LowerRight:
            return {1, 0};
    }
    // Reached only by a value outside the enum, which is treated as UpperLeft.
    return {0, 1};
}

// Rounds up for a >= 0 and b >= 1: 7 cells by 3 give (7 + 3 - 1) / 3 = 3 lines.
int ceilDiv(int a, int b) { return (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::describe(ClassBuilder<GridLayoutGroup>& c) {
    c.field<&GridLayoutGroup::cellSize_>("cellSize");
    c.field<&GridLayoutGroup::spacing_>("spacing");
    c.field<&GridLayoutGroup::startCorner_>("startCorner");
    c.field<&GridLayoutGroup::startAxis_>("startAxis");
    c.field<&GridLayoutGroup::constraint_>("constraint");
    c.field<&GridLayoutGroup::constraintCount_>("constraintCount", {1, 100000, "cells in a fixed row or column"});
}

G::Corner GridLayoutGroup::startCorner() const { return optionValue<Corner>(startCorner_, kCorners); }
void GridLayoutGroup::setStartCorner(Corner c) {
    startCorner_ = optionName<Corner>(c, kCorners);
    transform().markTreeChanged();
}
G::Axis GridLayoutGroup::startAxis() const { return optionValue<Axis>(startAxis_, kAxes); }
void GridLayoutGroup::setStartAxis(Axis a) {
    startAxis_ = optionName<Axis>(a, kAxes);
    transform().markTreeChanged();
}
G::Constraint GridLayoutGroup::constraint() const { return optionValue<Constraint>(constraint_, kConstraints); }
void GridLayoutGroup::setConstraint(Constraint c, int count) {
    constraint_ = optionName<Constraint>(c, kConstraints);
    constraintCount_ = count;
    transform().markTreeChanged();
}

void GridLayoutGroup::setCellSize(Vec2 size) {
    cellSize_ = size;
    transform().markTreeChanged();
}

void GridLayoutGroup::setSpacing(Vec2 s) {
    spacing_ = s;
    transform().markTreeChanged();
}

int GridLayoutGroup::cellsPerLine(Vec2 area, int cells) const {
    bool horizontal = startAxis() == Axis::Horizontal;
    // setConstraint() stores any count it is given; raising it to 1 here keeps ceilDiv() from
    // dividing by zero.
    int fixed = std::max(constraintCount_, 1);
    switch (constraint()) {
        // A line runs along the start axis, so with a vertical axis it is a column. Fixing 3
        // columns for 7 cells then means ceilDiv(7, 3) = 3 cells a line, and the columns hold 3, 3
        // and 1.
        case Constraint::FixedColumnCount:
            return horizontal ? fixed : ceilDiv(cells, fixed);
        case Constraint::FixedRowCount:
            return horizontal ? ceilDiv(cells, fixed) : fixed;
        case Constraint::Flexible:
            break;
    }
    // n cells need n sizes but only n - 1 gaps, so one gap is added to the room before dividing by
    // the step. With room 320, cells of 100 and spacing 10, that is 330 / 110 = 3 cells.
    float room = horizontal ? area.x : area.y;
    float step = horizontal ? cellSize_.x + spacing_.x : cellSize_.y + spacing_.y;
    float gap = horizontal ? spacing_.x : spacing_.y;
    // Negative spacing can cancel the cell size; there is then no step to divide by, and all cells
    // go on one line.
    if (step <= 0) return cells;
    // A little slack so that an exact fit is not lost to rounding.
    int fit = static_cast<int>(std::floor((room + gap) / step + 1e-4f));
    // At least one cell, even in a rectangle narrower than a cell, because arrange() divides by
    // this number.
    return std::clamp(fit, 1, std::max(cells, 1));
}

namespace {
// The children the grid places: active ones with a RectTransform, in order.
template <class F>
void forEachCell(const Transform& grid, F&& visit) {
    for (Transform* child : grid.children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf()) continue;
        if (auto* rt = o.getComponent<RectTransform>()) visit(*rt);
    }
}
}  // namespace

// Two walks over the children (count, then place) rather than a list of
// cells: the interface lays out every frame and should not allocate.
void GridLayoutGroup::layout() {
    if (RectTransform* self = gameObject().getComponent<RectTransform>()) arrange(*self, nullptr);
}

void GridLayoutGroup::layoutWithin(const RectTransform& self, Vec2 size) { arrange(self, &size); }

void GridLayoutGroup::arrange(const RectTransform& self, const Vec2* laidOutSize) {
    int count = 0;
    forEachCell(transform(), [&](RectTransform&) { ++count; });
    if (count == 0) return;
    // A null laidOutSize means a direct layout() call, so the rectangle is asked for its own size.
    const Vec2 area = laidOutSize ? *laidOutSize : self.size();
    int perLine = cellsPerLine(area, count);
    bool horizontal = startAxis() == Axis::Horizontal;
    Vec2 corner = cornerPoint(startCorner());
    // Away from the corner: right or left, down or up.
    Vec2 direction(corner.x == 0 ? 1.0f : -1.0f, corner.y == 0 ? 1.0f : -1.0f);
    int i = 0;
    forEachCell(transform(), [&](RectTransform& cell) {
        int along = i % perLine, line = i / perLine;
        ++i;
        int column = horizontal ? along : line;
        int row = horizontal ? line : along;
        Vec2 offset(static_cast<float>(column) * (cellSize_.x + spacing_.x),
                    static_cast<float>(row) * (cellSize_.y + spacing_.y));
        // The cell's bottom-left corner relative to the start corner.
        Vec2 cellMin(direction.x > 0 ? offset.x : -(offset.x + cellSize_.x),
                     direction.y > 0 ? offset.y : -(offset.y + cellSize_.y));
        // Moves from the cell's bottom-left to its pivot. From UpperLeft with 100 x 100 cells, no
        // spacing and a centred pivot, column 1, row 0 has cellMin (100, -100) and is placed at
        // (150, -50).
        const Vec2 at = cellMin + cell.pivot() * cellSize_;
        if (laidOutSize)
            cell.placeWithin(corner, cellSize_, at, area, self.pivot());
        else
            cell.setPlacement(corner, corner, cellSize_, at);
    });
}

void GridLayoutGroup::onCreated() {
    // Authored names are the ones that need checking; the setters take theirs from the tables.
    checkOption<Corner>(*this, "startCorner", startCorner_, kCorners);
    checkOption<Axis>(*this, "startAxis", startAxis_, kAxes);
    checkOption<Constraint>(*this, "constraint", constraint_, kConstraints);
}

}  // namespace Kelvane::Engine
