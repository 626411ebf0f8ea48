/*
 * Small calls from C++ into the browser's JavaScript, for the page's address, device, local
 * storage and audio context. Queries that return text go through pageText, which copies a
 * JavaScript string into the module's heap, and takeText, which turns that copy into a std::string
 * and frees it. Yes-or-no answers and sizes come back as plain integers.
 */
#include "web/page.h"

#include <emscripten.h>

#include <cstdlib>

// The JavaScript inside EM_JS and EM_ASM is not C++: the formatter would
// split its operators ("===" into "== =").
// clang-format off
namespace Kelvane::Web {

namespace {

// The returned text lives in memory the caller frees.
EM_JS(char*, pageText, (int which, const char* key), {
    var text = "";
    try {
        if (which == 0) text = window.location.search || "";
        else if (which == 1) {
            var v = window.localStorage.getItem(UTF8ToString(key));
            // The "=" marks a value that was found, so a stored empty string arrives as "=" and
            // stays distinct from a missing key.
            text = v === null ? "\u0001" : "=" + v;
        } else if (which == 2) {
            text = "none";
            if (typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx)
                text = AL.currentCtx.audioCtx.state;
        }
    } catch (e) {
        text = which == 1 ? "\u0001" : "";
    }
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Takes ownership of the malloc'd buffer, so the copy must be made before the free; null gives an
// empty string.
std::string takeText(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

}  // namespace

std::string pageQuery() { return takeText(pageText(0, nullptr)); }

bool touchScreen() {
    return EM_ASM_INT({
        return (navigator.maxTouchPoints > 0 || "ontouchstart" in window) ? 1 : 0;
    }) != 0;
}

bool softwareGl() {
    return EM_ASM_INT({ return Module.kelvaneSoftwareGl ? 1 : 0; }) != 0;
}

void viewportSize(int& width, int& height) {
    width = EM_ASM_INT({ return Math.max(1, Math.floor(window.innerWidth)); });
    // A collapsed window of height 0 reports 1, so neither side is ever zero.
    height = EM_ASM_INT({ return Math.max(1, Math.floor(window.innerHeight)); });
}

std::optional<std::string> storageRead(std::string_view key) {
    std::string k(key);
    std::string text = takeText(pageText(1, k.c_str()));
    if (text.empty() || text[0] != '=') return std::nullopt;
    return text.substr(1);
}

bool storageWrite(std::string_view key, std::string_view value) {
    // A string_view need not end in a null byte, which UTF8ToString relies on; these copies supply
    // it.
    std::string k(key), v(value);
    return EM_ASM_INT({
        try {
            window.localStorage.setItem(UTF8ToString($0), UTF8ToString($1));
            return 1;
        } catch (e) {
            return 0;
        }
    }, k.c_str(), v.c_str()) != 0;
}

void announceStarted(bool phone) {
    EM_ASM({
        if (Module.kelvaneStarted) Module.kelvaneStarted($0 != 0);
    }, phone ? 1 : 0);
}

void announceFailure(const std::string& reason) {
    EM_ASM({
        if (Module.kelvaneFailed) Module.kelvaneFailed(UTF8ToString($0));
    }, reason.c_str());
}

std::string audioState() { return takeText(pageText(2, nullptr)); }

}  // namespace Kelvane::Web
// clang-format on
