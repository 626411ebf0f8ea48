/*
 * Works out how canvas units map to screen pixels and keeps a root screen-space canvas lying over
 * the screen. refresh sets the transform from the screen size, the pivot and scaleFactor, and size
 * divides the same screen by the same factor, so the two agree. The render mode is stored as
 * authored text and converted through one table. A change of mode or sorting order goes through
 * changed, which voids the last layout and notifies the interface system's registry.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/authored_option.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Canvas)

namespace {
// The first entry is what an unknown text falls back to. ScreenSpace must stay first to agree with
// isScreenSpace, which takes every text but "WorldSpace" as screen space.
constexpr OptionName<Canvas::RenderMode> kRenderModes[] = {
    {Canvas::RenderMode::ScreenSpace, "ScreenSpace"},
    {Canvas::RenderMode::WorldSpace, "WorldSpace"},
};
}  // namespace

void Canvas::describe(ClassBuilder<Canvas>& c) {
    c.field<&Canvas::renderMode_>("renderMode");
    c.field<&Canvas::scaleFactor_>("scaleFactor");
    c.field<&Canvas::referenceResolution_>("referenceResolution");
    c.field<&Canvas::matchWidthOrHeight_>("matchWidthOrHeight");
    c.field<&Canvas::sortingOrder_>("sortingOrder");
}

Canvas::RenderMode Canvas::renderMode() const { return optionValue<RenderMode>(renderMode_, kRenderModes); }
void Canvas::setRenderMode(RenderMode mode) {
    renderMode_ = optionName<RenderMode>(mode, kRenderModes);
    changed();
}

void Canvas::setSortingOrder(int order) {
    sortingOrder_ = order;
    changed();
}

// The draw order or the canvases that take the pointer may differ now.
void Canvas::changed() {
    // Cleared before the early return, so a canvas that is not attached yet also loses its layout
    // stamp.
    laidOut_.stamp = 0;
    if (!attached()) return;
    if (UiSystem* ui = world().service<UiSystem>()) ui->registry().canvasChanged();
}

float Canvas::scaleFactor() const {
    const Screen& screen = world().screen();
    // All four sides must be above 0, since the ratios are divided by the reference and then go
    // through a logarithm.
    if (referenceResolution_.x > 0 && referenceResolution_.y > 0 && screen.width > 0 && screen.height > 0) {
        Matched& m = matched_;
        // The kept factor is compared with everything it was computed from, so the setters need
        // not reset it. A fresh one never matches: its reference is (0, 0), which the test above
        // has ruled out.
        if (m.screenWidth == screen.width && m.screenHeight == screen.height && m.reference == referenceResolution_ &&
            m.matchWidthOrHeight == matchWidthOrHeight_)
            return m.factor;
        // Blend the two ratios in log space, so that matching half way between
        // a screen twice as wide and one half as high gives 1.
        float byWidth = std::log2(static_cast<float>(screen.width) / referenceResolution_.x);
        float byHeight = std::log2(static_cast<float>(screen.height) / referenceResolution_.y);
        float t = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
        // With a 1600x600 screen, a reference of 800x600 and a match of 0.5, the logs are 1 and 0,
        // the blend is 0.5 and the factor is about 1.41.
        m = {screen.width, screen.height, referenceResolution_, matchWidthOrHeight_,
             std::exp2(byWidth + (byHeight - byWidth) * t)};
        return m.factor;
    }
    // Keeps the factor above 0, as size divides by it.
    return scaleFactor_ > 0 ? scaleFactor_ : 1.0f;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

// Walks all the way up without stopping at the first canvas found, so the topmost one wins; with
// none above, it is this canvas.
Canvas& Canvas::rootCanvas() {
    Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>()) root = c;
    return *root;
}

// A root screen-space canvas on a 1920x1080 screen with a factor of 2 measures 960x540 units.
// Nested and world-space canvases take their RectTransform's size, or zero without one.
Vec2 Canvas::size() const {
    if (isScreenSpace() && isRootCanvas()) {
        const Screen& screen = world().screen();
        return Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / scaleFactor();
    }
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    return rt ? rt->size() : Vec2(0, 0);
}

void Canvas::refresh() {
    if (!isScreenSpace() || !isRootCanvas()) return;
    const Screen& screen = world().screen();
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    Vec2 pivot = rt ? rt->pivot() : Vec2(0.5f, 0.5f);
    Vec2 pixels(static_cast<float>(screen.width), static_cast<float>(screen.height));
    // The pivot sits at the same fraction of the screen, so the rectangle
    // covers the screen exactly whatever pivot was authored.
    // Only what differs is written, so a canvas already in place keeps its
    // change stamps and is not laid out again.
    Transform& t = transform();
    // On a 1920x1080 screen a centred pivot goes to (960, 540) and a pivot of (0, 0) to the bottom
    // left corner.
    Vec2 at = pivot * pixels;
    if (Vec3 want(at.x, at.y, 0); t.position() != want) t.setPosition(want);
    if (t.rotation() != kIdentity) t.setRotation(kIdentity);
    float s = scaleFactor();
    // Dividing by the parent's scale cancels it out: under a parent scaled by 2, a factor of 1
    // needs a local scale of 0.5. A parent scale of 0 cannot be cancelled, so the value is then
    // used undivided.
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1);
    auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
    Vec3 scale(divide(s, parentScale.x), divide(s, parentScale.y), divide(1, parentScale.z));
    if (t.localScale() != scale) t.setLocalScale(scale);
}

void Canvas::onCreated() {
    checkOption<RenderMode>(*this, "renderMode", renderMode_, kRenderModes);
    // Written as a negated comparison so that NaN is reported too. The field itself is left as it
    // is; scaleFactor() puts 1 in its place.
    if (!(scaleFactor_ > 0))
        world().log().error("Canvas on \"" + gameObject().path() + "\": field scaleFactor must be above 0; using 1");
    if (!gameObject().getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

// Voids the stamp so that the interface system lays the canvas out again, and places it at once
// instead of waiting for the next frame.
void Canvas::onActivated() {
    laidOut_.stamp = 0;
    if (UiSystem* ui = world().service<UiSystem>()) ui->registry().canvasActivated(*this);
    refresh();
}

}  // namespace Kelvane::Engine
