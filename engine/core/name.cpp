#include "engine/core/name.h"

#include <deque>
#include <unordered_map>

namespace Kelvane::Engine {
namespace {
struct NameTable {
    std::unordered_map<std::string, std::uint32_t> ids;
    std::deque<std::string> texts{std::string()};  // id 0 is the empty name
};
NameTable& table() {
    static NameTable t;
    return t;
}
}  // namespace

Name::Name(std::string_view text) {
    auto& t = table();
    auto it = t.ids.find(std::string(text));
    if (it != t.ids.end()) {
        id_ = it->second;
        return;
    }
    id_ = static_cast<std::uint32_t>(t.texts.size());
    t.texts.emplace_back(text);
    t.ids.emplace(std::string(text), id_);
}

Name Name::find(std::string_view text) {
    auto& t = table();
    auto it = t.ids.find(std::string(text));
    Name n;
    if (it != t.ids.end()) n.id_ = it->second;
    return n;
}

const std::string& Name::str() const { return table().texts[id_]; }

}  // namespace Kelvane::Engine
