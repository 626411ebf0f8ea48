#pragma once
// Arranges the active children of its object in a grid of equal cells: each
// child is sized to cellSize and placed cell by cell from the start corner,
// along the start axis first, spacing apart, in child order. Inactive
// children keep no cell. The number of cells per row (or per column, for a
// vertical start axis) is what fits in the rectangle, at least one, unless a
// constraint fixes the column or row count. Children are tied to the start
// corner, so they keep their place when the container grows.
//
// The interface system lays grids out in every frame in which their tree
// changed (see UiSystem); layout() does it at once.
#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/math/types.h"

namespace Kelvane::Engine {

class RectTransform;

class GridLayoutGroup : public Component {
    KLV_COMPONENT(GridLayoutGroup, Component)
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize() const { return cellSize_; }
    void setCellSize(Vec2 size);
    Vec2 spacing() const { return spacing_; }
    void setSpacing(Vec2 s);
    Corner startCorner() const;
    void setStartCorner(Corner c);
    Axis startAxis() const;
    void setStartAxis(Axis a);
    Constraint constraint() const;
    void setConstraint(Constraint c, int count);
    int constraintCount() const { return constraintCount_; }

    void layout();

    void onCreated() override;
    static void describe(ClassBuilder<GridLayoutGroup>& c);

private:
    friend class UiSystem;
    // As layout(), in the interface system's pass, which has just synced
    // this grid's rectangle and everything above it and hands down its size:
    // the cells are placed within it without syncing their parents again.
    void layoutWithin(const RectTransform& self, Vec2 size);
    void arrange(const RectTransform& self, const Vec2* laidOutSize);
    int cellsPerLine(Vec2 area, int cells) const;

    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    std::string startCorner_ = "UpperLeft";
    std::string startAxis_ = "Horizontal";
    std::string constraint_ = "Flexible";
    int constraintCount_ = 2;
};

}  // namespace Kelvane::Engine
