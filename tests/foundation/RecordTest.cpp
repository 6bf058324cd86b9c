/*
 * Tests how a Record is read from JSON, written back, copied and compared. Each record class lists
 * its fields once in describe, and both fromJson and toDictionary work from that list. A required
 * field that is missing or of the wrong kind fails the read with an error that names its path; an
 * optional one is left without a value, unless records nest beyond the limit, which fails the
 * whole read. Probe covers the kinds of field and can be made wholly optional or required; the
 * small classes further down cover custom accessors, trees and round trips.
 */
#include "platform/foundation/Record.h"

#include <gtest/gtest.h>

namespace {

using foundation::Optional;
using foundation::Record;
using foundation::RecordFields;
using foundation::Required;
using foundation::Requirement;

class Item : public Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;

 protected:
  void describe(RecordFields& f) override {
    f.text("id", id, Required);
    f.text("name", name);
  }
};

// One field of every kind, all optional or all required.
class Probe : public Record {
 public:
  explicit Probe(Requirement requirement = Optional) : req(requirement) {}

  // Used whenever describe runs, so it has to be set in the constructor, before the record is read
  // or written.
  Requirement req;
  std::optional<std::string> title;
  std::optional<long long> count;
  std::optional<int> small;
  std::optional<double> price;
  std::optional<bool> flag;
  std::shared_ptr<Item> item;
  // A plain vector cannot tell absent from empty; the optional one in maybeItems can. The same
  // holds for tags and maybeTags.
  std::vector<std::shared_ptr<Item>> items;
  std::optional<std::vector<std::shared_ptr<Item>>> maybeItems;
  std::vector<std::string> tags;
  std::optional<std::vector<std::string>> maybeTags;
  Json extra;

 protected:
  void describe(RecordFields& f) override {
    f.text("title", title, req);
    f.integer("count", count, req);
    f.integer("small", small, req);
    f.number("price", price, req);
    f.boolean("flag", flag, req);
    f.record("item", item, req);
    f.records("items", items, req);
    f.records("maybeItems", maybeItems, req);
    f.texts("tags", tags, req);
    f.texts("maybeTags", maybeTags, req);
    f.json("extra", extra, req);
  }
};

// fromJson is given a type and no constructor arguments, so the required variant needs a type of
// its own.
struct RequiredProbe : Probe {
  RequiredProbe() : Probe(Required) {}
};

// A value for every field of Probe that maps.
Json validProbe() {
  // The nesting of the braces matters: a list of key and value pairs becomes an object, other
  // lists become arrays. So items holds one object with id a, and tags is an array of one text.
  return Json{{"title", "t"},          {"count", 1},          {"small", 2},
              {"price", 0.5},          {"flag", true},        {"item", {{"id", "i"}}},
              {"items", {{{"id", "a"}}}}, {"maybeItems", Json::array()}, {"tags", {"x"}},
              {"maybeTags", {"y"}},    {"extra", {{"k", 1}}}};
}

// Marks a row in which the key is left out. It is an ordinary text compared by value, so no row
// can use the same text as real input.
const Json kMissing = "<missing>";

// Each row is tried twice: alone in an optional Probe, and put into a valid object for
// RequiredProbe. Numbers in text are read by prefix, so " 12abc" gives 12 and "abc" gives no
// value. Out-of-range integers are refused here, not clamped as by integerValue: 1e30 gives no
// value, and neither does 3000000000 for the int field small.
TEST(RecordTest, FieldConversionTable) {
  struct Case {
    std::string key;
    Json input;                   // kMissing: the key is left out
    std::optional<Json> written;  // the field in toDictionary() of an optional record; absent: left out
    // Separate from written, because the two can differ: an empty items list maps when required,
    // yet an optional record leaves it out when writing.
    bool mapsWhenRequired;
  } cases[] = {
      // text
      {"title", "abc", Json("abc"), true},
      {"title", "", Json(""), true},
      {"title", 10, Json("10"), true},
      {"title", 1.5, Json("1.5"), true},
      {"title", 10.0, Json("10"), true},
      {"title", -0.25, Json("-0.25"), true},
      {"title", true, Json("1"), true},
      {"title", Json::object(), std::nullopt, false},
      {"title", Json::array({"a"}), std::nullopt, false},
      {"title", nullptr, std::nullopt, false},
      {"title", kMissing, std::nullopt, false},
      // integer
      {"count", 7, Json(7), true},
      {"count", -7, Json(-7), true},
      {"count", "12", Json(12), true},
      {"count", " 12abc", Json(12), true},
      {"count", "1.9", Json(1), true},
      {"count", 2.9, Json(2), true},
      {"count", false, Json(0), true},
      {"count", "abc", std::nullopt, false},
      {"count", "", std::nullopt, false},
      {"count", "0x10", Json(0), true},
      {"count", 1e30, std::nullopt, false},
      {"count", "99999999999999999999", std::nullopt, false},
      {"count", 18446744073709551615ULL, std::nullopt, false},
      {"count", 9223372036854775807LL, Json(9223372036854775807LL), true},
      {"count", Json::array(), std::nullopt, false},
      {"small", 3000000000LL, std::nullopt, false},
      {"small", -5, Json(-5), true},
      // number
      {"price", 1.5, Json(1.5), true},
      {"price", 3, Json(3.0), true},
      {"price", "2.25", Json(2.25), true},
      {"price", ".5", Json(0.5), true},
      {"price", "x", std::nullopt, false},
      {"price", "nan", std::nullopt, false},
      {"price", "1e999", std::nullopt, false},
      {"price", Json::object(), std::nullopt, false},
      // boolean
      {"flag", true, Json(true), true},
      {"flag", 0, Json(false), true},
      {"flag", 2, Json(true), true},
      {"flag", "1", Json(true), true},
      {"flag", "0", Json(false), true},
      {"flag", "false", Json(false), true},
      {"flag", " YES ", Json(true), true},
      {"flag", "maybe", std::nullopt, false},
      {"flag", Json::array(), std::nullopt, false},
      // nested record
      {"item", {{"id", "a"}, {"extra", 1}}, Json{{"id", "a"}}, true},
      {"item", {{"id", 5}}, Json{{"id", "5"}}, true},
      {"item", {{"name", "no id"}}, std::nullopt, false},
      {"item", "text", std::nullopt, false},
      {"item", Json::array({{{"id", "a"}}}), std::nullopt, false},
      // array of records (plain vector: empty is no value when optional)
      {"items", Json::array({{{"id", "a"}}, {{"id", "b"}}}),
       Json::array({{{"id", "a"}}, {{"id", "b"}}}), true},
      {"items", Json::array(), std::nullopt, true},
      {"items", Json::array({{{"id", "a"}}, {{"name", "no id"}}}), std::nullopt, false},
      {"items", Json::array({{{"id", "a"}}, 1}), std::nullopt, false},
      {"items", Json::array({{{"id", "a"}}, nullptr}), std::nullopt, false},
      {"items", {{"id", "a"}}, std::nullopt, false},
      // optional array of records: empty and absent differ
      {"maybeItems", Json::array(), Json::array(), true},
      {"maybeItems", Json::array({{{"id", "a"}}}), Json::array({{{"id", "a"}}}), true},
      {"maybeItems", "a", std::nullopt, false},
      // array of texts
      {"tags", Json::array({"a", 1, 2.5}), Json::array({"a", "1", "2.5"}), true},
      {"tags", Json::array({"a", Json::object()}), std::nullopt, false},
      {"tags", "a", std::nullopt, false},
      {"maybeTags", Json::array(), Json::array(), true},
      // raw JSON
      {"extra", {{"k", Json::array({1})}}, Json{{"k", Json::array({1})}}, true},
      {"extra", 5, Json(5), true},
      {"extra", nullptr, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " <- " + c.input.dump());

    Json alone = Json::object();
    if (c.input != kMissing) alone[c.key] = c.input;
    auto optional = Record::fromJson<Probe>(alone);
    ASSERT_NE(optional, nullptr) << "an optional field never fails the record";
    Json written = optional->toDictionary();
    if (c.written) {
      ASSERT_TRUE(written.contains(c.key));
      EXPECT_EQ(written[c.key], *c.written);
      // Numbers of different types compare equal, 3 and 3.0 for example, so the type is checked as
      // well.
      EXPECT_EQ(written[c.key].type(), c.written->type());
    } else {
      EXPECT_FALSE(written.contains(c.key)) << written.dump();
    }

    // The other fields are valid, so a failure can only come from the one under test.
    Json full = validProbe();
    if (c.input == kMissing) {
      full.erase(c.key);
    } else {
      full[c.key] = c.input;
    }
    std::string error;
    auto required = Record::fromJson<RequiredProbe>(full, &error);
    EXPECT_EQ(required != nullptr, c.mapsWhenRequired) << error;
    if (!required) {
      // Only the start is compared, since a nested failure adds to the path, as in item.id.
      EXPECT_TRUE(error.starts_with(c.key)) << error;
    }
  }
}

TEST(RecordTest, OnlyAnObjectMakesARecord) {
  // Json("{}") is a text that looks like an object; it is not parsed a second time.
  for (const Json& value : {Json(), Json("{}"), Json(1), Json::array(), Json::array({Json::object()})}) {
    std::string error;
    EXPECT_EQ(Record::fromJson<Probe>(value, &error), nullptr) << value.dump();
    EXPECT_EQ(error, "expected an object");
  }
  EXPECT_NE(Record::fromJson<Probe>(Json::object()), nullptr);
}

TEST(RecordTest, UnknownKeysAreIgnoredAndNotWrittenBack) {
  auto item = Record::fromJson<Item>({{"id", "1"}, {"colour", "red"}, {"nested", {{"a", 1}}}});
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->toDictionary(), (Json{{"id", "1"}}));
}

TEST(RecordTest, AnEmptyRecordWritesRequiredFieldsAsNullAndLeavesOptionalOnesOut) {
  EXPECT_EQ(Probe().toDictionary(), Json::object());
  // Writing does not enforce requirements: an unfilled RequiredProbe still gives a dictionary,
  // with null for the missing values.
  Json required = RequiredProbe().toDictionary();
  const Json expected = {{"title", nullptr}, {"count", nullptr}, {"small", nullptr},
                         {"price", nullptr}, {"flag", nullptr},  {"item", nullptr},
                         {"items", Json::array()},  // a plain vector is never absent
                         {"maybeItems", nullptr},    {"tags", Json::array()},
                         {"maybeTags", nullptr},    {"extra", nullptr}};
  EXPECT_EQ(required, expected);
  // The null entries are what tells the service "no value"; they must survive as text.
  EXPECT_NE(RequiredProbe().toJsonText().find("\"title\":null"), std::string::npos);
}

// Fields are read in the order describe lists them and the first failure is reported: with only
// title given, count is named although the later fields are missing too. List indexes in the path
// start at 0.
TEST(RecordTest, ErrorNamesThePathOfTheFailingField) {
  struct Case {
    Json input;
    std::string error;
  } cases[] = {
      {Json{{"title", "t"}}, "count: missing required field"},
      {[] { Json j = validProbe(); j["items"][0].erase("id"); return j; }(),
       "items[0].id: missing required field"},
      {[] { Json j = validProbe(); j["items"].push_back("x"); return j; }(),
       "items[1]: expected an object"},
      {[] { Json j = validProbe(); j["item"]["id"] = Json::object(); return j; }(),
       "item.id: expected text"},
      {[] { Json j = validProbe(); j["tags"] = 3; return j; }(), "tags: expected an array of texts"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Record::fromJson<RequiredProbe>(c.input, &error), nullptr);
    EXPECT_EQ(error, c.error);
  }
}

// A base-address set: reading goes through setters that append the placeholder.
class UrlSet : public Record {
 public:
  std::optional<std::string> district;
  const std::optional<std::string>& api() const { return api_; }
  // The placeholder is appended on each call, so base has to come without it. No value clears the
  // field and does not leave a lone placeholder.
  void setApi(const std::optional<std::string>& base) {
    api_ = base ? std::optional<std::string>(*base + "%@") : std::nullopt;
  }

 protected:
  void describe(RecordFields& f) override {
    f.text("district", district);
    // Reading goes through the first function, writing through the second. A null from the getter
    // means no value, so an optional field is left out.
    f.custom(
        "api", [this](const Json& v) { setApi(RecordFields::readText(v)); },
        [this] { return api_ ? Json(*api_) : Json(); });
  }

 private:
  std::optional<std::string> api_;
};

TEST(RecordTest, CustomSetterAndGetter) {
  auto set = Record::fromJson<UrlSet>({{"district", "杭州市"}, {"api", "http://api.example"}});
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->api(), "http://api.example%@");
  EXPECT_EQ(set->toDictionary(), (Json{{"district", "杭州市"}, {"api", "http://api.example%@"}}));

  auto bare = Record::fromJson<UrlSet>({{"api", nullptr}});
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->api().has_value());
  EXPECT_EQ(bare->toDictionary(), Json::object());
}

// A custom setter may refuse a value; refusal counts as a wrong kind.
class Even : public Record {
 public:
  std::optional<long long> value;
  // A member and not a constructor argument; RequiredEven sets it in its constructor, before
  // describe can use it.
  Requirement req = Optional;

 protected:
  void describe(RecordFields& f) override {
    f.custom(
        "value",
        [this](const Json& v) {
          // Conversion comes first, so the text "8" is accepted. Comparing the remainder with 0
          // also covers negative odd numbers, where it is -1. On refusal value stays as it was.
          auto n = RecordFields::readInteger(v);
          if (!n || *n % 2 != 0) return false;
          value = n;
          return true;
        },
        [this] { return value ? Json(*value) : Json(); }, req);
  }
};

struct RequiredEven : Even {
  RequiredEven() { req = Required; }
};

TEST(RecordTest, CustomSetterCanRefuse) {
  EXPECT_EQ(Record::fromJson<Even>({{"value", 4}})->value, 4);
  // A refused optional value leaves the record standing with the field unset; for RequiredEven the
  // same input gives no record.
  auto odd = Record::fromJson<Even>({{"value", 3}});
  ASSERT_NE(odd, nullptr);
  EXPECT_FALSE(odd->value.has_value());
  EXPECT_EQ(Record::fromJson<RequiredEven>({{"value", 3}}), nullptr);
  EXPECT_EQ(Record::fromJson<RequiredEven>(Json::object()), nullptr);
  EXPECT_NE(Record::fromJson<RequiredEven>({{"value", "8"}}), nullptr);
}

// A tree whose nodes nest the same record to any depth.
class Node : public Record {
 public:
  std::optional<std::string> id, name;
  // Optional, so that a node without the key and a node with an empty list stay different when
  // written.
  std::optional<std::vector<std::shared_ptr<Node>>> children;

 protected:
  void describe(RecordFields& f) override {
    f.text("id", id);
    f.text("name", name);
    f.records("children", children);
  }
};

class Wrapper : public Record {
 public:
  std::vector<std::shared_ptr<Node>> content;
  std::optional<long long> total;

 protected:
  void describe(RecordFields& f) override {
    // Required matters for writing too: an empty content is still written as an empty list, which
    // the first round-trip case depends on.
    f.records("content", content, Required);
    f.integer("total", total);
  }
};

// The inputs hold values already in their field's own type, ids as text and total as a number, and
// no unknown keys. Anything converted or ignored on reading would make the written dictionary
// differ from the input.
TEST(RecordTest, RoundTripsThroughTheDictionary) {
  const Json cases[] = {
      Json{{"content", Json::array()}},
      Json{{"content", Json::array({{{"id", "1"}}})}, {"total", 1}},
      Json{{"total", 3},
           {"content",
            Json::array({{{"id", "33"}, {"name", "浙江省"},
                          {"children", Json::array({{{"id", "3301"}, {"name", "杭州市"},
                                                     {"children", Json::array({{{"id", "330102"}}})}}})}},
                         {{"id", "11"}, {"name", "北京市"}, {"children", Json::array()}}})}},
  };
  for (const Json& input : cases) {
    auto wrapper = Record::fromJson<Wrapper>(input);
    ASSERT_NE(wrapper, nullptr) << input.dump();
    EXPECT_EQ(wrapper->toDictionary(), input);
    // And once more from its own output.
    auto again = Record::fromJson<Wrapper>(wrapper->toDictionary());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isEqual(*wrapper));
  }
  auto deep = Record::fromJson<Wrapper>(cases[2]);
  ASSERT_EQ(deep->content.size(), 2u);
  // Follows the first child twice, down to id 330102. That node had no children key, so its list
  // is absent, while 北京市 came with an empty list.
  EXPECT_EQ(*(*(*deep->content[0]->children)[0]->children)[0]->id, "330102");
  EXPECT_FALSE((*deep->content[0]->children)[0]->children->at(0)->children.has_value());
}

TEST(RecordTest, ArrayFromJson) {
  auto list = Record::arrayFromJson<Item>(Json::array({{{"id", "a"}}, {{"id", 2}, {"name", "n"}}}));
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1]->id, "2");
  EXPECT_EQ((*list)[1]->name, "n");

  EXPECT_TRUE(Record::arrayFromJson<Item>(Json::array())->empty());
  std::string error;
  // One bad element fails the whole list, and the path starts with its index because there is no
  // field name above it.
  EXPECT_FALSE(Record::arrayFromJson<Item>(Json::array({{{"id", "a"}}, {{"name", "x"}}}), &error));
  EXPECT_EQ(error, "[1].id: missing required field");
  EXPECT_FALSE(Record::arrayFromJson<Item>(Json{{"id", "a"}}, &error));
  EXPECT_EQ(error, "expected an array");
}

// If the field list kept references to the members of the object it was made for, a copy would
// read and write the original's fields. Changing one side and writing both shows that each uses
// its own.
TEST(RecordTest, CopiesBindTheirOwnMembers) {
  auto original = Record::fromJson<Probe>(validProbe());
  ASSERT_NE(original, nullptr);

  Probe copy = *original;
  copy.title = "changed";
  copy.count.reset();
  EXPECT_EQ(original->toDictionary()["title"], "t");
  EXPECT_EQ(original->toDictionary()["count"], 1);
  EXPECT_EQ(copy.toDictionary()["title"], "changed");
  EXPECT_FALSE(copy.toDictionary().contains("count"));

  Probe assigned;
  assigned = copy;
  assigned.title = "again";
  EXPECT_EQ(copy.toDictionary()["title"], "changed");
  EXPECT_EQ(assigned.toDictionary()["title"], "again");
}

TEST(RecordTest, DeepCopySharesNoNestedRecord) {
  auto original = Record::fromJson<Probe>(validProbe());
  ASSERT_NE(original, nullptr);
  // An ordinary copy of Probe shares item and the entries of items, as these are shared pointers;
  // deepCopy makes new nested records. isEqual goes by content, so it holds until one side is
  // changed.
  auto copy = Record::deepCopy(*original);
  EXPECT_TRUE(copy->isEqual(*original));
  EXPECT_NE(copy->item, original->item);
  EXPECT_NE(copy->items[0], original->items[0]);

  copy->item->id = "other";
  copy->items[0]->name = "renamed";
  EXPECT_EQ(original->item->id, "i");
  EXPECT_FALSE(original->items[0]->name.has_value());
  EXPECT_FALSE(copy->isEqual(*original));
}

// `depth` nodes, each the only child of the one above. Built in place: the value never came
// through the parser, whose bound would have refused it.
Json chain(int depth) {
  Json node = {{"id", "leaf"}};
  // Starts at 1 because the leaf is the first node: chain(3) wraps it twice. Moving node into its
  // parent avoids copying the whole tree at each level.
  for (int i = 1; i < depth; ++i) {
    Json parent = Json::object();
    parent["children"] = Json::array();
    parent["children"].push_back(std::move(node));
    node = std::move(parent);
  }
  return node;
}

// The bound counts records, not JSON levels: each further node adds an object and a list, so
// chain(bound) nests nearly twice as deep as JSON and still maps.
TEST(RecordTest, RecordsNestAtMostTheBoundDeep) {
  const int bound = foundation::kMaxJsonDepth;
  std::string error;
  auto deepest = Record::fromJson<Node>(chain(bound), &error);
  ASSERT_NE(deepest, nullptr) << error;
  // Starts at 1 for the root; the loop ends at the leaf, which has no children list.
  int levels = 1;
  for (auto node = deepest; node->children; node = (*node->children)[0]) ++levels;
  EXPECT_EQ(levels, bound);

  // One level more fails the whole tree, although each level's list is optional: a tree cut short
  // unseen would read as a smaller one.
  for (int depth : {bound + 1, 100000}) {
    SCOPED_TRACE(depth);
    EXPECT_EQ(Record::fromJson<Node>(chain(depth), &error), nullptr);
    EXPECT_NE(error.find("nested at most"), std::string::npos) << error;
    EXPECT_FALSE(Record::arrayFromJson<Node>(Json::array({chain(depth)})));
  }
  // The refusal does not stick to the next read.
  EXPECT_NE(Record::fromJson<Node>(chain(3)), nullptr);
}

// The third argument of fromJson collects one entry for each optional list that was given but
// could not be read. A bad element drops the list that holds it and no more: in "deep inside" only
// the innermost list goes, and the nodes above keep theirs. A missing or null list is not
// reported.
TEST(RecordTest, AReaderThatAsksLearnsWhichOptionalListsWereLeftOut) {
  struct Case {
    const char* name;
    Json object;
    std::vector<std::string> dropped;
  } cases[] = {
      {"lists that map", {{"children", {{{"id", "a"}, {"children", Json::array()}}, {{"id", "b"}}}}}, {}},
      {"no list, or null", {{"id", "x"}, {"children", nullptr}}, {}},
      {"one element that is no object", {{"children", {{{"id", "a"}}, 7}}}, {"children[1]: expected an object"}},
      {"not a list", {{"children", "none"}}, {"children: expected an array"}},
      {"deep inside", {{"children", {{{"id", "a"}}, {{"id", "b"}, {"children", {{{"children", {"x"}}}}}}}}},
       {"children[1].children[0].children[0]: expected an object"}},
      {"two places", {{"children", {{{"children", 1}}, {{"children", {2}}}}}},
       {"children[0].children: expected an array", "children[1].children[0]: expected an object"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> dropped;
    auto node = Record::fromJson<Node>(c.object, nullptr, &dropped);
    ASSERT_NE(node, nullptr) << "an optional list never fails its record";
    EXPECT_EQ(dropped, c.dropped);
  }
  // Nothing is collected for a reader that does not ask, nor for the next one.
  EXPECT_NE(Record::fromJson<Node>(Json{{"children", 1}}), nullptr);
  std::vector<std::string> dropped;
  // The read before dropped a list unasked; an empty result here shows that nothing of it was
  // carried over.
  Record::fromJson<Node>(Json{{"id", "x"}}, nullptr, &dropped);
  EXPECT_TRUE(dropped.empty());
}

}  // namespace
