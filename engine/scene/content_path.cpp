#include "engine/scene/content_path.h"

namespace Kelvane::Engine {

std::filesystem::path contentPath(const std::filesystem::path& root, std::string_view relative, std::string& error) {
    std::string shown(relative);
    if (relative.empty()) {
        error = "empty path";
        return {};
    }
    if (relative.find('\\') != std::string_view::npos || relative.find('\0') != std::string_view::npos) {
        error = "path \"" + shown + "\" must use '/' separators";
        return {};
    }
    std::filesystem::path p{shown};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = "path \"" + shown + "\" is absolute; paths are relative to the content folder";
        return {};
    }
    for (const auto& part : p)
        if (part == "..") {
            error = "path \"" + shown + "\" leaves the content folder";
            return {};
        }
    return root / p.lexically_normal();
}

}  // namespace Kelvane::Engine
