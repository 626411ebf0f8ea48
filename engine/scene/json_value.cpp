#include "engine/scene/json_value.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/scene/number_chars.h"

namespace Kelvane::Engine {

const JsonValue* JsonValue::find(std::string_view k) const {
    for (const JsonMember& m : members())
        if (m.key() == k) return &m.value();
    return nullptr;
}

const JsonValue& JsonValue::operator[](std::size_t i) const {
    static const JsonValue kNull{};
    if (type_ != Type::Array || i >= size()) return kNull;
    Iterator it = begin();
    while (i-- > 0) ++it;
    return *it;
}

// Iterative, so deep nesting cannot exhaust the stack: finished values wait
// on a scratch stack and each container, when it closes, moves its children
// into the tree in one block.
namespace {
// The bytes that end the plain run of a string: the closing quote, an escape,
// a control character.
struct StringStops {
    bool stop[256] = {};
    constexpr StringStops() {
        for (int c = 0; c < 0x20; ++c) stop[c] = true;
        stop[static_cast<unsigned char>('"')] = true;
        stop[static_cast<unsigned char>('\\')] = true;
    }
    constexpr bool operator[](unsigned char c) const { return stop[c]; }
};
constexpr StringStops kStringStop;

// The first byte in [p, end) that ends a plain run, or end. Eight bytes at a
// time while eight remain: a byte below 0x20, '"' or '\\' sets the high bit
// of its lane, and lanes above the first such byte may be set falsely, so
// the lowest set lane is the answer.
const unsigned char* plainRunEnd(const unsigned char* p, const unsigned char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        while (end - p >= 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            const std::uint64_t quote = x ^ (kOnes * '"');
            const std::uint64_t slash = x ^ (kOnes * '\\');
            const std::uint64_t stops = ((x - kOnes * 0x20) | (quote - kOnes) | (slash - kOnes)) & ~x & kHigh;
            if (stops) return p + std::countr_zero(stops) / 8;
            p += 8;
        }
    }
    while (p < end && !kStringStop[*p]) ++p;
    return p;
}

// The first byte in [p, end) that is not a space, or end. Indentation is
// most of a pretty-printed text, so runs are skipped eight bytes at a time:
// a lane that is not a space is non-zero after the xor, and the lowest such
// lane is the first one.
const char* spaceRunEnd(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
        while (end - p >= 8) {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            const std::uint64_t other = x ^ kSpaces;
            if (other) return p + std::countr_zero(other) / 8;
            p += 8;
        }
    }
    while (p < end && *p == ' ') ++p;
    return p;
}

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// The first byte in [p, end) that is not a space, tab or line break, or end.
// A line break and the next line's indentation are one run: with SSE2, 16
// bytes are looked at a time.
[[gnu::noinline]] const char* blankRunEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, lineFeed)),
                                           _mm_or_si128(_mm_cmpeq_epi8(x, tab), _mm_cmpeq_epi8(x, carriageReturn)));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xffffu;
        if (other) return p + std::countr_zero(other);
        p += 16;
    }
#endif
    while (p < end) {
        if (*p == ' ')
            p = spaceRunEnd(p, end);
        else if (isBlank(*p))
            ++p;
        else
            break;
    }
    return p;
}
}  // namespace

// The values of the tree, written once each in text order. Grows by
// doubling without initialising what it has not written yet.
struct NodeBuffer {
    std::unique_ptr<JsonValue[]> items;
    std::size_t size = 0;
    std::size_t capacity = 0;
    void reserve(std::size_t n) {
        capacity = std::max(n, std::size_t{64});
        // Default-initialised, as make_unique_for_overwrite would (which the web
        // build's standard library lacks).
        items.reset(new JsonValue[capacity]);
    }
    // An earlier tree's array when it has room for n values and is not far
    // larger (a huge text's array is let go for a small text).
    void reserve(std::size_t n, std::unique_ptr<JsonValue[]>& spare, std::size_t spareCapacity) {
        n = std::max(n, std::size_t{64});
        if (spare && spareCapacity >= n && spareCapacity / 4 <= n) {
            items = std::move(spare);
            capacity = spareCapacity;
        } else {
            spare.reset();
            reserve(n);
        }
    }
    // The next value, cleared, to be written in place and then kept with
    // commit(). (A value made on the stack and copied in is read back whole
    // just after its parts were written, which stalls the copy.)
    JsonValue& slot() {
        if (size == capacity) grow();
        JsonValue& v = items[size];
        v = JsonValue{};
        return v;
    }
    std::size_t commit() { return size++; }
    void grow() {
        std::unique_ptr<JsonValue[]> bigger(new JsonValue[capacity * 2]);
        std::copy_n(items.get(), size, bigger.get());
        items = std::move(bigger);
        capacity *= 2;
    }
};

class JsonParser {
public:
    JsonParser(JsonTree& tree) : tree_(tree), t_(tree.text_) {
        // Scene text has a value or key every few bytes; a good guess saves
        // growing (and copying) while parsing.
        nodes_.reserve(t_.size() / 5, tree.spare_, tree.spareCapacity_);
        tree.spareCapacity_ = 0;
    }

    bool run(std::string& error, std::size_t& errorOffset) {
        bool ok = parseAll();
        if (!ok) {
            error = error_;
            errorOffset = errorAt_;
            return false;
        }
        tree_.nodes_ = std::move(nodes_.items);
        tree_.capacity_ = nodes_.capacity;
        tree_.count_ = nodes_.size;
        return true;
    }

private:
    static constexpr std::size_t kMaxDepth = 512;

    struct Open {
        JsonValue::Type type;
        std::size_t node;         // where the container is stored
        std::uint32_t count = 0;  // elements or members so far
        bool fresh = true;        // nothing read since the opening bracket
    };

    bool fail(std::size_t at, std::string message) {
        error_ = std::move(message);
        errorAt_ = std::min(at, t_.size());
        return false;
    }

    std::string found() const {
        if (p_ >= t_.size()) return "the end of the text";
        char c = t_[p_];
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return "an unexpected byte";
        return std::string("'") + c + "'";
    }

    bool at(char c) const { return p_ < t_.size() && t_[p_] == c; }

    // Most calls find a token right away or after one space (": ", ", ");
    // the loop is for the rest.
    static bool spaceOrSlash(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '/'; }

    [[gnu::always_inline]] bool skipSpace() {
        const std::size_t n = t_.size();
        if (p_ < n) {
            const char* s = t_.data();
            char c = s[p_];
            if (!spaceOrSlash(c)) return true;
            if (c == ' ' && p_ + 1 < n && !spaceOrSlash(s[p_ + 1])) {
                ++p_;
                return true;
            }
            // A line break and indentation: a small call; comments take the long way.
            p_ = static_cast<std::size_t>(blankRunEnd(s + p_, s + n) - s);
            if (p_ == n || s[p_] != '/') return true;
        }
        return skipSpaceSlow();
    }

    bool skipSpaceSlow() {
        const char* p = t_.data() + p_;
        const char* end = t_.data() + t_.size();
        while ((p = blankRunEnd(p, end)) < end) {
            if (*p != '/') break;
            p_ = static_cast<std::size_t>(p - t_.data());
            if (p + 1 < end && p[1] == '/') {
                auto next = t_.find('\n', p_ + 2);
                p = next == std::string_view::npos ? end : t_.data() + next + 1;
            } else if (p + 1 < end && p[1] == '*') {
                auto close = t_.find("*/", p_ + 2);
                if (close == std::string_view::npos) return fail(p_, "a /* comment is never closed");
                p = t_.data() + close + 2;
            } else {
                return fail(p_, "unexpected '/' (comments are // or /* */)");
            }
        }
        p_ = static_cast<std::size_t>(p - t_.data());
        return true;
    }

    bool parseAll() {
        if (t_.size() > std::numeric_limits<std::uint32_t>::max()) return fail(0, "the text is too large");
        if (!skipSpace()) return false;
        if (!value()) return false;
        while (!stack_.empty()) {
            if (!skipSpace()) return false;
            Open& top = stack_.back();
            bool isObject = top.type == JsonValue::Type::Object;
            char close = isObject ? '}' : ']';
            if (top.fresh) {
                top.fresh = false;
                if (at(close)) {
                    ++p_;
                    if (!closeContainer()) return false;
                    continue;
                }
            } else if (at(',')) {
                ++p_;
                if (!skipSpace()) return false;
            } else if (at(close)) {
                ++p_;
                if (!closeContainer()) return false;
                continue;
            } else {
                return fail(p_, std::string("expected ',' or '") + close + "' but found " + found());
            }
            ++top.count;
            if (isObject) {
                if (!at('"')) return fail(p_, "expected a key in double quotes but found " + found());
                if (!string(nodes_.slot())) return false;
                nodes_.commit();
                if (!skipSpace()) return false;
                if (!at(':')) return fail(p_, "expected ':' after the key but found " + found());
                ++p_;
                if (!skipSpace()) return false;
            }
            if (!value()) return false;
        }
        if (!skipSpace()) return false;
        if (p_ != t_.size()) return fail(p_, "unexpected text after the end of the document: " + found());
        return true;
    }

    // A scalar is stored; a bracket stores its container and opens it.
    bool value() {
        if (p_ >= t_.size()) return fail(p_, "expected a value but found the end of the text");
        JsonValue& v = nodes_.slot();
        v.offset_ = static_cast<std::uint32_t>(p_);
        char c = t_[p_];
        switch (c) {
            case '{':
            case '[':
                if (stack_.size() >= kMaxDepth)
                    return fail(p_, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
                v.type_ = c == '{' ? JsonValue::Type::Object : JsonValue::Type::Array;
                stack_.push_back({v.type_, nodes_.commit()});
                ++p_;
                return true;
            case '"':
                if (!string(v)) return false;
                break;
            case 't':
                if (!literal("true")) return false;
                v.type_ = JsonValue::Type::Bool;
                v.u_.b = true;
                break;
            case 'f':
                if (!literal("false")) return false;
                v.type_ = JsonValue::Type::Bool;
                v.u_.b = false;
                break;
            case 'n':
                if (!literal("null")) return false;
                break;
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    if (!number(v)) return false;
                    break;
                }
                return fail(p_, "expected a value but found " + found());
        }
        nodes_.commit();
        return true;
    }

    bool literal(std::string_view word) {
        if (t_.compare(p_, word.size(), word) != 0) return fail(p_, "expected a value but found " + found());
        p_ += word.size();
        return true;
    }

    bool number(JsonValue& v) {
        const char* const text = t_.data();
        const char* const end = text + t_.size();
        const char* first = text + p_;
        const char* p = first;
        bool negative = *p == '-';
        if (negative) ++p;
        const char* intStart = p;
        // Whole numbers of up to 18 digits are read on the way.
        std::uint64_t whole = 0;
        while (p < end && *p >= '0' && *p <= '9') whole = whole * 10 + static_cast<std::uint64_t>(*p++ - '0');
        std::size_t intDigits = static_cast<std::size_t>(p - intStart);
        p_ = static_cast<std::size_t>(p - text);
        if (intDigits == 0) return fail(p_, "expected a digit but found " + found());
        if (intDigits > 1 && *intStart == '0')
            return fail(static_cast<std::size_t>(intStart - text), "a number cannot start with 0");
        bool fraction = p < end && *p == '.';
        bool hasExponent = false;
        long exponent = 0;
        // The digits of the integer and fraction parts together, while
        // they fit, for the exact short cut below.
        std::uint64_t digitsValue = whole;
        std::size_t digitCount = intDigits;
        std::size_t fractionDigits = 0;
        if (fraction) {
            const char* digits = ++p;
            while (p < end && *p >= '0' && *p <= '9') {
                if (digitCount < 19) {
                    digitsValue = digitsValue * 10 + static_cast<std::uint64_t>(*p - '0');
                    ++digitCount;
                    ++fractionDigits;
                } else {
                    digitCount = 20;  // too many to take the short cut
                }
                ++p;
            }
            p_ = static_cast<std::size_t>(p - text);
            if (p == digits) return fail(p_, "expected a digit after '.' but found " + found());
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            hasExponent = true;
            ++p;
            bool negativeExponent = p < end && *p == '-';
            if (p < end && (*p == '+' || *p == '-')) ++p;
            const char* digits = p;
            while (p < end && *p >= '0' && *p <= '9') {
                if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
                ++p;
            }
            p_ = static_cast<std::size_t>(p - text);
            if (p == digits) return fail(p_, "expected a digit in the exponent but found " + found());
            if (negativeExponent) exponent = -exponent;
        }
        p_ = static_cast<std::size_t>(p - text);
        if (!fraction && !hasExponent) {
            if (intDigits <= 18) {
                v.type_ = JsonValue::Type::Integer;
                v.u_.i = negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
                return true;
            }
            std::int64_t i = 0;
            if (std::from_chars(first, p, i).ec == std::errc()) {
                v.type_ = JsonValue::Type::Integer;
                v.u_.i = i;
                return true;
            }
        }
        if (intDigits <= 19 && digitCount <= 19 &&
            exactDecimal(digitsValue, exponent - static_cast<long>(fractionDigits), negative, v))
            return true;
        double d = 0;
        auto result = numberFromChars(first, p, d);
        if (result.ec == std::errc::result_out_of_range) {
            // Too large becomes infinite (and is refused where a number is
            // read), too small becomes zero.
            bool overflow = static_cast<long>(intDigits) + exponent > 0;
            d = overflow ? std::numeric_limits<double>::infinity() : 0.0;
            if (negative) d = -d;
        } else if (result.ec != std::errc()) {
            return fail(static_cast<std::size_t>(first - text), "malformed number");
        }
        v.type_ = JsonValue::Type::Float;
        v.u_.f = d;
        return true;
    }

    // Digits times a power of ten where both are exact doubles (digits up to
    // 2^53, powers up to 10^22): one multiplication or division, rounded
    // once, gives the nearest double, as reading the text would.
    static bool exactDecimal(std::uint64_t digits, long power, bool negative, JsonValue& v) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr std::uint64_t kExactDigits = std::uint64_t{1} << 53;
        if (digits > kExactDigits || power < -22 || power > 22) return false;
        const double m = static_cast<double>(digits);
        double d = power < 0 ? m / kPowers[-power] : m * kPowers[power];
        v.type_ = JsonValue::Type::Float;
        v.u_.f = negative ? -d : d;
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4(unsigned& out) {
        if (p_ + 4 > t_.size()) return fail(p_, "a \\u escape needs four hex digits");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hex(t_[p_ + static_cast<std::size_t>(i)]);
            if (h < 0) return fail(p_, "a \\u escape needs four hex digits");
            out = out * 16 + static_cast<unsigned>(h);
        }
        p_ += 4;
        return true;
    }

    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // At the opening quote.
    bool string(JsonValue& v) {
        v.type_ = JsonValue::Type::String;
        v.offset_ = static_cast<std::uint32_t>(p_);
        std::size_t start = ++p_;
        // Most strings have no escapes and stay a view of the text.
        {
            const unsigned char* text = reinterpret_cast<const unsigned char*>(t_.data());
            p_ = static_cast<std::size_t>(plainRunEnd(text + p_, text + t_.size()) - text);
        }
        if (at('"')) {
            v.u_.s = {t_.data() + start, p_ - start};
            ++p_;
            return true;
        }
        std::string decoded(t_, start, p_ - start);
        while (true) {
            if (p_ >= t_.size()) return fail(v.offset_, "a string is never closed");
            char c = t_[p_];
            if (c == '"') break;
            if (static_cast<unsigned char>(c) < 0x20)
                return fail(p_, "a control character inside a string (write it as an escape such as \\n)");
            if (c != '\\') {
                decoded += c;
                ++p_;
                continue;
            }
            if (++p_ >= t_.size()) return fail(v.offset_, "a string is never closed");
            char e = t_[p_++];
            switch (e) {
                case '"':
                    decoded += '"';
                    break;
                case '\\':
                    decoded += '\\';
                    break;
                case '/':
                    decoded += '/';
                    break;
                case 'b':
                    decoded += '\b';
                    break;
                case 'f':
                    decoded += '\f';
                    break;
                case 'n':
                    decoded += '\n';
                    break;
                case 'r':
                    decoded += '\r';
                    break;
                case 't':
                    decoded += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(p_ - 6, "a \\u escape with a lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (t_.compare(p_, 2, "\\u") != 0)
                            return fail(p_ - 6, "a \\u escape with a lone high surrogate");
                        p_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF)
                            return fail(p_ - 6, "a \\u escape with a lone high surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(decoded, cp);
                    break;
                }
                default:
                    return fail(p_ - 2, std::string("unknown escape '\\") + e + "' in a string");
            }
        }
        ++p_;
        tree_.decoded_.push_back(std::move(decoded));
        const std::string& kept = tree_.decoded_.back();
        v.u_.s = {kept.data(), kept.size()};
        return true;
    }

    bool closeContainer() {
        Open open = stack_.back();
        stack_.pop_back();
        JsonValue& v = nodes_.items[open.node];
        v.u_.span.count = open.count;
        v.u_.span.extent = static_cast<std::uint32_t>(nodes_.size - open.node);
        return open.type != JsonValue::Type::Object || uniqueKeys(v);
    }

    // A key written twice would silently lose one of its values.
    bool uniqueKeys(const JsonValue& object) {
        auto duplicate = [&](const JsonValue& k) {
            return fail(k.offset_, "the key \"" + std::string(k.asString()) + "\" appears twice in one object");
        };
        keys_.clear();
        for (const JsonMember& m : object.members()) keys_.push_back(m.pair);
        if (keys_.size() <= 16) {
            for (std::size_t i = 1; i < keys_.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (keys_[i]->asString() == keys_[j]->asString()) return duplicate(*keys_[i]);
            return true;
        }
        std::sort(keys_.begin(), keys_.end(), [](const JsonValue* a, const JsonValue* b) {
            return a->asString() != b->asString() ? a->asString() < b->asString() : a->offset_ < b->offset_;
        });
        for (std::size_t i = 1; i < keys_.size(); ++i)
            if (keys_[i]->asString() == keys_[i - 1]->asString()) return duplicate(*keys_[i]);
        return true;
    }

    JsonTree& tree_;
    const std::string_view t_;  // the tree's text, held by value so its start and size are one load away
    std::size_t p_ = 0;
    std::vector<Open> stack_;
    NodeBuffer nodes_;  // becomes the tree
    std::vector<const JsonValue*> keys_;
    std::string error_;
    std::size_t errorAt_ = 0;
};

bool JsonTree::parse(std::string text, std::string& error, std::size_t& errorOffset) {
    text_ = std::move(text);
    nodes_.reset();
    capacity_ = 0;
    count_ = 0;
    decoded_.clear();
    if (!JsonParser(*this).run(error, errorOffset)) {
        nodes_.reset();
        count_ = 0;
        return false;
    }
    return true;
}

JsonStorage JsonTree::release() {
    JsonStorage storage{std::move(text_), std::move(nodes_), capacity_};
    text_.clear();
    capacity_ = 0;
    count_ = 0;
    decoded_.clear();
    return storage;
}

bool JsonTree::owns(const JsonValue& v) const {
    if (count_ == 0) return false;
    std::less<const JsonValue*> before;
    return !before(&v, nodes_.get()) && before(&v, nodes_.get() + count_);
}

std::string preview(const JsonValue& v) {
    switch (v.type()) {
        case JsonValue::Type::Null:
            return "null";
        case JsonValue::Type::Bool:
            return v.asBool() ? "true" : "false";
        case JsonValue::Type::Integer:
            return std::to_string(v.asInteger());
        case JsonValue::Type::Float: {
            double d = v.asDouble();
            if (std::isinf(d)) return d > 0 ? "a number too large to hold" : "a negative number too large to hold";
            char buffer[32];
            auto [end, ec] = numberToChars(buffer, buffer + sizeof buffer, d);
            return ec == std::errc() ? std::string(buffer, end) : std::string("a number");
        }
        case JsonValue::Type::String: {
            std::string_view s = v.asString();
            std::string out = "\"";
            for (char c : s.substr(0, 36)) out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
            return out + (s.size() > 36 ? "...\"" : "\"");
        }
        case JsonValue::Type::Array:
            return "an array of " + std::to_string(v.size()) + " values";
        case JsonValue::Type::Object:
            return "an object";
    }
    return "?";
}

}  // namespace Kelvane::Engine
