#include "engine/scene/json_document.h"

#include <algorithm>
#include <fstream>

namespace Kelvane::Engine {

bool JsonDocument::parse(std::string text, SceneError& error) {
    lineStarts_.clear();
    std::string message;
    std::size_t offset = 0;
    if (tree_.parse(std::move(text), message, offset)) return true;
    error = {file, lineAt(offset), "", "", "malformed JSON: " + message};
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

bool readJsonDocument(const std::filesystem::path& path, JsonDocument& doc, SceneError& error) {
    doc.file = path.generic_string();
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ec)) {
        error = {doc.file, 0, "", "", "cannot read the file (missing or not readable)"};
        return false;
    }
    std::string text;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    return doc.parse(std::move(text), error);
}

}  // namespace Kelvane::Engine
