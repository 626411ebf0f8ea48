/*
 * Walks the objects of a parsed scene document and appends a warning for string values with
 * malformed UTF-8. The path of the current object is carried down the walk, so that a warning can
 * tell where the text sits. Components and children have their own descent; other values go to one
 * recursive search through arrays and nested objects. Object and class names are escaped before
 * they become part of a path or field label.
 */
#include "engine/scene/text_check.h"

#include <string>

#include "engine/scene/utf8_text.h"

namespace Kelvane::Engine {

namespace {

class TextCheck {
public:
    TextCheck(const JsonDocument& doc, SceneErrors& warnings) : doc_(doc), warnings_(warnings) {}

    void objects(const JsonValue& list, const std::string& parent) {
        for (const JsonValue& entry : list) object(entry, parent);
    }

private:
    // One object entry: its own strings, its components' fields, its children.
    void object(const JsonValue& entry, const std::string& parent) {
        const JsonValue* name = entry.find("name");
        std::string path = parent.empty() ? "" : parent + "/";
        // A missing or non-text name shows as "?", so a nameless child of "Menu" is reported as
        // "Menu/?".
        path += name && name->isString() ? showInvalidUtf8(name->asString()) : "?";
        for (JsonMember m : entry.members()) {
            if (m.key() == "components") {
                for (const JsonValue& component : m.value()) fields(component, path);
            } else if (m.key() == "children") {
                objects(m.value(), path);
            } else {
                // The name lands here too, so it is checked as a value as well as used in the
                // path.
                strings(m.value(), path, std::string(m.key()));
            }
        }
    }

    // Labels start with the class where it is known. The "fields" level itself is left out: the
    // interactable field of a Button reads "Button.interactable", and a key beside "fields" reads
    // the same way, as in "Button.class".
    void fields(const JsonValue& component, const std::string& object) {
        const JsonValue* cls = component.find("class");
        const std::string prefix = cls && cls->isString() ? showInvalidUtf8(cls->asString()) + "." : "";
        for (JsonMember m : component.members()) {
            if (m.key() == "fields") {
                for (JsonMember f : m.value().members()) strings(f.value(), object, prefix + std::string(f.key()));
            } else {
                strings(m.value(), object, prefix + std::string(m.key()));
            }
        }
    }

    // Every string in the value, with its place in the field.
    void strings(const JsonValue& value, const std::string& object, const std::string& field) {
        if (value.isString()) {
            // Only the first bad byte is located, so a string gives at most one warning however
            // many it holds. The offset counts from 0 and the message from 1: for an 'a' followed
            // by the byte FF, the offset is 1 and the message says byte 2.
            const std::size_t at = invalidUtf8At(value.asString());
            if (at == std::string_view::npos) return;
            SceneError warning =
                doc_.errorAt(&value, object, field,
                             "the text \"" + showInvalidUtf8(value.asString()) + "\" is not valid UTF-8 (byte " +
                                 std::to_string(at + 1) + "); reports and dumps write each invalid byte as U+FFFD");
            warning.warning = true;
            warnings_.push_back(std::move(warning));
        } else if (value.isArray()) {
            std::size_t i = 0;
            // The label grows with each level, so the second element of "lines" is "lines[1]" and
            // the first element inside that is "lines[1][0]".
            for (const JsonValue& element : value) strings(element, object, field + "[" + std::to_string(i++) + "]");
        } else if (value.isObject()) {
            for (JsonMember m : value.members()) strings(m.value(), object, field + "." + std::string(m.key()));
        }
    }

    const JsonDocument& doc_;
    SceneErrors& warnings_;
};

}  // namespace

void checkTextEncoding(const JsonDocument& doc, SceneErrors& warnings) {
    const JsonValue* objects = doc.root().find("objects");
    // A document without an "objects" array adds nothing here.
    if (objects && objects->isArray()) TextCheck(doc, warnings).objects(*objects, "");
}

}  // namespace Kelvane::Engine
