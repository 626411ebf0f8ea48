#pragma once
// Shared by the window tests: SDL's offscreen video driver and OpenAL's null
// device unless the caller chose others, and leak reports from inside Mesa,
// SDL and OpenAL (which keep driver state until the process ends) kept out of
// the sanitizer build's results.
namespace Kelvane::Engine::WindowTest {

// Call before SDL or OpenAL start.
void useHeadlessDevices();

}  // namespace Kelvane::Engine::WindowTest
