#pragma once
// A JSON text file (comments allowed) read into a JsonTree, with the file
// name and the line table, so an error about any value can name its line.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/json_value.h"
#include "engine/scene/scene_error.h"

namespace Kelvane::Engine {

// What the writers produce: keys in the order written (name first, fields in
// declaration order).
using OrderedJson = nlohmann::ordered_json;

class JsonDocument {
public:
    JsonDocument() = default;
    explicit JsonDocument(std::string fileName) : file(std::move(fileName)) {}

    std::string file;  // the name errors show

    // On malformed text: false, with the error (file, line, what is wrong).
    bool parse(std::string text, SceneError& error);
    // Buffers of an earlier document for the next parse (see JsonTree).
    void reuse(std::unique_ptr<JsonValue[]> nodes, std::size_t capacity) { tree_.reuse(std::move(nodes), capacity); }
    // Empties the document, handing over its buffers.
    JsonStorage release() {
        lineStarts_.clear();
        return tree_.release();
    }
    const JsonValue& root() const { return tree_.root(); }
    const std::string& text() const { return tree_.text(); }
    // After a failed parse: the byte where the problem is.
    std::size_t errorOffset() const { return errorOffset_; }

    // Line (1-based) of a value of this document; 0 for any other value.
    int lineOf(const JsonValue& value) const;
    int lineAt(std::size_t offset) const;
    // An error about `value` (null: about the file) of this document.
    SceneError errorAt(const JsonValue* value, std::string object, std::string field, std::string message) const;

private:
    JsonTree tree_;
    std::size_t errorOffset_ = 0;
    mutable std::vector<std::size_t> lineStarts_;  // filled on the first error
};

// Reads and parses a file; the document's name becomes the path as given.
// The text is read into `buffer` (an earlier text's, to reuse its room).
bool readJsonDocument(const std::filesystem::path& path, JsonDocument& doc, SceneError& error, std::string buffer = {});

}  // namespace Kelvane::Engine
