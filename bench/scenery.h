#pragma once
// Scenery for the frame benchmarks: objects whose one component takes part
// in no system, standing around what a benchmark measures.
#include "engine/core/core.h"

namespace Kelvane::Bench {

class Prop : public Engine::Component {
    KLV_COMPONENT(Prop, Engine::Component)
public:
    float weight = 1;
    static void describe(Engine::ClassBuilder<Prop>& c) { c.field<&Prop::weight>("weight"); }
};
inline KLV_DEFINE_COMPONENT(Prop)

    inline void addProp(Engine::World& world) {
    world.createObject("Prop").addComponent<Prop>();
}

}  // namespace Kelvane::Bench
