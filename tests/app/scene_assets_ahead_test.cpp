// The scan of a scene file for what to load ahead: the model, long-sound and
// picture files its strings name, in order, each once.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/scene_assets_ahead.h"
#include "tests/app/program.h"

namespace Kelvane::App {
namespace {

TEST(SceneAssetsAhead, TheFilesNamedAreFoundOnceEachInTheOrderFirstNamedWithTheTypeTheirFieldSuggests) {
    struct Case {
        const char* text;
        std::vector<AheadFile> files;
    };
    // A repeat is judged by path and type together: in the second row "p/a.png" comes out once as
    // a sprite and once as a texture, though three fields name it. "models/w.glb#Walk" loses its
    // "#Walk", so the later plain "models/w.glb" adds nothing. Only a string that directly follows
    // a "texture" key gets that type; one inside an array is a sprite. Strings with escapes are
    // passed over, and the scan goes on to "e.glb" after them.
    const Case cases[] = {
        {R"({"clip": "models/w.glb#Walk", "m": "models/a.gltf", "s": "music.ogg", "f": "x.flac", "w": "models/w.glb"})",
         {{"models/w.glb", "model"}, {"models/a.gltf", "model"}, {"music.ogg", "audio"}, {"x.flac", "audio"}}},
        {R"({"sprite": "p/a.png", "texture" : "p/a.png", "texture": "p/a.png", "texture": 3, "icon": "p/b.png"})",
         {{"p/a.png", "sprite"}, {"p/a.png", "texture"}, {"p/b.png", "sprite"}}},
        {R"({"x": "texture", "p/c.png", "texture": ["p/d.png"]})", {{"p/c.png", "sprite"}, {"p/d.png", "sprite"}}},
        {R"({"w": "beep.wav", "n": 0.5, "glb": "not.glbx", "k": "a.glb.json"})", {}},
        {R"({"e": "a\"b.glb", "f": "c\\d.glb", "ok": "e.glb"})", {{"e.glb", "model"}}},
        {R"({"cut": "models/a.glb)", {}},
        {"models/a.glb\"", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<AheadFile> found = aheadFilesNamed(c.text);
        EXPECT_EQ(found.size(), c.files.size());
        // The size check above does not stop the test, so the shorter length bounds the loop and a
        // wrong count still shows which entries differ.
        for (std::size_t i = 0; i < std::min(found.size(), c.files.size()); ++i) {
            EXPECT_EQ(found[i].path, c.files[i].path) << i;
            EXPECT_STREQ(found[i].type, c.files[i].type) << i;
        }
    }
}

TEST(SceneAssetsAhead, ModelsAndLongSoundsNamedByTheSceneAreLoadedAheadAsTheyWouldBeLoaded) {
    const std::filesystem::path content = Kelvane::Test::scratchFile("assets_ahead_content");
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content / "models");
    for (const char* f : {"models/a.glb", "models/b.gltf", "models/c.png", "music.ogg", "beep.wav"})
        std::ofstream(content / f) << "x";
    const std::filesystem::path scene = content / "level.json";
    // The clip suffix must be gone before the loader is asked for b.gltf, and models/none.glb is
    // named here but was not created above.
    std::ofstream(scene) << R"({"objects": [{"model": "models/b.gltf#Walk"}, {"m": "models/a.glb"},
        {"p": "models/c.png"}, {"s": "music.ogg"}, {"w": "beep.wav"}, {"gone": "models/none.glb"}]})";
    std::vector<std::string> asked;
    std::mutex m;
    Engine::AssetRegistry assets(content);  // its workers go first
    // The type is captured by value because the loop variable is gone by the time a worker calls
    // the loader.
    for (const char* type : {"model", "audio"})
        assets.registerLoader(type, [&, type](const std::filesystem::path& file, std::string& error) {
            std::lock_guard lock(m);
            asked.push_back(std::string(type) + " " + file.filename().string());
            // Failing with a known text lets the loads below show that they report the outcome of
            // this call.
            error = "not readable";
            return std::shared_ptr<Engine::Asset>();
        });
    loadSceneAssetsAhead(scene, assets);
    const auto loadedAhead = [&] {
        std::lock_guard lock(m);
        return asked.size();
    };
    // Gives the workers at least five seconds; running out is not a failure here but shows in the
    // checks below.
    for (int i = 0; i < 5000 && loadedAhead() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string error;
    for (const char* f : {"models/b.gltf", "models/a.glb", "music.ogg"}) {
        // "models/" and "music.ogg" both begin with m, so the second letter picks the type.
        EXPECT_EQ(assets.load(f[0] == 'm' && f[1] == 'o' ? "model" : "audio", f, error), nullptr);
        EXPECT_NE(error.find("cannot load asset \"" + std::string(f) + "\": not readable"), std::string::npos) << error;
    }
    // Each read once, on a worker, and taken by the loads.
    std::sort(asked.begin(), asked.end());
    // Workers may finish in any order, hence the sort. The picture is absent because no loader for
    // its type is registered.
    EXPECT_EQ(asked, (std::vector<std::string>{"audio music.ogg", "model a.glb", "model b.gltf"}));
    // Nothing to load ahead, nothing said: no file, a folder, an empty file.
    std::ofstream(content / "empty.json").flush();
    for (const char* none : {"no_such_level.json", "models", "empty.json"})
        loadSceneAssetsAhead(content / none, assets);
    assets.clear();  // waits for what the workers were given
    // Checked after the wait, so a late read caused by those three scenes would have been counted.
    EXPECT_EQ(asked.size(), 3u);
}

}  // namespace
}  // namespace Kelvane::App
