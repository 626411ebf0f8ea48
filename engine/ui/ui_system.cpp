#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"

namespace Kelvane::Engine {

namespace {

// Visits the graphics of a tree in draw order: parents before children,
// earlier siblings before later ones.
template <class F>
void visitGraphics(const GameObject& object, F& visit) {
    for (const auto& c : object.components())
        if (auto* g = componentAs<Graphic>(c.get())) visit(*g);
    for (Transform* child : object.transform().children())
        if (child->gameObject().activeSelf()) visitGraphics(child->gameObject(), visit);
}

bool alreadyClicked(const std::vector<Button*>& clicked, const Button* b) {
    return std::find(clicked.begin(), clicked.end(), b) != clicked.end();
}

void clickOnce(Button* b, std::vector<Button*>& clicked) {
    if (!b || alreadyClicked(clicked, b)) return;
    clicked.push_back(b);
    b->click();
}

bool drawnAsRoot(const Canvas* c) {
    return c && c->isActiveAndEnabled() && !c->gameObject().destroyPending() && c->isRootCanvas();
}

// Calls visit(canvas) for every active root canvas, in draw order (only the
// screen-space ones with screenOnly). Walks the service's list by index and
// checks each canvas as it comes, so a hook that changes the interface
// meanwhile cannot leave it reading a stale entry.
template <class F>
void forEachCanvasInDrawOrder(const World& world, F&& visit, bool screenOnly = false) {
    if (UiSystem* ui = world.service<UiSystem>()) {
        InterfaceRegistry& registry = ui->registry();
        const CanvasList& canvases = registry.canvasesInOrder(world);
        if (screenOnly) {
            const std::vector<std::size_t>& screen = registry.screenCanvasesOfList();
            for (std::size_t i = 0; i < screen.size(); ++i)
                if (Canvas* c = canvases.at(screen[i]); drawnAsRoot(c) && c->isScreenSpace()) visit(*c);
            return;
        }
        for (std::size_t i = 0; i < canvases.size(); ++i)
            if (Canvas* c = canvases.at(i); drawnAsRoot(c)) visit(*c);
        return;
    }
    std::vector<Canvas*> roots;
    for (Canvas* c : world.findObjectsOfType<Canvas>())
        if (drawnAsRoot(c) && (!screenOnly || c->isScreenSpace())) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* c : roots) visit(*c);
}

}  // namespace

// Top-down, each element after its parent, handing the parent's size down
// rather than working it out again at every level. With `movedSince` above 0
// only the subtrees with a change after that stamp are visited: when nothing
// but placements moved, an element's rectangle and its children's places
// within it are as they were, so only the moved elements (taken over as
// their anchored positions) and the grids above them need a look. A grid is
// laid out within the size handed down (everything above it is in step by
// then), unless the canvas sits in a rectangle outside it, which a grid's
// own layout would bring in step too.
void UiSystem::layoutTree(GameObject& object, const RectTransform* parent, Vec2 parentSize, const TreePass& pass,
                          bool root) {
    RectTransform* rt = nullptr;
    GridLayoutGroup* grid = nullptr;
    for (const auto& c : object.components()) {
        if (!rt) rt = componentAs<RectTransform>(c.get());
        if (!grid) grid = componentAs<GridLayoutGroup>(c.get());
    }
    Vec2 size(0, 0);
    if (rt) {
        if (parent)
            rt->syncWithin(rt->anchorReferenceWithin(parentSize, parent->pivot()));
        else
            rt->syncAsRoot();
        size = root ? rt->sizeWithin(parentSize) : rt->sizeBelowCanvas(parentSize);
    }
    if (grid && grid->isActiveAndEnabled()) {
        if (rt && pass.gridsWithin)
            grid->layoutWithin(*rt, size);
        else
            grid->layout();
    }
    for (Transform* child : object.transform().children())
        if (child->gameObject().activeSelf() && (pass.movedSince == 0 || child->treeChangeStamp() > pass.movedSince))
            layoutTree(child->gameObject(), rt, size, pass, false);
}

void UiSystem::canvasesInDrawOrder(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    forEachCanvasInDrawOrder(world, [&](Canvas& c) { out.push_back(&c); });
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder(const World& world) {
    std::vector<Canvas*> out;
    canvasesInDrawOrder(world, out);
    return out;
}

// The newest change a canvas's layout depends on. A screen-space canvas is
// placed over the screen, its scale making up for its parents', so its own
// placement along the parent chain counts as well as its tree. A world-space
// canvas is laid out in its own units: turning or moving it, or what carries
// it, leaves its children's local placements as they are (their world
// placements follow through the Transform tree), so only its tree counts.
static std::uint64_t layoutStamp(const Canvas& c, bool screenSpace) {
    const Transform& t = c.transform();
    if (!screenSpace) return t.treeChangeStamp();
    return std::max(t.treeChangeStamp(), t.worldChangeStamp());
}

bool UiSystem::screenChangedSinceLayout(const Canvas& c) {
    const Canvas::LaidOut& last = c.laidOut_;
    const Screen& screen = c.world().screen();
    return screen.width != last.screenWidth || screen.height != last.screenHeight || c.scaleFactor() != last.scale;
}

bool UiSystem::needsLayout(const Canvas& c) {
    const Canvas::LaidOut& last = c.laidOut_;
    if (last.stamp == 0) return true;
    const bool screenSpace = c.isScreenSpace();
    if (layoutStamp(c, screenSpace) > last.stamp) return true;
    return screenSpace && screenChangedSinceLayout(c);
}

// Whether more than placements inside the canvas changed since its last
// layout (Transform::contentChangeStamp): then the whole tree is laid out.
bool UiSystem::needsWholeLayout(const Canvas& c, bool screenSpace) {
    const Canvas::LaidOut& last = c.laidOut_;
    const Transform& t = c.transform();
    if (last.stamp == 0 || t.contentChangeStamp() > last.stamp) return true;
    return screenSpace && (t.worldChangeStamp() > last.stamp || screenChangedSinceLayout(c));
}

void UiSystem::layoutCanvas(Canvas& c) {
    const bool screenSpace = c.isScreenSpace();
    const std::uint64_t before = layoutStamp(c, screenSpace);
    const RectTransform* rect = c.gameObject().getComponent<RectTransform>();
    TreePass pass{0, !rect || !rect->parentRect()};
    if (needsWholeLayout(c, screenSpace)) {
        c.refresh();
        layoutTree(c.gameObject(), nullptr, Vec2(0, 0), pass, true);
        ++canvasLayouts_;
    } else {
        // Only elements moved (a crosshair following the aim, say).
        pass.movedSince = c.laidOut_.stamp;
        layoutTree(c.gameObject(), nullptr, Vec2(0, 0), pass, true);
    }
    // A layout that moved something is checked once more by the next one,
    // which then finds it settled.
    const std::uint64_t after = layoutStamp(c, screenSpace);
    const Screen& screen = c.world().screen();
    c.laidOut_ = {after == before ? after : before, screen.width, screen.height, c.scaleFactor()};
}

void UiSystem::layoutIfNeeded(Canvas& c) {
    if (needsLayout(c) && drawnAsRoot(&c)) layoutCanvas(c);
}

// A world-space canvas just looked at is followed, so that its world lists
// it when its tree changes, and is listed again at once while it still
// needs a layout: one nested in another canvas (it is laid out when it
// becomes a root, which its own tree need not see), or one whose layout
// moved something, which the next pass finds settled.
void UiSystem::followCanvas(World& world, const Canvas& c) {
    Transform& t = c.transform();
    t.setFollowed(true);
    if (needsLayout(c)) world.listChangedFollowed(t);
}

void UiSystem::layoutEveryCanvas(World& world, InterfaceRegistry& registry, const CanvasList& canvases) {
    std::vector<Transform*>& changed = registry.laidOut().changed;
    world.takeChangedFollowed(changed);  // every canvas is looked at below
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases.at(i);
        if (!c) continue;
        layoutIfNeeded(*c);
        if (!c->isScreenSpace()) followCanvas(world, *c);
    }
    changed.clear();
}

// The screen-space canvases, whose layout also follows the screen and their
// own placement, and the world-space ones whose tree changed. A listed
// placement with no world-space canvas of the list on it any more (one
// turned off since, or switched to screen space) is no longer followed.
void UiSystem::layoutChangedCanvases(World& world, InterfaceRegistry& registry, const CanvasList& canvases) {
    const std::vector<std::size_t>& screen = registry.screenCanvasesOfList();
    for (std::size_t i = 0; i < screen.size(); ++i)
        if (Canvas* c = canvases.at(screen[i])) layoutIfNeeded(*c);
    std::vector<Transform*>& changed = registry.laidOut().changed;
    world.takeChangedFollowed(changed);
    for (Transform* t : changed) {
        const GameObject& object = t->gameObject();
        bool followed = false;
        for (std::size_t i = 0; i < object.components().size(); ++i) {
            Canvas* c = componentAs<Canvas>(object.components()[i].get());
            if (!c || c->isScreenSpace() || !c->isActiveAndEnabled() || object.destroyPending()) continue;
            layoutIfNeeded(*c);
            followCanvas(world, *c);
            followed = true;
        }
        if (!followed) t->setFollowed(false);
    }
    changed.clear();
}

void UiSystem::layout(World& world) {
    // A steady frame looks at no world-space canvas: while no canvas
    // joined, left or changed and nothing anywhere left (so every listed
    // canvas still lives), only those whose tree changed are looked at.
    if (UiSystem* ui = world.service<UiSystem>()) {
        InterfaceRegistry& registry = ui->registry();
        const CanvasList& canvases = registry.canvasesInOrder(world);
        InterfaceRegistry::LaidOutCanvases& laid = registry.laidOut();
        const std::uint64_t version = registry.canvasesVersion(), leaves = World::leaveCount();
        if (laid.version == version && laid.leaves == leaves)
            layoutChangedCanvases(world, registry, canvases);
        else
            layoutEveryCanvas(world, registry, canvases);
        // A hook run by the layout that changed the canvases leaves nothing
        // for the next pass to trust.
        const bool steady = registry.canvasesVersion() == version && World::leaveCount() == leaves;
        laid.version = steady ? version : ~std::uint64_t{0};
        laid.leaves = leaves;
        return;
    }
    forEachCanvasInDrawOrder(world, [this](Canvas& c) {
        if (needsLayout(c)) layoutCanvas(c);
    });
}

const std::vector<Graphic*>& UiSystem::graphicsInDrawOrder(const Canvas& c) {
    Canvas::KeptGraphics& kept = c.keptGraphics_;
    const std::uint64_t content = c.transform().contentChangeStamp();
    if (!kept.kept || kept.content != content) {
        kept.graphics.clear();
        auto gather = [&](Graphic& g) { kept.graphics.push_back(&g); };
        visitGraphics(c.gameObject(), gather);
        kept.content = content;
        kept.kept = true;
    }
    return kept.graphics;
}

// As Graphic::catchesPointerAt, with each canvas's graphics and each
// element's corners kept between frames for as long as nothing they depend on
// changes (the game asks every frame whether the pointer is over the
// interface).
Graphic* UiSystem::topmostGraphicAt(const World& world, Vec2 point) {
    Graphic* top = nullptr;
    const Screen& screen = world.screen();
    forEachCanvasInDrawOrder(
        world,
        [&](Canvas& c) {
            const RectTransform::CornersKey key{c.transform().contentChangeStamp(), 0, screen.width, screen.height,
                                                c.scaleFactor()};
            for (Graphic* g : graphicsInDrawOrder(c)) {
                if (!g->catchesPointer()) continue;
                if (const RectTransform* rt = g->rectTransform(); rt && rt->containsScreenPointIn(point, key)) top = g;
            }
        },
        true);
    return top;
}

Button* UiSystem::buttonAt(const World& world, Vec2 point) {
    Graphic* g = topmostGraphicAt(world, point);
    if (!g) return nullptr;
    Button* b = g->gameObject().getComponentInParent<Button>();
    return b && b->canClick() ? b : nullptr;
}

bool UiSystem::isOverInterface(const World& world, Vec2 point) { return topmostGraphicAt(world, point) != nullptr; }

bool UiSystem::isPointerOverInterface(const World& world) const {
    if (!input_) return false;
    if (isOverInterface(world, input_->pointerPosition())) return true;
    for (int i = 0; i < input_->touchCount(); ++i)
        if (isOverInterface(world, input_->touch(i).position)) return true;
    return false;
}

void UiSystem::select(World& world, Button& button) {
    if (EventSystem* es = EventSystem::current(world)) es->setSelected(&button.gameObject());
}

void UiSystem::handlePointer(World& world, std::vector<Button*>& clicked) {
    Vec2 at = input_->pointerPosition();
    if (input_->pointerPressed()) {
        Button* b = buttonAt(world, at);
        pointerPress_.reset(b);
        if (b) select(world, *b);
    }
    if (input_->pointerReleased()) {
        Button* pressed = pointerPress_.get();
        pointerPress_.reset();
        if (pressed && buttonAt(world, at) == pressed) clickOnce(pressed, clicked);
    }
}

void UiSystem::handleTouches(World& world, std::vector<Button*>& clicked) {
    // A finger that vanished without ending (input switched multi-touch off,
    // say) clicks nothing.
    std::erase_if(touchPresses_, [&](const TouchPress& p) {
        for (int i = 0; i < input_->touchCount(); ++i)
            if (input_->touch(i).id == p.id) return false;
        return true;
    });
    for (int i = 0; i < input_->touchCount(); ++i) {
        UiTouch t = input_->touch(i);
        auto press =
            std::find_if(touchPresses_.begin(), touchPresses_.end(), [&](const TouchPress& p) { return p.id == t.id; });
        if (t.phase == TouchPhase::Began) {
            Button* b = buttonAt(world, t.position);
            if (press != touchPresses_.end()) touchPresses_.erase(press);
            touchPresses_.push_back({t.id, Ref<Button>(b)});
            if (b) select(world, *b);
        } else if (t.phase == TouchPhase::Ended && press != touchPresses_.end()) {
            Button* pressed = press->button.get();
            touchPresses_.erase(press);
            if (pressed && buttonAt(world, t.position) == pressed) clickOnce(pressed, clicked);
        }
    }
}

void UiSystem::handleSubmit(World& world, std::vector<Button*>& clicked) {
    if (!input_->submitPressed()) return;
    EventSystem* es = EventSystem::current(world);
    GameObject* selected = es ? es->selected() : nullptr;
    if (!selected || !selected->activeInHierarchy()) return;
    if (Button* b = selected->getComponent<Button>(); b && b->canClick()) {
        clickOnce(b, clicked);
        submitClicked_ = true;
    }
}

namespace {

// Calls visit(Button&) for every clickable button on an active screen-space
// canvas, in draw order.
template <class F>
void forEachClickableButton(const World& world, F&& visit) {
    auto walk = [&](auto& self, GameObject& object) -> void {
        if (Button* b = object.getComponent<Button>(); b && b->canClick()) visit(*b);
        for (Transform* child : object.transform().children())
            if (child->gameObject().activeSelf()) self(self, child->gameObject());
    };
    forEachCanvasInDrawOrder(
        world, [&](Canvas& c) { walk(walk, c.gameObject()); }, true);
}

Vec2 centreOf(const Button& b) {
    const RectTransform* rt = b.gameObject().getComponent<RectTransform>();
    return rt ? rt->screenRect().center() : Vec2(0, 0);
}

// A newly held direction: an axis that was let go in the previous frame and
// is held now. Vertical wins when both start together.
Vec2 newlyHeld(Vec2 now, Vec2 before) {
    if (now.y != 0 && before.y == 0) return {0, now.y};
    if (now.x != 0 && before.x == 0) return {now.x, 0};
    return {0, 0};
}

}  // namespace

Button* UiSystem::buttonToward(const World& world, const Button& from, Vec2 direction) {
    const Vec2 start = centreOf(from);
    const Vec2 across(-direction.y, direction.x);
    Button* best = nullptr;
    float bestScore = 0;
    forEachClickableButton(world, [&](Button& b) {
        if (&b == &from) return;
        const Vec2 d = centreOf(b) - start;
        const float along = d.x * direction.x + d.y * direction.y;
        if (along < 1) return;  // not that way
        // Off the line counts double, so a button straight ahead beats a
        // nearer one far to the side.
        const float off = std::abs(d.x * across.x + d.y * across.y);
        const float score = along + 2 * off;
        if (!best || score < bestScore) {
            best = &b;
            bestScore = score;
        }
    });
    return best;
}

void UiSystem::handleNavigation(World& world) {
    const Vec2 held = input_->navigationHeld();
    const Vec2 step = newlyHeld(held, navigationHeld_);
    navigationHeld_ = held;
    if (step == Vec2(0, 0)) return;
    EventSystem* es = EventSystem::current(world);
    if (!es) return;
    GameObject* selected = es->selected();
    Button* from = selected && selected->activeInHierarchy() ? selected->getComponent<Button>() : nullptr;
    if (from && from->canClick()) {
        if (Button* next = buttonToward(world, *from, step)) es->setSelected(&next->gameObject());
        return;
    }
    // Nothing usable is selected: the first press only picks a start.
    GameObject* first = es->firstSelected();
    if (first && first->activeInHierarchy()) {
        if (Button* b = first->getComponent<Button>(); b && b->canClick()) {
            es->setSelected(first);
            return;
        }
    }
    Button* top = nullptr;
    forEachClickableButton(world, [&](Button& b) {
        if (!top || centreOf(b).y > centreOf(*top).y) top = &b;
    });
    if (top) es->setSelected(&top->gameObject());
}

void UiSystem::showSelection(World& world) {
    EventSystem* es = EventSystem::current(world);
    GameObject* selected = es ? es->selected() : nullptr;
    Button* now = selected ? selected->getComponent<Button>() : nullptr;
    Button* before = shownSelected_.get();
    if (now == before) return;
    if (before) before->showSelected(false);
    if (now) now->showSelected(true);
    shownSelected_.reset(now);
}

void UiSystem::beginFrame(World& world) {
    layout(world);
    submitClicked_ = false;
    if (!input_) return;
    // A touch that the platform also reports as a pointer press clicks once.
    clickedThisFrame_.clear();
    handleTouches(world, clickedThisFrame_);
    handlePointer(world, clickedThisFrame_);
    handleNavigation(world);
    handleSubmit(world, clickedThisFrame_);
}

void UiSystem::afterUpdate(World& world) {
    layout(world);
    showSelection(world);
}

}  // namespace Kelvane::Engine
