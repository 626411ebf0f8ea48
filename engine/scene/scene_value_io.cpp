/*
 * Converts between JSON values and the engine's numbers, vectors, colours and rotations. Each
 * reader checks the kind and range first and assigns its result last; the vector, colour and euler
 * readers share readFloats, which leans on readFloat for unusual elements. The writers all end in
 * write(float), which picks the number that prints shortest. Rotations are quaternions in memory
 * and euler degrees in the file, so they are converted on the way in and out.
 */
#include "engine/scene/scene_value_io.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/math/math.h"
#include "engine/scene/number_chars.h"

namespace Kelvane::Engine::SceneJson {

namespace {
// Numbers up to half a step past the largest float round to it; that is
// how the largest float itself comes back from its shortest text form.
constexpr double kFloatLimit = 3.4028235677973366e38;  // (2 - 2^-24) * 2^127
constexpr double kLargestFloat = std::numeric_limits<float>::max();

// Always returns false, so a reader can report and leave in one statement.
bool fail(std::string& error, const char* expected, const JsonValue& got) {
    error = std::string("expected ") + expected + ", got " + preview(got);
    return false;
}

// Collects into a local array and copies only when every element is good, so `out` is never half
// filled. That array holds four values, so maxCount must not exceed 4.
bool readFloats(const JsonValue& v, float* out, std::size_t minCount, std::size_t maxCount, const char* expected,
                std::string& error) {
    if (!v.isArray() || v.size() < minCount || v.size() > maxCount) return fail(error, expected, v);
    float values[4];
    std::size_t i = 0;
    for (const JsonValue& element : v) {
        // A finite number within the float range, as readFloat reads it,
        // without the call: nearly every element is one.
        if (element.isNumber() && std::abs(element.asDouble()) <= kLargestFloat) {
            values[i++] = static_cast<float>(element.asDouble());
            continue;
        }
        std::string reason;
        // Takes what the quick test turned away: non-numbers, non-finite values and numbers just
        // past the largest float. A string in second place gives "element 1: expected a number,
        // got ...".
        if (!readFloat(element, values[i], reason)) {
            error = "element " + std::to_string(i) + ": " + reason;
            return false;
        }
        ++i;
    }
    // Copies only as many values as were given; the rest of `out` keeps what the caller put there,
    // which readColor relies on for alpha.
    std::copy(values, values + v.size(), out);
    return true;
}
}  // namespace

bool readBool(const JsonValue& v, bool& out, std::string& error) {
    if (!v.isBool()) return fail(error, "true or false", v);
    out = v.asBool();
    return true;
}

bool readInt(const JsonValue& v, int& out, std::string& error) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (!v.isNumber()) return fail(error, "an integer", v);
    // A whole number may also be written with a fraction part or an exponent (3.0, 1e3).
    double d = v.asDouble();
    // 3.0 passes and 2.5 stops here. 1e300 is whole, so it passes too and is caught by the range
    // test below, as is a value that is not finite.
    if (v.isFloat() && std::isfinite(d) && d != std::trunc(d)) return fail(error, "a whole number", v);
    // Integers are compared as integers; the double limits serve the other forms, and a double
    // holds both 32-bit limits exactly.
    bool inRange = v.isInteger() ? v.asInteger() >= std::numeric_limits<std::int32_t>::min() &&
                                       v.asInteger() <= std::numeric_limits<std::int32_t>::max()
                                 : d >= lo && d <= hi;
    if (!inRange) {
        error = "integer " + preview(v) + " is out of the 32-bit range";
        return false;
    }
    out = v.isInteger() ? static_cast<int>(v.asInteger()) : static_cast<int>(d);
    return true;
}

bool readFloat(const JsonValue& v, float& out, std::string& error) {
    if (!v.isNumber()) return fail(error, "a number", v);
    double d = v.asDouble();
    if (!std::isfinite(d)) {
        error = "the number is not finite (" + preview(v) + ")";
        return false;
    }
    if (std::abs(d) >= kFloatLimit) {
        error = "number " + preview(v) + " is out of the 32-bit float range";
        return false;
    }
    // Clamps instead of casting, because converting a double beyond the float range is undefined.
    // 3.4028235e38 lies slightly above the largest float and below kFloatLimit, so it becomes the
    // largest float; copysign does the same for negatives.
    out = std::abs(d) > kLargestFloat ? static_cast<float>(std::copysign(kLargestFloat, d)) : static_cast<float>(d);
    return true;
}

bool readString(const JsonValue& v, std::string& out, std::string& error) {
    if (!v.isString()) return fail(error, "a string", v);
    out = v.asString();
    return true;
}

bool readVec2(const JsonValue& v, Vec2& out, std::string& error) {
    float f[2];
    if (!readFloats(v, f, 2, 2, "[x, y]", error)) return false;
    out = {f[0], f[1]};
    return true;
}

bool readVec3(const JsonValue& v, Vec3& out, std::string& error) {
    float f[3];
    if (!readFloats(v, f, 3, 3, "[x, y, z]", error)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool readColor(const JsonValue& v, Color& out, std::string& error) {
    // Alpha starts at 1, so [r, g, b] reads as opaque.
    float f[4] = {1, 1, 1, 1};
    if (!readFloats(v, f, 3, 4, "[r, g, b] or [r, g, b, a]", error)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool readEuler(const JsonValue& v, Quat& out, std::string& error) {
    float f[3];
    if (!readFloats(v, f, 3, 3, "euler angles [x, y, z] in degrees", error)) return false;
    out = Math::fromEuler({f[0], f[1], f[2]});
    return true;
}

OrderedJson write(float v) {
    if (!std::isfinite(v)) return nullptr;  // JSON has no form for these; nlohmann writes null too
    // Ample for a float's shortest text plus the terminating zero that strtod needs.
    char buffer[32];
    auto [end, ec] = numberToChars(buffer, buffer + sizeof buffer, v);
    if (ec != std::errc()) return static_cast<double>(v);
    *end = '\0';
    // Reading the short text back as a double is what shortens the output: 0.1f gives "0.1" and
    // then the double 0.1, where widening the float directly would print 0.10000000149011612.
    return std::strtod(buffer, nullptr);
}

OrderedJson write(Vec2 v) { return OrderedJson::array({write(v.x), write(v.y)}); }
OrderedJson write(Vec3 v) { return OrderedJson::array({write(v.x), write(v.y), write(v.z)}); }
// Alpha is written even when it is 1, so a colour saved from three numbers comes back with four.
OrderedJson write(Color c) { return OrderedJson::array({write(c.r), write(c.g), write(c.b), write(c.a)}); }

OrderedJson writeEuler(Quat q) {
    Vec3 e = Math::toEuler(q);
    for (int i = 0; i < 3; ++i) {
        // Works in double because floats near 3600000 are 0.25 apart. 359.99997 becomes 3599999.7,
        // rounds to 3600000 and comes back as 360, which the next line turns into 0.
        e[i] = static_cast<float>(std::round(static_cast<double>(e[i]) * 1e4) / 1e4);
        if (e[i] >= 360.0f) e[i] = 0;  // a hair under 360 is 0 come back through the quaternion
    }
    return write(e);
}

}  // namespace Kelvane::Engine::SceneJson
