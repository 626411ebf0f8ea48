#include <gtest/gtest.h>

#include "engine/scene/json_document.h"

namespace Kelvane::Engine {
namespace {

TEST(JsonDocumentLines, FindTheLineOfAnyValueThroughCommentsAndStrings) {
    JsonDocument doc{"a.json", R"({
  // "b": "in a comment, not the key",
  "a": [1,
        /* "b": 2 */ {"x": "}]\"{", "y": [
          true]}],
  "b": {"c": null}
})",
                     {}};
    SceneError error;
    ASSERT_TRUE(doc.parse(error)) << error.text();
    EXPECT_EQ(doc.lineOf(doc.root), 1);
    EXPECT_EQ(doc.lineOf(doc.root["a"][0]), 3);
    EXPECT_EQ(doc.lineOf(doc.root["a"][1]["x"]), 4);
    EXPECT_EQ(doc.lineOf(doc.root["a"][1]["y"][0]), 5);
    EXPECT_EQ(doc.lineOf(doc.root["b"]["c"]), 6);
    Json elsewhere = 1;
    EXPECT_EQ(doc.lineOf(elsewhere), 0);
}

TEST(JsonDocumentLines, MalformedTextNamesTheLine) {
    JsonDocument doc{"a.json", "{\n  \"a\": 1,\n  \"b\": tru\n}", {}};
    SceneError error;
    ASSERT_FALSE(doc.parse(error));
    EXPECT_EQ(error.file, "a.json");
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.text().rfind("a.json:3: malformed JSON: ", 0), 0u) << error.text();
}

}  // namespace
}  // namespace Kelvane::Engine
