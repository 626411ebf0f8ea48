#pragma once
// The interface service (headless: it lays out and takes input, drawing is a
// renderer's job over the same components). Every frame:
//   beginFrame  places root screen-space canvases over the screen, lays out
//               grids and rectangles, then turns pointer, touch and "Submit"
//               input into button clicks; a direction newly held (arrow
//               keys, d-pad, stick) moves the selection to the nearest
//               clickable button that way, or, with none selected, selects
//               the event system's first one (else the topmost button);
//   afterUpdate lays out again, so what the frame changed (and what the
//               animation system, added before this one, posed) is in place
//               for drawing, and shows the selected button as selected.
// Each pass lays out only the canvases whose tree changed since they were
// last laid out (Transform::treeChangeStamp: placements, objects turned on or
// off, components joining, rectangle and grid settings) and, for
// screen-space ones, whose own placement moved or whose screen size or scale
// changed. A steady screen-space canvas costs a compare of stamps; a steady
// world-space one costs nothing: its placement is followed
// (Transform::setFollowed), so the world lists it when its tree changes,
// and while no canvas joins, leaves or changes, a pass looks only at the
// listed ones. When only elements moved (Transform::contentChangeStamp
// still), just the moved subtrees are visited. A world-space canvas is laid out in its own units, so turning or
// moving it (a health bar facing the camera, a canvas carried by a walking
// enemy) does not lay it out again.
// Add it to the world after the input system, so beginFrame sees this
// frame's input, and register it as the world's UiSystem service:
//     world.addSystem(ui); world.setService<UiSystem>(&ui);
//
// Hit testing walks only active screen-space canvases (kept apart by the
// registry); world-space canvases are drawn but do not catch the pointer.
//
// The service keeps the world's canvases and event systems between frames
// (interface_registry.h), so a steady frame neither scans the scene nor
// allocates. A world without the service is answered by scanning it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/interface_registry.h"
#include "engine/ui/ui_input.h"

namespace Kelvane::Engine {

class Button;
class Canvas;
class Graphic;
class RectTransform;

class UiSystem : public WorldSystem {
public:
    explicit UiSystem(UiInput* input = nullptr) : input_(input) {}
    void setInput(UiInput* input) { input_ = input; }
    UiInput* input() const { return input_; }

    void beginFrame(World& world) override;
    void afterUpdate(World& world) override;

    // Canvas placement, grids and rectangles of every active canvas now.
    void layout(World& world);
    // How many whole canvas trees this service has laid out so far; a steady
    // interface adds none, nor do elements that only moved.
    std::uint64_t canvasLayouts() const { return canvasLayouts_; }

    // Active root canvases in draw order, bottom first.
    static std::vector<Canvas*> canvasesInDrawOrder(const World& world);
    // The same into `out` (cleared first), keeping its capacity: a renderer
    // asking every frame with the same vector allocates nothing.
    static void canvasesInDrawOrder(const World& world, std::vector<Canvas*>& out);
    // The graphic drawn on top at a screen point that catches the pointer.
    static Graphic* topmostGraphicAt(const World& world, Vec2 point);
    // The button a press at that point reaches, or null (see button.h).
    static Button* buttonAt(const World& world, Vec2 point);
    static bool isOverInterface(const World& world, Vec2 point);
    // The pointer or any current touch over the interface.
    bool isPointerOverInterface(const World& world) const;
    // The clickable button nearest to `from` in `direction` (a unit step
    // along x or y), among the active screen-space canvases; null when
    // there is none that way.
    static Button* buttonToward(const World& world, const Button& from, Vec2 direction);
    // Whether "Submit" clicked the selected button in this frame, so game
    // code reading "Submit" itself can leave that press to the interface.
    bool submitClickedButton() const { return submitClicked_; }

    // Canvases and event systems report here when they become active.
    InterfaceRegistry& registry() { return registry_; }

private:
    struct TreePass {
        std::uint64_t movedSince;  // 0: the whole tree
        bool gridsWithin;          // grids laid out within the size handed down
    };
    static void layoutTree(GameObject& object, const RectTransform* parent, Vec2 parentSize, const TreePass& pass,
                           bool root);
    // The canvas's graphics in draw order, gathered again only when its
    // content changed (Canvas::KeptGraphics).
    static const std::vector<Graphic*>& graphicsInDrawOrder(const Canvas& c);
    static bool needsLayout(const Canvas& c);
    static void followCanvas(World& world, const Canvas& c);
    static bool needsWholeLayout(const Canvas& c, bool screenSpace);
    // Whether the screen size or the canvas's scale differ from its last layout.
    static bool screenChangedSinceLayout(const Canvas& c);
    void layoutCanvas(Canvas& c);
    void layoutIfNeeded(Canvas& c);
    void layoutEveryCanvas(World& world, InterfaceRegistry& registry, const CanvasList& canvases);
    void layoutChangedCanvases(World& world, InterfaceRegistry& registry, const CanvasList& canvases);
    void handlePointer(World& world, std::vector<Button*>& clicked);
    void handleTouches(World& world, std::vector<Button*>& clicked);
    void handleSubmit(World& world, std::vector<Button*>& clicked);
    void handleNavigation(World& world);
    void showSelection(World& world);
    static void select(World& world, Button& button);

    struct TouchPress {
        int id;
        Ref<Button> button;
    };
    UiInput* input_;
    Ref<Button> pointerPress_;
    std::vector<TouchPress> touchPresses_;
    std::vector<Button*> clickedThisFrame_;  // reused every frame
    Vec2 navigationHeld_{0, 0};              // as held in the previous frame
    Ref<Button> shownSelected_;
    bool submitClicked_ = false;
    std::uint64_t canvasLayouts_ = 0;
    InterfaceRegistry registry_;
};

}  // namespace Kelvane::Engine
