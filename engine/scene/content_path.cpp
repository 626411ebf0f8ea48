#include "engine/scene/content_path.h"

#include <system_error>

namespace Kelvane::Engine {

namespace {

// The path as authored, with control characters shown (a NUL as "\0").
std::string shownPath(std::string_view path) {
    std::string out;
    for (char c : path) {
        if (c == '\0')
            out += "\\0";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += '?';
        else
            out += c;
    }
    return out;
}

// Whether `inner` is `outer` or lies under it (both absolute and normal).
bool isInside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// Relative, no part empty ("a//b", "a/") and none starting with '.' (which
// covers "." and ".."): lexically_normal gives such a text back unchanged.
bool plainlyNormal(std::string_view text) {
    if (text.empty() || text.front() == '/' || text.front() == '.' || text.back() == '/') return false;
    for (std::size_t slash = text.find('/'); slash != std::string_view::npos; slash = text.find('/', slash + 1))
        if (text[slash + 1] == '/' || text[slash + 1] == '.') return false;
    return true;
}

}  // namespace

std::string lexicallyNormalText(std::string_view text) {
    if (plainlyNormal(text)) return std::string(text);
    return std::filesystem::path(std::string(text)).lexically_normal().generic_string();
}

std::filesystem::path normalContentPath(std::string_view relative, std::string& error) {
    std::string shown = "path \"" + shownPath(relative) + "\"";
    if (relative.empty()) {
        error = "empty path";
        return {};
    }
    if (relative.find('\0') != std::string_view::npos) {
        error = shown + " holds a NUL character";
        return {};
    }
    if (relative.find('\\') != std::string_view::npos) {
        error = shown + " must use '/' separators";
        return {};
    }
    std::filesystem::path p{std::string(relative)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = shown + " is absolute; paths are relative to the content folder";
        return {};
    }
    // "sounds/../sounds/hit.wav" stays inside; "../x" and "a/../../x" do not.
    std::filesystem::path normal = p.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") {
        error = shown + " leaves the content folder";
        return {};
    }
    return normal;
}

std::filesystem::path contentPath(const std::filesystem::path& root, std::string_view relative, std::string& error) {
    std::filesystem::path normal = normalContentPath(relative, error);
    if (normal.empty()) return {};
    std::filesystem::path full = root / normal;
    // A symbolic link on the way is followed: where it really leads must
    // still be inside the content folder.
    std::error_code ec;
    std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, ec);
    if (ec) return full;
    std::filesystem::path real = std::filesystem::weakly_canonical(full, ec);
    if (!ec && !isInside(real, realRoot)) {
        error = "path \"" + shownPath(relative) + "\" leads outside the content folder through a symbolic link (to " +
                real.generic_string() + ")";
        return {};
    }
    return full;
}

}  // namespace Kelvane::Engine
