/*
 * Checks in one short pass that a component can be attached to an object, take a message by name,
 * live through a world step and be cloned with its object.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"

using namespace Kelvane::Engine;

namespace {
class Probe : public Component {
    KLV_COMPONENT(Probe, Component)
public:
    int value = 3;
    std::vector<std::string>* trace = nullptr;
    void onCreated() override { if (trace) trace->push_back("created"); }
    void onStart() override { if (trace) trace->push_back("start"); }
    void Hit(int v) { value += v; }
    static void describe(ClassBuilder<Probe>& c) {
        c.field<&Probe::value>("value");
        c.handler<&Probe::Hit>("Hit");
    }
};
KLV_DEFINE_COMPONENT(Probe)
}  // namespace

TEST(CoreSmoke, BuildsAndSteps) {
    World w;
    std::vector<std::string> trace;
    auto& o = w.createObject("A");
    auto& p = o.addComponent<Probe>();
    EXPECT_EQ(p.value, 3);
    // The handler takes an int, so 2.5 arrives as 2, and 3 + 2 gives the 5 expected below.
    o.sendMessage(Name("Hit"), MessageArg::of(2.5f));
    EXPECT_EQ(p.value, 5);
    w.step(0.016);
    auto& clone = w.instantiate(o);
    EXPECT_EQ(clone.name(), "A(Clone)");
}
