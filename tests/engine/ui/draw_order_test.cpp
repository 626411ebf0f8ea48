// The interface service keeps its canvases and event systems between frames;
// these tests change them in every way a scene can and check that the answers
// stay those of the documented rules: root canvases by sortingOrder, then
// scene order; the current event system is the first active one in scene
// order. Each answer is checked at once (no frame in between) and after a
// frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

std::vector<std::string> drawOrder(const World& world) {
    std::vector<std::string> names;
    for (const Canvas* c : UiSystem::canvasesInDrawOrder(world)) names.push_back(c->gameObject().name());
    return names;
}

struct Change {
    const char* what;
    std::function<void()> apply;
    std::vector<std::string> expected;
    // When it differs: the order until the frame's destruction pass.
    std::vector<std::string> untilTheFrameEnds = {};
};

class DrawOrderTest : public UiWorld {
protected:
    void run(const std::vector<Change>& changes) {
        std::vector<Canvas*> reused;
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            c.apply();
            EXPECT_EQ(drawOrder(world), c.untilTheFrameEnds.empty() ? c.expected : c.untilTheFrameEnds) << "at once";
            UiSystem::canvasesInDrawOrder(world, reused);
            EXPECT_EQ(reused, UiSystem::canvasesInDrawOrder(world)) << "into a vector";
            step();
            EXPECT_EQ(drawOrder(world), c.expected) << "after a frame";
        }
    }
    Canvas& canvasOf(GameObject& o) { return *o.getComponent<Canvas>(); }
};

TEST_F(DrawOrderTest, ActivationDestructionAndSortingOrderChangesKeepTheDocumentedOrder) {
    GameObject& a = canvas("A", 0);
    GameObject& b = canvas("B", 0);
    GameObject& c = canvas("C", 1);
    GameObject& d = canvas("D", -1);
    GameObject* e = nullptr;
    GameObject* clone = nullptr;
    run({
        {"as made", [] {}, {"D", "A", "B", "C"}},
        // Coming back takes the old place in scene order, not the end.
        {"A inactive", [&] { a.setActive(false); }, {"D", "B", "C"}},
        {"A active again", [&] { a.setActive(true); }, {"D", "A", "B", "C"}},
        {"B's canvas disabled", [&] { canvasOf(b).setEnabled(false); }, {"D", "A", "C"}},
        {"C moved below all", [&] { canvasOf(c).setSortingOrder(-2); }, {"C", "D", "A"}},
        {"B's canvas enabled again", [&] { canvasOf(b).setEnabled(true); }, {"C", "D", "A", "B"}},
        {"A toggled off and on within a frame",
         [&] {
             a.setActive(false);
             a.setActive(true);
         },
         {"C", "D", "A", "B"}},
        // Gone from the moment its destruction is asked for.
        {"A destroyed", [&] { world.destroy(a); }, {"C", "D", "B"}},
        {"E made", [&] { e = &canvas("E", 0); }, {"C", "D", "B", "E"}},
        {"B nested in C", [&] { b.transform().setParent(&c.transform()); }, {"C", "D", "E"}},
        {"B a root again", [&] { b.transform().setParent(nullptr); }, {"C", "D", "B", "E"}},
        {"D moved on top", [&] { canvasOf(d).setSortingOrder(5); }, {"C", "B", "E", "D"}},
        {"B cloned", [&] { clone = &world.instantiate(b); }, {"C", "B", "E", "B(Clone)", "D"}},
        // A component's destruction waits for the end of the frame.
        {"E's canvas destroyed",
         [&] { world.destroy(canvasOf(*e)); },
         {"C", "B", "B(Clone)", "D"},
         {"C", "B", "E", "B(Clone)", "D"}},
        {"the clone ties with D", [&] { canvasOf(*clone).setSortingOrder(5); }, {"C", "B", "D", "B(Clone)"}},
        {"D back to 0: after B in scene order", [&] { canvasOf(d).setSortingOrder(0); }, {"C", "B", "D", "B(Clone)"}},
        // Sorting what was there by the new orders alone would keep C first.
        {"C to 0: after B in scene order", [&] { canvasOf(c).setSortingOrder(0); }, {"B", "C", "D", "B(Clone)"}},
    });
}

TEST_F(DrawOrderTest, TheTopmostCanvasCatchesThePointerAfterEveryChange) {
    GameObject& lower = canvas("Lower", 0);
    GameObject& upper = canvas("Upper", 0);
    Image& under = image("Under", lower, {0, 0}, {800, 600});
    Image& over = image("Over", upper, {0, 0}, {800, 600});
    step();
    const Vec2 middle(400, 300);
    struct Case {
        const char* what;
        std::function<void()> apply;
        const Image* topmost;
    };
    const Case cases[] = {
        {"later in the scene", [] {}, &over},
        {"lower sorted above", [&] { canvasOf(lower).setSortingOrder(1); }, &under},
        {"lower inactive", [&] { lower.setActive(false); }, &over},
        {"lower back", [&] { lower.setActive(true); }, &under},
        {"lower sorted level again", [&] { canvasOf(lower).setSortingOrder(0); }, &over},
        {"lower destroyed", [&] { world.destroy(lower); }, &over},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(UiSystem::topmostGraphicAt(world, middle), c.topmost);
        step();
        EXPECT_EQ(UiSystem::topmostGraphicAt(world, middle), c.topmost);
    }
}

TEST_F(DrawOrderTest, TheCurrentEventSystemIsTheFirstActiveOneInSceneOrder) {
    EventSystem& first = world.createObject("First").addComponent<EventSystem>();
    EventSystem& second = world.createObject("Second").addComponent<EventSystem>();
    struct Case {
        const char* what;
        std::function<void()> apply;
        const EventSystem* current;
    };
    const Case cases[] = {
        {"both active", [] {}, &first},
        {"first inactive", [&] { first.gameObject().setActive(false); }, &second},
        {"first active again", [&] { first.gameObject().setActive(true); }, &first},
        {"first disabled", [&] { first.setEnabled(false); }, &second},
        {"first enabled", [&] { first.setEnabled(true); }, &first},
        {"first destroyed", [&] { world.destroy(first.gameObject()); }, &second},
        {"second destroyed", [&] { world.destroy(second.gameObject()); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(EventSystem::current(world), c.current);
        step();
        EXPECT_EQ(EventSystem::current(world), c.current);
    }
}

// The service may come after the interface, or not at all: both answer as
// the scene says.
TEST(InterfaceWithoutTheServiceAtFirst, CanvasesAndEventSystemsMadeBeforeTheServiceAreFound) {
    World world;
    auto makeCanvas = [&](const char* name, int order) {
        GameObject& o = world.createObject(name);
        o.addComponent<Canvas>().setSortingOrder(order);
        return &o;
    };
    makeCanvas("Top", 2);
    makeCanvas("Bottom", -1);
    GameObject* middle = makeCanvas("Middle", 0);
    EventSystem& events = world.createObject("Events").addComponent<EventSystem>();
    const std::vector<std::string> expected = {"Bottom", "Middle", "Top"};

    EXPECT_EQ(drawOrder(world), expected) << "no service";
    EXPECT_EQ(EventSystem::current(world), &events) << "no service";

    UiSystem ui;
    world.setService<UiSystem>(&ui);
    EXPECT_EQ(drawOrder(world), expected) << "service installed later";
    EXPECT_EQ(EventSystem::current(world), &events) << "service installed later";

    world.destroy(*middle);
    EXPECT_EQ(drawOrder(world), (std::vector<std::string>{"Bottom", "Top"}));
    world.setService<UiSystem>(nullptr);
    EXPECT_EQ(drawOrder(world), (std::vector<std::string>{"Bottom", "Top"})) << "no service";
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
