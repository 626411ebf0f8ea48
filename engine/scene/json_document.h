#pragma once
// A JSON text (comments allowed) kept together with its text, so an error
// found while reading a value can name the line that value is on.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_error.h"

namespace Kelvane::Engine {

using Json = nlohmann::json;
// What the writers produce: keys in the order written (name first, fields in
// declaration order), which reads better than sorted keys.
using OrderedJson = nlohmann::ordered_json;

struct JsonDocument {
    std::string file;  // the name errors show
    std::string text;
    Json root;

    // Parses `text` into `root`; on malformed text, false with the error
    // (file, line, what is wrong) in `error`.
    bool parse(SceneError& error);
    // Line (1-based) of a value that lives inside `root`; 0 when unknown.
    int lineOf(const Json& node) const;
    // An error about `node` (null: about the file) of this document.
    SceneError errorAt(const Json* node, std::string object, std::string field, std::string message) const;
};

// Reads and parses a file; `doc.file` becomes the path as given.
bool readJsonDocument(const std::filesystem::path& path, JsonDocument& doc, SceneError& error);

// A short form of a value for messages: strings quoted, long values cut.
std::string preview(const Json& value);

}  // namespace Kelvane::Engine
