/*
 * Pins down how the Json helpers of foundation turn values into text and plain types, and how text
 * is read back. The reader test feeds one value to several helpers, so their differing rules stand
 * side by side. The writer tests compare the output or parse it again, which shows that parseJson
 * can read what toJsonText writes. The last test takes both directions to the nesting limit
 * kMaxJsonDepth.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace std::string_literals;

// A whole double loses its fraction, so 10.0 and 10 give the same text. The two longest integers
// lie beyond 2^53, where a double no longer holds each integer, so their last digits survive only
// if the text is made without passing through double.
TEST(JsonTest, NumberTextIsPlainDecimal) {
  const std::pair<Json, std::string> cases[] = {
      {Json(10), "10"},
      {Json(10.0), "10"},
      {Json(-3), "-3"},
      {Json(1.5), "1.5"},
      {Json(0.1), "0.1"},
      {Json(-0.25), "-0.25"},
      {Json(100.25), "100.25"},
      {Json(0.0), "0"},
      {Json(1234567890123.0), "1234567890123"},
      {Json(12345678901234567LL), "12345678901234567"},
      {Json(18446744073709551615ULL), "18446744073709551615"},
      {Json(true), "1"},
      {Json(false), "0"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(foundation::numberText(number), text) << number.dump();
}

// Text is read by prefix, and the readers accept different amounts of it: for "1e3" integerValue
// stops at the e and gives 1, while doubleValue takes the exponent and gives 1000. Integers out of
// range are clamped to the limits of long long. A number is judged true by its own value: 0.2 is
// true though it truncates to 0.
TEST(JsonTest, LenientReadersEdgeCases) {
  struct Case {
    Json value;
    long long integer;
    double number;
    bool boolean;
  } cases[] = {
      {Json("  -12"), -12, -12.0, true},
      {Json("+5"), 5, 5.0, true},
      {Json("\n7\t"), 7, 7.0, true},
      {Json("1e3"), 1, 1000.0, true},
      {Json(".5"), 0, 0.5, false},  // boolValue looks at the first digit only
      {Json("0x10"), 0, 0.0, false},
      {Json("inf"), 0, 0.0, false},
      {Json("nan"), 0, 0.0, false},
      {Json("-"), 0, 0.0, false},
      {Json(""), 0, 0.0, false},
      {Json("0.0001"), 0, 0.0001, false},
      {Json("-0"), 0, 0.0, false},
      {Json("99999999999999999999"), std::numeric_limits<long long>::max(), 1e20, true},
      {Json(1e30), std::numeric_limits<long long>::max(), 1e30, true},
      {Json(-1e30), std::numeric_limits<long long>::min(), -1e30, true},
      {Json(18446744073709551615ULL), std::numeric_limits<long long>::max(), 18446744073709551615.0, true},
      {Json(-2.7), -2, -2.7, true},
      {Json(0.2), 0, 0.2, true},
      {Json::array({1}), 0, 0.0, false},
      {Json(), 0, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(foundation::integerValue(c.value), c.integer);
    EXPECT_DOUBLE_EQ(foundation::doubleValue(c.value), c.number);
    EXPECT_EQ(foundation::boolValue(c.value), c.boolean);
  }
  EXPECT_EQ(foundation::stringValue(Json(false)), "0");
  EXPECT_EQ(foundation::stringValue(Json::array()), std::nullopt);
  EXPECT_EQ(foundation::stringValue(Json(0.5)), "0.5");
}

// Both objects hold the same content, filled in a different order. Keys come out in byte order,
// which puts "Mid" before "alpha" because capitals sort before small letters.
TEST(JsonTest, TextIsByteStableWithSortedKeys) {
  Json a = Json::object();
  a["zeta"] = 1;
  a["alpha"] = {{"y", true}, {"b", nullptr}};
  a["Mid"] = Json::array({"中文", 1.5, "a/b"});
  Json b = Json::object();
  b["Mid"] = Json::array({"中文", 1.5, "a/b"});
  b["alpha"] = {{"b", nullptr}, {"y", true}};
  b["zeta"] = 1;
  const std::string text = foundation::toJsonText(a);
  EXPECT_EQ(text, foundation::toJsonText(b));
  EXPECT_EQ(text, R"({"Mid":["中文",1.5,"a/b"],"alpha":{"b":null,"y":true},"zeta":1})");
  EXPECT_EQ(foundation::toJsonText(*foundation::parseJson(text)), text);
  EXPECT_EQ(foundation::toJsonText(Json::object()), "{}");
  EXPECT_EQ(foundation::toJsonText(Json::array()), "[]");
}

TEST(JsonTest, TextNeverThrowsOnBadUtf8) {
  // These bytes are not UTF-8: 0xff and 0xfe cannot occur in it, and 0xc3 and 0xe4 0xb8 start
  // sequences that are cut off. One of them sits in a key, so keys need the same treatment as
  // values.
  const Json damaged = {{"name", "ok\xff\xfe"s}, {"k\xc3"s, "\xe4\xb8"s}};
  std::string text;
  ASSERT_NO_THROW(text = foundation::toJsonText(damaged));
  // What comes out is valid JSON again.
  auto back = foundation::parseJson(text);
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_TRUE(back->contains("name"));
  EXPECT_TRUE((*back)["name"].get<std::string>().starts_with("ok"));
}

TEST(JsonTest, ParseRejectsWhatIsNotOneJsonValue) {
  const std::string bad[] = {"", "   ", "{", "{\"a\":1,}", "{} x", "[1 2]", "{'a':1}", "\"\xff\"", "nul",
                             "NaN"};
  for (const std::string& text : bad) EXPECT_FALSE(foundation::parseJson(text).has_value()) << text;
  EXPECT_EQ(foundation::parseJson(" {\"a\":[1,\"2\"]}\n"), (Json{{"a", Json::array({1, "2"})}}));
  // Too large for a signed 64-bit integer but within the unsigned range, so it has to come back
  // exact and not as a double.
  EXPECT_EQ(foundation::parseJson("12345678901234567890"), Json(12345678901234567890ULL));
  EXPECT_EQ(foundation::parseJson("\"\\u4e2d\""), Json("中"));
}

// `depth` arrays or objects, one inside the other, around the number 1.
std::string nestedArrays(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }
std::string nestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  return text + "1" + std::string(depth, '}');
}

// A depth equal to the bound is accepted and one more is refused; the innermost number adds no
// level. Brackets within a string are not nesting, and an escaped quote must not be taken for the
// string's end, or the 100,000 braces after it would be counted.
TEST(JsonTest, TextFromOutsideNestsAtMostTheBoundDeep) {
  const int bound = foundation::kMaxJsonDepth;
  struct Case {
    const char* name;
    std::string text;
    bool parses;
  } cases[] = {
      {"arrays at the bound", nestedArrays(bound), true},
      {"objects at the bound", nestedObjects(bound), true},
      {"arrays one deeper", nestedArrays(bound + 1), false},
      {"objects one deeper", nestedObjects(bound + 1), false},
      {"mixed, 100,000 deep", "{\"data\":" + nestedArrays(50000) + nestedObjects(50000) + "}", false},
      {"opened 100,000 times and never closed", std::string(100000, '['), false},
      {"brackets inside a text", "[\"" + std::string(100000, '[') + "\"]", true},
      {"an escaped quote does not end the text", "[\"\\\"" + std::string(100000, '{') + "\"]", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = foundation::parseJson(c.text);
    ASSERT_EQ(parsed.has_value(), c.parses);
    if (parsed) {
      // What the bound is for: copying, comparing and writing recurse.
      Json copy = *parsed;
      EXPECT_EQ(copy, *parsed);
      EXPECT_EQ(foundation::parseJson(foundation::toJsonText(copy)), copy);
    }
  }
  EXPECT_TRUE(foundation::nestsTooDeeply(nestedArrays(bound + 1)));
  EXPECT_FALSE(foundation::nestsTooDeeply(nestedArrays(bound)));
}

}  // namespace
