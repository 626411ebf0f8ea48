#pragma once
// The rectangle of an interface element, laid out relative to the rectangle
// of its parent:
//   - anchorMin, anchorMax: corners of the parent's rectangle, as fractions
//     (0,0 bottom left .. 1,1 top right), to which this element is tied;
//   - pivot: the point of this rectangle (fractions of its size) that sits at
//     the anchored position, and about which it scales and rotates;
//   - anchoredPosition: the pivot's offset from the anchor point (the anchors
//     blended by the pivot);
//   - sizeDelta: the size, plus the anchors' spread times the parent's size.
// Local scale and rotation come from the object's Transform.
//
// The anchored position is the element's placement. The Transform's local x
// and y are derived from it and kept in step: they are rewritten whenever the
// rectangle is read or laid out (and every frame by the interface system), so
// an element follows its anchors when the parent's size changes. Moving the
// Transform directly (setting the world position, re-parenting, an animation)
// is taken over as the new anchored position at the next step. An element
// whose parent has no RectTransform (a canvas, say) is placed by its Transform
// alone; its anchored position is its local position.
#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/math/types.h"
#include "engine/ui/rect.h"

namespace Kelvane::Engine {

class Canvas;

class RectTransform : public Component {
    KLV_COMPONENT(RectTransform, Component)
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void setAnchorMin(Vec2 a);
    void setAnchorMax(Vec2 a);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 p);
    void setSizeDelta(Vec2 d);
    void setAnchoredPosition(Vec2 p);
    // All four at once (what layouts use).
    void setPlacement(Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta, Vec2 anchoredPosition);

    // Width and height in the parent's units.
    Vec2 size() const;
    // Sets sizeDelta so that size() becomes `size`.
    void setSize(Vec2 size);
    // The rectangle in the element's own space, relative to its pivot.
    Rect rect() const;
    // World positions of the corners: bottom left, top left, top right,
    // bottom right.
    std::array<Vec3, 4> worldCorners() const;
    // For an element of a screen-space canvas: the screen-pixel rectangle
    // around its corners.
    Rect screenRect() const;
    // Whether a screen point (pixels) lies on the element as drawn, rotation
    // and scale included; edges count as inside.
    bool containsScreenPoint(Vec2 point) const;

    // The RectTransform of the parent object, if any.
    RectTransform* parentRect() const;
    // The nearest canvas on this object or above.
    Canvas* canvas() const;

    // Brings the Transform in line with the rectangle (ancestors first).
    void sync() const;

    void onCreated() override;
    static void describe(ClassBuilder<RectTransform>& c);

private:
    friend class UiSystem;         // syncs whole trees top-down
    friend class GridLayoutGroup;  // places its cells in that pass
    void syncSelf() const;
    void syncAsRoot() const;
    void syncWithin(Vec2 reference) const;  // reference: the anchor point in the parent's space
    Vec2 sizeWithin(Vec2 parentSize) const;
    // sizeWithin for an element below a canvas's own object, which is never
    // a root screen-space canvas.
    Vec2 sizeBelowCanvas(Vec2 parentSize) const { return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_; }
    // setPlacement(anchor, anchor, sizeDelta, anchoredPosition) for an
    // element whose parent (of that size and pivot) and everything above it
    // are in step already, as in a layout pass.
    void placeWithin(Vec2 anchor, Vec2 sizeDelta, Vec2 anchoredPosition, Vec2 parentSize, Vec2 parentPivot);
    Vec2 anchorReference() const;
    Vec2 anchorReferenceWithin(Vec2 parentSize, Vec2 parentPivot) const;
    void place() const;  // writes the Transform from anchoredPosition_

    // What an element's world corners are worked out from, beyond its own
    // fields: its canvas's content stamp, the newest placement stamp along
    // its parent chain, and the screen and scale the canvas is laid out for.
    struct CornersKey {
        std::uint64_t content = 0;
        std::uint64_t placement = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        float scale = 0;
        bool operator==(const CornersKey&) const = default;
    };
    // A quad's corners on the screen and its edges, worked out once for the
    // points tested against it.
    struct ScreenQuad {
        Vec2 corner[4];
        Vec2 edge[4];  // from each corner to the next
        bool flat;     // squashed to a line or a point
        static ScreenQuad of(const std::array<Vec3, 4>& corners);
        bool contains(Vec2 point) const;
    };
    // The quad of the corners last worked out, kept for as long as their key
    // holds (the pointer test asks every frame). A copied element works it
    // out anew.
    struct KeptCorners {
        CornersKey key;
        ScreenQuad quad{};
        bool kept = false;
        KeptCorners() = default;
        KeptCorners(const KeptCorners&) {}
        KeptCorners& operator=(const KeptCorners&) {
            kept = false;
            return *this;
        }
    };
    // Whether a screen point lies on the element, as containsScreenPoint
    // says, for an element of a root canvas whose part of the key is given.
    bool containsScreenPointIn(Vec2 point, CornersKey canvasKey) const;
    static bool quadContains(const std::array<Vec3, 4>& corners, Vec2 point);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_{0, 0};
    // The local x, y last written; a Transform that differs has been moved.
    mutable Vec2 written_{0, 0};
    mutable bool placed_ = false;
    mutable KeptCorners kept_;
};

}  // namespace Kelvane::Engine
