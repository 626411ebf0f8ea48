/*
 * Gives each test a scratch content folder, sets up the test component classes and registers a
 * picture loader. Files that a test puts down with write() come back through read(), which the
 * loader uses too; the destructor deletes the folder.
 */
#include "tests/engine/scene/scene_test_support.h"

#include <unistd.h>

#include <sstream>

namespace Kelvane::Engine::SceneTest {

KLV_DEFINE_COMPONENT(Receiver)
KLV_DEFINE_COMPONENT(Everything)
KLV_DEFINE_COMPONENT(AbstractPart)

void Receiver::onCreated() {
    ++created;
    for (GameObject* root : world().rootObjects()) seenAtCreation.push_back(root->name());
}

namespace {
std::filesystem::path freshFolder() {
    // The counter keeps apart several fixtures made under one test name, and the process id below
    // keeps apart test programs running at once.
    static int counter = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test ? test->name() : "scene") + "_" + std::to_string(counter++);
    // Names of parameterized tests contain slashes, which would otherwise make nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    auto dir = std::filesystem::temp_directory_path() / ("kelvane_scene_" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

SceneFixture::SceneFixture() : content(freshFolder()), assets(content) {
    Receiver::staticClass();
    Everything::staticClass();
    AbstractPart::staticClass();
    assets.registerLoader(TestPicture::kAssetType,
                          [this](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                              // Counted before the outcome is known, so refused files count as
                              // well.
                              ++loaderCalls;
                              std::string text = read(file);
                              // A test makes loading fail by starting the file's text with "bad".
                              if (text.rfind("bad", 0) == 0) {
                                  error = "not a test picture";
                                  return nullptr;
                              }
                              auto picture = std::make_shared<TestPicture>();
                              picture->contents = text;
                              return picture;
                          });
}

SceneFixture::~SceneFixture() {
    // The overloads taking an error code do not throw on file errors, which a destructor must not
    // let out.
    std::error_code ec;
    std::filesystem::remove_all(content, ec);
    std::filesystem::remove(content.parent_path(), ec);  // only once empty
}

std::filesystem::path SceneFixture::write(const std::string& relative, const std::string& text) {
    std::filesystem::path file = content / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

std::string SceneFixture::read(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace Kelvane::Engine::SceneTest
