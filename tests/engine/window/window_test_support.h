#pragma once
// Shared by the window tests: SDL's offscreen video driver and OpenAL's null
// device unless the caller chose others, and leak reports from inside Mesa,
// SDL and OpenAL (which keep driver state until the process ends) kept out of
// the sanitizer build's results.
#include <string>

namespace Kelvane::Engine {
class Camera;
class GlRenderer;
class SdlWindow;
class World;
}  // namespace Kelvane::Engine

namespace Kelvane::Engine::WindowTest {

// Call before SDL or OpenAL start.
void useHeadlessDevices();

// A hidden, fixed-size window without vsync and its renderer ready to draw on
// a black background; false with the reason when no GL context can be had.
bool openWindow(SdlWindow& window, GlRenderer& renderer, int width, int height, std::string& error);

// The world's screen set to the window's size and a main camera at the origin.
Camera& addMainCamera(World& world, int width, int height);

}  // namespace Kelvane::Engine::WindowTest
