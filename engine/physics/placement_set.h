#pragma once
// A set of placements by address, for the physics sync's note of which
// placements have a collider on or below them. Open addressing in a table
// of a power of two entries, at most half of them used: a look-up is a
// multiply, a shift and a compare or two, and nothing is allocated while it
// does not grow. Most look-ups are of placements not in the set; with
// linear probing they would probe about eight entries in a table three
// quarters full, two or three in one half full. Entries are only compared,
// never followed, so one left by a placement since destroyed is harmless
// (the set answers "maybe" for it); clear() drops them all.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelvane::Engine {
class Transform;
}

namespace Kelvane::Engine::detail {

class PlacementSet {
public:
    bool contains(const Transform* t) const {
        if (slots_.empty()) return false;
        std::size_t i = home(t);
        while (slots_[i] && slots_[i] != t) i = (i + 1) & mask();
        return slots_[i] == t;
    }

    // True when it was not in the set before.
    bool insert(const Transform* t) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        for (std::size_t i = home(t);; i = (i + 1) & mask()) {
            if (slots_[i] == t) return false;
            if (!slots_[i]) {
                slots_[i] = t;
                ++size_;
                return true;
            }
        }
    }

    void clear() {
        slots_.assign(slots_.size(), nullptr);
        size_ = 0;
    }

    std::size_t size() const { return size_; }

private:
    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t home(const Transform* t) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(bits >> (64 - shift_));
    }
    void grow() {
        std::vector<const Transform*> old = std::move(slots_);
        shift_ = old.empty() ? 6 : shift_ + 1;
        slots_.assign(std::size_t{1} << shift_, nullptr);
        size_ = 0;
        for (const Transform* t : old)
            if (t) insert(t);
    }

    std::vector<const Transform*> slots_;
    std::size_t size_ = 0;
    int shift_ = 0;  // log2 of the table's size
};

}  // namespace Kelvane::Engine::detail
