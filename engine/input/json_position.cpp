#include "engine/input/json_position.h"

#include <algorithm>

namespace Kelvane::Engine {

std::string describeJsonError(std::string_view text, std::size_t byte, std::string_view reason) {
    // The parser counts from 1 and may point one past the end.
    std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // nlohmann's reason starts "[json.exception.parse_error.101] parse error at line ..., column ...: "
    auto colon = reason.find(": ");
    std::string_view why = colon == std::string_view::npos ? reason : reason.substr(colon + 2);
    return "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + " (" +
           std::string(why) + ")";
}

}  // namespace Kelvane::Engine
