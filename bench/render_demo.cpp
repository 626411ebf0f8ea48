// Frames per second of the demo level as a player sees it on the software
// renderer: each frame steps the world by 1/60 s and draws it into a
// 1280x720 (or 640x360) frame of SDL's offscreen video driver, waiting for
// the driver to finish (glFinish), so the wall time per frame is the frame
// rate's inverse. The level plays without input from its start.
//
// The renderer is set up as `kelvane play` sets it up (multisampling off on a
// software rasteriser); BM_DemoFrameMultisampled forces 4 samples. The frame
// loop uses only the runtime and GlRenderer::render, which earlier renderers
// had too, for side by side comparisons. Skipped with a message when no GL
// context can be had.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "app/window/render_settings.h"
#include "engine/runtime/runtime.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/sdl_window.h"
#include "game/flow/register_game_classes.h"

using namespace Kelvane::Engine;

namespace {

void demoFrames(benchmark::State& state, bool forceMultisample) {
    const int width = static_cast<int>(state.range(0)), height = width * 9 / 16;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlWindow window;
    std::string error;
    if (!window.open(SdlWindow::Settings::hiddenContext(width, height), error))
        return state.SkipWithError(("no GL context: " + error).c_str());
    Kelvane::registerGameClasses();
    RuntimeOptions options;
    options.contentRoot = std::string(KELVANE_SOURCE_DIR) + "/content";
    options.screen = Screen{width, height, false};
    Runtime runtime(options);
    if (!runtime.loadScene("Demo")) return state.SkipWithError("the Demo scene does not load");
    GlRenderer renderer;
    if (!renderer.init(error)) return state.SkipWithError(error.c_str());
    Kelvane::App::RunOptions run;
    run.multisampleForced = forceMultisample;
    renderer.samples = Kelvane::App::multisampleCount(run, renderer);
    state.counters["samples"] = renderer.samples;
    auto frame = [&] {
        runtime.world().step(1.0 / 60);
        renderer.render(runtime.world(), width, height);
        glFinish();
    };
    for (int i = 0; i < 30; ++i) frame();  // past the first frames' uploads
    for (auto _ : state) frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DemoFrame(benchmark::State& state) { demoFrames(state, false); }
void BM_DemoFrameMultisampled(benchmark::State& state) { demoFrames(state, true); }

}  // namespace

BENCHMARK(BM_DemoFrameMultisampled)
    ->ArgName("width")
    ->Arg(1280)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_DemoFrame)
    ->ArgName("width")
    ->Arg(1280)
    ->Arg(640)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

BENCHMARK_MAIN();
