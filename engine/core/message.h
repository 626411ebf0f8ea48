#pragma once
// The one argument a message carries. It is a small value type: building one
// never allocates, and handlers receive it converted to their parameter type.
#include <cstdint>
#include <string_view>
#include <typeinfo>

namespace Kelvane::Engine {

class Component;
class GameObject;

struct MessageArg {
    enum class Kind : std::uint8_t { None, Int, Float, Bool, String, Component, Object, Record };

    Kind kind = Kind::None;
    union {
        std::int32_t i;
        float f;
        bool b;
    } num{};
    const void* ptr = nullptr;          // String data, Component*, GameObject* or a record
    std::uint32_t length = 0;           // String length
    const std::type_info* type = nullptr;  // Record type

    static MessageArg none() { return {}; }
    static MessageArg of(std::int32_t v) { MessageArg a; a.kind = Kind::Int; a.num.i = v; return a; }
    static MessageArg of(float v) { MessageArg a; a.kind = Kind::Float; a.num.f = v; return a; }
    static MessageArg of(bool v) { MessageArg a; a.kind = Kind::Bool; a.num.b = v; return a; }
    static MessageArg of(std::string_view s) {
        MessageArg a; a.kind = Kind::String; a.ptr = s.data(); a.length = static_cast<std::uint32_t>(s.size()); return a;
    }
    static MessageArg of(const char* s) { return of(std::string_view(s)); }
    static MessageArg of(Component* c) { MessageArg a; a.kind = Kind::Component; a.ptr = c; return a; }
    static MessageArg of(GameObject* o) { MessageArg a; a.kind = Kind::Object; a.ptr = o; return a; }
    // Any plain record (a hit record, say), passed by address for the call.
    template <class R>
    static MessageArg record(const R& r) { MessageArg a; a.kind = Kind::Record; a.ptr = &r; a.type = &typeid(R); return a; }

    std::string_view string() const { return {static_cast<const char*>(ptr), length}; }
};

const char* toString(MessageArg::Kind kind);

enum class SendMode { DontRequireReceiver, RequireReceiver };

}  // namespace Kelvane::Engine
