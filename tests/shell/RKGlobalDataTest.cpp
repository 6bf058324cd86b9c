// The process-wide state: made once from what is stored then, never written anywhere.
#include "platform/foundation/UserDefaults.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKGlobalData.h"
#include "tests/support/AppTest.h"

namespace {

class GlobalDataTest : public testsupport::AppTest {
 protected:
  // The shared instance outlives a fixture, so it is dropped here; otherwise the next test would
  // start with this one's flags, locks and industries.
  void TearDown() override {
    RKGlobalData::discardSharedInstance();
    AppTest::TearDown();
  }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }
};

// No lock is told by the absence of the dictionary, not by an empty one. The last line compares
// addresses: repeated calls give the same object, not equal copies.
TEST_F(GlobalDataTest, AFreshInstanceHasShownNothingAndLocksNothing) {
  auto& data = RKGlobalData::shareInstance();
  EXPECT_FALSE(data.hasShowLaunchPage());
  EXPECT_FALSE(data.adAnswerErrorTimeDic().has_value());
  EXPECT_TRUE(data.industryModeArr().empty());
  EXPECT_EQ(&RKGlobalData::shareInstance(), &data);
}

TEST_F(GlobalDataTest, TheLaunchPageAndTheLocksLastForTheRunOnly) {
  RKGlobalData::shareInstance().setHasShowLaunchPage(true);
  // The accessor gives access to the stored optional itself, so emplace creates the missing
  // dictionary in place and the next call sees the entry.
  RKGlobalData::shareInstance().adAnswerErrorTimeDic().emplace()["ad-1"] = 1444000000.0;
  EXPECT_TRUE(RKGlobalData::shareInstance().hasShowLaunchPage());
  EXPECT_EQ(RKGlobalData::shareInstance().adAnswerErrorTimeDic()->at("ad-1"), 1444000000.0);
  EXPECT_TRUE(defaults().dictionaryRepresentation().empty());  // nothing stored
  RKGlobalData::discardSharedInstance();                       // a restart
  EXPECT_FALSE(RKGlobalData::shareInstance().hasShowLaunchPage());
  EXPECT_FALSE(RKGlobalData::shareInstance().adAnswerErrorTimeDic().has_value());
}

// Two records are expected although three ids are stored: 11 is a child of the first and does not
// count as a record of its own.
TEST_F(GlobalDataTest, TheIndustryListIsTheOneStoredAtCreation) {
  defaults().setObject(
      RKAppDelegate::kIndustrysKey,
      {{"industrys", {{{"id", "1"}, {"name", "美食"}, {"children", {{{"id", "11"}}}}}, {{"id", "2"}}}}});
  auto& data = RKGlobalData::shareInstance();
  ASSERT_EQ(data.industryModeArr().size(), 2u);
  EXPECT_EQ(data.industryModeArr()[0]->name, "美食");
  // A later download does not reach the instance.
  defaults().setObject(RKAppDelegate::kIndustrysKey, {{"industrys", Json::array()}});
  EXPECT_EQ(RKGlobalData::shareInstance().industryModeArr().size(), 2u);
}

// The records are made when first asked for, but of the list as it was stored at creation.
TEST_F(GlobalDataTest, AListStoredAfterCreationDoesNotReachTheRecordsFirstAskedForLater) {
  // Called only to create the instance, which fixes the stored list as it is now: absent here, one
  // record in the second half.
  RKGlobalData::shareInstance();
  defaults().setObject(RKAppDelegate::kIndustrysKey, {{"industrys", {{{"id", "1"}, {"name", "美食"}}}}});
  EXPECT_TRUE(RKGlobalData::shareInstance().industryModeArr().empty()) << "not downloaded at creation";

  RKGlobalData::discardSharedInstance();
  RKGlobalData::shareInstance();
  defaults().setObject(RKAppDelegate::kIndustrysKey, {{"industrys", {{{"id", "2"}}, {{"id", "3"}}}}});
  // One record, though two are stored by now. Both the count and the name show that it comes from
  // the earlier list.
  ASSERT_EQ(RKGlobalData::shareInstance().industryModeArr().size(), 1u);
  EXPECT_EQ(RKGlobalData::shareInstance().industryModeArr()[0]->name, "美食");
}

// The cases are null, an object without the key, a value that is not a list, and plain text. Each
// is stored before the old instance is dropped, because storage is read when the next one is
// created.
TEST_F(GlobalDataTest, MissingOrMalformedIndustriesLeaveTheListEmpty) {
  for (const Json& stored : {Json(), Json::object(), Json{{"other", 1}}, Json{{"industrys", "x"}}, Json("text")}) {
    defaults().setObject(RKAppDelegate::kIndustrysKey, stored);
    RKGlobalData::discardSharedInstance();
    EXPECT_TRUE(RKGlobalData::shareInstance().industryModeArr().empty()) << stored.dump();
  }
}

}  // namespace
