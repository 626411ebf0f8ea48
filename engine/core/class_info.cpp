/*
 * Answers lookups on class descriptions: field kinds as words, fields by name along the chain of
 * base classes, and classes by name in one process-wide map. The map and the lookups hand out
 * pointers to descriptions owned elsewhere, so these must stay alive and in place while in use.
 */
#include "engine/core/class_info.h"

#include <map>

namespace Kelvane::Engine {

const char* toString(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Int:
            return "integer";
        case FieldKind::Float:
            return "number";
        case FieldKind::String:
            return "string";
        case FieldKind::Vec2:
            return "2-vector";
        case FieldKind::Vec3:
            return "3-vector";
        case FieldKind::Color:
            return "colour";
        case FieldKind::Rotation:
            return "rotation";
        case FieldKind::ObjectRef:
            return "object reference";
        case FieldKind::TransformRef:
            return "placement reference";
        case FieldKind::ComponentRef:
            return "component reference";
        case FieldKind::Asset:
            return "asset";
        case FieldKind::Record:
            return "record";
        case FieldKind::Array:
            return "array";
        case FieldKind::EventList:
            return "event list";
    }
    // Reached just for a value outside the enumerators. Without a default case, compilers can warn
    // when a new kind is not handled.
    return "?";
}

const char* toString(MessageArg::Kind kind) {
    switch (kind) {
        case MessageArg::Kind::None:
            return "nothing";
        case MessageArg::Kind::Int:
            return "integer";
        case MessageArg::Kind::Float:
            return "float";
        case MessageArg::Kind::Bool:
            return "bool";
        case MessageArg::Kind::String:
            return "string";
        case MessageArg::Kind::Component:
            return "component";
        case MessageArg::Kind::Object:
            return "object";
        case MessageArg::Kind::Record:
            return "record";
    }
    return "?";
}

const FieldInfo* RecordInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Base fields come first, from the root class down. A name declared in both base and derived class
// is listed twice.
std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    if (base) out = base->allFields();
    for (auto& f : fields) out.push_back(&f);
    return out;
}

// Searches from the derived class upwards, so a derived field hides a base field of the same name.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

namespace {
std::map<std::string, const ClassInfo*, std::less<>>& registry() {
    // Built on first use, so classes can be registered during static initialization in whatever
    // order files run. The transparent comparison lets find take a string_view without building a
    // string.
    static std::map<std::string, const ClassInfo*, std::less<>> r;
    return r;
}
}  // namespace

// A second class with the same name replaces the first.
void ClassRegistry::add(const ClassInfo& info) { registry()[info.name] = &info; }

const ClassInfo* ClassRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

// The map's order makes the result sorted by name, whatever the order of registration.
std::vector<const ClassInfo*> ClassRegistry::all() {
    std::vector<const ClassInfo*> out;
    for (auto& [n, c] : registry()) out.push_back(c);
    return out;
}

}  // namespace Kelvane::Engine
