// Loading a scene file of 1,000 objects with 3 components each: read, parse,
// build detached, resolve references, replace the previous scene and bring
// the new one to life. Run: build/<dir>/bench_scene_load
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/core.h"
#include "engine/scene/scene_files.h"

namespace Kelvane::Engine::Bench {

// One element of BenchHealth's stats list. The scene text gives scale only in the second of its
// two entries, so a load meets both a complete record and one with a field left out.
struct Stat {
    int value = 0;
    float scale = 1;
    static void describe(RecordBuilder<Stat>& b) { b.field<&Stat::value>("value").field<&Stat::scale>("scale"); }
};

// Plain value fields of four kinds: a float, a vector, a quaternion and a bool. The scene text
// gives each a value other than its default, and writes facing as three numbers although the field
// is a Quat.
class BenchMover : public Component {
    KLV_COMPONENT(BenchMover, Component)
public:
    float speed = 1;
    Vec3 direction{0, 0, 1};
    Quat facing = kIdentity;
    bool looping = false;
    static void describe(ClassBuilder<BenchMover>& c) {
        c.field<&BenchMover::speed>("speed").field<&BenchMover::direction>("direction");
        c.field<&BenchMover::facing>("facing").field<&BenchMover::looping>("looping");
    }
};

class BenchHealth : public Component {
    KLV_COMPONENT(BenchHealth, Component)
public:
    int health = 100;
    std::string label;
    Color flash{1, 0, 0, 1};
    std::vector<Stat> stats;
    // Registered below under the name "Hit", which is the operation each onReach entry in the
    // scene text names.
    void Hit(int n) { health -= n; }
    static void describe(ClassBuilder<BenchHealth>& c) {
        c.field<&BenchHealth::health>("health").field<&BenchHealth::label>("label");
        c.field<&BenchHealth::flash>("flash").field<&BenchHealth::stats>("stats");
        c.handler<&BenchHealth::Hit>("Hit");
    }
};

// The part of the load that needs other objects: next, health and the target in onReach are all
// written as the same path, once for a GameObject, once for a component on it and once for an
// event.
class BenchLink : public Component {
    KLV_COMPONENT(BenchLink, Component)
public:
    Ref<GameObject> next;
    Ref<BenchHealth> health;
    std::vector<int> path;
    EventList onReach;
    static void describe(ClassBuilder<BenchLink>& c) {
        c.field<&BenchLink::next>("next").field<&BenchLink::health>("health");
        c.field<&BenchLink::path>("path").field<&BenchLink::onReach>("onReach");
    }
};

KLV_DEFINE_COMPONENT(BenchMover)
KLV_DEFINE_COMPONENT(BenchHealth)
KLV_DEFINE_COMPONENT(BenchLink)

namespace {

constexpr int kRoots = 250;
constexpr int kChildren = 3;  // 250 × (1 + 3) = 1,000 objects
// Must equal the number of objects sceneText writes, since the item rates are computed from it.
// The benchmark names also state 1,000.
constexpr int kObjects = kRoots * (1 + kChildren);

// Returns one object with its closing brace left off, so that sceneText can either append a
// "children" list or close it at once. nextPath must lead to an object with a BenchHealth, which
// holds here because each object gets all three components.
std::string objectText(const std::string& name, const std::string& nextPath, int i) {
    std::string n = std::to_string(i);
    return "{\"name\": \"" + name + "\", \"tag\": \"Enemy\", \"position\": [" + n + ", 1.5, -" + n +
           "], \"rotation\": [0, " + std::to_string(i % 360) + ", 0], \"components\": [" +
           "{\"class\": \"BenchMover\", \"fields\": {\"speed\": 2.5, \"direction\": [1, 0, 0], \"facing\": [10, 20, "
           "0], "
           "\"looping\": true}}, " +
           "{\"class\": \"BenchHealth\", \"fields\": {\"health\": " + n + ", \"label\": \"unit " + n +
           "\", \"flash\": [1, 1, 1, 0.5], \"stats\": [{\"value\": 3}, {\"value\": 4, \"scale\": 2}]}}, " +
           "{\"class\": \"BenchLink\", \"fields\": {\"next\": \"" + nextPath + "\", \"health\": \"" + nextPath +
           "\", \"path\": [1, 2, 3], \"onReach\": [{\"target\": \"" + nextPath +
           "\", \"operation\": \"Hit\", \"argument\": 1}]}}]";
}

// Links run in rings: Group0 points to Group1 and Group249 back to Group0, while in each group
// Unit2 points back to Unit0. Most links therefore name an object further on in the file. Unit
// names repeat in every group, so a child's link starts with its root's name.
std::string sceneText() {
    std::string text = "{\"objects\": [\n";
    for (int r = 0; r < kRoots; ++r) {
        std::string root = "Group" + std::to_string(r);
        std::string nextRoot = "Group" + std::to_string((r + 1) % kRoots);
        text += objectText(root, nextRoot, r) + ", \"children\": [";
        for (int c = 0; c < kChildren; ++c) {
            std::string child = "Unit" + std::to_string(c);
            text += objectText(child, root + "/Unit" + std::to_string((c + 1) % kChildren), r * 10 + c) + "}";
            // JSON allows no comma after the last element, hence the check here and for the roots.
            text += c + 1 < kChildren ? ",\n" : "";
        }
        text += "]}";
        text += r + 1 < kRoots ? ",\n" : "\n";
    }
    return text + "]}\n";
}

struct BenchContent {
    // Runs once at program start, however many BenchContent objects the benchmarks create.
    static inline const bool registered = [] {
        BenchMover::staticClass();
        BenchHealth::staticClass();
        BenchLink::staticClass();
        return true;
    }();
    // The process id keeps simultaneous runs apart. Within one process every BenchContent uses the
    // same folder, so only one may exist at a time: its destructor removes the folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvane_bench_" + std::to_string(::getpid()));
    // Built from folder, so it has to be declared after it.
    std::filesystem::path scene = folder / "levels/bench.json";
    BenchContent() {
        std::filesystem::create_directories(scene.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything reads it.
        std::ofstream(scene) << sceneText();
    }
    ~BenchContent() {
        std::error_code ec;
        // The error_code form reports a failure instead of throwing out of the destructor.
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_LoadScene_1000Objects3Components(benchmark::State& state) {
    // Declared first and so destroyed last: the folder outlives the world, the registry and the
    // loader that use it.
    BenchContent content;
    World world;
    AssetRegistry assets(content.folder);
    SceneFiles files(world, assets);
    // From the second iteration on, the time includes replacing the scene that the previous one
    // loaded.
    for (auto _ : state) {
        SceneErrors errors = files.loadFile(content.scene);
        if (!errors.empty()) {
            state.SkipWithError(describe(errors).c_str());
            break;
        }
        benchmark::DoNotOptimize(world.objectCount());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(content.scene));
}
BENCHMARK(BM_LoadScene_1000Objects3Components)->Unit(benchmark::kMillisecond);

void BM_CheckScene_1000Objects3Components(benchmark::State& state) {
    BenchContent content;
    World world;
    AssetRegistry assets(content.folder);
    SceneFiles files(world, assets);
    for (auto _ : state) benchmark::DoNotOptimize(files.check(content.scene));
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CheckScene_1000Objects3Components)->Unit(benchmark::kMillisecond);

// Only the text to tree step, for comparison with the whole load.
void BM_ParseSceneText_1000Objects(benchmark::State& state) {
    // Built once outside the loop, so neither writing the text nor reading a file is timed. The
    // tree is new in each iteration, so its construction and destruction are.
    std::string text = sceneText();
    for (auto _ : state) {
        JsonTree tree;
        std::string error;
        std::size_t at = 0;
        if (!tree.parse(text, error, at)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(tree.root());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseSceneText_1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kelvane::Engine::Bench

BENCHMARK_MAIN();
