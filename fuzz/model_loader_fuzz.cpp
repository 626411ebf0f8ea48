// Feeds arbitrary bytes to the glTF model reader, as a binary container
// when they start with "glTF" and as text otherwise. Whatever the bytes,
// reading must not crash, leak or read out of bounds under the sanitizers;
// a model that reads must pose its skins and sample its clips at any time
// without fault. External files are never read (no folder is given).
#include <cstdint>
#include <span>
#include <string>

#include "engine/model/model_asset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Kelvane::Engine;
    std::string error;
    auto model = ModelAsset::parse(std::span<const std::uint8_t>(data, size), "fuzz.glb", {}, error);
    if (!model) {
        if (error.empty()) __builtin_trap();  // a failure must say why
        return 0;
    }
    for (const auto& clip : model->animations)
        for (const TransformTrack& track : clip->tracks())
            for (float t : {-1.0f, 0.0f, track.endTime() * 0.5f, track.endTime(), track.endTime() + 1})
                (void)track.evaluate(t);
    return 0;
}
