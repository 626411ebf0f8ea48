#include "app/commands.h"

#include <fstream>

#include "app/headless_run.h"
#include "app/report.h"
#include "app/window_play.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_files.h"
#include "game/flow/register_game_classes.h"

namespace Kelvane::App {

using namespace Engine;

namespace {

Runtime makeRuntime(const Options& options) {
    RuntimeOptions ro;
    ro.contentRoot = options.contentRoot;
    return Runtime(std::move(ro));
}

// Writes JSON to a file or, for "-", to standard output.
bool writeJson(const nlohmann::json& json, const std::string& target, std::ostream& out, std::ostream& err) {
    std::string text = json.dump(2) + "\n";
    if (target == "-") {
        out << text;
        return true;
    }
    std::ofstream file(target, std::ios::binary);
    if (file) file << text;
    if (!file) {
        err << "kelvane: cannot write " << target << "\n";
        return false;
    }
    return true;
}

int finishRun(const Options& options, HeadlessRun& run, std::ostream& out, std::ostream& err) {
    bool ok = true;
    if (options.run.report) ok &= writeJson(buildReport(run.world(), run.summary()), *options.run.report, out, err);
    if (options.run.dump) ok &= writeJson(run.runtime().sceneFiles().dump(), *options.run.dump, out, err);
    return ok ? 0 : 1;
}

}  // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Scene files name game classes as well as engine ones.
    registerGameClasses();
    ParseResult parsed = parseOptions(args);
    if (!parsed.options) {
        err << "kelvane: " << parsed.error << "\n" << usageText();
        return 2;
    }
    const Options& o = *parsed.options;
    switch (o.command) {
        case CommandKind::Help: out << usageText(); return 0;
        case CommandKind::Scenes: return listScenes(o, out, err);
        case CommandKind::Check: return checkFiles(o, out, err);
        case CommandKind::Run: return runScene(o, out, err);
        case CommandKind::Play: return playScene(o, out, err);
        case CommandKind::Shot: return shootScene(o, out, err);
    }
    return 2;
}

int listScenes(const Options& options, std::ostream& out, std::ostream& err) {
    Runtime runtime = makeRuntime(options);
    if (!runtime.sceneListErrors().empty()) {
        err << describe(runtime.sceneListErrors());
        return 1;
    }
    auto names = runtime.sceneNames();
    for (const std::string& name : names) out << name << "\n";
    return 0;
}

int checkFiles(const Options& options, std::ostream& out, std::ostream& err) {
    Runtime runtime = makeRuntime(options);
    int bad = 0;
    for (const std::string& file : options.files) {
        SceneErrors errors = runtime.checkFile(file);
        if (errors.empty()) {
            out << file << ": ok\n";
            continue;
        }
        ++bad;
        err << describe(errors);
    }
    if (bad) err << "kelvane: " << bad << " of " << options.files.size() << " files have errors\n";
    return bad ? 1 : 0;
}

int runScene(const Options& options, std::ostream& out, std::ostream& err) {
    HeadlessRun run(options, nullptr);
    std::string error;
    if (!run.start(error)) {
        err << "kelvane: " << error << "\n";
        return 1;
    }
    run.run();
    return finishRun(options, run, out, err);
}

int playScene(const Options& options, std::ostream& out, std::ostream& err) {
    Options o = options;
    if (o.run.scene.empty()) {
        Runtime runtime = makeRuntime(o);
        o.run.scene = runtime.startScene();
        if (o.run.scene.empty()) {
            err << "kelvane: the scene list names no start scene\n" << describe(runtime.sceneListErrors());
            return 1;
        }
    }
    if (!o.run.headless) {
        WindowPlayOutcome windowed = playInWindow(o, out, err);
        if (windowed.opened) return windowed.status;
        if (o.run.window) {
            err << "kelvane: cannot open a window: " << windowed.reason << "\n";
            return 1;
        }
    }
    out << "kelvane: no window can be opened here; playing \"" << o.run.scene << "\" headless with autoplay\n";
    HeadlessRun run(o, &out);
    std::string error;
    if (!run.start(error)) {
        err << "kelvane: " << error << "\n";
        return 1;
    }
    run.run();
    return finishRun(o, run, out, err);
}

}  // namespace Kelvane::App
