#include "engine/scene/assets_ahead.h"

#include <chrono>
#include <system_error>

#include "engine/core/spare_threads.h"

namespace Kelvane::Engine {

namespace {

constexpr std::chrono::microseconds kLookBeforeSleeping{500};

}  // namespace

AssetsAhead::AssetsAhead(unsigned workers) : maxWorkers_(workers) {}

AssetsAhead::~AssetsAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void AssetsAhead::add(const std::string& key, Load load, std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    if (stopping_ || jobs_.count(key)) return;
    auto job = std::make_shared<Job>();
    job->load = std::move(load);
    job->file = std::move(file);
    jobs_.emplace(key, std::move(job));
    queue_.push_back(key);
    startWorkers();
    changed_.notify_one();
}

void AssetsAhead::run(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    // A key no asset has: those hold their type's name and a NUL first.
    std::string key = "\n" + std::to_string(tasks_++);
    auto job = std::make_shared<Job>();
    job->task = std::move(task);
    jobs_.emplace(key, std::move(job));
    queue_.push_back(std::move(key));
    startWorkers();
    changed_.notify_one();
}

void AssetsAhead::startWorkers() {
    try {
        while (workers_.size() < maxWorkers_) workers_.push_back(SpareThreads::start([this] { work(); }));
    } catch (const std::system_error&) {
        // No more threads to be had: what is not started is loaded when asked for.
        maxWorkers_ = static_cast<unsigned>(workers_.size());
    }
}

std::optional<AssetsAhead::Result> AssetsAhead::take(const std::string& key) {
    std::unique_lock lock(mutex_);
    auto it = jobs_.find(key);
    if (it == jobs_.end()) return std::nullopt;
    std::shared_ptr<Job> job = it->second;
    jobs_.erase(it);
    if (!job->started) return std::nullopt;  // its queue entry finds no job and is passed over
    if (!job->done) {
        // A job being loaded is mostly close to its end by the time it is
        // asked for: looking again for a while costs less than being woken,
        // which on a busy machine can take longer than the rest of the job.
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kLookBeforeSleeping;
        while (!job->done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        lock.lock();
    }
    changed_.wait(lock, [&] { return job->done.load(); });
    return std::move(job->result);
}

void AssetsAhead::clear() {
    std::unique_lock lock(mutex_);
    // Tasks still running may add more: cleared again once they are done.
    for (;;) {
        queue_.clear();
        jobs_.clear();
        if (running_ == 0) return;
        changed_.wait(lock);
    }
}

void AssetsAhead::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string key = std::move(queue_.front());
        queue_.pop_front();
        auto it = jobs_.find(key);
        if (it == jobs_.end() || it->second->started) continue;
        std::shared_ptr<Job> job = it->second;
        job->started = true;
        ++running_;
        lock.unlock();
        Result result;
        if (job->task)
            job->task();
        else
            result.asset = job->load(job->file, result.reason);
        lock.lock();
        if (job->task) jobs_.erase(key);
        job->result = std::move(result);
        job->done = true;
        --running_;
        changed_.notify_all();
    }
}

}  // namespace Kelvane::Engine
