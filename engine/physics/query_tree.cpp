/*
 * Keeps a tree of bounding boxes over numbered slots, in two forms: a binary tree that is edited
 * in place, and a copy with 4 or 8 children per node made from it by widen(). Insertions, moves
 * and erasures change the binary tree and refit boxes from the leaf towards the root, and
 * setLane() carries each new box into the wide copy. A change in what a lane refers to sets
 * wideStale_ instead, since only widen() renews the child links. As edits wear the tree down,
 * tidy() has rebuild() make it afresh from the stored boxes.
 */
#include "engine/physics/query_tree.h"

namespace Kelvane::Engine::detail {

namespace {

constexpr float kFar = std::numeric_limits<float>::max();
constexpr int kBins = 12;

// Inverted on purpose: growing it by a first box yields exactly that box, and as a child in a
// union it leaves its sibling's box unchanged.
Bounds emptyBounds() { return {Vec3(kFar), Vec3(-kFar)}; }

// Inlined: the build calls it several times per box and level.
[[gnu::always_inline]] inline void grow(Bounds& b, const Bounds& by) {
    b.lo = glm::min(b.lo, by.lo);
    b.hi = glm::max(b.hi, by.hi);
}

// Half the surface area, which is enough because areas are only compared with one another: a 2×3×4
// box gives 6 + 12 + 8 = 26. The clamp makes an inverted, empty box count as 0.
float area(const Bounds& b) {
    const Vec3 d = glm::max(b.hi - b.lo, Vec3(0));
    return d.x * d.y + d.y * d.z + d.z * d.x;
}

}  // namespace

std::uint32_t QueryTree::insert(const Bounds& bounds) {
    std::uint32_t slot;
    // A slot number stays with its box until erase(), through rebuilds too. Freed numbers are used
    // again first; otherwise the per-slot arrays grow together, so one index fits them all.
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(bounds_.size());
        bounds_.emplace_back();
        leafOf_.push_back(kNone);
        itemAt_.push_back(kNone);
        used_.push_back(0);
    }
    bounds_[slot] = bounds;
    used_[slot] = 1;
    ++live_;
    ++changes_;
    if (nodes_.empty() || batching_) {
        pending_.push_back(slot);
        // Leaves before tidy(), so that a batch of insertions does not set off rebuilds halfway;
        // endBatch() settles them together.
        if (batching_) return slot;
    } else {
        putIn(slot);
    }
    tidy();
    return slot;
}

void QueryTree::endBatch() {
    batching_ = false;
    // Many newcomers are cheaper to build in than to insert singly. With 160 live slots, the new
    // ones included, the limit is 16 + 10 = 26, and a 27th pending slot causes a rebuild.
    // rebuild() finds the pending slots through used_, so they need no separate handling.
    if (nodes_.empty() || pending_.size() > 16 + live_ / 16) {
        rebuild();
        return;
    }
    for (std::uint32_t slot : pending_) putIn(slot);
    pending_.clear();
    tidy();
}

void QueryTree::update(std::uint32_t slot, const Bounds& bounds) {
    bounds_[slot] = bounds;
    // A slot still pending has no leaf; its stored box is read when it is put into the tree.
    if (leafOf_[slot] == kNone) return;
    ++refits_;
    refit(leafOf_[slot]);
}

void QueryTree::erase(std::uint32_t slot) {
    if (leafOf_[slot] != kNone) {
        // Leaves a hole rather than closing the gap, so the itemAt_ positions of other slots stay
        // valid. It must come before refit(), which would otherwise count the erased box. The wide
        // lane may go on naming the slot, but its box becomes one that no ray meets.
        items_[itemAt_[slot]] = kNone;
        refit(leafOf_[slot]);
        leafOf_[slot] = itemAt_[slot] = kNone;
    } else {
        std::erase(pending_, slot);
    }
    used_[slot] = 0;
    free_.push_back(slot);
    --live_;
    ++changes_;
    tidy();
}

void QueryTree::tidy() {
    // For a tree built over 1000 slots this means more than 564 insertions and erasures, or more
    // than 4256 moves, since the last build; the depth limit applies whatever the size. Without a
    // tree, up to 8 slots may simply stay pending.
    const bool spoilt = changes_ > built_ / 2 + 64 || refits_ > 4 * built_ + 256 || depth_ > kDeepest - 4;
    if (spoilt || (nodes_.empty() && pending_.size() > 8)) rebuild();
}

Bounds QueryTree::leafBounds(const Node& leaf) const {
    Bounds b = emptyBounds();
    for (std::uint32_t i = leaf.first; i < leaf.first + leaf.count; ++i)
        if (items_[i] != kNone) grow(b, bounds_[items_[i]]);
    return b;
}

void QueryTree::refit(std::uint32_t node) {
    Bounds b = leafBounds(nodes_[node]);
    for (;;) {
        nodes_[node].lo = b.lo;
        nodes_[node].hi = b.hi;
        setLane(node);
        if (node == 0) return;
        node = parent_[node];
        const Node& p = nodes_[node];
        b = {glm::min(nodes_[p.first].lo, nodes_[p.first + 1].lo),
             glm::max(nodes_[p.first].hi, nodes_[p.first + 1].hi)};
        // Each inner box is the union of its two children, so once a recomputed box equals the
        // stored one, every ancestor is right already and the climb can end early.
        if (p.lo == b.lo && p.hi == b.hi) return;  // nothing above changes either
    }
}

// Down the children whose box grows least, to a leaf: into a hole of it, or
// beside it as a new leaf of its own.
void QueryTree::putIn(std::uint32_t slot) {
    const Bounds& b = bounds_[slot];
    std::uint32_t node = 0;
    int depth = 0;
    while (nodes_[node].count == 0) {
        const Node& n = nodes_[node];
        // The cost of a child is how much its area would increase by taking in the new box; a tie
        // goes to the first child. A hole has area 0, so its cost is the whole area of the new
        // box.
        auto growth = [&](const Node& c) {
            Bounds joined{glm::min(c.lo, b.lo), glm::max(c.hi, b.hi)};
            return area(joined) - area({c.lo, c.hi});
        };
        node = growth(nodes_[n.first]) <= growth(nodes_[n.first + 1]) ? n.first : n.first + 1;
        ++depth;
    }
    Node& leaf = nodes_[node];
    if (items_[leaf.first] == kNone) {
        items_[leaf.first] = slot;
        leafOf_[slot] = node;
        itemAt_[slot] = leaf.first;
        wideStale_ = true;  // the lane names the slot
        refit(node);
        return;
    }
    const auto pair = static_cast<std::uint32_t>(nodes_.size());
    // Copied before the push_backs below, which may move nodes_ and leave `leaf` dangling; from
    // there on the node is reached by index.
    const Node old = leaf;
    Node added{b.lo, static_cast<std::uint32_t>(items_.size()), b.hi, 1};
    items_.push_back(slot);
    nodes_.push_back(old);
    nodes_.push_back(added);
    parent_.push_back(node);
    parent_.push_back(node);
    // The old leaf's index becomes the inner node over the new pair, so the link from its own
    // parent stays correct. Siblings sit side by side, which is why `first` alone is enough to
    // find both.
    nodes_[node].first = pair;
    nodes_[node].count = 0;
    // The old leaf's contents now belong to the first node of the pair. Their places in items_
    // have not moved, so itemAt_ needs no change.
    for (std::uint32_t i = old.first; i < old.first + old.count; ++i)
        if (items_[i] != kNone) leafOf_[items_[i]] = pair;
    leafOf_[slot] = pair + 1;
    itemAt_[slot] = added.first;
    depth_ = std::max(depth_, depth + 1);
    // laneOf_ must stay as long as nodes_, because refit() looks up the lane of each node it
    // passes, starting with the new one just below.
    laneOf_.push_back(kNone);
    laneOf_.push_back(kNone);
    wideStale_ = true;
    refit(pair + 1);
}

void QueryTree::rebuild() {
    std::vector<std::uint32_t>& slots = slots_;
    slots.clear();
    slots.reserve(live_);
    centres_.resize(bounds_.size());
    binOf_.resize(bounds_.size());
    for (std::uint32_t s = 0; s < bounds_.size(); ++s) {
        leafOf_[s] = itemAt_[s] = kNone;
        // Going by used_ rather than by the old tree takes in pending slots and passes over freed
        // ones.
        if (!used_[s]) continue;
        slots.push_back(s);
        centres_[s] = (bounds_[s].lo + bounds_[s].hi) * 0.5f;
    }
    pending_.clear();
    nodes_.clear();
    parent_.clear();
    items_.clear();
    depth_ = 0;
    built_ = slots.size();
    changes_ = refits_ = 0;
    // The lane numbers go along with the wide arrays they index; a refit before the next widen()
    // would otherwise write into nodes that are gone.
    wide_.clear();
    wide8_.clear();
    laneOf_.clear();
    wideStale_ = true;
    if (slots.empty()) return;
    nodes_.reserve(slots.size());
    parent_.reserve(slots.size());
    items_.reserve(slots.size());
    nodes_.emplace_back();
    parent_.push_back(kNone);
    build(0, slots.data(), slots.data() + slots.size(), 0);
    laneOf_.assign(nodes_.size(), kNone);  // lanes come with the next widen()
}

// Node `node` over the slots [begin, end): binned surface-area splits along
// the widest spread of the centres, down to leaves of kLeafSize.
void QueryTree::build(std::uint32_t node, std::uint32_t* begin, std::uint32_t* end, int depth) {
    // Works on its range of the slot list in place: each split reorders [begin, end) so that both
    // children get a contiguous part. Nodes are addressed by index because the recursion appends
    // to nodes_ and may move it.
    depth_ = std::max(depth_, depth);
    const auto count = static_cast<std::size_t>(end - begin);
    Bounds all = emptyBounds(), centres = emptyBounds();
    for (const std::uint32_t* s = begin; s != end; ++s) {
        grow(all, bounds_[*s]);
        grow(centres, {centres_[*s], centres_[*s]});
    }
    nodes_[node].lo = all.lo;
    nodes_[node].hi = all.hi;
    if (count == 1) {
        nodes_[node].first = static_cast<std::uint32_t>(items_.size());
        nodes_[node].count = static_cast<std::uint32_t>(count);
        for (const std::uint32_t* s = begin; s != end; ++s) {
            leafOf_[*s] = node;
            itemAt_[*s] = static_cast<std::uint32_t>(items_.size());
            items_.push_back(*s);
        }
        return;
    }
    const Vec3 spread = centres.hi - centres.lo;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    std::uint32_t* middle = nullptr;
    if (spread[axis] > 0) {
        const float lo = centres.lo[axis], scale = kBins / spread[axis];
        auto binOf = [&](std::uint32_t s) {
            // With centres from 0 to 6 the scale is 12 / 6 = 2, so a centre at 2.6 falls in bin 5.
            // The one at 6 would come out as 12 and is clamped to bin 11.
            return std::min(kBins - 1, static_cast<int>((centres_[s][axis] - lo) * scale));
        };
        Bounds binBounds[kBins];
        std::size_t binCount[kBins] = {};
        for (Bounds& b : binBounds) b = emptyBounds();
        for (const std::uint32_t* s = begin; s != end; ++s) {
            const int bin = binOf(*s);
            binOf_[*s] = static_cast<std::uint8_t>(bin);  // for the partition below
            grow(binBounds[bin], bounds_[*s]);
            ++binCount[bin];
        }
        // Cost of each split after bin i: area × count on both sides.
        float rightCost[kBins] = {};
        Bounds acc = emptyBounds();
        std::size_t n = 0;
        // Sweeps from the right, so that rightCost[i - 1] covers bins i to the last. The sweep
        // from the left below then prices each split with one addition, without gathering the
        // right side again.
        for (int i = kBins - 1; i > 0; --i) {
            grow(acc, binBounds[i]);
            n += binCount[i];
            rightCost[i - 1] = area(acc) * static_cast<float>(n);
        }
        acc = emptyBounds();
        n = 0;
        float best = std::numeric_limits<float>::infinity();
        int split = -1;
        for (int i = 0; i < kBins - 1; ++i) {
            grow(acc, binBounds[i]);
            n += binCount[i];
            // A split with one side empty would hand the whole list to a child again and make no
            // progress.
            if (n == 0 || n == count) continue;
            const float cost = area(acc) * static_cast<float>(n) + rightCost[i];
            if (cost < best) {
                best = cost;
                split = i;
            }
        }
        // Uses the bins stored above rather than computing them again, so both sides hold exactly
        // the slots that were counted for the split.
        if (split >= 0) middle = std::partition(begin, end, [&](std::uint32_t s) { return binOf_[s] <= split; });
    }
    if (!middle) {  // the centres coincide (or fall in one bin): halve the list
        // At least two slots remain here, so both halves are non-empty and the recursion ends even
        // when the centres are identical.
        middle = begin + count / 2;
        std::nth_element(begin, middle, end,
                         [&](std::uint32_t a, std::uint32_t b) { return centres_[a][axis] < centres_[b][axis]; });
    }
    // Both children are appended before either is built, which keeps them adjacent; the left
    // subtree's own nodes come after the pair.
    const auto left = static_cast<std::uint32_t>(nodes_.size());
    nodes_.emplace_back();
    nodes_.emplace_back();
    parent_.push_back(node);
    parent_.push_back(node);
    nodes_[node].first = left;
    nodes_[node].count = 0;
    build(left, begin, middle, depth + 1);
    build(left + 1, middle, end, depth + 1);
}

namespace {

int chosenWidth() { return QueryTree::canWalkEightWide() ? 8 : 4; }

int& widthInUse() {
    static int width = chosenWidth();
    return width;
}

}  // namespace

bool QueryTree::canWalkEightWide() {
#if KELVANE_QUERY_EIGHT_WIDE
    static const bool can = __builtin_cpu_supports("avx2");
    return can;
#else
    return false;
#endif
}

int QueryTree::walkWidth() { return widthInUse(); }

// Any request other than a supported 8 gives 4. A tree takes up the new width at its next widen();
// until then setLane() goes by width_, the width its wide nodes were made with.
void QueryTree::setWalkWidth(int width) { widthInUse() = width == 8 && canWalkEightWide() ? 8 : 4; }

void QueryTree::setLane(std::uint32_t node) {
    const std::uint32_t at = laneOf_[node];
    // Inner nodes that widen() opened up have no lane of their own, nor do nodes added since, so
    // there is no box to copy.
    if (at == kNone) return;
    // A lane number is the wide node's index times the width plus the place within it: at width 4,
    // lane 14 is place 2 of wide node 3.
    const auto w = static_cast<std::uint32_t>(width_);
    if (width_ == 8)
        setLane(wide8_[at / w], at % w, nodes_[node]);
    else
        setLane(wide_[at / w], at % w, nodes_[node]);
}

template <int W>
void QueryTree::setLane(Wide<W>& w, std::uint32_t k, const Node& n) {
    if (n.lo.x > n.hi.x) {  // nothing in it: a box no ray meets
        for (auto& row : w.box) row[k] = kFar;
        return;
    }
    // Rows 0 to 2 hold the low corner and rows 3 to 5 the high one. Only the box is written here;
    // the child link stays as widen() set it.
    for (int a = 0; a < 3; ++a) {
        w.box[a][k] = n.lo[a];
        w.box[a + 3][k] = n.hi[a];
    }
}

template <int W>
void QueryTree::setOrder(Wide<W>& w, const std::uint32_t* lanes, int used) {
    // Per lane and axis, twice its centre: the keys below are these summed
    // with the octant's signs.
    float twice[W][3] = {};
    for (int k = 0; k < used; ++k) {
        const Node& n = nodes_[lanes[k]];
        for (int a = 0; a < 3; ++a) twice[k][a] = n.lo[a] + n.hi[a];
    }
    for (unsigned octant = 0; octant < 8; ++octant) {
        float key[W];
        int byKey[W];
        for (int k = 0; k < W; ++k) {
            byKey[k] = k;
            key[k] = -kFar;  // an unused lane: never met, so anywhere
            if (k >= used) continue;
            key[k] = 0;
            // A set octant bit turns that axis around. For two lanes with doubled x centres 2 and
            // 10, and the rest equal, octant 0 puts the 10 first as farthest; octant 1 makes the
            // keys -2 and -10 and puts the 2 first.
            for (int a = 0; a < 3; ++a) key[k] += (octant >> a & 1u ? -1.0f : 1.0f) * twice[k][a];
        }
        for (int i = 1; i < W; ++i)  // farthest first; equal keys keep lane order
            for (int j = i; j > 0 && key[byKey[j - 1]] < key[byKey[j]]; --j) std::swap(byKey[j - 1], byKey[j]);
        typename Wide<W>::Order order = 0;
        // The farthest lane ends up in the lowest bits, with each nearer one kLaneBits higher.
        // Unused lanes have the smallest key and so take the highest places.
        for (int j = 0; j < W; ++j) order |= static_cast<typename Wide<W>::Order>(byKey[j] << (Wide<W>::kLaneBits * j));
        w.order[octant] = order;
    }
}

void QueryTree::widen() {
    wideStale_ = false;
    width_ = walkWidth();
    wide_.clear();
    wide8_.clear();
    laneOf_.assign(nodes_.size(), kNone);
    // The wide form starts from an inner node's two children, so an empty tree or one whose root
    // is a leaf gets no wide nodes.
    if (nodes_.empty() || nodes_[0].count != 0) return;
    if (width_ == 8)
        widen(wide8_, 0);
    else
        widen(wide_, 0);
}

// The wide node for inner node `node`: its children, split further (the
// largest first) until there are W.
template <int W>
std::uint32_t QueryTree::widen(std::vector<Wide<W>>& wide, std::uint32_t node) {
    std::uint32_t lanes[W] = {nodes_[node].first, nodes_[node].first + 1};
    int used = 2;
    // Each pass replaces the largest inner lane by its first child and appends the second, adding
    // one lane; two passes fill a width of 4. It stops short when only leaves are left, and the
    // remaining lanes are marked unused below.
    while (used < W) {
        int widest = -1;
        float widestArea = -1;
        for (int k = 0; k < used; ++k) {
            const Node& n = nodes_[lanes[k]];
            const float a = area({n.lo, n.hi});
            if (n.count == 0 && a > widestArea) {
                widest = k;
                widestArea = a;
            }
        }
        if (widest < 0) break;
        const std::uint32_t split = lanes[widest];
        lanes[widest] = nodes_[split].first;
        lanes[used++] = nodes_[split].first + 1;
    }
    // Kept as an index, since the recursive calls append to `wide` and may move it; a reference
    // held across them would dangle.
    const auto self = static_cast<std::uint32_t>(wide.size());
    wide.emplace_back();
    for (int k = 0; k < W; ++k) {
        if (k >= used) {
            Wide<W>& w = wide[self];
            for (auto& row : w.box) row[k] = kFar;
            w.child[k] = kNone;
            continue;
        }
        laneOf_[lanes[k]] = self * W + static_cast<std::uint32_t>(k);
        setLane(wide[self], static_cast<std::uint32_t>(k), nodes_[lanes[k]]);
        const Node& n = nodes_[lanes[k]];
        const std::uint32_t item = n.count > 0 ? items_[n.first] : kNone;
        // Worked out before wide[self] is indexed, for the same reason. The link is a wide node's
        // index for an inner child, the slot with kLeafBit set for a leaf, or kNone for a hole.
        const std::uint32_t child = n.count == 0 ? widen(wide, lanes[k]) : (item == kNone ? kNone : kLeafBit | item);
        wide[self].child[k] = child;
    }
    setOrder(wide[self], lanes, used);
    return self;
}

}  // namespace Kelvane::Engine::detail
