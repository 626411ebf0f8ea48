// Feeds arbitrary text to the input-script reader. Whatever the text, reading
// must not crash, hang or misbehave under the sanitizers; a script that reads
// must deliver every event once when polled past its last frame and time.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/input/scripted_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Kelvane::Engine;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ScriptedInputResult result = ScriptedInput::parse(text, "fuzz.jsonl");
    if (result.ok() == !result.errors.empty()) std::abort();
    if (!result.ok()) return 0;
    ScriptedInput& script = *result.script;
    std::vector<InputEvent> out;
    script.poll(InputFrame{script.lastFrame() + 1, 1e300}, out);
    if (!script.finished() || out.size() != script.size()) std::abort();
    return 0;
}
