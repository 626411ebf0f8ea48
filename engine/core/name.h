#pragma once
// Interned names: a message, routine or operation name is turned into a small
// integer once, so dispatch compares integers and never builds strings.
// Names may be made and read from any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace Kelvane::Engine {

class Name {
public:
    constexpr Name() = default;
    explicit Name(std::string_view text);     // interns (allocates only the first time)
    static Name find(std::string_view text);  // empty Name when never interned

    std::uint32_t id() const { return id_; }
    bool empty() const { return id_ == 0; }
    const std::string& str() const;
    friend bool operator==(Name a, Name b) { return a.id_ == b.id_; }

private:
    std::uint32_t id_ = 0;
};

}  // namespace Kelvane::Engine
