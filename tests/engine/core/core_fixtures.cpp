/*
 * Writes each hook into the trace before running its action, so entries caused by the action come
 * after it.
 */
#include "tests/engine/core/core_fixtures.h"

namespace Kelvane::Engine::Testing {

KLV_DEFINE_COMPONENT(Recorder)

void Recorder::note(const char* hook, const Action& action) {
    if (trace) trace->push_back((label.empty() ? gameObject().name() : label) + "." + hook);
    if (action) action(*this);
}

}  // namespace Kelvane::Engine::Testing
