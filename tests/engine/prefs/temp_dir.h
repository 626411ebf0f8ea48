/*
 * Gives tests a folder on disk that lives as long as one object, with helpers that write and read
 * whole files in binary mode so the bytes come back unchanged.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed afterwards.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Kelvane::Engine::Testing {

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running at once apart, and the counter keeps objects
        // within one program apart.
        path_ = std::filesystem::temp_directory_path() /
                ("kelvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports failure without throwing, since an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace Kelvane::Engine::Testing
