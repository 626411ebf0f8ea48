#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(RectTransform)

void RectTransform::describe(ClassBuilder<RectTransform>& c) {
    c.field<&RectTransform::anchorMin_>("anchorMin");
    c.field<&RectTransform::anchorMax_>("anchorMax");
    c.field<&RectTransform::pivot_>("pivot");
    c.field<&RectTransform::sizeDelta_>("sizeDelta");
    c.field<&RectTransform::anchoredPosition_>("anchoredPosition");
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

Vec2 RectTransform::size() const {
    RectTransform* p = parentRect();
    return sizeWithin(p ? p->size() : Vec2(0, 0));
}

Vec2 RectTransform::sizeWithin(Vec2 parentSize) const {
    if (Canvas* c = gameObject().getComponent<Canvas>(); c && c->isScreenSpace() && c->isRootCanvas()) return c->size();
    return sizeBelowCanvas(parentSize);
}

void RectTransform::setSize(Vec2 size) {
    RectTransform* p = parentRect();
    Vec2 parentSize = p ? p->size() : Vec2(0, 0);
    setSizeDelta(size - parentSize * (anchorMax_ - anchorMin_));
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot_ * s, (Vec2(1, 1) - pivot_) * s};
}

Vec2 RectTransform::anchorReference() const {
    RectTransform* p = parentRect();
    return p ? anchorReferenceWithin(p->size(), p->pivot()) : Vec2(0, 0);
}

Vec2 RectTransform::anchorReferenceWithin(Vec2 parentSize, Vec2 parentPivot) const {
    Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parentSize * (anchor - parentPivot);
}

Vec2 RectTransform::anchoredPosition() const {
    Vec3 local = transform().localPosition();
    if (!parentRect()) return {local.x, local.y};
    if (placed_ && (local.x != written_.x || local.y != written_.y)) return Vec2(local.x, local.y) - anchorReference();
    return anchoredPosition_;
}

void RectTransform::syncSelf() const {
    RectTransform* p = parentRect();
    if (p)
        syncWithin(anchorReferenceWithin(p->size(), p->pivot()));
    else
        syncAsRoot();
}

void RectTransform::syncAsRoot() const {
    Vec3 local = transform().localPosition();
    anchoredPosition_ = {local.x, local.y};
    written_ = anchoredPosition_;
    placed_ = true;
}

void RectTransform::syncWithin(Vec2 reference) const {
    Vec3 local = transform().localPosition();
    // Someone moved the Transform since it was last written: take it over.
    if (placed_ && (local.x != written_.x || local.y != written_.y))
        anchoredPosition_ = Vec2(local.x, local.y) - reference;
    Vec2 want = anchoredPosition_ + reference;
    if (want.x != local.x || want.y != local.y) transform().setLocalPosition({want.x, want.y, local.z});
    written_ = want;
    placed_ = true;
}

void RectTransform::place() const {
    if (parentRect()) {
        placed_ = false;  // anchoredPosition_ is the truth now
        syncWithin(anchorReference());
        return;
    }
    Vec3 local = transform().localPosition();
    transform().setLocalPosition({anchoredPosition_.x, anchoredPosition_.y, local.z});
    syncAsRoot();
}

void RectTransform::sync() const {
    // Ancestors first, so their pending moves are taken over before this
    // element reads them.
    if (RectTransform* p = parentRect()) p->sync();
    syncSelf();
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    sync();
    anchoredPosition_ = p;
    place();
}

void RectTransform::setAnchorMin(Vec2 a) { setPlacement(a, anchorMax_, sizeDelta_, anchoredPosition()); }
void RectTransform::setAnchorMax(Vec2 a) { setPlacement(anchorMin_, a, sizeDelta_, anchoredPosition()); }
void RectTransform::setAnchors(Vec2 min, Vec2 max) { setPlacement(min, max, sizeDelta_, anchoredPosition()); }
void RectTransform::setSizeDelta(Vec2 d) { setPlacement(anchorMin_, anchorMax_, d, anchoredPosition()); }

void RectTransform::setPivot(Vec2 p) {
    Vec2 at = anchoredPosition();
    if (p != pivot_) transform().markTreeChanged();
    pivot_ = p;
    setPlacement(anchorMin_, anchorMax_, sizeDelta_, at);
}

void RectTransform::setPlacement(Vec2 min, Vec2 max, Vec2 sizeDelta, Vec2 anchoredPosition) {
    sync();
    // Children are laid out against this rectangle: a new size or anchors
    // are a change of the tree even when this element does not move.
    if (min != anchorMin_ || max != anchorMax_ || sizeDelta != sizeDelta_) transform().markTreeChanged();
    anchorMin_ = min;
    anchorMax_ = max;
    sizeDelta_ = sizeDelta;
    anchoredPosition_ = anchoredPosition;
    place();
}

// What setPlacement ends with: its sync first only takes over moves that the
// new placement then overrides, and brings the parents in step, which they
// are already.
void RectTransform::placeWithin(Vec2 anchor, Vec2 sizeDelta, Vec2 anchoredPosition, Vec2 parentSize, Vec2 parentPivot) {
    if (anchor != anchorMin_ || anchor != anchorMax_ || sizeDelta != sizeDelta_) transform().markTreeChanged();
    anchorMin_ = anchorMax_ = anchor;
    sizeDelta_ = sizeDelta;
    anchoredPosition_ = anchoredPosition;
    placed_ = false;  // anchoredPosition_ is the truth now
    syncWithin(anchorReferenceWithin(parentSize, parentPivot));
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    sync();
    Rect r = rect();
    const Transform& t = transform();
    return {t.transformPoint({r.min.x, r.min.y, 0}), t.transformPoint({r.min.x, r.max.y, 0}),
            t.transformPoint({r.max.x, r.max.y, 0}), t.transformPoint({r.max.x, r.min.y, 0})};
}

Rect RectTransform::screenRect() const {
    auto corners = worldCorners();
    Rect out{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}};
    for (const Vec3& c : corners) {
        out.min = glm::min(out.min, Vec2(c.x, c.y));
        out.max = glm::max(out.max, Vec2(c.x, c.y));
    }
    return out;
}

bool RectTransform::containsScreenPoint(Vec2 point) const { return quadContains(worldCorners(), point); }

// Nothing the corners depend on changed since they were kept: no change in
// the canvas other than moves, no move of this element or above it, the same
// screen and scale. Then sync() would write nothing either (an element is
// only rewritten when its parent's rectangle changed, which is content).
bool RectTransform::containsScreenPointIn(Vec2 point, CornersKey key) const {
    key.placement = transform().worldChangeStamp();
    if (!kept_.kept || !(kept_.key == key)) {
        kept_.quad = ScreenQuad::of(worldCorners());
        key.placement = transform().worldChangeStamp();  // as synced
        kept_.key = key;
        kept_.kept = true;
    }
    return kept_.quad.contains(point);
}

bool RectTransform::quadContains(const std::array<Vec3, 4>& corners, Vec2 point) {
    return ScreenQuad::of(corners).contains(point);
}

RectTransform::ScreenQuad RectTransform::ScreenQuad::of(const std::array<Vec3, 4>& corners) {
    ScreenQuad quad;
    for (int i = 0; i < 4; ++i) quad.corner[i] = {corners[i].x, corners[i].y};
    for (int i = 0; i < 4; ++i) quad.edge[i] = quad.corner[(i + 1) % 4] - quad.corner[i];
    const auto cross = [](Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; };
    const float area = cross(quad.corner[2] - quad.corner[0], quad.corner[3] - quad.corner[1]);
    quad.flat = std::abs(area) < 1e-6f;
    return quad;
}

// A flat quad covers nothing. Otherwise a point is inside when it lies on the
// same side of every edge, either winding (a negative scale mirrors it).
bool RectTransform::ScreenQuad::contains(Vec2 point) const {
    if (flat) return false;
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const Vec2 d = point - corner[i];
        const float side = edge[i].x * d.y - edge[i].y * d.x;
        anyPositive |= side > 0;
        anyNegative |= side < 0;
    }
    return !(anyPositive && anyNegative);
}

void RectTransform::onCreated() { sync(); }

}  // namespace Kelvane::Engine
