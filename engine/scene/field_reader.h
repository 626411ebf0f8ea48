#pragma once
// Sets described fields (see engine/core/class_info.h) from scene JSON. A
// field the JSON leaves out keeps its member initialiser, the default.
// Every problem becomes one SceneError naming file, line, object and field;
// reading goes on with the next field so a check sees all of them.
#include <string>

#include "engine/core/class_info.h"
#include "engine/core/event_list.h"
#include "engine/scene/asset_registry.h"
#include "engine/scene/json_document.h"

namespace Kelvane::Engine {

class Component;
class GameObject;

// Finds the object a reference names. The forms are those of the scene
// format: "Root/Child" (a path from the file's roots), "#id" and
// {"template": "Name"}; null is handled before the resolver is asked.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual GameObject* resolve(const JsonValue& reference, std::string& error) = 0;
};

// The field being read, as a chain on the stack: "KLVWeapon.areas[2].bonus".
struct FieldPath {
    const FieldPath* parent = nullptr;
    std::string_view name;  // empty for an array element
    std::size_t index = 0;
    std::string str() const;
};

class FieldReader {
public:
    FieldReader(const JsonDocument& doc, SceneErrors& errors, ReferenceResolver& references, AssetRegistry& assets)
        : doc_(doc), errors_(errors), references_(references), assets_(assets) {}

    // Sets the component's fields from a JSON object of field name → value.
    void readComponent(Component& component, const JsonValue& fields);

    // One value into the field at `address`.
    void read(void* address, const FieldType& type, const JsonValue& value, const FieldPath& path);
    // Reads a described field, keeping it within its range when it has one.
    void readField(void* owner, const FieldInfo& field, const JsonValue& value, const FieldPath& path);

private:
    void readRecord(void* address, const RecordInfo& record, const JsonValue& value, const FieldPath& path);
    void readCountedArray(void* address, const FieldInfo& field, const JsonValue& value, const FieldPath& path);
    void readArray(void* address, const FieldType& type, const JsonValue& value, const FieldPath& path);
    void readReference(void* address, const FieldType& type, const JsonValue& value, const FieldPath& path);
    void readAsset(void* address, const FieldType& type, const JsonValue& value, const FieldPath& path);
    void readEvents(void* address, const JsonValue& value, const FieldPath& path);
    void checkCall(GameObject& target, const std::string& operation, EventArgument::Kind argument, const JsonValue& at,
                   const FieldPath& path);
    void report(const JsonValue& at, const FieldPath& path, std::string message);

    const JsonDocument& doc_;
    SceneErrors& errors_;
    ReferenceResolver& references_;
    AssetRegistry& assets_;
    const GameObject* object_ = nullptr;  // owner of the component being read
    int depth_ = 0;
};

}  // namespace Kelvane::Engine
