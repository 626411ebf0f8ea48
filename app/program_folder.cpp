/*
 * Finds files next to the running executable through the Linux link /proc/self/exe, without
 * throwing when it cannot be read.
 */
#include "app/program_folder.h"

namespace Kelvane::App {

std::filesystem::path besideThisProgram(const char* name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : self.parent_path()) / name;
}

}  // namespace Kelvane::App
