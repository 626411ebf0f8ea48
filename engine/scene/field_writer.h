#pragma once
// Writes described fields as scene JSON, the inverse of FieldReader: values
// as numbers and arrays, rotations as euler degrees, assets by path, records
// as objects, references as whatever the ReferenceNamer says.
#include <string>

#include "engine/core/class_info.h"
#include "engine/scene/json_document.h"

namespace Kelvane::Engine {

class Component;
class GameObject;

// How a reference to an object is written: a path, "#id" or {"template": ...}.
// Returns null with a reason when the object cannot be named.
class ReferenceNamer {
public:
    virtual ~ReferenceNamer() = default;
    virtual OrderedJson name(const GameObject& target, std::string& error) = 0;
};

class FieldWriter {
public:
    explicit FieldWriter(ReferenceNamer& namer) : namer_(namer) {}

    // The component's fields as an object of name → value. With
    // `onlyChanged`, fields equal to the class's defaults are left out.
    // References that cannot be named are written as null and reported.
    OrderedJson writeComponent(const Component& component, bool onlyChanged, SceneErrors& errors,
                               const std::string& file);

    OrderedJson write(const void* address, const FieldType& type, std::string& error);

private:
    ReferenceNamer& namer_;
};

}  // namespace Kelvane::Engine
