/*
 * Checks how single numbers and vectors are read from JSON text and how floats are written to it,
 * mostly at the edges of their ranges. Parsed turns a text into a tree and hands out its root; the
 * readers then answer with a bool, the value and an error message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/scene_value_io.h"

namespace Kelvane::Engine {
namespace {

// The value of one JSON text, kept alive with its tree.
struct Parsed {
    explicit Parsed(std::string text) {
        std::string error;
        std::size_t at = 0;
        // EXPECT and not ASSERT, because ASSERT returns from the function in a way a constructor
        // does not allow.
        EXPECT_TRUE(tree.parse(std::move(text), error, at)) << error;
    }
    const JsonValue& value() const { return tree.root(); }
    JsonTree tree;
};

TEST(SceneJsonFloats, EveryFloatComesBackFromItsWrittenForm) {
    // The list holds the smallest denormal, the smallest normal and the largest floats. EXPECT_EQ
    // treats -0.0 and 0 as equal, so the sign of zero is left to the vector test.
    for (float f : {0.1f, -0.0f, 1e-45f, 1.17549435e-38f, 123456.789f, std::numeric_limits<float>::max(),
                    -std::numeric_limits<float>::max()}) {
        Parsed p(SceneJson::write(f).dump());
        float back = 0;
        std::string error;
        ASSERT_TRUE(SceneJson::readFloat(p.value(), back, error)) << f << ": " << error;
        EXPECT_EQ(back, f);
    }
}

TEST(SceneJsonFloats, NumbersPastTheFloatRangeAreRefused) {
    for (const char* text : {"3.5e38", "-3.4028236e38", "1e39"}) {
        Parsed p(text);
        float back = 0;
        std::string error;
        EXPECT_FALSE(SceneJson::readFloat(p.value(), back, error)) << text;
        EXPECT_NE(error.find("out of the 32-bit float range"), std::string::npos) << error;
    }
}

// Each element of a vector is read as readFloat reads a number alone: the
// same value, or its reason for refusing with the element's place.
TEST(SceneJsonFloats, VectorElementsAreReadAsSingleNumbersAre) {
    // 3.4028235e38 lies slightly above the largest float but still rounds to it, while
    // 3.4028236e38 lies past the halfway point to the next step.
    for (const char* element :
         {"0", "-7", "0.25", "-0.0", "1e-45", "3.4028234663852886e38", "3.4028235e38", "-3.40282356e38", "3.4028236e38",
          "1e39", "123456789012345678901234567890", "true", "\"x\"", "null", "[1]"}) {
        // The lone reading sets the expectation, so this test holds whichever way readFloat
        // decides.
        Parsed single(element);
        float expected = -1;
        std::string expectedError;
        const bool expectedOk = SceneJson::readFloat(single.value(), expected, expectedError);

        Parsed vector(std::string("[4, ") + element + ", 5]");
        // The -1 values show whether a refused vector was partly written: the 4 before the tested
        // element must not get through either.
        Vec3 read{-1, -1, -1};
        std::string error;
        ASSERT_EQ(SceneJson::readVec3(vector.value(), read, error), expectedOk) << element;
        if (expectedOk) {
            EXPECT_EQ(read, Vec3(4, expected, 5)) << element;
            EXPECT_EQ(std::signbit(read.y), std::signbit(expected)) << element;
        } else {
            EXPECT_EQ(error, "element 1: " + expectedError);
            EXPECT_EQ(read, Vec3(-1, -1, -1)) << "left as it was: " << element;
        }
    }
}

TEST(SceneJsonInts, TheEndsOfThe32BitRangeAreKeptAndOneBeyondIsRefused) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Whole values count however they are spelled: 3.0 reads as 3 and 1e3 as 1000. The 0 in
    // refused cases is not compared.
    for (const Case& c : {Case{"2147483647", true, 2147483647}, Case{"-2147483648", true, -2147483647 - 1},
                          Case{"2147483648", false, 0}, Case{"-2147483649", false, 0}, Case{"3.0", true, 3},
                          Case{"1e3", true, 1000}, Case{"1e10", false, 0}}) {
        Parsed p(c.text);
        int back = 0;
        std::string error;
        EXPECT_EQ(SceneJson::readInt(p.value(), back, error), c.ok) << c.text << " " << error;
        if (c.ok) {
            EXPECT_EQ(back, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace Kelvane::Engine
