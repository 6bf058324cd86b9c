/*
 * Checks how the codes kept in a user's profile turn into the texts shown for them, and back where
 * a way back exists: sex, star sign, birthday, age, salary range and interests, plus which fields
 * a filled-in profile needs. The small helpers build local dates and interest entries, and the
 * tests pass these straight to RKProfileCodes. There is no fixture and no shared state, so the
 * tests can run in any order. Bad or missing input is expected to give an empty text, an empty
 * list or an empty optional, or false from the profile check.
 */
#include "shell/RKProfileCodes.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A local date and time as the device reads it.
double at(const std::string& text) {
  auto date = foundation::DateFormat::parse(text, "yyyy-MM-dd HH:mm");
  // A text that does not parse marks the test as failed but lets it run on; the 0 returned below
  // then keeps the empty optional from being read.
  EXPECT_TRUE(date) << text;
  return date.value_or(0);
}

// The id is text even though the interest tests use it as a number, so an entry with an unreadable
// id can be built too.
std::shared_ptr<RKInterestsModel> interest(const char* id, const char* name) {
  auto entry = std::make_shared<RKInterestsModel>();
  entry->id = id;
  entry->name = name;
  return entry;
}

std::vector<std::shared_ptr<RKInterestsModel>> fourInterests() {
  // The ids are powers of two, so each entry owns one bit of an interest code and any selection
  // has its own sum; that is why 4 follows 2.
  return {interest("1", "美食"), interest("2", "旅游"), interest("4", "电影"),
          interest("8", "运动")};
}

std::vector<std::string> idsOf(const std::vector<std::shared_ptr<RKInterestsModel>>& list) {
  std::vector<std::string> ids;
  // An entry without an id shows up as "?" instead of being dropped, so the result keeps the
  // length and order of the list.
  for (const auto& entry : list) ids.push_back(entry->id.value_or("?"));
  return ids;
}

TEST(RKProfileCodesTest, SexCodesShowAsText) {
  struct Case {
    std::optional<std::string> code;
    const char* shown;
  } cases[] = {{"0", "男"}, {"1", "女"}, {"2", "女"}, {"", ""}, {std::nullopt, ""}};
  // The code 2 reads the same as 1, while an empty and a missing code both give an empty text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.value_or("<missing>"));
    EXPECT_EQ(RKProfileCodes::sexText(c.code), c.shown);
  }
  EXPECT_EQ(RKProfileCodes::sexText(RKProfileCodes::kSexMale), "男");
  EXPECT_EQ(RKProfileCodes::sexText(RKProfileCodes::kSexFemale), "女");
}

TEST(RKProfileCodesTest, SignBoundariesFollowTheTable) {
  struct Case {
    int month, day;
    const char* name;
  } cases[] = {
      {1, 1, "摩羯座"},   {1, 19, "摩羯座"},  {1, 20, "水瓶座"},  {2, 18, "水瓶座"},
      {2, 19, "双鱼座"},  {3, 20, "双鱼座"},  {3, 21, "白羊座"},  {4, 19, "白羊座"},
      {4, 20, "金牛座"},  {6, 21, "双子座"},  {6, 22, "巨蟹座"},  {10, 23, "天秤座"},
      {10, 24, "天蝎座"}, {12, 21, "射手座"}, {12, 22, "摩羯座"}, {12, 31, "摩羯座"},
      // Impossible months and days name no sign.
      {0, 10, ""},        {13, 1, ""},        {5, 0, ""},         {5, 32, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
    EXPECT_EQ(RKProfileCodes::constellationNameOf(c.month, c.day), c.name);
  }
}

TEST(RKProfileCodesTest, EveryDayOfTheYearHasExactlyOneSign) {
  // February has 29 days here, so the leap day must belong to a sign as well.
  const int daysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= daysIn[month - 1]; ++day) {
      int holders = 0;
      for (const auto& sign : RKProfileCodes::constellations()) {
        const int key = month * 100 + day;
        const int from = sign.fromMonth * 100 + sign.fromDay;
        const int to = sign.toMonth * 100 + sign.toDay;
        // Month and day become one number, so 19 January is 119 and 22 December is 1222. A sign
        // that runs over the new year has from 1222 above to 119, and then a day matches on either
        // side: 1231 is at least 1222, and 101 is at most 119. A plain range test would find no
        // day for such a sign.
        holders += from <= to ? (key >= from && key <= to) : (key >= from || key <= to);
      }
      EXPECT_EQ(holders, 1) << month << "/" << day;
      // The count above looks only at the table; this asks the lookup itself, which must find a
      // name for the same day.
      EXPECT_FALSE(RKProfileCodes::constellationNameOf(month, day).empty()) << month << "/" << day;
    }
  }
}

TEST(RKProfileCodesTest, SignOfADateUsesItsLocalDay) {
  // Late evening and just after midnight: the local calendar day decides, not UTC's.
  EXPECT_EQ(RKProfileCodes::constellationNameOfDate(at("1990-01-19 23:59")), "摩羯座");
  EXPECT_EQ(RKProfileCodes::constellationNameOfDate(at("1990-01-20 00:00")), "水瓶座");
  EXPECT_EQ(RKProfileCodes::constellationNameOfDate(at("1985-12-22 12:00")), "摩羯座");
}

TEST(RKProfileCodesTest, ConstellationCodesShowTheirNameOrNothing) {
  struct Case {
    std::optional<std::string> code;
    const char* name;
  } cases[] = {
      {"1", "白羊座"}, {"10", "摩羯座"}, {"12", "双鱼座"}, {"0", ""}, {"13", ""},
      {"x", ""},       {"", ""},         {"01", ""},       {std::nullopt, ""},
  };
  // Codes run from 1 to 12 and start at 白羊座, not at the sign of January. They are matched
  // strictly: "01" names nothing although its number is 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.value_or("<missing>"));
    EXPECT_EQ(RKProfileCodes::constellationName(c.code), c.name);
  }
  // The preset sign agrees with the preset birthday tested below, since 1 January falls under 摩羯座.
  EXPECT_EQ(RKProfileCodes::constellationName(RKProfileCodes::kWizardConstellation), "摩羯座");
}

TEST(RKProfileCodesTest, NamesTurnBackIntoTheirCodes) {
  std::set<std::string> codes;
  for (int n = 1; n <= 12; ++n) {
    const std::string code = std::to_string(n);
    const std::string name = RKProfileCodes::constellationName(code);
    ASSERT_FALSE(name.empty()) << code;
    // Going there and back also shows that the names differ: if two codes shared a name, one of
    // them would come back as the other.
    EXPECT_EQ(RKProfileCodes::constellationCode(name), code);
    codes.insert(code);
  }
  EXPECT_EQ(codes.size(), 12u);
  // Equality is exact: no trimming, no partial names.
  EXPECT_FALSE(RKProfileCodes::constellationCode("摩羯"));
  EXPECT_FALSE(RKProfileCodes::constellationCode(" 摩羯座"));
  EXPECT_FALSE(RKProfileCodes::constellationCode(""));
}

TEST(RKProfileCodesTest, BirthdayCodesRoundTrip) {
  const double date = at("1990-06-05 15:30");
  EXPECT_EQ(RKProfileCodes::birthdayText(date), "1990-06-05");
  auto back = RKProfileCodes::birthdayDate("1990-06-05");
  ASSERT_TRUE(back);
  // The text keeps no time of day, so 15:30 is lost and the date comes back as local midnight.
  EXPECT_EQ(*back, at("1990-06-05 00:00"));

  // This form has no leading zeros. Parsing must accept it as well as the padded form, and
  // formatting it again gives the padded one.
  EXPECT_EQ(RKProfileCodes::wizardBirthday(1988), "1988-1-1");
  auto wizard = RKProfileCodes::birthdayDate(RKProfileCodes::wizardBirthday(1988));
  ASSERT_TRUE(wizard);
  EXPECT_EQ(RKProfileCodes::birthdayText(*wizard), "1988-01-01");

  // 30 February is refused rather than carried over into March, and text left over after the date
  // is refused too.
  for (const char* bad : {"", "1990-02-30", "1990/06/05", "abc", "1990-06-05 10:00"}) {
    EXPECT_FALSE(RKProfileCodes::birthdayDate(std::string(bad))) << bad;
  }
  EXPECT_FALSE(RKProfileCodes::birthdayDate(std::nullopt));
}

TEST(RKProfileCodesTest, AgeCountsOnlyReachedBirthdays) {
  struct Case {
    const char* born;
    const char* today;
    const char* age;
  } cases[] = {
      {"1990-06-15 00:00", "2015-06-14 23:59", "24"},  // the day before
      {"1990-06-15 00:00", "2015-06-15 00:00", "25"},  // the day of
      {"1990-06-15 23:00", "2015-06-15 08:00", "25"},  // the time of day plays no part
      {"1990-06-15 00:00", "2015-05-20 12:00", "24"},  // an earlier month
      {"1990-06-15 00:00", "2015-07-01 12:00", "25"},  // a later month
      {"2015-06-15 09:00", "2015-06-15 18:00", "0"},   // born today
      {"2015-12-31 00:00", "2016-01-01 00:00", "0"},
      // Born on 29 February: in other years the birthday counts as reached on 1 March.
      {"2000-02-29 00:00", "2001-02-28 12:00", "0"},
      {"2000-02-29 00:00", "2001-03-01 00:00", "1"},
      {"2000-02-29 00:00", "2004-02-29 00:00", "4"},
      // A birth date after today shows no negative age.
      {"2016-01-01 00:00", "2015-06-15 00:00", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.born) + " on " + c.today);
    // Today is passed in, so the result does not depend on when the test runs. For the first case
    // 2015 - 1990 is 25, less one because 14 June comes before 15 June, which gives 24.
    EXPECT_EQ(RKProfileCodes::ageText(at(c.born), at(c.today)), c.age);
  }
}

TEST(RKProfileCodesTest, SalaryShowsTheRangeOfItsEntry) {
  auto entry = [](const char* id, std::optional<std::string> range) {
    auto salary = std::make_shared<RKSalarysModel>();
    salary->id = id;
    salary->range = std::move(range);
    return salary;
  };
  // The null entry in the middle must be stepped over, as code 2 is found only behind it. Entry 3
  // has an id but no range, so its code shows an empty text just like the unknown code 9.
  const std::vector<std::shared_ptr<RKSalarysModel>> salarys = {
      entry("1", "3000以下"), nullptr, entry("2", "3000-5000"), entry("3", std::nullopt)};
  struct Case {
    std::optional<std::string> code;
    const char* shown;
  } cases[] = {{"2", "3000-5000"}, {"1", "3000以下"}, {"9", ""},
               {"", ""},          {std::nullopt, ""}, {"3", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.value_or("<missing>"));
    EXPECT_EQ(RKProfileCodes::salaryText(c.code, salarys), c.shown);
  }
  EXPECT_EQ(RKProfileCodes::salaryText("1", {}), "");
}

TEST(RKProfileCodesTest, InterestCodeDecodesInListOrderAndEncodesBack) {
  const auto list = fourInterests();
  // 6 is 2 + 4, so the entries with ids 2 and 4 are chosen and 1 and 8 are left out. Encoding adds
  // the chosen ids up to 6 again.
  const auto chosen = RKProfileCodes::decodeInterests("6", list);
  EXPECT_EQ(idsOf(chosen), (std::vector<std::string>{"2", "4"}));
  EXPECT_EQ(RKProfileCodes::interestNames(chosen), "旅游，电影");
  EXPECT_EQ(RKProfileCodes::encodeInterests(chosen), "6");

  // The list's order decides, not the bits' order.
  const std::vector<std::shared_ptr<RKInterestsModel>> reversed(list.rbegin(), list.rend());
  // 9 is 8 + 1, and the reversed list holds 8 first.
  EXPECT_EQ(idsOf(RKProfileCodes::decodeInterests("9", reversed)),
            (std::vector<std::string>{"8", "1"}));
}

TEST(RKProfileCodesTest, InterestCodesThatAreNoNumberChooseNothing) {
  const auto list = fourInterests();
  // The whole text must be a plain number: a trailing letter, a leading space or a minus sign
  // spoils it, and a number too large to hold chooses nothing instead of a wrapped value. "0" is a
  // number but has no bit set.
  for (const char* code : {"", "x", "6x", " 6", "-6", "0", "99999999999999999999999"}) {
    EXPECT_TRUE(RKProfileCodes::decodeInterests(std::string(code), list).empty()) << code;
  }
  EXPECT_TRUE(RKProfileCodes::decodeInterests(std::nullopt, list).empty());

  // Entries whose id is no number, or that are missing, are never chosen.
  std::vector<std::shared_ptr<RKInterestsModel>> odd = {interest("a", "甲"), nullptr,
                                                        interest("2", "乙")};
  // 15 has the bits 1, 2, 4 and 8 set, so the entry with id 2 is chosen while the other two are
  // passed over.
  EXPECT_EQ(idsOf(RKProfileCodes::decodeInterests("15", odd)), (std::vector<std::string>{"2"}));
}

TEST(RKProfileCodesTest, ChoosingNoInterestGivesNoCode) {
  EXPECT_EQ(RKProfileCodes::encodeInterests({}), "");
  EXPECT_EQ(RKProfileCodes::interestNames({}), "");
  // Nothing with a numeric id chosen is no choice either, so no "0" is ever sent.
  EXPECT_EQ(RKProfileCodes::encodeInterests({interest("a", "甲")}), "");
  // With everything chosen the code is 1 + 2 + 4 + 8 = 15.
  EXPECT_EQ(RKProfileCodes::encodeInterests(fourInterests()), "15");

  // An empty name is left out together with its separator, so no doubled comma appears between its
  // neighbours.
  auto unnamed = interest("16", "");
  EXPECT_EQ(RKProfileCodes::interestNames({interest("1", "美食"), unnamed, interest("2", "旅游")}),
            "美食，旅游");
}

TEST(RKProfileCodesTest, AnswerGateNeedsFourNonEmptyTexts) {
  // The name is empty and the profile still passes, so fields outside the four do not count.
  const Json complete = {
      {"sex", "0"}, {"birthday", "1990-1-1"}, {"interests", "6"}, {"salary", "2"}, {"name", ""}};
  EXPECT_TRUE(RKProfileCodes::hasAnswerProfile(complete));

  for (const char* key : {"sex", "birthday", "interests", "salary"}) {
    SCOPED_TRACE(key);
    // Each round starts from a fresh copy, so exactly one field is wrong and the refusal can only
    // come from that one.
    Json missing = complete;
    missing.erase(key);
    EXPECT_FALSE(RKProfileCodes::hasAnswerProfile(missing));
    // The value must be a text: the number 6 fails where the text "6" passes, and so does an array
    // holding that text.
    for (const Json& bad : {Json(""), Json(6), Json(nullptr), Json(true), Json::array({"6"})}) {
      Json user = complete;
      user[key] = bad;
      EXPECT_FALSE(RKProfileCodes::hasAnswerProfile(user)) << bad.dump();
    }
  }
  // A user that is null, an empty object or a bare text must give false and not throw.
  EXPECT_FALSE(RKProfileCodes::hasAnswerProfile(Json()));
  EXPECT_FALSE(RKProfileCodes::hasAnswerProfile(Json::object()));
  EXPECT_FALSE(RKProfileCodes::hasAnswerProfile(Json("user")));
}

}  // namespace
