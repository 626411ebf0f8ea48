#include "engine/prefs/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace Kelvane::Engine {

namespace {

std::string systemReason(int err) { return std::strerror(err); }

bool allowed(const AtomicWriteHook& hook, AtomicWriteStep step) { return !hook || hook(step); }

bool writeAll(int fd, std::string_view data, int& err) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is no
// reason to report the write as failed, the data is in place.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path tempPathFor(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = file;
    tmp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    return tmp;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view contents, std::string& error,
                         const AtomicWriteHook& hook) {
    const std::filesystem::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    const std::filesystem::path tmp = tempPathFor(file);
    int fd = allowed(hook, AtomicWriteStep::CreateTemp)
                 ? ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                 : (errno = EACCES, -1);
    if (fd < 0) {
        error = "cannot create " + tmp.string() + ": " + systemReason(errno);
        return false;
    }
    auto abandon = [&](const std::string& what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        error = what + " " + tmp.string() + ": " + systemReason(err);
        return false;
    };
    int err = 0;
    if (!allowed(hook, AtomicWriteStep::Write)) {
        // As if the disk filled up part way.
        int ignored = 0;
        writeAll(fd, contents.substr(0, contents.size() / 2), ignored);
        return abandon("cannot write", ENOSPC);
    }
    if (!writeAll(fd, contents, err)) return abandon("cannot write", err);
    if (!allowed(hook, AtomicWriteStep::Sync)) return abandon("cannot flush", EIO);
    if (::fsync(fd) != 0) return abandon("cannot flush", errno);
    if (::close(fd) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        error = "cannot close " + tmp.string() + ": " + systemReason(err);
        return false;
    }
    bool renamed = allowed(hook, AtomicWriteStep::Rename) ? ::rename(tmp.c_str(), file.c_str()) == 0 : (errno = EXDEV, false);
    if (!renamed) {
        err = errno;
        ::unlink(tmp.c_str());
        error = "cannot replace " + file.string() + ": " + systemReason(err);
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace Kelvane::Engine
