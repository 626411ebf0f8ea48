#pragma once
// Lists lent for the length of one call, so a hot walk that needs a copy or
// a stack allocates nothing once the lists have grown. Calls may nest (a hook
// run from the walk starts another): each borrower takes its own list from
// the pool and gives it back, emptied, when it ends.
#include <utility>
#include <vector>

namespace Kelvane::Engine {

template <class T>
class ScratchPool {
public:
    std::vector<T> take() {
        if (spare_.empty()) return {};
        std::vector<T> list = std::move(spare_.back());
        spare_.pop_back();
        return list;
    }
    void giveBack(std::vector<T>&& list) {
        list.clear();
        spare_.push_back(std::move(list));
    }

private:
    std::vector<std::vector<T>> spare_;
};

template <class T>
class ScratchList {
public:
    explicit ScratchList(ScratchPool<T>& pool) : pool_(pool), list_(pool.take()) {}
    ~ScratchList() { pool_.giveBack(std::move(list_)); }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T>& operator*() { return list_; }
    std::vector<T>* operator->() { return &list_; }

private:
    ScratchPool<T>& pool_;
    std::vector<T> list_;
};

}  // namespace Kelvane::Engine
