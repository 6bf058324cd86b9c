/*
 * Checks that PropertyList turns XML property lists into Json values and refuses bad ones with a
 * reason. Inputs are built in place except in the last test, and wrap puts the XML header and the
 * plist element around a body. The nesting limit is kMaxJsonDepth, the one the JSON reader uses.
 * The last test reads the bundled area.plist and checks its structure down to the districts.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

namespace {

using foundation::PropertyList;

std::string wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// Whitespace around the text of a string is trimmed, and the entity in it becomes a plain
// ampersand. Empty array and dict elements give an empty list and an empty object, not null.
TEST(PropertyListTest, ValuesOfEveryKind) {
  auto value = PropertyList::parse(wrap(
      "<dict><key>name</key><string> 北京&amp;市 </string><key>n</key><integer>-15</integer>"
      "<key>r</key><real>1.5</real><key>yes</key><true/><key>no</key><false/>"
      "<key>list</key><array><string>a</string><array/><dict/></array></dict>"));
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, Json::parse(R"({"name":"北京&市","n":-15,"r":1.5,"yes":true,"no":false,
                                    "list":["a",[],{}]})"));
}

TEST(PropertyListTest, MalformedInputGivesAReasonNotACrash) {
  const char* cases[] = {
      "",
      "<plist>",
      "<html/>",
      "<plist><dict><string>no key</string></dict></plist>",
      "<plist><dict><key>k</key></dict></plist>",
      "<plist><integer>12x</integer></plist>",
      "<plist><blob/></plist>",
      "<plist><array><string>open</array></plist>",
      // Found by fuzzing: the name of an unknown element was read after the reader had moved on
      // and freed it (a heap use-after-free under the address sanitizer).
      "<plist><dic><c<",
  };
  for (const char* text : cases) {
    // Fresh for each input, so a message left from the one before cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(PropertyList::parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

std::string nestedPlistArrays(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<array>";
  text += "<integer>1</integer>";
  for (int i = 0; i < depth; ++i) text += "</array>";
  return text;
}

// A dict level needs a key before its value; depth 2 gives a dict whose a holds a dict whose a is
// true.
std::string nestedPlistDicts(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<dict><key>a</key>";
  text += "<true/>";
  for (int i = 0; i < depth; ++i) text += "</dict>";
  return text;
}

// The scalar in the middle and the plist element from wrap add no level, so exactly bound
// containers are accepted.
TEST(PropertyListTest, NestingBeyondTheBoundIsRefused) {
  const int bound = foundation::kMaxJsonDepth;
  struct Case {
    const char* name;
    std::string body;
    bool parses;
  } cases[] = {
      {"arrays at the bound", nestedPlistArrays(bound), true},
      {"dicts at the bound", nestedPlistDicts(bound), true},
      {"arrays one deeper", nestedPlistArrays(bound + 1), false},
      {"dicts one deeper", nestedPlistDicts(bound + 1), false},
      {"100,000 arrays", nestedPlistArrays(100000), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto value = PropertyList::parse(wrap(c.body), &error);
    EXPECT_EQ(value.has_value(), c.parses) << error;
    if (!c.parses) {
      // Ensures that the refusal came from the depth check and not from some other error in the
      // input.
      EXPECT_NE(error.find("nest"), std::string::npos) << error;
    }
  }
}

// The bundled area list is what the area picker reads: provinces, their cities, their districts.
TEST(PropertyListTest, BundledAreaListHasProvincesCitiesAndDistricts) {
  std::string error;
  auto areas = PropertyList::fromResource("area.plist", &error);
  ASSERT_TRUE(areas) << error;
  ASSERT_TRUE(areas->is_array());
  // A lower limit, so the list can grow without breaking the test.
  EXPECT_GE(areas->size(), 34u);
  const Json& beijing = (*areas)[0];
  EXPECT_EQ(beijing["state"], "北京市");
  EXPECT_EQ(beijing["cities"][0]["city"], "北京市");
  EXPECT_EQ(beijing["cities"][0]["areas"][0], "东城区");
  for (const Json& province : *areas) {
    ASSERT_TRUE(province["state"].is_string());
    ASSERT_TRUE(province["cities"].is_array()) << province["state"];
    // A province without cities fails the test, while a city may have an empty list of districts.
    ASSERT_FALSE(province["cities"].empty()) << province["state"];
    for (const Json& city : province["cities"]) {
      EXPECT_TRUE(city["city"].is_string());
      EXPECT_TRUE(city["areas"].is_array());
    }
  }
}

}  // namespace
