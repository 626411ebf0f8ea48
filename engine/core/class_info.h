#pragma once
// Run-time description of a component class or plain record: its name, its
// base class, its authored fields (name, kind, address) and the operations it
// answers by name. Written once per class in a static describe() function
// (see describe.h); the scene loader, the dump, cloning and message dispatch
// all read it.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/name.h"

namespace Kelvane::Engine {

class Component;
class GameObject;
class Asset;
struct ClassInfo;
struct RecordInfo;

// GCC 12 reports scoped enumerators named like a type (Vec2, Vec3) as
// shadowing it, though FieldKind::Vec2 can never be mistaken for Vec2.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FieldKind : unsigned char {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Rotation,  // values
    ObjectRef,
    TransformRef,
    ComponentRef,  // references to scene objects or templates
    Asset,         // a picture, sound, clip or font by path
    Record,
    Array,
    EventList,
};
#pragma GCC diagnostic pop

const char* toString(FieldKind kind);

struct FieldType {
    FieldKind kind;
    const ClassInfo* (*componentClass)() = nullptr;  // ComponentRef: the class referred to
    const RecordInfo* (*record)() = nullptr;         // Record
    const char* assetType = nullptr;                 // Asset: "sprite", "audio", "animation", "font", ...
    const FieldType* element = nullptr;              // Array

    // Arrays (std::vector<E>).
    std::size_t (*arraySize)(const void* field) = nullptr;
    void (*arrayResize)(void* field, std::size_t n) = nullptr;
    void* (*arrayAt)(void* field, std::size_t i) = nullptr;
    // References: read the object referred to; set from an object (a
    // component reference takes the first component of its class there and
    // answers false when there is none).
    GameObject* (*refGet)(const void* field) = nullptr;
    bool (*refSet)(void* field, GameObject* target) = nullptr;
    // Assets.
    std::shared_ptr<Asset> (*assetGet)(const void* field) = nullptr;
    bool (*assetSet)(void* field, const std::shared_ptr<Asset>& asset) = nullptr;
    // Component references: the component itself (cloning keeps a reference
    // to the second of two components of a class on the second one).
    Component* (*componentGet)(const void* field) = nullptr;
    bool (*componentSet)(void* field, Component* target) = nullptr;
};

// The values an authored number field may take (both ends included), or
// the number of entries of an array field, and why: a count that drives
// allocation or work has an upper limit, and a value that cannot make sense
// (a magazine of no rounds) a lower one. The scene loader, and so `kelvane
// check`, refuses a value outside.
struct FieldRange {
    double min;
    double max;
    const char* reason;  // "one ammunition icon is made per round"
};

struct FieldInfo {
    std::string name;
    const FieldType* type;
    void* (*access)(void* owner);
    std::optional<FieldRange> range;
    void* address(void* owner) const { return access(owner); }
    const void* address(const void* owner) const { return access(const_cast<void*>(owner)); }
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view n) const;
};

struct HandlerInfo {
    Name name;
    // Delivers the argument, converted to the handler's parameter type;
    // false (nothing called) when the argument cannot be converted. A handler
    // that returns a Routine is started as a routine of the handler's name.
    bool (*invoke)(Component& target, const MessageArg& arg);
    const char* parameter;  // what the handler takes, for error messages
};

struct ClassInfo {
    std::string name;
    const ClassInfo* base = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::vector<FieldInfo> fields;      // own fields, in declaration order
    std::vector<HandlerInfo> handlers;  // own and inherited, own ones first
    // The C++ class described, and whether it (or a base) overrides the
    // frame hook: the frame walk visits only components of such classes.
    const std::type_info* type = nullptr;
    bool updates = false;
    // Set for a class that declares its clones reusable (see describe.h):
    // copies the fields and state of `from`, a template's component, onto
    // `to`, a spent clone's, as copying the template's would make them.
    void (*assign)(Component& to, const Component& from) = nullptr;

    // A walk up the base chain comparing addresses: a component look-up by
    // class is a few compares, never a string compare.
    bool isA(const ClassInfo& other) const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c == &other) return true;
        return false;
    }
    const HandlerInfo* findHandler(Name n) const {
        for (const HandlerInfo& h : handlers)
            if (h.name == n) return &h;
        return nullptr;
    }
    // Fields of the base classes first, then this class's own.
    std::vector<const FieldInfo*> allFields() const;
    // Calls visit(const FieldInfo&) for every field, own ones first, then
    // the bases'; allocates nothing.
    template <class F>
    void forEachField(F&& visit) const {
        for (const ClassInfo* c = this; c; c = c->base)
            for (const FieldInfo& f : c->fields) visit(f);
    }
    const FieldInfo* field(std::string_view n) const;
};

// Every component class by name, for the scene loader.
class ClassRegistry {
public:
    static void add(const ClassInfo& info);
    static const ClassInfo* find(std::string_view name);
    static std::vector<const ClassInfo*> all();
};

}  // namespace Kelvane::Engine
