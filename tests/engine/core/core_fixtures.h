#pragma once
// Small fixtures shared by the core tests: a component that records its
// lifecycle hooks into a trace and can run an action inside any of them, and
// a world stepped at a fixed frame time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace Kelvane::Engine::Testing {

using Trace = std::vector<std::string>;

// Records "<label>.<hook>" for every hook; the label defaults to the object's
// name at the time of the hook.
class Recorder : public Component {
    KLV_COMPONENT(Recorder, Component)
public:
    using Action = std::function<void(Recorder&)>;

    // Hooks of live objects run inside addComponent, so a new recorder starts
    // with the trace of the running test.
    static inline Trace* defaultTrace = nullptr;
    Trace* trace = defaultTrace;
    std::string label;
    Action created, activated, deactivated, started, updated, destroyed;
    int updates = 0;

    void onCreated() override { note("created", created); }
    void onActivated() override { note("activated", activated); }
    void onDeactivated() override { note("deactivated", deactivated); }
    void onStart() override { note("start", started); }
    void onUpdate() override {
        ++updates;
        note("update", updated);
    }
    void onDestroyed() override { note("destroyed", destroyed); }

private:
    void note(const char* hook, const Action& action);
};

// A world, a trace and a driver at 1/60 s per frame.
class WorldTest : public ::testing::Test {
protected:
    WorldTest() { Recorder::defaultTrace = &trace; }
    ~WorldTest() override { Recorder::defaultTrace = nullptr; }

    Trace trace;  // outlives the world, whose end runs hooks
    World world;
    FrameDriver frames{world};

    Recorder& record(GameObject& object, std::string label = {}) {
        auto& r = object.addComponent<Recorder>();
        r.label = std::move(label);
        return r;
    }
    // A detached tree gets its recorder before any hook can run.
    GameObject& recordedDetached(const std::string& name, Transform* parent = nullptr) {
        GameObject& o = world.createDetached(name, parent);
        record(o);
        return o;
    }
    // The trace since the last call.
    Trace take() {
        Trace t;
        t.swap(trace);
        return t;
    }
    std::size_t errors() const { return world.log().count(LogLevel::Error); }
};

}  // namespace Kelvane::Engine::Testing
