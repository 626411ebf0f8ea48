#include "app/commands.h"

#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "app/headless_run.h"
#include "app/input_recorder.h"
#include "app/json_output.h"
#include "app/report.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_catalog.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_files.h"
#include "game/flow/register_game_classes.h"

namespace Kelvane::App {

using namespace Engine;

namespace {

RuntimeOptions runtimeOptions(const Options& options) {
    RuntimeOptions ro;
    ro.contentRoot = options.contentRoot;
    return ro;
}

Runtime makeRuntime(const Options& options) { return Runtime(runtimeOptions(options)); }

// Joins a thread when it goes out of scope.
struct JoinedAtEnd {
    std::thread thread;
    ~JoinedAtEnd() {
        if (thread.joinable()) thread.join();
    }
};

// Ends the run on a thread of its own: freeing the world and joining its
// loaders then overlaps writing the outputs, which mostly waits on the disk.
// It is not seen: ending a run prints nothing and writes no file.
std::thread endAside(std::unique_ptr<HeadlessRun> run) {
    try {
        return std::thread([r = std::move(run)]() mutable { r.reset(); });
    } catch (const std::system_error&) {
        return {};  // no thread: the run has ended here
    }
}

// Writes what was asked from the world as the run left it.
int finishRun(const Options& options, std::unique_ptr<HeadlessRun> run, std::ostream& out, std::ostream& err) {
    std::optional<nlohmann::json> report;
    std::optional<nlohmann::json> dump;
    if (options.run.report) report = buildReport(run->world(), run->summary());
    if (options.run.dump) dump = run->runtime().sceneFiles().dump();
    JoinedAtEnd ending;
    if (report || dump) ending.thread = endAside(std::move(run));
    bool ok = true;
    if (report) ok &= writeJsonOutput(*report, *options.run.report, "the report", out, err);
    if (dump) ok &= writeJsonOutput(*dump, *options.run.dump, "the dump", out, err);
    return ok ? 0 : 1;
}

// Runs the scene headless to its end and writes what was asked; `progress`
// (may be null) is where the run prints its progress.
int runHeadless(const Options& options, std::ostream* progress, std::ostream& out, std::ostream& err) {
    auto run = std::make_unique<HeadlessRun>(options, progress);
    std::string error;
    bool started = run->start(error);
    if (run->hasRuntime()) warnAboutInputMap(run->runtime(), err);
    if (!started) {
        err << "kelvane: " << error << "\n";
        return 1;
    }
    run->run();
    return finishRun(options, std::move(run), out, err);
}

// A recorded script carries its session's seed, screen, frame time and
// length, so a replay matches it; values given on the command line win.
Options withRecording(const Options& options) {
    Options o = options;
    const std::optional<RecordingInfo> info = o.run.input ? readRecordingInfo(*o.run.input) : std::nullopt;
    if (!info) return o;
    if (!o.run.seedGiven) o.run.seed = info->seed;
    if (!o.run.screenGiven) {
        o.run.screenWidth = info->screenWidth;
        o.run.screenHeight = info->screenHeight;
    }
    o.run.phone = o.run.phone || info->phone;
    if (!o.run.frameTimeGiven) o.run.frameTime = info->frameTime;
    if (!o.run.secondsGiven && info->frames > 0) o.run.seconds = static_cast<double>(info->frames) * o.run.frameTime;
    return o;
}

}  // namespace

int runGuarded(const std::function<int()>& command, std::ostream& err) {
    try {
        return command();
    } catch (const std::exception& e) {
        err << "kelvane: internal error: " << e.what() << "\n";
    } catch (...) {
        err << "kelvane: internal error of an unknown kind\n";
    }
    err.flush();
    return 3;
}

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const WindowCommands& window) {
    ParseResult parsed = parseOptions(args);
    if (!parsed.options) {
        err << "kelvane: " << parsed.error << "\n" << usageText();
        return 2;
    }
    const Options& o = *parsed.options;
    // Scene files name game classes as well as engine ones; the help and the
    // scene list read none.
    if (o.command != CommandKind::Help && o.command != CommandKind::Scenes) registerGameClasses();
    switch (o.command) {
        case CommandKind::Help:
            out << usageText();
            return 0;
        case CommandKind::Scenes:
            return listScenes(o, out, err);
        case CommandKind::Check:
            return checkFiles(o, out, err);
        case CommandKind::Run:
            return runScene(withRecording(o), out, err);
        case CommandKind::Play:
            return playScene(o, window.play, out, err);
        case CommandKind::Shot:
            return window.shot(withRecording(o), out, err);
    }
    return 2;
}

int listScenes(const Options& options, std::ostream& out, std::ostream& err) {
    // The list and the input map alone: listing plays nothing.
    const SceneCatalog catalog = readSceneCatalog(runtimeOptions(options));
    warnAboutInputMap(catalog.inputMapErrors, err);
    if (!catalog.listErrors.empty()) {
        err << describe(catalog.listErrors);
        return 1;
    }
    for (const std::string& name : catalog.names) out << name << "\n";
    return 0;
}

int checkFiles(const Options& options, std::ostream& out, std::ostream& err) {
    Runtime runtime = makeRuntime(options);
    warnAboutInputMap(runtime, err);
    int bad = 0;
    for (const std::string& file : options.files) {
        SceneErrors errors = runtime.checkFile(file);
        err << describe(errors);  // warnings alone leave the file ok
        if (!hasErrors(errors)) {
            out << file << ": ok\n";
            continue;
        }
        ++bad;
    }
    if (bad) err << "kelvane: " << bad << " of " << options.files.size() << " files have errors\n";
    return bad ? 1 : 0;
}

int runScene(const Options& options, std::ostream& out, std::ostream& err) {
    return runHeadless(options, nullptr, out, err);
}

int playScene(const Options& options, const WindowCommands::PlayCommand& play, std::ostream& out, std::ostream& err) {
    Options o = options;
    if (o.run.scene.empty()) {
        Runtime runtime = makeRuntime(o);
        o.run.scene = runtime.startScene();
        if (o.run.scene.empty()) {
            err << "kelvane: the scene list names no start scene\n" << describe(runtime.sceneListErrors());
            return 1;
        }
    }
    std::string why = "--headless was given";
    if (!o.run.headless) {
        WindowPlayOutcome windowed = play(o, out, err);
        if (windowed.opened) return windowed.status;
        if (o.run.window) {
            err << "kelvane: cannot open a window: " << windowed.reason << "\n";
            return 1;
        }
        why = "no window can be opened here (" + windowed.reason + ")";
    }
    out << "kelvane: " << why << "; playing \"" << o.run.scene << "\" headless with autoplay" << std::endl;
    return runHeadless(o, &out, out, err);
}

}  // namespace Kelvane::App
