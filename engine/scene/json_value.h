#pragma once
// A read-only JSON tree made by JsonParser: every value knows where it starts
// in the text, so an error about it can name its line. Scene files are read
// through this tree rather than nlohmann::json: it parses several times
// faster, keeps positions, allows // and /* */ comments and refuses duplicate
// keys (which would otherwise silently drop a value).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvane::Engine {

class JsonValue;

// One member of an object: for (const JsonMember& m : object.members()).
struct JsonMember {
    const JsonValue* pair;  // the key, then the value
    std::string_view key() const;
    const JsonValue& value() const;
};

// Values are stored in text order: a container is followed by its children
// (for an object: each key, then its value) and knows how many stored values
// it spans, so stepping to the next sibling is one addition.
class JsonValue {
public:
    enum class Type : std::uint8_t { Null, Bool, Integer, Float, String, Array, Object };

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInteger() const { return type_ == Type::Integer; }  // written without fraction or exponent
    bool isFloat() const { return type_ == Type::Float; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Float; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    bool asBool() const { return u_.b; }
    // An integer too large for 64 bits is a Float.
    std::int64_t asInteger() const { return u_.i; }
    double asDouble() const { return type_ == Type::Integer ? static_cast<double>(u_.i) : u_.f; }
    std::string_view asString() const { return {u_.s.data, u_.s.size}; }

    // Elements of an array, members of an object; 0 for anything else.
    std::size_t size() const { return isContainer() ? u_.span.count : 0; }
    // The i-th element (null past the end or for a non-array); steps from
    // the first, so loops use begin()/end().
    const JsonValue& operator[](std::size_t i) const;
    // The member's value, or null when the object has no such key.
    const JsonValue* find(std::string_view key) const;

    std::uint32_t offset() const { return offset_; }  // byte where the value starts in the text

    // The value stored after this one and all it contains.
    const JsonValue* next() const { return isContainer() ? this + u_.span.extent : this + 1; }

    struct Iterator {
        const JsonValue* at;
        const JsonValue& operator*() const { return *at; }
        const JsonValue* operator->() const { return at; }
        Iterator& operator++() {
            at = at->next();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return at != o.at; }
        bool operator==(const Iterator& o) const { return at == o.at; }
    };
    // The elements of an array; empty for anything else.
    Iterator begin() const { return {type_ == Type::Array ? this + 1 : this}; }
    Iterator end() const { return {type_ == Type::Array ? this + u_.span.extent : this}; }

    class Members {
    public:
        struct Iterator {
            const JsonValue* at;  // a key
            JsonMember operator*() const { return {at}; }
            Iterator& operator++() {
                at = at[1].next();
                return *this;
            }
            bool operator!=(const Iterator& o) const { return at != o.at; }
        };
        Iterator begin() const { return {first_}; }
        Iterator end() const { return {last_}; }

    private:
        friend class JsonValue;
        Members(const JsonValue* first, const JsonValue* last) : first_(first), last_(last) {}
        const JsonValue* first_;
        const JsonValue* last_;
    };
    // The members of an object; empty for anything else.
    Members members() const {
        return type_ == Type::Object ? Members(this + 1, this + u_.span.extent) : Members(this, this);
    }

private:
    friend class JsonParser;
    bool isContainer() const { return type_ == Type::Array || type_ == Type::Object; }

    Type type_;
    std::uint32_t offset_;
    union {
        bool b;
        std::int64_t i;
        double f;
        struct {
            const char* data;
            std::size_t size;
        } s;
        struct {
            std::uint32_t count;   // elements or members
            std::uint32_t extent;  // stored values spanned, itself included
        } span;
    } u_;
};

inline std::string_view JsonMember::key() const { return pair[0].asString(); }
inline const JsonValue& JsonMember::value() const { return pair[1]; }

// The buffers a parsed tree is held in: handed on from one tree to the next,
// so that a loader parsing scene after scene reuses them.
struct JsonStorage {
    std::string text;
    std::unique_ptr<JsonValue[]> nodes;
    std::size_t capacity = 0;  // values the nodes array has room for
};

// Owns the values of one parsed text. Values point into the text and into
// this tree, so neither may move: both are held in place.
class JsonTree {
public:
    JsonTree() = default;
    JsonTree(const JsonTree&) = delete;
    JsonTree& operator=(const JsonTree&) = delete;

    // False with a message and the byte where the problem is.
    bool parse(std::string text, std::string& error, std::size_t& errorOffset);
    // The next parse writes its values into this array when it has room for
    // them and is not four times more than the text needs.
    void reuse(std::unique_ptr<JsonValue[]> nodes, std::size_t capacity) {
        spare_ = std::move(nodes);
        spareCapacity_ = spare_ ? capacity : 0;
    }
    // Empties the tree, handing over its buffers.
    JsonStorage release();
    const JsonValue& root() const { return count_ == 0 ? null_ : nodes_[0]; }
    const std::string& text() const { return text_; }
    // Whether the value is part of this tree.
    bool owns(const JsonValue& v) const;

private:
    friend class JsonParser;
    std::string text_;
    std::unique_ptr<JsonValue[]> nodes_;
    std::size_t capacity_ = 0;
    std::size_t count_ = 0;
    std::unique_ptr<JsonValue[]> spare_;
    std::size_t spareCapacity_ = 0;
    std::deque<std::string> decoded_;  // strings with escapes, decoded
    JsonValue null_{};
};

// A short form of a value for messages: strings quoted, containers described.
std::string preview(const JsonValue& value);

}  // namespace Kelvane::Engine
