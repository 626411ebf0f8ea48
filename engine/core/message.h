#pragma once
// The one argument a message carries. It is a small value type: building one
// never allocates, and handlers receive it converted to their parameter type:
//   integer parameter: Int as is; Float to the nearest whole number, exact
//                      halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
//                      -1.5 -> -2; saturating, NaN -> 0); Bool to 0 or 1
//   float parameter:   Float as is; Int converted
//   bool parameter:    Bool as is; Int != 0
//   string parameter (std::string_view or std::string): String only
//   component pointer (or reference): a Component of that class (null passes);
//                      an Object stands for its first component of that class
//   GameObject*:       an Object, or the object of a Component
//   record (by const reference, pointer or value): a record of that exact type
// Anything else is refused: the handler is not called and the log says why.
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
    const void* ptr = nullptr;             // String data, Component*, GameObject* or a record
    std::uint32_t length = 0;              // String length
    const std::type_info* type = nullptr;  // Record type

    static MessageArg none() { return {}; }
    static MessageArg of(std::int32_t v) {
        MessageArg a;
        a.kind = Kind::Int;
        a.num.i = v;
        return a;
    }
    static MessageArg of(float v) {
        MessageArg a;
        a.kind = Kind::Float;
        a.num.f = v;
        return a;
    }
    static MessageArg of(double v) { return of(static_cast<float>(v)); }  // carried as a 32-bit float
    static MessageArg of(bool v) {
        MessageArg a;
        a.kind = Kind::Bool;
        a.num.b = v;
        return a;
    }
    static MessageArg of(std::string_view s) {
        MessageArg a;
        a.kind = Kind::String;
        a.ptr = s.data();
        a.length = static_cast<std::uint32_t>(s.size());
        return a;
    }
    static MessageArg of(const char* s) { return of(std::string_view(s)); }
    // Const pointers are taken too, so that no pointer ever falls to the bool
    // overload.
    static MessageArg of(const Component* c) {
        MessageArg a;
        a.kind = Kind::Component;
        a.ptr = c;
        return a;
    }
    static MessageArg of(const GameObject* o) {
        MessageArg a;
        a.kind = Kind::Object;
        a.ptr = o;
        return a;
    }
    // Any plain record (a hit record, say), passed by address for the call.
    template <class R>
    static MessageArg record(const R& r) {
        MessageArg a;
        a.kind = Kind::Record;
        a.ptr = &r;
        a.type = &typeid(R);
        return a;
    }

    std::string_view string() const { return {static_cast<const char*>(ptr), length}; }
};

const char* toString(MessageArg::Kind kind);

enum class SendMode { DontRequireReceiver, RequireReceiver };

}  // namespace Kelvane::Engine
