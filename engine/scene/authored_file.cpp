/*
 * Decides from a file's type whether it may be read, then reads it whole into memory under a size
 * cap. The type is checked twice: by name before the open, so a pipe or device is turned away
 * unopened, and again on the open descriptor, because the name may lead to another file by then.
 * Failures clear the text and give a reason in words.
 */
#include "engine/scene/authored_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Kelvane::Engine {

namespace {

// Why a file of this kind is not read; empty for a regular file.
std::string refusal(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string tooLarge() {
    return "is larger than the " + std::to_string(kMaxAuthoredFileBytes >> 20) + " MiB an authored file may hold";
}

}  // namespace

std::string whyNotARegularFile(const std::filesystem::path& path) {
    struct stat st {};
    // ENOTDIR arises when a parent in the path is itself a plain file, as in "a.json/b", so the
    // path names nothing.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "does not exist"
                                                   : std::string("cannot be read: ") + std::strerror(errno);
    return refusal(st.st_mode);
}

bool readAuthoredFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    text.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = errno == ENOENT ? "does not exist" : std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // Also empties `error` for a regular file, so a reason left from an earlier call does not
    // survive.
    if (error = refusal(st.st_mode); !error.empty()) return false;
    // Non-blocking, so a file swapped for a pipe after the check cannot hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // The reason is built before the call, so closing the descriptor cannot change the errno it
    // describes.
    auto fail = [&](std::string why) {
        ::close(fd);
        text.clear();
        error = std::move(why);
        return false;
    };
    if (::fstat(fd, &st) != 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
    if (std::string why = refusal(st.st_mode); !why.empty()) return fail(why);
    if (static_cast<unsigned long long>(st.st_size) > kMaxAuthoredFileBytes) return fail(tooLarge());
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        // The file may grow after fstat, so the cap is tested again before each append; exactly
        // the cap still passes.
        if (text.size() + static_cast<std::size_t>(n) > kMaxAuthoredFileBytes) return fail(tooLarge());
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace Kelvane::Engine
