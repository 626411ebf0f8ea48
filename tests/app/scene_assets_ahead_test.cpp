// The scan of a scene file for what to load ahead: every plain string of
// the JSON, in order, and only model and long-sound files taken from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/scene_assets_ahead.h"
#include "tests/app/program.h"

namespace Kelvane::App {
namespace {

TEST(SceneAssetsAhead, EveryPlainStringIsSeenInOrderAndEscapedOnesArePassedOver) {
    struct Case {
        const char* text;
        std::vector<std::string> strings;
    };
    const Case cases[] = {
        {R"({"model": "models/a.glb", "n": 3, "list": ["x", ""]})", {"model", "models/a.glb", "n", "list", "x", ""}},
        {R"({"a\"b": "c", "d\\": "e"})", {"c", "e"}},
        {R"({"cut": "models/a.gl)", {"cut"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> seen;
        eachPlainString(c.text, [&](std::string_view s) { seen.emplace_back(s); });
        EXPECT_EQ(seen, c.strings);
    }
}

TEST(SceneAssetsAhead, ModelsAndLongSoundsNamedByTheSceneAreLoadedAheadAsTheyWouldBeLoaded) {
    const std::filesystem::path content = Kelvane::Test::scratchFile("assets_ahead_content");
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content / "models");
    for (const char* f : {"models/a.glb", "models/b.gltf", "models/c.png", "music.ogg", "beep.wav"})
        std::ofstream(content / f) << "x";
    const std::filesystem::path scene = content / "level.json";
    std::ofstream(scene) << R"({"objects": [{"model": "models/b.gltf#Walk"}, {"m": "models/a.glb"},
        {"p": "models/c.png"}, {"s": "music.ogg"}, {"w": "beep.wav"}, {"gone": "models/none.glb"}]})";
    Engine::AssetRegistry assets(content);
    std::vector<std::string> asked;
    std::mutex m;
    for (const char* type : {"model", "audio"})
        assets.registerLoader(type, [&, type](const std::filesystem::path& file, std::string& error) {
            std::lock_guard lock(m);
            asked.push_back(std::string(type) + " " + file.filename().string());
            error = "not readable";
            return std::shared_ptr<Engine::Asset>();
        });
    loadSceneAssetsAhead(scene, assets);
    std::string error;
    for (const char* f : {"models/b.gltf", "models/a.glb", "music.ogg"}) {
        EXPECT_EQ(assets.load(f[0] == 'm' && f[1] == 'o' ? "model" : "audio", f, error), nullptr);
        EXPECT_NE(error.find("cannot load asset \"" + std::string(f) + "\": not readable"), std::string::npos) << error;
    }
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"audio music.ogg", "model a.glb", "model b.gltf"}));
    loadSceneAssetsAhead(content / "no_such_level.json", assets);  // nothing to load ahead, nothing said
}

}  // namespace
}  // namespace Kelvane::App
