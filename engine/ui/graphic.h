#pragma once
// What an interface element draws: the base of Image and Text. Its colour
// tints it; raycastTarget decides whether it catches the pointer (and so
// blocks what lies below it and counts for "the pointer is over the
// interface"). A graphic is hit only while its object is active in the
// hierarchy, the component is enabled and it sits in an active canvas.
// A bare Graphic draws nothing and still catches the pointer.
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/math/types.h"

namespace Kelvane::Engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
    KLV_COMPONENT(Graphic, Component)
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Whether the pointer can hit this graphic now at `point` (screen pixels).
    bool catchesPointerAt(Vec2 point) const;
    // Whether it takes pointer input at all (a raycast target, active and
    // enabled), wherever it lies.
    bool catchesPointer() const { return raycastTarget_ && isActiveAndEnabled(); }

    static void describe(ClassBuilder<Graphic>& c);

private:
    Color color_{};
    bool raycastTarget_ = true;
};

}  // namespace Kelvane::Engine
