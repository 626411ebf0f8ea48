#pragma once
// Reading and writing the value kinds of scene files: whole numbers, numbers,
// vectors, colours, rotations as euler degrees. Readers return false with a
// reason (what was expected, what was found) and leave `out` untouched.
#include <string>

#include "engine/math/types.h"
#include "engine/scene/json_document.h"

namespace Kelvane::Engine::SceneJson {

bool readBool(const JsonValue& v, bool& out, std::string& error);
bool readInt(const JsonValue& v, int& out, std::string& error);      // 32-bit signed range
bool readFloat(const JsonValue& v, float& out, std::string& error);  // finite, 32-bit float range
bool readString(const JsonValue& v, std::string& out, std::string& error);
bool readVec2(const JsonValue& v, Vec2& out, std::string& error);    // [x, y]
bool readVec3(const JsonValue& v, Vec3& out, std::string& error);    // [x, y, z]
bool readColor(const JsonValue& v, Color& out, std::string& error);  // [r, g, b] or [r, g, b, a]
bool readEuler(const JsonValue& v, Quat& out, std::string& error);   // [x, y, z] degrees

// Floats are written in their shortest form that reads back as the same
// float ("0.1", not "0.10000000149011612").
OrderedJson write(float v);
OrderedJson write(Vec2 v);
OrderedJson write(Vec3 v);
OrderedJson write(Color c);
// Rounded to 1/10000 of a degree: the float noise of the conversion goes,
// the rotation stays the same to well under what anything can see.
OrderedJson writeEuler(Quat q);

}  // namespace Kelvane::Engine::SceneJson
