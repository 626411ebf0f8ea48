// Loading a level of N boards like the demo's (11 objects each, four path
// references per board into its own tree, two templates) side by side under
// one parent: read, parse, build, resolve, bring to life. The scene text is
// made here from the demo's first board, so it grows with the demo's boards.
// Goal: linear in the objects (within 20% per object across the sizes) and
// 1,000 objects in at most 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.h"
#include "engine/scene/scene_files.h"
#include "game/flow/register_game_classes.h"

using namespace Kelvane::Engine;

namespace {

// The content folder: KELVANE_BENCH_CONTENT when set (to run two builds on
// the same content), else this tree's.
std::string contentRoot() {
    const char* set = std::getenv("KELVANE_BENCH_CONTENT");
    return set && *set ? set : KELVANE_SOURCE_DIR "/content";
}

constexpr int kObjectsPerBoard = 11;

// Every string in the tree that starts with `from` gets `to` in its place.
void renamePaths(nlohmann::json& j, const std::string& from, const std::string& to) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.starts_with(from)) j = to + s.substr(from.size());
    } else if (j.is_structured()) {
        for (auto& item : j) renamePaths(item, from, to);
    }
}

std::string boardLevel(int boards) {
    std::ifstream in(contentRoot() + "/levels/demo.json");
    nlohmann::json demo = nlohmann::json::parse(in);
    nlohmann::json board;
    for (auto& o : demo["objects"])
        if (o["name"] == "Targets") board = o["children"][0];
    const std::string name = board["name"];
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < boards; ++i) {
        nlohmann::json copy = board;
        std::string mine = "Board" + std::to_string(i);
        copy["name"] = mine;
        copy["position"] = {static_cast<float>(i % 100) * 3.0f, 1.6f, 20.0f + static_cast<float>(i / 100) * 3.0f};
        renamePaths(copy, "Targets/" + name, "Targets/" + mine);
        children.push_back(std::move(copy));
    }
    nlohmann::json level = {{"objects", {{{"name", "Targets"}, {"children", std::move(children)}}}}};
    return level.dump();
}

void BM_LoadLevel_Boards(benchmark::State& state) {
    const int boards = static_cast<int>(state.range(0));
    Kelvane::registerGameClasses();
    RuntimeOptions options;
    options.contentRoot = contentRoot();
    Runtime runtime(options);
    const std::string text = boardLevel(boards);
    for (auto _ : state) {
        SceneErrors errors = runtime.sceneFiles().loadText(text, "boards.json", "Boards");
        if (!errors.empty()) {
            state.SkipWithError(describe(errors).c_str());
            break;
        }
        benchmark::DoNotOptimize(runtime.world().objectCount());
    }
    const double objects = 1.0 + static_cast<double>(boards) * kObjectsPerBoard;
    state.counters["objects"] = objects;
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 1,002, 10,000 and 100,002 objects.
BENCHMARK(BM_LoadLevel_Boards)->Arg(91)->Arg(909)->Arg(9091)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
