/*
 * Turns component fields into JSON by way of the engine's class descriptions, and looks up fields,
 * the objects they refer to and components by name. The conversions meet in fieldJson, which picks
 * the C++ type from the field's kind and comes back to itself for array elements and, through
 * recordJson, for nested records. A reference is written as the path of its object and not
 * followed, so objects that refer to each other cause no endless recursion.
 */
#include "app/field_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kelvane::App {

using namespace Engine;
using nlohmann::json;

json floatJson(double value) {
    // JSON has no numbers for these, so they become the strings "nan", "inf" and "-inf".
    if (!std::isfinite(value)) return std::isnan(value) ? json("nan") : json(value > 0 ? "inf" : "-inf");
    char text[32];
    // Seven significant digits drop the noise of a float widened to double: 0.1f is about
    // 0.100000001 as a double, prints as 0.1 and is read back as 0.1.
    std::snprintf(text, sizeof text, "%.7g", value);
    double rounded = std::strtod(text, nullptr);
    // Whole numbers are written as integers, so 2.0 gives 2 and -0.0 gives 0; the bound keeps the
    // cast within the range of long long.
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15) return json(static_cast<long long>(rounded));
    return json(rounded);
}

namespace {

json objectPath(const GameObject* o) { return o ? json(o->path()) : json(nullptr); }

json vec(std::initializer_list<float> v) {
    json a = json::array();
    for (float f : v) a.push_back(floatJson(f));
    return a;
}

json eventArgumentJson(const EventArgument& a) {
    using K = EventArgument::Kind;
    switch (a.kind) {
        case K::None: return nullptr;
        case K::Int: return a.i;
        case K::Float: return floatJson(a.f);
        case K::Bool: return a.b;
        case K::String: return a.s;
        case K::Object: return objectPath(a.object.get());
    }
    return nullptr;
}

json recordJson(const RecordInfo& record, const void* address) {
    json out = json::object();
    for (const FieldInfo& f : record.fields) out[f.name] = fieldJson(*f.type, f.address(address));
    return out;
}

}  // namespace

// The casts check nothing: p must point at a live value of the type that the kind names.
json fieldJson(const FieldType& type, const void* p) {
    switch (type.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(p);
        case FieldKind::Int: return *static_cast<const int*>(p);
        case FieldKind::Float: return floatJson(*static_cast<const float*>(p));
        case FieldKind::String: return *static_cast<const std::string*>(p);
        case FieldKind::Vec2: { auto v = *static_cast<const Vec2*>(p); return vec({v.x, v.y}); }
        case FieldKind::Vec3: { auto v = *static_cast<const Vec3*>(p); return vec({v.x, v.y, v.z}); }
        case FieldKind::Color: { auto c = *static_cast<const Color*>(p); return vec({c.r, c.g, c.b, c.a}); }
        case FieldKind::Rotation: {
            Vec3 e = Math::toEuler(*static_cast<const Quat*>(p));
            return vec({e.x, e.y, e.z});
        }
        // A component reference also comes out as an object's path, so it does not tell which
        // component there is meant.
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: return objectPath(type.refGet ? type.refGet(p) : nullptr);
        case FieldKind::Asset: {
            auto asset = type.assetGet ? type.assetGet(p) : nullptr;
            return asset ? json(asset->path) : json(nullptr);
        }
        case FieldKind::Record: return recordJson(*type.record(), p);
        case FieldKind::Array: {
            json a = json::array();
            std::size_t n = type.arraySize(p);
            for (std::size_t i = 0; i < n; ++i) a.push_back(fieldJson(*type.element, type.arrayAt(const_cast<void*>(p), i)));
            return a;
        }
        case FieldKind::EventList: {
            json a = json::array();
            for (const EventCall& c : static_cast<const EventList*>(p)->calls)
                a.push_back({{"target", objectPath(c.target.get())},
                             {"operation", c.operation},
                             {"argument", eventArgumentJson(c.argument)}});
            return a;
        }
    }
    return nullptr;
}

json componentFieldsJson(const Component& component) {
    json out = json::object();
    for (const FieldInfo* f : component.classInfo().allFields()) out[f->name] = fieldJson(*f->type, f->address(&component));
    return out;
}

const FieldInfo* findField(const Component& component, std::string_view name) {
    return component.classInfo().field(name);
}

// Null stands both for an unknown field and for an empty reference; findField tells them apart.
json fieldValue(const Component& component, std::string_view name) {
    const FieldInfo* f = findField(component, name);
    return f ? fieldJson(*f->type, f->address(&component)) : json(nullptr);
}

GameObject* referencedObject(const Component& component, std::string_view name) {
    const FieldInfo* f = findField(component, name);
    if (!f || !f->type->refGet) return nullptr;
    return f->type->refGet(f->address(&component));
}

GameObject* referencedObjectAt(const Component& component, std::string_view name, int index) {
    const FieldInfo* f = findField(component, name);
    // The kind is tested before the element type is followed. With three elements, indices 0 to 2
    // pass, while -1 and 3 give null.
    if (!f || f->type->kind != FieldKind::Array || !f->type->element->refGet || index < 0) return nullptr;
    void* array = const_cast<void*>(f->address(&component));
    if (static_cast<std::size_t>(index) >= f->type->arraySize(array)) return nullptr;
    return f->type->element->refGet(f->type->arrayAt(array, static_cast<std::size_t>(index)));
}

// Climbs from each component's class through its bases, so a base class name also finds a derived
// component; the first match in component order wins.
Component* componentByClass(const GameObject& object, std::string_view className) {
    for (auto& c : object.components())
        for (const ClassInfo* k = &c->classInfo(); k; k = k->base)
            if (k->name == className) return c.get();
    return nullptr;
}

}  // namespace Kelvane::App
