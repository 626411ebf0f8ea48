#pragma once
// The page around the player: what the browser tells about the device and
// the address, the page's local storage, and the page's own signals (the
// loading screen, full screen, the audio context).
#include <optional>
#include <string>
#include <string_view>

namespace Kelvane::Web {

// The query part of the page's address ("?phone=1"), or empty.
std::string pageQuery();
// The browser reports a touch screen.
bool touchScreen();
// The browser draws WebGL with a software rasteriser.
bool softwareGl();
// The page's inner size in CSS pixels.
void viewportSize(int& width, int& height);

// The value stored under `key` in the page's local storage; empty when there
// is none or the storage cannot be used (private browsing, switched off).
std::optional<std::string> storageRead(std::string_view key);
// False when the browser refuses (full, switched off).
bool storageWrite(std::string_view key, std::string_view value);

// Tells the page the player runs (it hides the loading screen) or could not
// start (it shows why). On a phone the page goes full screen on the first tap.
void announceStarted(bool phone);
void announceFailure(const std::string& reason);
// "running", "suspended" or "closed": the state of the browser's audio
// context for OpenAL; "none" without one.
std::string audioState();

}  // namespace Kelvane::Web
