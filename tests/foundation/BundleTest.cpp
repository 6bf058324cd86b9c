/*
 * Checks how resources of the bundle are found by name: which names pass as plain file names, and
 * that a lookup the file system would refuse comes back empty instead of throwing.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <string>

namespace bundletest {

TEST(BundleTest, ANameFromOutsideIsPlainOrFindsNothingAndNoLookupThrows) {
  struct Case {
    // A std::string can hold a zero byte: given the length 3, "a\0b" keeps its three bytes, while
    // a bare literal would end at "a" and pass as plain.
    std::string name;
    bool plain;
  } cases[] = {
      {"area.plist", true},
      {"check_on@2x.png", true},
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
      {std::string(300, 'a'), false},
      {"images/check_on@2x.png", false},
      {"../config.json", false},
      {"a\\b", false},
      {std::string("a\0b", 3), false},
      {".", false},
      {"..", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    EXPECT_EQ(foundation::Bundle::isPlainName(c.name), c.plain);
  }
  // The file system refuses these; the lookup says so by finding nothing.
  for (const std::string& name : {std::string(300, 'a'), "images/" + std::string(300, 'b') + ".png",
                                  std::string(5000, 'c') + "/x", std::string("area\0.plist", 11)}) {
    SCOPED_TRACE(name.substr(0, 40));
    EXPECT_NO_THROW(EXPECT_FALSE(foundation::Bundle::pathForResource(name)));
    EXPECT_NO_THROW(EXPECT_FALSE(foundation::Bundle::dataForResource(name)));
  }
  // A lookup may name a subfolder, although isPlainName refuses the same text for its slash.
  EXPECT_TRUE(foundation::Bundle::pathForResource("area.plist"));
  EXPECT_TRUE(foundation::Bundle::pathForResource("images/check_on@2x.png"));
}

}  // namespace bundletest
