#pragma once
// Locale-free number text for the scene files: the shortest text that reads
// back to the same value, and reading a number. std::to_chars / from_chars
// where the standard library has them for floating point; the web build's
// library has not, and uses the fallbacks below (also built natively, so
// they are tested against the standard ones).
#include <charconv>

namespace Kelvane::Engine {

std::to_chars_result numberToChars(char* first, char* last, double value);
std::to_chars_result numberToChars(char* first, char* last, float value);
// Reads the whole of [first, last) or less, as std::from_chars does with the
// general format: result_out_of_range for a value too large or too small.
std::from_chars_result numberFromChars(const char* first, const char* last, double& value);

// printf / strtod forms of the same (the C locale, as every program here).
std::to_chars_result fallbackNumberToChars(char* first, char* last, double value);
std::to_chars_result fallbackNumberToChars(char* first, char* last, float value);
std::from_chars_result fallbackNumberFromChars(const char* first, const char* last, double& value);

}  // namespace Kelvane::Engine
