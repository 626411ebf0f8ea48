/*
 * Reads scene JSON into a tree and turns byte offsets into line numbers for errors. A failed read
 * or parse comes back as one SceneError. The line table is built on the first lookup and dropped
 * by the next parse.
 */
#include "engine/scene/json_document.h"

#include <algorithm>

#include "engine/scene/authored_file.h"

namespace Kelvane::Engine {

bool JsonDocument::parse(std::string text, SceneError& error) {
    lineStarts_.clear();
    std::string message;
    errorOffset_ = 0;
    if (tree_.parse(std::move(text), message, errorOffset_)) return true;
    // The tree keeps its text after a failed parse, so lineAt can still count lines.
    error = {file, lineAt(errorOffset_), "", "", "malformed JSON: " + message};
    return false;
}

int JsonDocument::lineAt(std::size_t offset) const {
    const std::string& t = tree_.text();
    if (lineStarts_.empty()) {
        lineStarts_.push_back(0);
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i] == '\n') lineStarts_.push_back(i + 1);
    }
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return static_cast<int>(after - lineStarts_.begin());
}

int JsonDocument::lineOf(const JsonValue& value) const { return tree_.owns(value) ? lineAt(value.offset()) : 0; }

SceneError JsonDocument::errorAt(const JsonValue* value, std::string object, std::string field,
                                 std::string message) const {
    return {file, value ? lineOf(*value) : 0, std::move(object), std::move(field), std::move(message)};
}

bool readJsonDocument(const std::filesystem::path& path, JsonDocument& doc, SceneError& error, std::string buffer) {
    // Set before reading, since parse copies it into its error.
    doc.file = path.generic_string();
    std::string why;
    if (!readAuthoredFile(path, buffer, why)) {
        error = {doc.file, 0, "", "", "cannot read the file: it " + why};
        return false;
    }
    // A capacity of 4000 holding 900 bytes is trimmed, as 1000 exceeds 900.
    if (buffer.capacity() / 4 > buffer.size()) buffer.shrink_to_fit();  // an earlier, far larger text's room
    return doc.parse(std::move(buffer), error);
}

}  // namespace Kelvane::Engine
