#pragma once
// The command line of the `kelvane` program, parsed into plain settings.
// Parsing never exits or prints: a bad argument comes back as an error text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kelvane::App {

enum class CommandKind { Help, Scenes, Check, Run, Play, Shot };

struct RunOptions {
    std::string scene;                 // a scene-list name, or a path to a scene file
    std::optional<std::string> input;  // scripted input file
    std::uint64_t seed = 1;
    bool seedGiven = false;
    // A run is at most this many frames, so the frame count and the clocks
    // never overflow and a tiny --dt cannot make a run that never ends.
    static constexpr double kMaxFrames = 10'000'000;
    // The engine's longest step: a larger --dt would be cut short each frame.
    static constexpr double kLongestStep = 1.0 / 3.0;

    double frameTime = 1.0 / 60.0;
    bool frameTimeGiven = false;
    double seconds = 60;  // of unscaled time
    bool secondsGiven = false;
    bool untilEnd = false;
    bool autoplay = false;
    int screenWidth = 1280;
    int screenHeight = 720;
    bool screenGiven = false;
    bool phone = false;
    std::optional<std::string> report;  // a file, or "-" for standard output
    std::optional<std::string> dump;    // a file, or "-" for standard output
    bool progress = false;              // print route events as they happen (play)
    bool headless = false;              // play: never open a window (--headless)
    bool window = false;                // play: a window or an error (--window)
    // play, shot: smooth edges; on by default except on a software
    // rasteriser, --msaa turns it on there too, --no-msaa off everywhere
    bool multisample = true;
    bool multisampleForced = false;
    std::string out;                    // shot: the PNG file to write
    std::optional<std::string> prefs;   // the preferences file (--prefs); else the user's own
    std::optional<std::string> record;  // play: write what the player did as an input script
    bool gizmos = false;                // play: draw the components' editor drawing over the game
};

struct Options {
    CommandKind command = CommandKind::Help;
    std::string contentRoot = "content";
    RunOptions run;
    std::vector<std::string> files;  // check
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

ParseResult parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace Kelvane::App
