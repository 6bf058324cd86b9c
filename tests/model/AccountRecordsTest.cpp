/*
 * Feeds short JSON replies to the account records and checks what they hold afterwards.
 * Record::fromJson builds a record from the parsed text, and the tests read its fields, which stay
 * empty when the reply leaves them out. The user record is also changed and copied in code, to see
 * its job and work code move together and a deep copy stay apart from its source. The list
 * wrappers are checked for the same mapping, with each element a record of its own.
 */
#include "model/account/RKFriendModelWrapper.h"
#include "model/account/RKPhoneModelWrapper.h"
#include "model/account/RKUserInfoModel.h"
#include "platform/foundation/Json.h"
#include "tests/model/ParsedJson.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

using modeltest::parsed;

TEST(RKUserInfoModelTest, EveryFieldIsOptionalAndNumbersBecomeText) {
  auto empty = Record::fromJson<RKUserInfoModel>(Json::object());
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->id);
  EXPECT_FALSE(empty->work());

  // Values given as numbers are kept as text, 42 as "42"; a null birthday reads as absent, and the
  // unknown key does not disturb the rest.
  auto user = Record::fromJson<RKUserInfoModel>(parsed(
      R"({"id": 42, "name": "小明", "sex": "1", "income": 1250, "interests": "5", "userNature": 1,
          "birthday": null, "unknown": "ignored"})"));
  ASSERT_TRUE(user);
  EXPECT_EQ(user->id, "42");
  EXPECT_EQ(user->name, "小明");
  EXPECT_EQ(user->income, "1250");
  EXPECT_EQ(user->userNature, "1");
  EXPECT_FALSE(user->birthday);
}

TEST(RKUserInfoModelTest, NotAnObjectGivesNoRecord) {
  EXPECT_FALSE(Record::fromJson<RKUserInfoModel>(Json("user")));
  EXPECT_FALSE(Record::fromJson<RKUserInfoModel>(Json()));
}

// A job of id "31" fills the work code with "31"; a workId of "32" in the same reply takes its
// place, while the name still comes from the job.
TEST(RKUserInfoModelTest, TheJobSetsTheWorkCodeUnlessTheReplyGivesOne) {
  struct Case {
    const char* json;
    std::optional<std::string> workName, workId;
  } cases[] = {
      {R"({"work": {"id": "31", "name": "教师"}})", "教师", "31"},
      {R"({"work": {"id": "31", "name": "教师"}, "workId": "32"})", "教师", "32"},
      {R"({"workId": "32"})", std::nullopt, "32"},
      // A job that is no object leaves the field empty and still maps the record.
      {R"({"work": "teacher", "name": "n"})", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto user = Record::fromJson<RKUserInfoModel>(parsed(c.json));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->work() ? user->work()->name : std::nullopt, c.workName);
    EXPECT_EQ(user->workId, c.workId);
  }
}

TEST(RKUserInfoModelTest, SettingTheJobSetsOrClearsTheWorkCode) {
  RKUserInfoModel user;
  auto job = std::make_shared<RKWorksModel>();
  job->id = "7";
  user.setWork(job);
  EXPECT_EQ(user.workId, "7");
  // Clearing the job leaves an empty string in the work code, not the absent value of a reply that
  // gives neither.
  user.setWork(nullptr);
  EXPECT_EQ(user.workId, "");
  EXPECT_FALSE(user.work());
}

TEST(RKUserInfoModelTest, CopiesAreDeepAndCompareByTheirDictionaries) {
  auto user = Record::fromJson<RKUserInfoModel>(
      parsed(R"({"id": "1", "work": {"id": "31", "name": "教师", "children": [{"id": "32"}]}})"));
  ASSERT_TRUE(user);
  auto copy = Record::deepCopy(*user);
  ASSERT_TRUE(copy->work());
  // Compares pointers: the copy has a job object of its own, though the contents are equal.
  EXPECT_NE(copy->work(), user->work());
  EXPECT_TRUE(copy->isEqual(*user));
  EXPECT_EQ(copy->toDictionary()["work"]["children"][0]["id"], "32");

  copy->work()->name = "医生";
  EXPECT_EQ(user->work()->name, "教师");
  EXPECT_FALSE(copy->isEqual(*user));
}

TEST(AccountListRecordsTest, WrappersTellAbsentFromEmptyLists) {
  struct Case {
    const char* data;
    std::optional<size_t> friends;  // absent: no list
  } cases[] = {
      {R"({"users": [{"id": "1", "firstLoginTime": 1457000000000}, {"name": "b"}]})", 2},
      {R"({"users": []})", 0},
      {R"({})", std::nullopt},
      {R"({"users": null})", std::nullopt},
      // One element that is no record spoils the list rather than being skipped.
      {R"({"users": [{"id": "1"}, 7]})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    auto wrapper = Record::fromJson<RKFriendModelWrapper>(parsed(c.data));
    ASSERT_TRUE(wrapper);
    // Absence is settled first; the size is read below only where a list is expected and so known
    // to be there.
    ASSERT_EQ(wrapper->users.has_value(), c.friends.has_value());
    if (c.friends) {
      EXPECT_EQ(wrapper->users->size(), *c.friends);
    }
  }
}

TEST(AccountListRecordsTest, FriendAndDeviceFieldsMapUnderTheirNames) {
  auto friends = Record::fromJson<RKFriendModelWrapper>(parsed(
      R"({"users": [{"head": "http://img/1.png", "name": "小红", "mobileNo": "13800000001",
                     "firstLoginTime": 1457000000000, "indirectIncome6": 3, "recommendeCode": "R9"}]})"));
  // The conditions run left to right and stop at the first failure, so this guards the
  // dereferences below.
  ASSERT_TRUE(friends && friends->users && friends->users->size() == 1);
  const RKFriendModel& f = *friends->users->front();
  EXPECT_EQ(f.head, "http://img/1.png");
  EXPECT_EQ(f.mobileNo, "13800000001");
  // A 13-digit number, too large for 32 bits, keeps its digits in full and takes no exponent.
  EXPECT_EQ(f.firstLoginTime, "1457000000000");
  EXPECT_EQ(f.indirectIncome6, "3");
  EXPECT_EQ(f.recommendeCode, "R9");

  auto phones = Record::fromJson<RKPhoneModelWrapper>(
      parsed(R"({"phones": [{"phoneModel": "Lei's phone", "phoneOs": "ios 9.3"}, {"phoneModel": "X"}]})"));
  ASSERT_TRUE(phones && phones->phones && phones->phones->size() == 2);
  EXPECT_EQ(phones->phones->at(0)->phoneOs, "ios 9.3");
  EXPECT_FALSE(phones->phones->at(1)->phoneOs);
}

}  // namespace
