/*
 * Checks how the asset registry caches files, forgets them and refuses paths, using the fixture's
 * content folder and test picture loader. A failed load returns null and puts the reason in the
 * error string. The fixture's count of loader calls tells a cached answer or an early refusal from
 * a real load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/scene/scene_test_support.h"

namespace Kelvane::Engine::SceneTest {
namespace {

using AssetRegistryTest = SceneFixture;

TEST_F(AssetRegistryTest, LoadsOnceAndCachesByPath) {
    write("pictures/a.pic", "a");
    std::string error;
    auto first = assets.load<TestPicture>("pictures/a.pic", error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(first->path, "pictures/a.pic");
    EXPECT_EQ(first->contents, "a");
    EXPECT_EQ(assets.load<TestPicture>("pictures/a.pic", error), first);
    // Different spellings of one path are reduced to the same cache entry, so the same object
    // comes back and the loader is not called again.
    EXPECT_EQ(assets.load<TestPicture>("pictures/./a.pic", error), first);
    EXPECT_EQ(assets.load<TestPicture>("pictures/../pictures/a.pic", error), first) << "a detour that stays inside";
    EXPECT_EQ(loaderCalls, 1);
    assets.clear();
    // first still holds the old picture, so the new one cannot reuse its address and the
    // comparison is sound.
    EXPECT_NE(assets.load<TestPicture>("pictures/a.pic", error), first);
    EXPECT_EQ(loaderCalls, 2);
}

TEST_F(AssetRegistryTest, ANewContentFolderForgetsEveryAssetHowEverItsPathWasWritten) {
    write("pictures/a.pic", "first");
    std::string error;
    auto first = assets.load<TestPicture>("pictures/a.pic", error);
    ASSERT_NE(first, nullptr) << error;
    // The new root has its own pictures/a.pic, so the same relative path names a different file
    // after the switch.
    const std::filesystem::path other = content / "other";
    std::filesystem::create_directories(other / "pictures");
    std::ofstream(other / "pictures" / "a.pic") << "second";
    assets.setContentRoot(other);
    for (const char* written : {"pictures/a.pic", "pictures/./a.pic"}) {
        auto second = assets.load<TestPicture>(written, error);
        ASSERT_NE(second, nullptr) << error;
        EXPECT_EQ(second->contents, "second") << written;
    }
    // One call under the old root and one under the new: the second spelling is answered from the
    // cache.
    EXPECT_EQ(loaderCalls, 2);
}

struct RefusedPath {
    // A string_view carries its own length, which lets one case hold a NUL inside the path.
    std::string_view path;
    const char* reason;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from SceneFixture.
class AssetPaths : public SceneFixture, public ::testing::WithParamInterface<RefusedPath> {};

TEST_P(AssetPaths, PathsOutsideTheContentFolderAreRefusedBeforeAnyFileIsRead) {
    // A real file outside the content folder that the path would reach.
    std::ofstream(content.parent_path() / "outside.pic") << "secret";
    // By its text "link/outside.pic" stays inside the content folder; only following the link
    // shows that it leads out.
    std::filesystem::create_directory_symlink(content.parent_path(), content / "link");
    std::string error;
    EXPECT_EQ(assets.load(TestPicture::kAssetType, GetParam().path, error), nullptr);
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(loaderCalls, 0);
    std::filesystem::remove(content.parent_path() / "outside.pic");
    // Removes the link itself, not the folder it points to.
    std::filesystem::remove(content / "link");
}

// The length 15 counts "pictures/a" as 10, the NUL as 1 and ".pic" as 4. Without it the view would
// stop at the NUL and name "pictures/a".
INSTANTIATE_TEST_SUITE_P(
    Refused, AssetPaths,
    ::testing::Values(RefusedPath{"../outside.pic", "leaves the content folder"},
                      RefusedPath{"pictures/../../outside.pic", "leaves the content folder"},
                      RefusedPath{"/etc/hostname", "is absolute"}, RefusedPath{"pictures\\a.pic", "'/' separators"},
                      RefusedPath{"link/outside.pic", "leads outside the content folder through a symbolic link"},
                      RefusedPath{std::string_view("pictures/a\0.pic", 15),
                                  "path \"pictures/a\\0.pic\" holds a NUL character"},
                      RefusedPath{"", "empty path"}));

TEST_F(AssetRegistryTest, FailuresSayWhy) {
    write("pictures/bad.pic", "bad");
    write("pictures/good.pic", "good");
    // Writing a file below it makes "pictures/folder" exist as a folder, which is a different
    // failure from a missing asset.
    write("pictures/folder/inside.pic", "x");
    struct Case {
        const char* type;
        const char* path;
        const char* reason;
    };
    // The folder appears twice because each case looks for one piece of the message: first the
    // quoted path, then the reason.
    for (const Case& c :
         {Case{"testpicture", "pictures/none.pic", "missing asset \"pictures/none.pic\""},
          Case{"testpicture", "pictures/bad.pic", "cannot load asset \"pictures/bad.pic\": not a test picture"},
          Case{"sound", "pictures/good.pic", "no loader for asset type \"sound\""},
          Case{"testpicture", "pictures/folder", "asset \"pictures/folder\": "},
          Case{"testpicture", "pictures/folder", "is a folder, not a file"}}) {
        std::string error;
        EXPECT_EQ(assets.load(c.type, c.path, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(AssetRegistryTest, ALoaderThatMakesAnotherTypeIsRefused) {
    // The loader is registered for "sound" but makes a picture, so the mismatch shows only once
    // the asset exists.
    assets.registerLoader("sound", [](const std::filesystem::path&, std::string&) -> std::shared_ptr<Asset> {
        return std::make_shared<TestPicture>();
    });
    write("sounds/a.wav", "x");
    std::string error;
    EXPECT_EQ(assets.load("sound", "sounds/a.wav", error), nullptr);
    EXPECT_NE(error.find("loaded as \"testpicture\""), std::string::npos) << error;
    // The refused asset must not stay in the cache, where a later load could find it.
    EXPECT_EQ(assets.cachedCount(), 0u);
}

}  // namespace
}  // namespace Kelvane::Engine::SceneTest
