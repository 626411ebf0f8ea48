// Feeds arbitrary text to the input-map reader. Whatever the text, reading
// must not crash or misbehave under the sanitizers, and the map it yields
// always holds the built-in inputs' names (a bad entry never removes one).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/input_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Kelvane::Engine;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    InputMapResult result = parseInputMap(text, "fuzz.json");
    static const InputMap kBuiltIn = InputMap::builtIn();
    for (const InputDef& builtIn : kBuiltIn.inputs())
        if (!result.map.find(builtIn.name)) std::abort();
    for (const InputDef& d : result.map.inputs())
        if (!(d.sensitivity > 0) || !(d.gravity > 0)) std::abort();
    return 0;
}
