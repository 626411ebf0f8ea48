#pragma once
// The root of an interface tree. A screen-space canvas covers the screen: its
// object sits at the screen's centre, scaled by the scale factor, so its
// descendants' world positions are screen pixels (origin bottom left). Its
// size in canvas units is the screen size divided by the scale factor. A
// world-space canvas is placed like any object; its RectTransform gives its
// size.
//
// Draw order: root canvases by sortingOrder (higher on top), equal orders in
// scene order; within a canvas, parents before children and later siblings on
// top of earlier ones. A canvas nested in another draws as part of it.
//
// The object of a canvas needs a RectTransform; one is added when missing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/math/types.h"

namespace Kelvane::Engine {

class Graphic;
class RectTransform;

class Canvas : public Component {
    KLV_COMPONENT(Canvas, Component)
public:
    enum class RenderMode { ScreenSpace, WorldSpace };

    RenderMode renderMode() const;
    void setRenderMode(RenderMode mode);
    // Every text but "WorldSpace" reads as ScreenSpace (renderMode()); one
    // compare of lengths for the usual "ScreenSpace".
    bool isScreenSpace() const { return std::string_view(renderMode_) != kWorldSpaceName; }

    // The scale from canvas units to screen pixels. With a reference
    // resolution set (both sides above 0), it follows the screen: the width
    // ratio, the height ratio or a blend of the two by matchWidthOrHeight
    // (0 = width, 1 = height); otherwise it is the authored scaleFactor.
    float scaleFactor() const;
    void setScaleFactor(float factor) { scaleFactor_ = factor; }
    Vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void setMatchWidthOrHeight(float t) { matchWidthOrHeight_ = t; }

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);

    // Width and height in canvas units.
    Vec2 size() const;
    // A canvas with no canvas above it.
    bool isRootCanvas() const;
    Canvas& rootCanvas();

    // Places a root screen-space canvas over the screen (position, rotation,
    // scale). The interface system does it every frame; call it after
    // changing the screen size to see the result at once.
    void refresh();

    void onCreated() override;
    void onActivated() override;

    static void describe(ClassBuilder<Canvas>& c);

private:
    friend class UiSystem;
    // What the interface system last laid out this canvas for: a canvas whose
    // tree, placement and screen have not changed since is left alone.
    struct LaidOut {
        std::uint64_t stamp = 0;  // 0: never, or activated since
        int screenWidth = 0;
        int screenHeight = 0;
        float scale = 0;
    };
    // The graphics of the tree in draw order (objects turned off left out),
    // as the pointer test walks them; kept for as long as the content stamp
    // they were gathered at holds, since every change to what the list holds
    // (objects turned on or off, components added, enabled or removed,
    // children added, moved away or reordered) raises it. A copy gathers anew.
    struct KeptGraphics {
        std::uint64_t content = 0;
        bool kept = false;
        std::vector<Graphic*> graphics;
        KeptGraphics() = default;
        KeptGraphics(const KeptGraphics&) {}
        KeptGraphics& operator=(const KeptGraphics&) {
            kept = false;
            return *this;
        }
    };
    // The factor last worked out from a reference resolution and what it was
    // worked out for (the interface asks several times a frame).
    struct Matched {
        int screenWidth = 0;
        int screenHeight = 0;
        Vec2 reference{0, 0};
        float matchWidthOrHeight = 0;
        float factor = 1;
    };
    static constexpr std::string_view kWorldSpaceName = "WorldSpace";
    void changed();

    std::string renderMode_ = "ScreenSpace";
    float scaleFactor_ = 1;
    Vec2 referenceResolution_{0, 0};
    float matchWidthOrHeight_ = 0;
    int sortingOrder_ = 0;
    LaidOut laidOut_;
    mutable KeptGraphics keptGraphics_;
    mutable Matched matched_;
};

}  // namespace Kelvane::Engine
