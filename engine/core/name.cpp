#include "engine/core/name.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace Kelvane::Engine {
namespace {
// Looks texts up by string_view, so finding a known name never allocates.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Assets loaded on worker threads intern names too (animation events), so
// the table is shared under a lock; texts stay where they are once added.
struct NameTable {
    std::mutex lock;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> ids{{std::string(), 0u}};
    std::deque<std::string> texts{std::string()};  // id 0 is the empty name
};
NameTable& table() {
    static NameTable t;
    return t;
}
}  // namespace

Name::Name(std::string_view text) {
    auto& t = table();
    std::lock_guard guard(t.lock);
    if (auto it = t.ids.find(text); it != t.ids.end()) {
        id_ = it->second;
        return;
    }
    id_ = static_cast<std::uint32_t>(t.texts.size());
    t.texts.emplace_back(text);
    t.ids.emplace(t.texts.back(), id_);
}

Name Name::find(std::string_view text) {
    auto& t = table();
    std::lock_guard guard(t.lock);
    Name n;
    if (auto it = t.ids.find(text); it != t.ids.end()) n.id_ = it->second;
    return n;
}

const std::string& Name::str() const {
    auto& t = table();
    std::lock_guard guard(t.lock);
    return t.texts[id_];
}

}  // namespace Kelvane::Engine
