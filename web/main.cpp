// The web player's entry: reads the page's address, starts the player and
// hands its frames to the browser's animation loop. The page's tests read the
// game's state through the exported kelvane_* functions.
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/page_options.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "game/flow/register_game_classes.h"
#include "web/page.h"
#include "web/web_player.h"

namespace {

std::unique_ptr<Kelvane::Web::WebPlayer> player;
std::string lastState;

void frame() { player->frame(); }

}  // namespace

extern "C" {

// The game's state as JSON; "null" before the player runs. The text stays
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* kelvane_state() {
    lastState = player ? player->stateJson() : "null";
    return lastState.c_str();
}

EMSCRIPTEN_KEEPALIVE void kelvane_reset_frame_times() {
    if (player) player->resetFrameTimes();
}

// The preferences store, as the game sees it.
EMSCRIPTEN_KEEPALIVE void kelvane_set_preference(const char* key, float value) {
    if (player) player->runtime().preferences().setFloat(key, value);
}

EMSCRIPTEN_KEEPALIVE float kelvane_preference(const char* key, float fallback) {
    return player ? player->runtime().preferences().getFloat(key, fallback) : fallback;
}

}  // extern "C"

int main() {
    using namespace Kelvane;
    // Scene files name game classes as well as engine ones.
    registerGameClasses();
    App::PageOptions options = App::parsePageQuery(Web::pageQuery(), Web::touchScreen());
    for (const std::string& problem : options.problems)
        emscripten_log(EM_LOG_WARN, "kelvane: page address: %s", problem.c_str());
    player = std::make_unique<Web::WebPlayer>();
    std::string error;
    if (!player->start(options, error)) {
        emscripten_log(EM_LOG_ERROR, "kelvane: %s", error.c_str());
        Web::announceFailure(error);
        player.reset();
        return 1;
    }
    Web::announceStarted(options.phone);
    // The browser calls frame() before each repaint; main returns at once.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
