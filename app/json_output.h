#pragma once
// Writing the program's JSON (report, dump) to a file or standard output.
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace Kelvane::App {

// The JSON as text. Text that is not valid UTF-8 (an object name holding
// stray bytes, say) has each invalid byte replaced by U+FFFD and sets
// `replaced`, so the output is always valid JSON.
std::string jsonText(const nlohmann::json& json, bool& replaced);

// Writes `json` to `target`: "-" is standard output (flushed and checked),
// anything else a file replaced atomically, so a failed write leaves an
// earlier file of that name as it was. `what` names the output in messages
// ("the report"). False after a message with the reason on `err`.
bool writeJsonOutput(const nlohmann::json& json, const std::string& target, const std::string& what, std::ostream& out,
                     std::ostream& err);

}  // namespace Kelvane::App
