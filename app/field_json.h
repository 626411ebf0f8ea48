#pragma once
// Reads authored fields of components generically, through their class
// descriptions, as JSON: the dump shows every field this way and the report
// reads the game's fields by name without depending on their C++ types.
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/core.h"

namespace Kelvane::App {

// A float as JSON, rounded to the 7 significant digits a float holds, so
// reports read 0.1 rather than 0.10000000149011612.
nlohmann::json floatJson(double value);

nlohmann::json fieldJson(const Engine::FieldType& type, const void* address);
// Every field of the component, base classes first, by name.
nlohmann::json componentFieldsJson(const Engine::Component& component);

// A field of the component by name, or null when the class has none.
const Engine::FieldInfo* findField(const Engine::Component& component, std::string_view name);
nlohmann::json fieldValue(const Engine::Component& component, std::string_view name);
// The object a reference field names, or null.
Engine::GameObject* referencedObject(const Engine::Component& component, std::string_view name);
// The object at `index` of an array-of-references field, or null.
Engine::GameObject* referencedObjectAt(const Engine::Component& component, std::string_view name, int index);

// The first component on the object whose class is, or derives from, the
// class of that name.
Engine::Component* componentByClass(const Engine::GameObject& object, std::string_view className);

}  // namespace Kelvane::App
