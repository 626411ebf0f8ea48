/*
 * Turns the words of the command line into Options, or into the message for the first problem met.
 * The first word picks the command; the loop then tries each further word as an option of that
 * command, next as one of the shared run options, and keeps what is left as positional arguments.
 * Checks that depend on several options, and the defaults of a command, wait until all words are
 * read.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Kelvane::App {

namespace {

// The whole text must be digits: "12x" fails because reading stops before the end, and
// 18446744073709551616 fails because it does not fit 64 bits. `out` may have changed even on
// false, as "12x" leaves 12 in it.
bool parseUnsigned(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// strtod stops at the first character it cannot use, so "0.5s" fails the end test, and the finite
// test refuses "inf" and "nan", which it does accept. `out` is written even on failure, so callers
// must give up then.
bool parsePositiveNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out) && out > 0;
}

// Splits at the first x: "1280x720" gives 1280 and 720, "1280x" fails on the empty height and
// "1x2x3" on "2x3". The range is checked on the 64-bit values, before the casts to int could cut
// them, and the outputs are set only on success.
bool parseScreen(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

ParseResult fail(std::string message) { return {std::nullopt, std::move(message)}; }

// Options shared by `run` and `play`; returns an error text, empty when fine.
std::string parseRunOption(const std::vector<std::string>& args, std::size_t& i, RunOptions& run, bool& consumed) {
    const std::string& a = args[i];
    // An empty result means either that the option was fine or that it is not one of these;
    // `consumed` tells the caller which.
    consumed = true;
    // Moves `i` onto the value, so the caller's loop goes on after it. The next word is taken
    // whatever it looks like: "--report -" needs that, but "--input --seed" also reads "--seed" as
    // the file name.
    auto value = [&](std::string& out) -> bool {
        if (i + 1 >= args.size()) return false;
        out = args[++i];
        return true;
    };
    std::string v;
    if (a == "--until-end") {
        run.untilEnd = true;
        return {};
    }
    if (a == "--autoplay") {
        run.autoplay = true;
        return {};
    }
    if (a == "--phone") {
        run.phone = true;
        return {};
    }
    // This list and the chain below must name the same options: one missing here never reaches its
    // branch, and one missing below would swallow its value without effect.
    if (a == "--input" || a == "--seed" || a == "--dt" || a == "--seconds" || a == "--screen" || a == "--report" ||
        a == "--dump" || a == "--prefs") {
        if (!value(v)) return a + " needs a value";
        if (a == "--input")
            run.input = v;
        else if (a == "--prefs") {
            // An empty preferences path means that they are kept in memory, so an empty value is
            // refused rather than taken as a file.
            if (v.empty()) return "--prefs needs a file";
            run.prefs = v;
        } else if (a == "--report")
            run.report = v;
        else if (a == "--dump")
            run.dump = v;
        else if (a == "--seed") {
            if (!parseUnsigned(v, run.seed)) return "--seed needs a whole number of 0 or more, not \"" + v + "\"";
            run.seedGiven = true;
        } else if (a == "--dt") {
            // The engine's own clock is a 32-bit float: a hair of rounding is allowed.
            if (!parsePositiveNumber(v, run.frameTime) || run.frameTime > RunOptions::kLongestStep * (1 + 1e-6))
                return "--dt needs a frame time in seconds above 0 and at most 0.3333 (1/3 s, the engine's longest "
                       "step), not \"" +
                       v + "\"";
            run.frameTimeGiven = true;
        } else if (a == "--seconds") {
            if (!parsePositiveNumber(v, run.seconds) || run.seconds > 24 * 3600)
                return "--seconds needs a number of seconds above 0 (at most a day), not \"" + v + "\"";
            // Lets parseOptions() keep a length that was asked for instead of setting the default
            // of play or shot.
            run.secondsGiven = true;
        } else if (a == "--screen") {
            if (!parseScreen(v, run.screenWidth, run.screenHeight))
                return "--screen needs WIDTHxHEIGHT in pixels (1 to 16384 each), not \"" + v + "\"";
            run.screenGiven = true;
        }
        return {};
    }
    consumed = false;
    return {};
}

}  // namespace

const char* usageText() {
    return "usage:\n"
           "  kelvane run SCENE [--input FILE] [--seed N] [--dt SECONDS] [--seconds S] [--until-end]\n"
           "                    [--autoplay] [--screen WIDTHxHEIGHT] [--phone] [--report FILE|-] [--dump FILE|-]\n"
           "                    [--prefs FILE]\n"
           "  kelvane play [SCENE] [--window|--headless] [--msaa|--no-msaa] [--gizmos] [--record FILE] [--seconds S]\n"
           "               [--prefs FILE]\n"
           "  kelvane shot SCENE --out FILE.png [--seconds S] [--autoplay|--input FILE] [--screen WIDTHxHEIGHT]\n"
           "                     [--seed N] [--dt SECONDS] [--phone] [--msaa|--no-msaa] [--gizmos]\n"
           "  kelvane scenes\n"
           "  kelvane check FILE...\n"
           "every command also takes --content DIR (default: content)\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    Options o;
    if (args.empty()) return fail("no command given");
    const std::string& cmd = args[0];
    if (cmd == "help" || cmd == "--help" || cmd == "-h") {
        o.command = CommandKind::Help;
        return {o, {}};
    }
    if (cmd == "scenes")
        o.command = CommandKind::Scenes;
    else if (cmd == "check")
        o.command = CommandKind::Check;
    else if (cmd == "run")
        o.command = CommandKind::Run;
    else if (cmd == "play")
        o.command = CommandKind::Play;
    else if (cmd == "shot")
        o.command = CommandKind::Shot;
    else
        return fail("unknown command \"" + cmd + "\"");

    std::vector<std::string> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--content") {
            if (i + 1 >= args.size()) return fail("--content needs a folder");
            o.contentRoot = args[++i];
            continue;
        }
        if (o.command == CommandKind::Play && (a == "--headless" || a == "--window")) {
            (a == "--headless" ? o.run.headless : o.run.window) = true;
            // Tested after each of the two flags, so the second one trips it in either order.
            if (o.run.headless && o.run.window) return fail("--window and --headless cannot be used together");
            continue;
        }
        if ((o.command == CommandKind::Play || o.command == CommandKind::Shot) && (a == "--no-msaa" || a == "--msaa")) {
            // The last of the two flags wins: "--msaa --no-msaa" leaves both fields false.
            o.run.multisample = a == "--msaa";
            o.run.multisampleForced = a == "--msaa";
            continue;
        }
        if ((o.command == CommandKind::Play || o.command == CommandKind::Shot) && a == "--gizmos") {
            o.run.gizmos = true;
            continue;
        }
        if (o.command == CommandKind::Play && a == "--record") {
            if (i + 1 >= args.size()) return fail("--record needs a file");
            o.run.record = args[++i];
            continue;
        }
        if (o.command == CommandKind::Shot && a == "--out") {
            if (i + 1 >= args.size()) return fail("--out needs a file");
            o.run.out = args[++i];
            continue;
        }
        if (o.command == CommandKind::Run || o.command == CommandKind::Play || o.command == CommandKind::Shot) {
            bool consumed = false;
            // The value is checked before the command may refuse the option, so "play --report"
            // with nothing after it complains of the absent value first.
            std::string error = parseRunOption(args, i, o.run, consumed);
            if (!error.empty()) return fail(error);
            if (consumed) {
                if (o.command == CommandKind::Play && a != "--seed" && a != "--screen" && a != "--phone" &&
                    a != "--dt" && a != "--seconds" && a != "--prefs")
                    return fail("play does not take " + a + " (use run)");
                if (o.command == CommandKind::Shot && (a == "--report" || a == "--dump" || a == "--until-end"))
                    return fail("shot does not take " + a + " (use run)");
                continue;
            }
        }
        // A lone "-" passes as a positional argument. Options that belong to another command end
        // up here as well, so "run --gizmos" is reported as unknown.
        if (a.size() > 1 && a[0] == '-') return fail("unknown option \"" + a + "\" for " + cmd);
        positional.push_back(a);
    }

    switch (o.command) {
        case CommandKind::Scenes:
            if (!positional.empty()) return fail("scenes takes no arguments");
            break;
        case CommandKind::Check:
            if (positional.empty()) return fail("check needs at least one file");
            o.files = positional;
            break;
        case CommandKind::Run:
            if (positional.size() != 1) return fail(positional.empty() ? "run needs a scene" : "run takes one scene");
            o.run.scene = positional[0];
            if (o.run.input && o.run.autoplay) return fail("--input and --autoplay cannot be used together");
            break;
        case CommandKind::Play:
            if (positional.size() > 1) return fail("play takes at most one scene");
            if (!positional.empty()) o.run.scene = positional[0];
            // Set after the loop without asking, since play refuses the flags for autoplay and
            // until-end as options of run. Unless --seconds was given, the run lasts at most 600
            // s.
            o.run.autoplay = true;
            o.run.untilEnd = true;
            o.run.progress = true;
            if (!o.run.secondsGiven) o.run.seconds = 600;
            break;
        case CommandKind::Shot:
            if (positional.size() != 1) return fail(positional.empty() ? "shot needs a scene" : "shot takes one scene");
            o.run.scene = positional[0];
            if (o.run.input && o.run.autoplay) return fail("--input and --autoplay cannot be used together");
            // Catches both an absent --out and one given an empty name.
            if (o.run.out.empty()) return fail("shot needs --out FILE.png");
            if (!o.run.secondsGiven) o.run.seconds = 1;
            break;
        case CommandKind::Help:
            break;
    }
    if (o.command == CommandKind::Run || o.command == CommandKind::Play) {
        // Each number can be fine alone and the pair still be too much: 10 s at a dt of 1e-9 is
        // 10,000,000,000 frames. The negated comparison also covers a dt so small that the
        // division overflows to infinity.
        double frames = std::ceil(o.run.seconds / o.run.frameTime);
        if (!(frames <= RunOptions::kMaxFrames)) {
            std::ostringstream s;
            s << "a run of " << o.run.seconds << " s at --dt " << o.run.frameTime << " would be " << frames
              << " frames; a run is at most " << static_cast<long long>(RunOptions::kMaxFrames)
              << " frames (raise --dt or lower --seconds)";
            return fail(s.str());
        }
    }
    return {o, {}};
}

}  // namespace Kelvane::App
