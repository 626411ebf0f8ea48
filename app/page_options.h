#pragma once
// What the web page's address asks of the player, from its query part
// ("?scene=ShootingRange&phone=1"):
//   scene=NAME   a scene of the scene list (never a file path)
//   phone=1|0    force the phone rules on or off; otherwise the device is a
//                phone when the browser reports a touch screen
//   autoplay=1   the autoplay player plays the level (demos, timing)
//   seed=N       the random seed
// Unknown keys are left alone; a bad value is reported and its default kept.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvane::App {

struct PageOptions {
    std::string scene;  // empty: the scene list's start scene
    bool phone = false;
    bool autoplay = false;
    std::uint64_t seed = 1;
    std::vector<std::string> problems;  // one line per bad value
};

PageOptions parsePageQuery(std::string_view query, bool touchScreen);

// Undoes the address's %XX escapes and '+' for space; a broken escape is kept
// as it is.
std::string decodeQueryValue(std::string_view text);

}  // namespace Kelvane::App
