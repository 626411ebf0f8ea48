/*
 * Exercises JsonDocument as a parser that accepts comments, remembers where each value stood and
 * names the line of an error. Valid texts are parsed and read back through root(), malformed ones
 * must fail with a file, a line and a message. Many inputs are generated, so that token boundaries
 * fall at many offsets and numbers cover many digit counts and exponents. One test follows the
 * node array from document to document through release() and reuse().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/json_document.h"
#include "engine/scene/number_chars.h"

namespace Kelvane::Engine {
namespace {

TEST(JsonDocument, ReadsValuesAndTheLineOfEach) {
    JsonDocument doc("a.json");
    SceneError error;
    ASSERT_TRUE(doc.parse(R"({
  // "b": "in a comment, not the key",
  "a": [1,
        /* "b": 2 */ {"x": "}]\"{\u00e9\ud83d\ude00", "y": [
          true]}],
  "b": {"c": null, "d": -12.5e1, "e": 9223372036854775808}
})",
                          error))
        << error.text();
    const JsonValue& root = doc.root();
    ASSERT_TRUE(root.isObject());
    const JsonValue& a = *root.find("a");
    EXPECT_EQ(a[0].asInteger(), 1);
    EXPECT_EQ(a[1].find("x")->asString(), "}]\"{\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_TRUE(a[1].find("y")->operator[](0).asBool());
    const JsonValue& b = *root.find("b");
    EXPECT_TRUE(b.find("c")->isNull());
    EXPECT_DOUBLE_EQ(b.find("d")->asDouble(), -125);
    // 9223372036854775808 is one more than the largest signed 64-bit integer, so it is kept as a
    // double instead of wrapping or failing.
    EXPECT_TRUE(b.find("e")->isFloat());  // past 64 bits
    EXPECT_EQ(root.find("missing"), nullptr);

    EXPECT_EQ(doc.lineOf(root), 1);
    EXPECT_EQ(doc.lineOf(a[0]), 3);
    EXPECT_EQ(doc.lineOf(*a[1].find("x")), 4);
    EXPECT_EQ(doc.lineOf(a[1].find("y")->operator[](0)), 5);
    EXPECT_EQ(doc.lineOf(*b.find("c")), 6);
    JsonDocument other;
    ASSERT_TRUE(other.parse("[1]", error));
    // A value belonging to another document has no line here, and 0 says so because real lines
    // start at 1.
    EXPECT_EQ(doc.lineOf(other.root()), 0);
}

// A loader hands one document's buffers to the next: the values of the new
// text are its own, and an array far larger than a text needs is let go.
TEST(JsonDocument, ReusedBuffersHoldOnlyTheNextTextsValues) {
    auto numbers = [](int count, int first) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(first + i);
        return text + "]";
    };
    SceneError error;
    JsonDocument first;
    ASSERT_TRUE(first.parse(numbers(2000, 0), error));
    // release() moves the buffers out and leaves the document reading as null. The address and
    // capacity are noted before the array is moved on, to be compared later.
    JsonStorage kept = first.release();
    EXPECT_TRUE(first.root().isNull());
    const JsonValue* array = kept.nodes.get();
    const std::size_t room = kept.capacity;

    JsonDocument second;
    second.reuse(std::move(kept.nodes), kept.capacity);
    kept.text.assign(numbers(1900, 5000));
    ASSERT_TRUE(second.parse(std::move(kept.text), error));
    // The root sits at the start of the node array, so equal addresses show that the 1900 numbers
    // went into the array made for 2000.
    EXPECT_EQ(&second.root(), array);  // the same array, written anew
    ASSERT_EQ(second.root().size(), 1900u);
    EXPECT_EQ(second.root()[0].asInteger(), 5000);
    EXPECT_EQ(second.root()[1899].asInteger(), 6899);
    kept = second.release();
    // Capacity stays the size of the array, not the number of values last stored in it.
    EXPECT_EQ(kept.capacity, room);

    JsonDocument small;
    small.reuse(std::move(kept.nodes), kept.capacity);
    ASSERT_TRUE(small.parse("[7]", error));
    EXPECT_EQ(small.root()[0].asInteger(), 7);
    // One number needs so little of that array that it isn't kept, and the capacity handed back is
    // smaller.
    EXPECT_LT(small.release().capacity, room);
}

// Every number reads as the nearest double, bit for bit what reading its
// text alone gives: short ones, long ones, ones at the edges of exact
// arithmetic (2^53, 10^22), with exponents, negative zero, and a spread of
// made-up decimals with up to 19 digits and exponents from -30 to 30.
TEST(JsonDocument, NumbersReadAsTheirTextAloneReads) {
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to the even one,
    // 9007199254740992. 1e22 is the last power of ten a double holds exactly, 1e23 the first it
    // can't. The last two entries are the smallest and largest positive finite doubles.
    std::vector<std::string> numbers = {"0.5",
                                        "-0.0",
                                        "0.1",
                                        "1.3",
                                        "-2.8",
                                        "0.96",
                                        "23.0",
                                        "1e5",
                                        "1E-5",
                                        "2.5e+3",
                                        "9007199254740992.0",
                                        "9007199254740993.0",
                                        "9007199254740993e-5",
                                        "1e22",
                                        "1e23",
                                        "1.5e-22",
                                        "1.5e-23",
                                        "0.30000000000000004",
                                        "1234567890123456789.5",
                                        "123456789012345678901234567890.0",
                                        "4.9e-324",
                                        "1.7976931348623157e308"};
    // A fixed seed with wrapping unsigned arithmetic gives the same 3000 texts on every run, so a
    // failure can be repeated.
    std::uint64_t state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const int digits = 1 + static_cast<int>((state >> 33) % 19);
        // The point falls before digit number `point`, from 0 to digits - 1. With digits 123,
        // point 1 gives "1.23", and point 0 writes none inside the loop.
        const int point = static_cast<int>((state >> 40) % static_cast<std::uint64_t>(digits));
        const int exponent = static_cast<int>((state >> 50) % 61) - 30;
        std::string text = (state & 1) ? "-" : "";
        std::uint64_t digitBits = state * 2862933555777941757ull + 3037000493ull;
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) text += '.';
            // The first digit is 1 to 9 because the parser refuses a number with a leading zero,
            // such as 01.
            text += static_cast<char>('0' + (d == 0 ? 1 + digitBits % 9 : digitBits % 10));
            digitBits = digitBits * 6364136223846793005ull + 1ull;
        }
        // Without a fraction or exponent the text would read as an integer, and the isFloat check
        // below would fail.
        if (point == 0) text += ".0";
        if (i % 2) text += "e" + std::to_string(exponent);
        numbers.push_back(text);
    }
    std::string list = "[";
    for (const std::string& n : numbers) list += (list.size() > 1 ? "," : "") + n;
    list += "]";
    JsonDocument doc;
    SceneError error;
    ASSERT_TRUE(doc.parse(list, error)) << error.text();
    ASSERT_EQ(doc.root().size(), numbers.size());
    std::size_t i = 0;
    for (const JsonValue& v : doc.root()) {
        const std::string& text = numbers[i++];
        double expected = 0;
        ASSERT_EQ(numberFromChars(text.data(), text.data() + text.size(), expected).ec, std::errc()) << text;
        ASSERT_TRUE(v.isFloat()) << text;
        const double read = v.asDouble();
        // Comparing bytes tells -0.0 from 0.0, which == would call equal.
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << " read as " << read;
    }
}

// Strings are scanned several bytes at a time: wherever in a run the closing
// quote, an escape or a raw control character falls, and whatever bytes of
// UTF-8 come before it, the string reads as written or is refused.
TEST(JsonDocument, StringsEndWhereTheirQuoteEscapeOrControlCharacterFalls) {
    const std::string plain = "abcdefgh\xc3\xa9ijklmnopqrstuvw";  // 24 bytes, one letter of two
    for (std::size_t n = 0; n <= plain.size(); ++n) {
        // Cutting by bytes splits the two-byte letter at n = 9, leaving a lone \xc3 before the
        // quote, which must still be read back unchanged.
        const std::string head = plain.substr(0, n);
        JsonDocument doc;
        SceneError error;
        // The second string repeats the head after an escape, so scanning also has to resume
        // correctly in mid-string.
        ASSERT_TRUE(doc.parse("[\"" + head + "\", \"" + head + "\\n" + head + "\"]", error)) << n;
        EXPECT_EQ(doc.root()[0].asString(), head);
        EXPECT_EQ(doc.root()[1].asString(), head + "\n" + head);
        for (char control : {'\n', '\t', '\x1f', '\x01'}) {
            JsonDocument bad;
            EXPECT_FALSE(bad.parse("[\"" + head + control + "x\"]", error)) << n;
            EXPECT_NE(error.message.find("control character"), std::string::npos) << error.message;
        }
    }
    JsonDocument doc;
    SceneError error;
    // These bytes border the special ones: space follows the last control character, '!' and '#'
    // surround the quote, '[' and ']' surround the backslash. Bytes from \x80 up would look
    // negative, and so below space, if compared as signed chars.
    EXPECT_TRUE(doc.parse("[\" !#[]~\x7f\xff\x80 \"]", error));
    EXPECT_EQ(doc.root()[0].asString(), " !#[]~\x7f\xff\x80 ");
}

TEST(JsonDocument, SpaceRunsOfAnyLengthEndAtTheNextTokenOrLineBreak) {
    for (std::size_t n = 0; n <= 20; ++n) {
        const std::string sp(n, ' ');
        const std::string text = sp + "{" + sp + "\"a\"" + sp + ":" + sp + "[" + sp + "1" + sp + "," + sp + "\n" + sp +
                                 "\t" + sp + "22" + sp + "]" + sp + "// c" + sp + "\n" + sp + "}" + sp;
        JsonDocument doc;
        SceneError error;
        ASSERT_TRUE(doc.parse(text, error)) << n << ": " << error.text();
        const JsonValue& a = *doc.root().find("a");
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0].asInteger(), 1);
        EXPECT_EQ(a[1].asInteger(), 22);
        EXPECT_EQ(a[1].offset(), text.find("22")) << n;
        EXPECT_EQ(doc.lineOf(a[1]), 2) << n;
        for (const std::string& tail : std::vector<std::string>{"x", "/x", "\n" + sp + "/x"}) {
            JsonDocument bad;
            EXPECT_FALSE(bad.parse(text + tail, error)) << n;
            EXPECT_EQ(error.line, tail[0] == '\n' ? 4 : 3) << n << ": " << error.text();
            EXPECT_NE(error.message.find(tail == "x" ? "after the end" : "unexpected '/'"), std::string::npos)
                << error.message;
        }
    }
}

// `message` is a fragment to be found in the error, not its whole wording.
struct Malformed {
    const char* text;
    int line;
    const char* message;
};

class JsonDocumentMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(JsonDocumentMalformed, NamesTheLineAndWhatIsWrong) {
    JsonDocument doc("a.json");
    SceneError error;
    ASSERT_FALSE(doc.parse(GetParam().text, error));
    EXPECT_EQ(error.file, "a.json");
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
    // rfind from position 0 can match only at the start, so this checks the prefix of the full
    // text.
    EXPECT_EQ(error.text().rfind("a.json:" + std::to_string(GetParam().line) + ": malformed JSON: ", 0), 0u);
}

// The line is where parsing stopped, not where the mistake began: a trailing comma is reported at
// the bracket on the next line, a repeated key at its second appearance.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonDocumentMalformed,
    ::testing::Values(Malformed{"{\n  \"a\": 1,\n  \"b\": tru\n}", 3, "expected a value"},
                      Malformed{"{\"a\": 1,\n}", 2, "expected a key"}, Malformed{"[1,\n2,\n]", 3, "expected a value"},
                      Malformed{"{\"a\": 1\n\"b\": 2}", 2, "expected ',' or '}'"},
                      Malformed{"{\"a\": 1, \"b\": 2,\n \"a\": 3}", 2, "the key \"a\" appears twice"},
                      Malformed{"[\"abc\n\"]", 1, "control character"}, Malformed{"[\"\\x\"]", 1, "unknown escape"},
                      Malformed{"[\"\\ud800\"]", 1, "lone high surrogate"}, Malformed{"[01]", 1, "cannot start with 0"},
                      Malformed{"[1.]", 1, "after '.'"}, Malformed{"[1]\n/* open", 2, "never closed"},
                      Malformed{"[1] [2]", 1, "after the end"}, Malformed{"", 1, "the end of the text"},
                      Malformed{"[\"open", 1, "never closed"}));

TEST(JsonDocument, DuplicateKeysAreFoundInLargeObjectsToo) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",\n";
    JsonDocument doc;
    SceneError error;
    ASSERT_TRUE(doc.parse(text + "\"last\": 0}", error)) << error.text();
    EXPECT_EQ(doc.root().size(), 41u);
    EXPECT_EQ(doc.root().find("k39")->asInteger(), 39);
    EXPECT_FALSE(doc.parse(text + "\"k7\": 0}", error));
    EXPECT_EQ(error.line, 41);
    EXPECT_NE(error.message.find("\"k7\" appears twice"), std::string::npos) << error.message;
}

TEST(JsonDocument, DeepNestingIsRefusedNotACrash) {
    JsonDocument doc;
    SceneError error;
    // The brackets balance, so depth alone can be the reason for refusal.
    EXPECT_FALSE(doc.parse(std::string(100000, '[') + std::string(100000, ']'), error));
    EXPECT_NE(error.message.find("nested deeper"), std::string::npos) << error.message;
}

}  // namespace
}  // namespace Kelvane::Engine
