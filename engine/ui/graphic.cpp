/*
 * Looks up a graphic's rectangle and canvas through its game object on each call, and tests screen
 * points against that rectangle.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Graphic)

void Graphic::describe(ClassBuilder<Graphic>& c) {
    c.field<&Graphic::color_>("color");
    c.field<&Graphic::raycastTarget_>("raycastTarget");
}

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

bool Graphic::catchesPointerAt(Vec2 point) const {
    // A graphic that takes no pointer input is turned away before its RectTransform is looked up.
    if (!catchesPointer()) return false;
    RectTransform* rt = rectTransform();
    return rt && rt->containsScreenPoint(point);
}

}  // namespace Kelvane::Engine
