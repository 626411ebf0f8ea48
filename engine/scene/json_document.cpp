#include "engine/scene/json_document.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>
#include <vector>

namespace Kelvane::Engine {

namespace {

int lineAtOffset(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// One step from a container to a member: an object key or an array index.
using Step = std::variant<std::string, std::size_t>;

// The steps from `root` to `target`. Depth is capped: the loader only reports
// on values at shallow depths, and the cap keeps deep input from exhausting
// the stack.
bool findSteps(const Json& root, const Json* target, std::vector<Step>& steps, int depth = 0) {
    if (&root == target) return true;
    if (depth > 64) return false;
    if (root.is_object()) {
        for (auto it = root.begin(); it != root.end(); ++it) {
            steps.emplace_back(it.key());
            if (findSteps(it.value(), target, steps, depth + 1)) return true;
            steps.pop_back();
        }
    } else if (root.is_array()) {
        for (std::size_t i = 0; i < root.size(); ++i) {
            steps.emplace_back(i);
            if (findSteps(root[i], target, steps, depth + 1)) return true;
            steps.pop_back();
        }
    }
    return false;
}

// Walks text that nlohmann has already accepted, following steps down to a
// value, to learn where that value starts. Gives up (nullopt) on anything it
// does not expect rather than guess.
class TextWalker {
public:
    explicit TextWalker(std::string_view text) : t_(text) {}

    std::optional<std::size_t> find(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            skipSpace();
            if (const auto* key = std::get_if<std::string>(&step)) {
                if (!enterMember(*key)) return std::nullopt;
            } else if (!enterElement(std::get<std::size_t>(step))) {
                return std::nullopt;
            }
        }
        skipSpace();
        return p_;
    }

private:
    bool at(char c) const { return p_ < t_.size() && t_[p_] == c; }
    bool take(char c) {
        skipSpace();
        if (!at(c)) return false;
        ++p_;
        return true;
    }

    void skipSpace() {
        while (p_ < t_.size()) {
            char c = t_[p_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++p_;
            } else if (c == '/' && p_ + 1 < t_.size() && t_[p_ + 1] == '/') {
                auto end = t_.find('\n', p_);
                p_ = end == std::string_view::npos ? t_.size() : end;
            } else if (c == '/' && p_ + 1 < t_.size() && t_[p_ + 1] == '*') {
                auto end = t_.find("*/", p_ + 2);
                p_ = end == std::string_view::npos ? t_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // At an opening quote; returns the literal including quotes.
    std::string_view skipString() {
        std::size_t start = p_++;
        while (p_ < t_.size() && t_[p_] != '"') p_ += (t_[p_] == '\\') ? 2 : 1;
        p_ = std::min(p_ + 1, t_.size());
        return t_.substr(start, p_ - start);
    }

    void skipValue() {
        skipSpace();
        if (at('"')) {
            skipString();
            return;
        }
        if (at('{') || at('[')) {
            int depth = 0;
            while (p_ < t_.size()) {
                skipSpace();
                if (p_ >= t_.size()) return;
                char c = t_[p_];
                if (c == '"') {
                    skipString();
                    continue;
                }
                ++p_;
                if (c == '{' || c == '[') ++depth;
                else if ((c == '}' || c == ']') && --depth == 0) return;
            }
            return;
        }
        while (p_ < t_.size() && std::string_view(",]} \t\r\n/").find(t_[p_]) == std::string_view::npos) ++p_;
    }

    bool enterMember(const std::string& key) {
        if (!take('{')) return false;
        while (true) {
            skipSpace();
            if (!at('"')) return false;
            std::string_view literal = skipString();
            if (!take(':')) return false;
            Json decoded = Json::parse(literal, nullptr, false);
            if (decoded.is_string() && decoded.get_ref<const std::string&>() == key) return true;
            skipValue();
            if (!take(',')) return false;
        }
    }

    bool enterElement(std::size_t index) {
        if (!take('[')) return false;
        for (std::size_t i = 0; i < index; ++i) {
            skipValue();
            if (!take(',')) return false;
        }
        return true;
    }

    std::string_view t_;
    std::size_t p_ = 0;
};

// nlohmann's message without its exception prefix and position, which the
// error already carries as a line.
std::string parseMessage(const std::string& what) {
    std::string_view m = what;
    if (auto column = m.find("column "); column != std::string_view::npos) {
        if (auto colon = m.find(": ", column); colon != std::string_view::npos) return std::string(m.substr(colon + 2));
    }
    if (auto bracket = m.find("] "); bracket != std::string_view::npos) return std::string(m.substr(bracket + 2));
    return what;
}

}  // namespace

bool JsonDocument::parse(SceneError& error) {
    try {
        root = Json::parse(text.begin(), text.end(), nullptr, true, true);
        return true;
    } catch (const Json::parse_error& e) {
        error = {file, lineAtOffset(text, e.byte > 0 ? e.byte - 1 : 0), "", "",
                 "malformed JSON: " + parseMessage(e.what())};
    } catch (const Json::out_of_range& e) {
        // A number too large for a double ("1e999"): nlohmann names the literal
        // but not where it is.
        std::string what = e.what();
        auto open = what.find('\'');
        auto close = open == std::string::npos ? open : what.find('\'', open + 1);
        std::string literal = close == std::string::npos ? std::string() : what.substr(open + 1, close - open - 1);
        auto at = literal.empty() ? std::string::npos : text.find(literal);
        error = {file, at == std::string::npos ? 0 : lineAtOffset(text, at), "", "",
                 literal.empty() ? "number out of range" : "number " + literal + " is out of range (not finite)"};
    } catch (const Json::exception& e) {
        error = {file, 0, "", "", std::string("malformed JSON: ") + e.what()};
    }
    root = Json();
    return false;
}

int JsonDocument::lineOf(const Json& node) const {
    std::vector<Step> steps;
    if (!findSteps(root, &node, steps)) return 0;
    std::optional<std::size_t> offset = TextWalker(text).find(steps);
    return offset ? lineAtOffset(text, *offset) : 0;
}

SceneError JsonDocument::errorAt(const Json* node, std::string object, std::string field, std::string message) const {
    return {file, node ? lineOf(*node) : 0, std::move(object), std::move(field), std::move(message)};
}

bool readJsonDocument(const std::filesystem::path& path, JsonDocument& doc, SceneError& error) {
    doc.file = path.generic_string();
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(path, ec)) {
        error = {doc.file, 0, "", "", "cannot read the file (missing or not readable)"};
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    doc.text = std::move(buffer).str();
    return doc.parse(error);
}

std::string preview(const Json& value) {
    // Containers are described, not printed: printing recurses over nesting.
    if (value.is_array()) return "an array of " + std::to_string(value.size()) + " values";
    if (value.is_object()) return "an object";
    std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

}  // namespace Kelvane::Engine
