// One rule for "verified": the stored user's real-name mark read the same way by the mine tab's
// badge, the real-name screen's lock and the wallet's withdrawal gate.
#include "account/DLNMineAvataCell.h"
#include "account/RKRealNameViewController.h"
#include "api/UJLoginStore.h"
#include "payment/RKTreasureViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "shell/RKRealNameMark.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

namespace realname_mark_test {

// Absent, null, false, 0 and a text reading 0 are not verified; any id is.
TEST(RKRealNameMarkTest, WhichValuesMeanVerified) {
  struct Case {
    const char* name;
    Json value;  // "absent" leaves the key out
    bool verified;
  } cases[] = {
      {"absent", nullptr, false}, {"null", nullptr, false},  {"false", false, false}, {"0", 0, false},
      {"0.0", 0.0, false},        {"\"0\"", "0", false},     {"\"\"", "", false},     {"\"0.0\"", "0.0", false},
      {"1", 1, true},             {"\"88\"", "88", true},    {"true", true, true},    {"-3", -3, true},
      {"\"a7f\"", "a7f", true},   {"\"0x\"", "0x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json user{{"id", "10001"}};
    if (std::string(c.name) != "absent") user["realAuthenticationId"] = c.value;
    EXPECT_EQ(RKRealNameMark::isVerified(Json{{"user", user}}), c.verified);
  }
  EXPECT_FALSE(RKRealNameMark::isVerified(Json()));
  EXPECT_FALSE(RKRealNameMark::isVerified(Json{{"user", "1"}}));
  EXPECT_FALSE(RKRealNameMark::isVerified(Json::object()));
}

class RealNameMarkScreensTest : public testsupport::ScreenTest {
 protected:
  static void storeMark(const Json& value) {
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    Json info = defaults.objectForKey(UJLoginStore::kUserInfoKey);
    info["user"]["realAuthenticationId"] = value;
    defaults.setObject(UJLoginStore::kUserInfoKey, info);
  }

  void popToRoot() {
    if (auto* stack = driver->topScreen()->navigationController()) stack->popToRootViewController(false);
    driver->settle();
  }
};

// The value 0 used to read as verified on two screens and as unverified on the third, so the
// wallet sent the user to a locked real-name screen for good.
TEST_F(RealNameMarkScreensTest, TheThreeScreensAgree) {
  struct Case {
    const char* name;
    Json value;
    bool verified;
  } cases[] = {{"0", 0, false}, {"\"0\"", "0", false}, {"1", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeMark(c.value);

    // The mine tab's badge.
    ASSERT_TRUE(driver->tapTab("我的"));
    ASSERT_TRUE(waitForRequests("POST", "/v2/api/user/myself"));
    driver->settle();
    const char* badge = c.verified ? DLNMineAvataCell::kVerifiedTitle : DLNMineAvataCell::kUnverifiedTitle;
    ASSERT_TRUE(driver->hasText(badge)) << driver->describe();

    // The real-name screen, from the badge: open to typing only when not verified.
    ASSERT_TRUE(driver->tap(badge));
    driver->settle();
    auto* realName = dynamic_cast<RKRealNameViewController*>(driver->topScreen());
    ASSERT_NE(realName, nullptr) << driver->topScreenName();
    driver->type(*realName->nameField(), "王");
    if (c.verified) {
      EXPECT_NE(realName->nameField()->text(), "王");
    } else {
      EXPECT_EQ(realName->nameField()->text(), "王");
    }
    popToRoot();

    // The wallet's withdrawal: straight through only when verified.
    ASSERT_TRUE(driver->tapTab("钱包"));
    driver->settle();
    ASSERT_TRUE(driver->tap(RKTreasureViewController::kWithdrawTitle));
    driver->settle();
    if (c.verified) {
      EXPECT_EQ(driver->alert(), nullptr);
      EXPECT_EQ(driver->topScreenName(), "RKGetCashViewController");
    } else {
      ASSERT_NE(driver->alert(), nullptr);
      EXPECT_EQ(driver->alert()->title(), RKTreasureViewController::kRealNameTitle);
      EXPECT_TRUE(driver->answerAlert(RKTreasureViewController::kCancelTitle));
    }
    popToRoot();
  }
}

}  // namespace realname_mark_test
