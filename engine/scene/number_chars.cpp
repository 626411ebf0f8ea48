/*
 * Turns floating point numbers into the shortest text that reads back unchanged, and text back
 * into numbers. A feature test picks at compile time whether the public functions go to the
 * standard library or to the printf and strtod fallbacks, which are built either way. Both routes
 * report through the same result types, so callers need not know which is in use.
 */
#include "engine/scene/number_chars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Kelvane::Engine {

namespace {

// Tries ever more digits until the text reads back to the value.
template <typename T>
std::to_chars_result shortest(char* first, char* last, T value, int maxDigits) {
    char buffer[64];
    int length = 0;
    // 0.1 stops after one digit, 1.0/3 as a double after 16.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        // A float is read back with strtof: rounding to double first and then to float could give
        // another value.
        T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buffer, nullptr))
                                            : static_cast<T>(std::strtod(buffer, nullptr));
        // A NaN equals nothing, itself included, so it needs its own way out.
        if (back == value || std::isnan(value)) break;
    }
    // No terminating zero is written, so a text that exactly fills the range is accepted.
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result fallbackNumberToChars(char* first, char* last, double value) {
    return shortest(first, last, value, 17);
}

std::to_chars_result fallbackNumberToChars(char* first, char* last, float value) {
    return shortest(first, last, value, 9);
}

std::from_chars_result fallbackNumberFromChars(const char* first, const char* last, double& value) {
    // from_chars takes no leading space or '+', and no hexadecimal form
    // ("0x1p3" reads as 0): strtod would.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == '+' || std::isspace(static_cast<unsigned char>(*p)))
        return {first, std::errc::invalid_argument};
    // strtod needs a terminated string, which the range need not be.
    std::string text(first, last);
    if (std::size_t x = text.find_first_of("xX"); x != std::string::npos) text.resize(x);
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // The value is left as it was, though the returned pointer is past the number.
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::to_chars_result numberToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::to_chars_result numberToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::from_chars_result numberFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

#else

std::to_chars_result numberToChars(char* first, char* last, double value) {
    return fallbackNumberToChars(first, last, value);
}
std::to_chars_result numberToChars(char* first, char* last, float value) {
    return fallbackNumberToChars(first, last, value);
}
std::from_chars_result numberFromChars(const char* first, const char* last, double& value) {
    return fallbackNumberFromChars(first, last, value);
}

#endif

}  // namespace Kelvane::Engine
