#include "engine/prefs/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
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

constexpr const char* kTempMark = ".tmp.";

// Whether a name of the folder is "<prefix><pid>.<n>" for a process that no
// longer runs (pid 0 or below and this process are never stale).
bool namesADeadSave(const char* name, std::string_view prefix) {
    if (std::strncmp(name, prefix.data(), prefix.size()) != 0) return false;
    const char* rest = name + prefix.size();
    const char* dot = std::strchr(rest, '.');
    if (!dot || dot == rest) return false;
    long pid = std::strtol(rest, nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;  // running, or not ours to judge: kept
}

// Removes "<name>.tmp.<pid>.<n>" files left by saves of this file that were
// killed part way: those of processes that no longer run. The folder may be
// a large shared one (a temporary folder of thousands of files), so its
// names are compared as the system gives them, without a path made for each.
void removeStaleTemps(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const std::string prefix = file.filename().string() + kTempMark;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!namesADeadSave(entry->d_name, prefix)) continue;
        struct stat st {};
        // A link is judged by what it names, as the file would be.
        if (::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Writes straight into something that is not a regular file (a device such
// as /dev/full, a named pipe with a reader): there is nothing to replace.
bool writeInPlace(const std::filesystem::path& file, std::string_view contents, std::string& error) {
    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + systemReason(errno);
        return false;
    }
    int err = 0;
    if (!writeAll(fd, contents, err)) {
        ::close(fd);
        error = "cannot write " + file.string() + ": " + systemReason(err);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot close " + file.string() + ": " + systemReason(errno);
        return false;
    }
    return true;
}

std::filesystem::path tempPathFor(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = file;
    tmp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    return tmp;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::string_view contents, std::string& error,
                         const AtomicWriteHook& hook) {
    std::error_code ec;
    // A link is followed, so the file it names is replaced, not the link.
    std::filesystem::path file = target;
    if (std::filesystem::is_symlink(target, ec)) {
        auto resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec) file = resolved;
    }
    auto status = std::filesystem::status(file, ec);
    if (!ec && std::filesystem::exists(status)) {
        if (std::filesystem::is_directory(status)) {
            error = file.string() + " is a folder";
            return false;
        }
        if (!std::filesystem::is_regular_file(status)) return writeInPlace(file, contents, error);
    }
    ec.clear();
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    removeStaleTemps(file);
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
    bool renamed =
        allowed(hook, AtomicWriteStep::Rename) ? ::rename(tmp.c_str(), file.c_str()) == 0 : (errno = EXDEV, false);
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
