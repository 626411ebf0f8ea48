/*
 * Opens and tears down an SDL window together with its OpenGL context. open() works in stages
 * (video subsystem, display check, context attributes, window, context, version check, swap
 * interval), and a stage that fails writes its reason and calls close(). close() checks what
 * exists, so it can undo a half-finished open and be called repeatedly.
 */
#include "engine/window/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace Kelvane::Engine {

SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::open(const Settings& settings, std::string& error) {
    // Opening again replaces the earlier window and context.
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // Set at once, so that close() on a later failure also quits the video subsystem.
    videoStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string driverName = driver ? driver : "";
    if (settings.desktopOnly && driverName != "x11" && driverName != "wayland") {
        error = "no desktop display can be reached (SDL's video driver is \"" + driverName + "\")";
        close();
        return false;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2: browsers offer OpenGL ES 3.0 and refuse a desktop profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, settings.canvasAntialias ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, settings.canvasAntialias ? 4 : 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
        // SDL's message is copied before close(), whose own SDL calls could replace it.
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot make an OpenGL context: ") + SDL_GetError();
        close();
        return false;
    }
#ifndef __EMSCRIPTEN__
    // epoxy reports major * 10 + minor, so 3.3 is 33 and 4.1 is 41. It needs a current context,
    // which SDL_GL_CreateContext has just provided.
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL context is older than 3.3";
        close();
        return false;
    }
#endif
#ifdef __EMSCRIPTEN__
    // The browser paces the frames: one per animation frame of the page.
    vsync_ = true;
#else
    // Adaptive vsync first, then plain vsync; without either the loop still
    // runs, only faster than the screen.
    vsync_ = settings.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    // Turned off explicitly, as the driver's default interval may be on.
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
#endif
    return true;
}

void SdlWindow::close() {
    // Goes in reverse order of creation: the context belongs to the window, and the window to the
    // video subsystem.
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

void SdlWindow::drawableSize(int& width, int& height) const {
    // Without a window both sizes are 0, so callers never read leftover values.
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace Kelvane::Engine
