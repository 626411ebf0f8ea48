/*
 * Gives CallRecorder its component definition once, outside the shared header.
 */
#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
KLV_DEFINE_COMPONENT(CallRecorder)
}  // namespace Kelvane::Engine::UiTest
