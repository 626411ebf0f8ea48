/*
 * Names a temp directory after the process, suite and test, so that tests running side by side do
 * not share one.
 */
#pragma once
// A scratch content folder for tests that load files: made fresh for each
// test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Kelvane::Engine::UiTest {

// Owns the directory: a second instance or a copy in the same test has the same path, and
// whichever is destroyed first deletes it for both.
class ContentFolder {
public:
    ContentFolder() {
        // This is null outside a running test, so create the folder only within one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("kelvane_ui_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~ContentFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::filesystem::path root_;
};

}  // namespace Kelvane::Engine::UiTest
