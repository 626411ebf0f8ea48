#pragma once
// A desktop window with an OpenGL 3.3 core context (through SDL2), its GL
// functions loaded by libepoxy; in the browser, the page's canvas with an
// OpenGL ES 3.0 (WebGL 2) context. Opening never exits: on failure it answers
// false with SDL's reason, and leaves SDL as it found it.
#include <string>

#include "engine/platform/desktop_display.h"

struct SDL_Window;

namespace Kelvane::Engine {

class SdlWindow {
public:
    struct Settings {
        std::string title = "Kelvane";
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool vsync = true;
        bool hidden = false;  // for tests: a context without showing anything
        // Only on an X11 or Wayland display: SDL otherwise falls back to its
        // offscreen driver, which opens a window nobody can see.
        bool desktopOnly = false;
        // In the browser: the page smooths the canvas's edges (the renderer's
        // own multisampled frame cannot be blitted onto it).
        bool canvasAntialias = true;

        // A hidden, fixed-size window without vsync, for a GL context that
        // draws into offscreen targets (pictures, benchmarks, tests).
        static Settings hiddenContext(int width = 64, int height = 64) {
            Settings s;
            s.width = width;
            s.height = height;
            s.hidden = true;
            s.resizable = false;
            s.vsync = false;
            return s;
        }
    };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool open(const Settings& settings, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // The size GL draws at, in pixels (follows resizes).
    void drawableSize(int& width, int& height) const;
    void swap();
    SDL_Window* handle() const { return window_; }
    bool vsyncOn() const { return vsync_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    bool vsync_ = false;
};

}  // namespace Kelvane::Engine
