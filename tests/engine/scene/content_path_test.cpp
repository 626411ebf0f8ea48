/*
 * Checks the text-level path handling against std::filesystem used as the reference:
 * lexicallyNormalText against lexically_normal, and the file a TemplateLibrary names against
 * operator/. The paths are computed and compared as text, with no file written or opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/scene/asset_registry.h"
#include "engine/scene/content_path.h"
#include "engine/scene/template_library.h"

namespace Kelvane::Engine {
namespace {

// Texts taken as they are and texts that need the full normalisation give
// what std::filesystem gives.
TEST(LexicallyNormalText, GivesWhatTheFileSystemLibraryGives) {
    // Repeated slashes, dot segments and a trailing slash make the reference rewrite the text:
    // "a/.." gives "." and "a/b/../../.." gives "..", while "a/" keeps its slash.
    for (const char* text : {"a",
                             "pictures/a.png",
                             "a/b.",
                             "a.b/c..d",
                             "a\\b",
                             "a#b/c",
                             "model.glb#mesh",
                             "a b/c",
                             "pictures/./a.png",
                             "pictures/../pictures/a.png",
                             "a//b",
                             "a/",
                             "a/.",
                             "a/..",
                             ".",
                             "..",
                             "./a",
                             "../a",
                             ".hidden/a",
                             "a/.b",
                             "/abs/a",
                             "//a",
                             "/",
                             "a/b/../../..",
                             ""}) {
        EXPECT_EQ(lexicallyNormalText(text), std::filesystem::path(text).lexically_normal().generic_string())
            << '"' << text << '"';
    }
    // Pins one result literally, since the loop above shows agreement with the library but not
    // what either one returns.
    EXPECT_EQ(lexicallyNormalText("pictures/./a.png"), "pictures/a.png");
}

// The template file is <content>/templates/<Name>.json as operator/ joins
// it, whether or not the content folder's path ends with a separator.
TEST(TemplateFiles, AreTheContentFolderJoinedWithTemplatesAndTheName) {
    World world;
    AssetRegistry assets;
    TemplateLibrary templates(world, assets);
    for (const char* root : {"", "content", "content/", "/srv/game/content", "/", "a/./b/.."}) {
        assets.setContentRoot(root);
        std::string error;
        const std::filesystem::path file = templates.fileOf("Enemy", error);
        // native() compares the exact text, where path equality goes element by element and would
        // accept a doubled separator. The root isn't normalised either: "a/./b/.." gives
        // "a/./b/../templates/Enemy.json", and an empty root gives "templates/Enemy.json" with no
        // leading slash.
        EXPECT_EQ(file.native(), (std::filesystem::path(root) / "templates" / "Enemy.json").native()) << root;
        EXPECT_TRUE(error.empty()) << error;
    }
}

}  // namespace
}  // namespace Kelvane::Engine
