#pragma once
// Assets loaded on worker threads before anyone asks for them, so that a
// program which knows what a scene will need (the files its text names) has
// the slow decoding done while it reads and builds the scene. A load that
// then asks for one of them takes its result: the same loader on the same
// file gives the same asset or the same reason, so nothing changes but when
// the work is done. A result not yet started is given back to the caller to
// load itself rather than waited for.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.h"

namespace Kelvane::Engine {

class AssetsAhead {
public:
    struct Result {
        std::shared_ptr<Asset> asset;  // null on failure
        std::string reason;            // the loader's reason on failure
    };
    using Load = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, std::string& reason)>;

    // `workers` threads, started with the first job.
    explicit AssetsAhead(unsigned workers);
    // Drops the jobs not started and waits for those running.
    ~AssetsAhead();
    AssetsAhead(const AssetsAhead&) = delete;
    AssetsAhead& operator=(const AssetsAhead&) = delete;

    // Queues load(file) under `key`; a key already there is left as it is.
    // Safe from any thread, the workers' own tasks included.
    void add(const std::string& key, Load load, std::filesystem::path file);
    // Queues a task for a worker, such as reading a file to find what to add.
    void run(std::function<void()> task);
    // The result under `key`, waited for while it loads, and forgotten;
    // nothing when there is none or it has not started (the caller loads).
    std::optional<Result> take(const std::string& key);
    // Forgets every job and result (waiting for those running).
    void clear();

private:
    struct Job {
        std::function<void()> task;  // set for a task, which has no result
        Load load;
        std::filesystem::path file;
        bool started = false;
        std::atomic<bool> done{false};  // set with the lock held, looked at without it too
        Result result;
    };
    void startWorkers();  // with the lock held
    void work();

    unsigned maxWorkers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;
    std::deque<std::string> queue_;  // keys in the order added
    std::vector<std::thread> workers_;
    unsigned running_ = 0;
    unsigned long tasks_ = 0;  // tasks queued so far, which gives each its key
    bool stopping_ = false;
};

}  // namespace Kelvane::Engine
