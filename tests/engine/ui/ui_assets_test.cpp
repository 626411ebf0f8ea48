// Pictures and fonts through the asset registry, as scenes load them.
#include <stb_image_write.h>

#include "engine/scene/asset_registry.h"
#include "engine/ui/font.h"
#include "engine/ui/register.h"
#include "engine/ui/sprite.h"
#include "tests/engine/ui/content_folder.h"

namespace Kelvane::Engine::UiTest {
namespace {

// A 3 × 2 PNG: the top-left pixel red, the rest blue.
std::string pngBytes() {
    // Four bytes per pixel, red, green, blue, alpha, row after row from the top.
    unsigned char pixels[3 * 2 * 4];
    for (int i = 0; i < 6; ++i) {
        unsigned char* p = pixels + i * 4;
        p[0] = i == 0 ? 255 : 0;
        p[1] = 0;
        p[2] = i == 0 ? 0 : 255;
        p[3] = 255;
    }
    std::string out;
    // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
    // string through `context`. Appending keeps the result whole even if the bytes arrive in
    // several pieces.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    stbi_write_png_to_func(append, &out, 3, 2, 4, pixels, 3 * 4);
    return out;
}

const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Each test gets its own folder and registry, so no file or cached sprite carries over from
// another test.
class UiAssetsTest : public ::testing::Test {
protected:
    // `folder` must stay declared before `assets`: members are built in declaration order, and the
    // registry is given the folder's root.
    UiAssetsTest() : assets(folder.root()) { registerUiAssetLoaders(assets); }
    ContentFolder folder;
    AssetRegistry assets;
    std::string error;
};

TEST_F(UiAssetsTest, SpriteLoadsAPngWithItsPixelSize) {
    folder.write("pictures/ammo.png", pngBytes());
    auto sprite = assets.load<Sprite>("pictures/ammo.png", error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->textureWidth(), 3);
    EXPECT_EQ(sprite->textureHeight(), 2);
    EXPECT_EQ(sprite->size(), Vec2(3, 2));
    // Red sits in one corner only, so a flipped or mirrored picture would fail here. Bytes 0 to
    // 255 come back as 0 to 1.
    EXPECT_EQ(sprite->texture().pixel(0, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(sprite->texture().pixel(2, 1), (Color{0, 0, 1, 1}));
    EXPECT_EQ(sprite->path, "pictures/ammo.png");
    // Fields naming the same picture share one sprite (weapons match by it).
    EXPECT_EQ(assets.load<Sprite>("pictures/ammo.png", error), sprite);
}

TEST_F(UiAssetsTest, BadPicturesAreRefusedWithTheReason) {
    std::string png = pngBytes();
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    };
    // The cut file keeps the PNG signature at its start, so it gets past that check and fails in
    // decoding; the other two fail on the signature.
    const Case cases[] = {
        {"pictures/text.png", "hello", "not a PNG picture"},
        {"pictures/cut.png", png.substr(0, png.size() / 2), "cannot decode the PNG picture"},
        {"pictures/empty.png", "", "not a PNG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        folder.write(c.file, c.bytes);
        // `error` is shared by all cases; a message left from the previous one could otherwise
        // satisfy the search below.
        error.clear();
        EXPECT_FALSE(assets.load<Sprite>(c.file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    error.clear();
    EXPECT_FALSE(assets.load<Sprite>("pictures/missing.png", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(UiAssetsTest, FontChecksTheFileAndReadsItOnFirstUse) {
    std::ifstream in(kSystemFont, std::ios::binary);
    ASSERT_TRUE(in) << "fonts-dejavu-core provides " << kSystemFont;
    std::string ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    folder.write("fonts/Sans.ttf", ttf);
    auto font = assets.load<Font>("fonts/Sans.ttf", error);
    ASSERT_TRUE(font) << error;
    // Loading checks the file but leaves the font unloaded; the call to `data` below brings in the
    // bytes.
    EXPECT_FALSE(font->loaded());
    EXPECT_EQ(font->data(error).size(), ttf.size());
    EXPECT_TRUE(font->loaded());

    // Picture bytes under a .ttf name show that the content decides, not the extension.
    folder.write("fonts/fake.ttf", pngBytes());
    error.clear();
    EXPECT_FALSE(assets.load<Font>("fonts/fake.ttf", error));
    EXPECT_NE(error.find("not a TrueType or OpenType font"), std::string::npos) << error;
}

TEST_F(UiAssetsTest, SpriteMadeInCodeIsOneColour) {
    auto sprite = Sprite::create(4, 4, {0, 1, 0, 1});
    EXPECT_EQ(sprite->textureWidth(), 4);
    EXPECT_EQ(sprite->texture().pixel(3, 3), (Color{0, 1, 0, 1}));
    // Columns run from 0 to 3, so x = 4 is one past the edge and reads as transparent black.
    EXPECT_EQ(sprite->texture().pixel(4, 0), (Color{0, 0, 0, 0}));  // outside
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
