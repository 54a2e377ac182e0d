// Data views over a parsed file: a missing member or element is absent (not a crash, not a
// null that was written), whatever kind of value it is asked of.

#include <gtest/gtest.h>

#include <string>

#include "platform/reflect/DataJson.h"

namespace {

TEST(DataView, MissingMembersAndElementsAreAbsentNullsOfAnyParent) {
  const nlohmann::json doc =
      nlohmann::json::parse(R"({ "none": null, "list": [1, 2.5, "x"], "n": 3 })");
  const DataView root = ViewOf(doc);
  struct Case {
    const char* what;
    DataView view;
    bool exists;
    std::string kind;
  };
  const Case cases[] = {
      {"written null", root.Member("none"), true, "null"},
      {"missing member", root.Member("gone"), false, "null"},
      {"member of an array", root.Member("list").Member("0"), false, "null"},
      {"member of a number", root.Member("n").Member("x"), false, "null"},
      {"element", root.Member("list")[1], true, "number"},
      {"element past the end", root.Member("list")[3], false, "null"},
      {"element of an object", root[0], false, "null"},
      {"element of a missing member", root.Member("gone")[0], false, "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<bool>(c.view), c.exists) << c.what;
    EXPECT_EQ(c.view.KindName(), c.kind) << c.what;
    EXPECT_EQ(c.view.size(), 0u) << c.what;
  }
  EXPECT_EQ(root.size(), 3u);
  EXPECT_TRUE(root.Has("none"));
  EXPECT_FALSE(root.Has("gone"));
  EXPECT_EQ(root.Member("list").KindName(), "array of 3");
}

}  // namespace
