#pragma once
// The player in the browser: the `kelvane play` session (SDL window on the
// page's canvas, WebGL 2 renderer, OpenAL through Web Audio, SDL input with
// touch and pads), stepped once per animation frame of the browser instead
// of a blocking loop. Preferences live in the page's local storage.
#include <memory>
#include <string>

#include "app/page_options.h"
#include "engine/core/screen.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/openal_audio_backend.h"
#include "engine/window/sdl_window.h"

namespace Kelvane::Engine {
class Runtime;
class SdlInputSource;
}  // namespace Kelvane::Engine

namespace Kelvane::App {
class Autoplay;
}

namespace Kelvane::Web {

// Where the preferences are kept in the page's local storage.
inline constexpr const char* kPreferencesKey = "kelvane.preferences";

class WebPlayer {
public:
    WebPlayer();
    ~WebPlayer();
    WebPlayer(const WebPlayer&) = delete;
    WebPlayer& operator=(const WebPlayer&) = delete;

    // Opens the canvas, loads the scene; false with the reason.
    bool start(const App::PageOptions& options, std::string& error);
    // One animation frame: input, the world's step, drawing.
    void frame();

    // The game's state as JSON (the run report, the screen, the frame
    // times, the audio state) for the page's tests.
    std::string stateJson() const;
    void resetFrameTimes();

    Engine::Runtime& runtime() { return *runtime_; }

private:
    void followCanvasSize();

    App::PageOptions options_;
    Engine::SdlWindow window_;
    std::unique_ptr<Engine::GlRenderer> renderer_;
    Engine::Screen screen_;
    std::unique_ptr<Engine::SdlInputSource> input_;
    std::unique_ptr<App::Autoplay> autoplay_;
    Engine::OpenAlAudioBackend audio_;
    bool audioOpen_ = false;
    std::unique_ptr<Engine::Runtime> runtime_;
    unsigned long long frames_ = 0;
    double lastFrameAt_ = -1;  // ms, the browser's clock

    // Frame times since the last reset, in milliseconds: the player's own
    // work (step and drawing calls) and the time between animation frames.
    struct FrameTimes {
        unsigned long long frames = 0;
        double work = 0;
        double workMax = 0;
        double interval = 0;
    } times_;
};

}  // namespace Kelvane::Web
