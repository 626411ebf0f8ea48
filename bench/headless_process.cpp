// The kelvane program as a process: start-up alone (`kelvane scenes`),
// checking the demo level (start-up, reading the level, its templates and
// assets, the music's header) and the whole demo level played headless by
// the autoplay player until its end screen shows. Counter "realtime_factor" = seconds of play / wall seconds.
// Goals: start-up at most 2 ms, the demo at least 2,000 times real time.
// `kelvane help` is the floor under the start-up: the program loaded with
// its shared libraries and its static set-up, but no engine runtime made.
// The program is the one built beside this benchmark.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

std::filesystem::path program() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kelvane"; }

std::string contentRoot() {
    const char* set = std::getenv("KELVANE_BENCH_CONTENT");
    return set && *set ? set : KELVANE_SOURCE_DIR "/content";
}

// Runs the program with its output to /dev/null; its exit status.
int run(std::vector<std::string> args) {
    args.insert(args.begin(), program().string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&files);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_Process_StartUp(benchmark::State& state) {
    for (auto _ : state)
        if (run({"scenes", "--content", contentRoot()}) != 0) state.SkipWithError("kelvane scenes failed");
}
BENCHMARK(BM_Process_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Process_CheckTheDemoLevel(benchmark::State& state) {
    const std::string level = contentRoot() + "/levels/demo.json";
    for (auto _ : state)
        if (run({"check", level, "--content", contentRoot()}) != 0) state.SkipWithError("kelvane check failed");
}
BENCHMARK(BM_Process_CheckTheDemoLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Process_LoadedWithoutARuntime(benchmark::State& state) {
    for (auto _ : state)
        if (run({"help"}) != 0) state.SkipWithError("kelvane help failed");
}
BENCHMARK(BM_Process_LoadedWithoutARuntime)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Process_DemoHeadlessUntilTheEnd(benchmark::State& state) {
    const std::string report =
        (std::filesystem::temp_directory_path() / ("kelvane_bench_report_" + std::to_string(::getpid()) + ".json"))
            .string();
    for (auto _ : state)
        if (run({"run", "Demo", "--autoplay", "--seed", "3", "--until-end", "--seconds", "600", "--report", report,
                 "--content", contentRoot()}) != 0)
            state.SkipWithError("kelvane run failed");
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    std::filesystem::remove(report);
    if (r.is_discarded() || !r.contains("unscaledTime")) return;
    const double played = r["unscaledTime"].get<double>();
    state.counters["played_seconds"] = played;
    state.counters["realtime_factor"] =
        benchmark::Counter(played * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Process_DemoHeadlessUntilTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
