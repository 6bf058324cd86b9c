// The real-name check through the screen driver: the name and number rules, a successful check
// from the mine tab and from a caller with a success block, the service's refusal, and a user who
// is verified already.
#include "account/DLNMineAvataCell.h"
#include "account/RKRealNameViewController.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TextField.h"
#include "shell/RKPaoMaView.h"
#include "tests/account/MineScreenTest.h"

#include <gmock/gmock.h>

namespace realname_test {

using minetest::MineScreenTest;
using devservice::Reply;

// The route override and the request counts share this path. The checks that expect no request
// rest on it: with a path the screen doesn't use, they would pass whatever was sent.
constexpr const char* kCheckPath = "/v2/api/user/realAuthentication";

// Both rules are static, so they run here without a screen. A name needs at least two Chinese
// characters and nothing else: a Latin letter, digit, space or emoji refuses it, and so does
// broken UTF-8. "王\xE4" ends in the first byte of a three-byte character, so a decoder that trusts
// the lead byte would read past the end.
TEST(RealNameRulesTest, NamesAndIdentityNumbers) {
  struct NameCase {
    std::string name;
    bool ok;
  } names[] = {
      {"王五", true},          {"欧阳小明", true},      {"王", false},          {"", false},
      {"王a", false},          {"王5", false},          {"王😀", false},        {"王 五", false},
      {"Wang Wu", false},      {"王\xE4", false},       {"王\xED\xA0\x80", false},  // a lone surrogate
      {"王\xE0\x80\x80", false},                         // an overlong form
  };
  for (const auto& c : names) EXPECT_EQ(RKRealNameViewController::isRealName(c.name), c.ok) << c.name;

  // An 18-character number is read as six area digits, year, month, day and four more: 110101 1990
  // 03 07 451X. The refused rows each break one part: a leading 0 in the area or the year, month
  // 13, day 32, a bar among the digits, a small x. The 15-digit form has a two-digit year, 110101
  // 90 03 07 451, and 16, 17 or 19 characters match neither form. X and 4 both pass after the same
  // 17 digits, so the rule judges form, not whether the last character fits the others.
  struct NumberCase {
    const char* number;
    bool ok;
  } numbers[] = {
      {"11010119900307451X", true},  {"110101199003074514", true},  {"11010119900307451x", false},
      {"010101199003074514", false}, {"110101099003074514", false}, {"110101199013074514", false},
      {"110101199003324514", false}, {"110101199003|14514", false}, {"110101900307451", true},
      {"110101901307451", false},    {"1101019003074511", false},   {"", false},
      {"11010119900307451", false},  {"11010119900307451XX", false},
  };
  for (const auto& c : numbers) EXPECT_EQ(RKRealNameViewController::isIdentityNumber(c.number), c.ok) << c.number;
}

// Both ways of opening the screen end in current(), and fill() then brings the form to the point
// where the button can be pressed. The helpers return values, so they use EXPECT: gtest's ASSERT
// macros compile only in functions that return void. The references they hand out don't keep the
// screen alive.
class RealNameTest : public MineScreenTest {
 protected:
  // From the mine tab's badge.
  RKRealNameViewController& openFromMine() {
    showMine();
    // The badge is found by its unverified title, so this way in works just for a stored user
    // without the verified mark; the verified user's test taps the other title.
    EXPECT_TRUE(driver->tap(DLNMineAvataCell::kUnverifiedTitle)) << driver->describe();
    driver->settle();
    return current();
  }

  // As the wallet opens it: through the factory, with a success block.
  RKRealNameViewController& openWithBlock(std::function<void()> block) {
    auto& mine = showMine();
    // The factory hands back a general screen type and the success block belongs to this class,
    // hence the cast. It gives null for another class.
    auto screen = std::dynamic_pointer_cast<RKRealNameViewController>(
        ui::ScreenFactory::instantiate("RKAccount", "RKRealNameViewController"));
    EXPECT_NE(screen, nullptr);
    // The block is set before the push, so it is in place by the time the screen appears.
    screen->setSuccess(std::move(block));
    mine.navigationController()->pushViewController(screen, false);
    driver->settle();
    return current();
  }

  RKRealNameViewController& current() {
    // The real-name screen has to be on top by now, so callers settle the driver first. If another
    // screen is there, the cast gives null and the message names that screen.
    auto* screen = dynamic_cast<RKRealNameViewController*>(driver->topScreen());
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    return *screen;
  }

  // Ends by requiring an enabled button, so both texts must be non-empty. The refused rows below
  // go through here as well: "王a" enables the button just as "王五" does, and the rules are applied
  // when it is pressed.
  void fill(RKRealNameViewController& screen, const std::string& name, const std::string& number) {
    EXPECT_TRUE(driver->type(*driver->textField(RKRealNameViewController::kNamePlaceholder), name));
    EXPECT_TRUE(driver->type(*driver->textField(RKRealNameViewController::kNumberPlaceholder), number));
    driver->tapBackground();
    driver->settle();
    EXPECT_TRUE(screen.verifyBtn()->isEnabled());
  }

  // Gives the user part of the stored login, or a null Json when there is no record or no user in
  // it. A null contains no keys, so a check that a key is absent also passes when nothing is
  // stored.
  Json storedUser() {
    Json info = defaults().objectForKey(UJLoginStore::kUserInfoKey);
    return info.is_object() ? info.value("user", Json()) : Json();
  }
};

TEST_F(RealNameTest, FromTheMineTabASuccessfulCheckMarksTheUserAndReturns) {
  auto& screen = openFromMine();
  EXPECT_EQ(screen.title(), "实名认证");
  EXPECT_TRUE(screen.fromMine());
  EXPECT_FALSE(screen.verifyBtn()->isEnabled());
  // Time is virtual: one second is enough for the notice to slide down to its shown place.
  clock().advance(1);
  EXPECT_EQ(screen.paoMaTop(), RKRealNameViewController::kMarqueeShownTop);
  // The notice waits for its close button.
  clock().advance(60);
  EXPECT_EQ(screen.paoMaTop(), RKRealNameViewController::kMarqueeShownTop);
  // Taken before the check, so that the 1 found after it can only have come from the successful
  // reply.
  EXPECT_FALSE(storedUser().contains("realAuthenticationId"));
  screenshot("realname-empty");

  fill(screen, "王五", "11010119900307451X");
  screenshot("realname-filled");
  ASSERT_TRUE(driver->tap(screen.verifyBtn()));
  // The reply comes later than the tap. The alert marks the end of its handling, so the request
  // and the stored user are read after this wait.
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->describe();
  auto requests = service().requests("POST", kCheckPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(*requests[0].jsonBody(), (Json{{"idNumber", "11010119900307451X"}, {"realName", "王五"}}));
  // The default makes a missing key compare as null against 1, which fails the check with a
  // readable message.
  EXPECT_EQ(storedUser().value("realAuthenticationId", Json()), 1);
  EXPECT_EQ(storedUser().value("id", Json()), "10001");  // the rest of the record stays

  auto alert = driver->alert();
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "实名认证成功。Orvalo不会向第三方泄露您的任何信息");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
  screenshot("realname-success");
  // Verified now: the fields are locked.
  EXPECT_FALSE(screen.textFieldShouldBeginEditing(*screen.nameField()));
  // Alt+Left under the alert leaves the screen its button answers for.
  driver->pressKey(testsupport::ScreenDriver::Key::AltLeft);
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &screen);
  EXPECT_NE(driver->alert(), nullptr);
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_NE(dynamic_cast<DLNMineViewController*>(driver->topScreen()), nullptr) << driver->topScreenName();
  EXPECT_TRUE(driver->hasText(DLNMineAvataCell::kVerifiedTitle)) << driver->describe();
  // Other events may be recorded on the way, and the order doesn't matter.
  EXPECT_THAT(sdks.analytics->events(), testing::IsSupersetOf({"mymoney_realname", "mymoney_realname_withdraw"}));
}

TEST_F(RealNameTest, FromTheWalletTheBlockRunsBeforeTheAlertOffersTheWithdrawal) {
  int runs = 0;
  // Starts as true so that the check below fails unless the block has run and found no alert.
  bool alertShownAtRun = true;
  auto& screen = openWithBlock([&] {
    ++runs;
    alertShownAtRun = driver->alert() != nullptr;
  });
  fill(screen, "欧阳小明", "110101199003074514");
  ASSERT_TRUE(driver->tap(screen.verifyBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(alertShownAtRun);
  EXPECT_FALSE(screen.fromMine());
  EXPECT_EQ(driver->alert()->buttonTitleAtIndex(0), "去提现");
  ASSERT_TRUE(driver->answerAlert("去提现"));
  driver->settle();
  // The mine screen is underneath because openWithBlock pushed onto its navigation controller; the
  // button goes back to whatever opened the check.
  EXPECT_NE(dynamic_cast<DLNMineViewController*>(driver->topScreen()), nullptr);
}

// Each row has one wrong field, so its toast shows which rule refused it. The service's own
// refusal comes last, once the local rows have proved that they send nothing.
TEST_F(RealNameTest, RefusedInputAndARefusedCheckStoreNothing) {
  auto& screen = openFromMine();
  struct Case {
    const char* name;
    const char* number;
    const char* toast;
  } cases[] = {
      {"王a", "11010119900307451X", "请输入真实姓名"},
      {"王", "11010119900307451X", "请输入真实姓名"},
      {"王五", "11010119900307451x", "请输入正确的身份证号码"},
      {"王五", "110101901307451", "请输入正确的身份证号码"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.number);
    screen.nameField()->setText("");
    screen.idCardNumField()->setText("");
    fill(screen, c.name, c.number);
    ASSERT_TRUE(driver->tap(screen.verifyBtn()));
    // Read without waiting: the rules answer within the tap, before any request.
    EXPECT_EQ(driver->toast().value_or(""), c.toast);
    // Lets the toast run out. The first two rows expect the same text, so a toast left over from
    // one would satisfy the next.
    clock().advance(3);
  }
  EXPECT_EQ(service().requests("POST", kCheckPath).size(), 0u);

  // Replaces the demo's success from here on: no data, and a message the screen shows word for
  // word.
  service().route("POST", kCheckPath, Reply::envelope(nullptr, 0, "姓名与身份证号码不一致"));
  screen.nameField()->setText("");
  screen.idCardNumField()->setText("");
  fill(screen, "王五", "11010119900307451X");
  ASSERT_TRUE(driver->tap(screen.verifyBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(*driver->toast(), "姓名与身份证号码不一致");
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_FALSE(storedUser().contains("realAuthenticationId"));
  EXPECT_TRUE(screen.textFieldShouldBeginEditing(*screen.nameField()));
}

// Tab goes from the name to the number and Shift+Tab back; Return in either field presses 立即验证 as
// a click does, with its checks: a refused name gets the button's toast, a pair that passes is
// sent (refused by the service here, so the screen stays), and with a field empty nothing goes
// and the field goes on editing.
TEST_F(RealNameTest, ReturnInEitherFieldPressesTheVerifyButton) {
  using Key = testsupport::ScreenDriver::Key;
  auto& screen = openFromMine();
  service().route("POST", kCheckPath, Reply::envelope(nullptr, 0, "姓名与身份证号码不一致"));
  driver->activate();
  struct Case {
    const char* what;
    const char* name;
    const char* number;
    bool inName;        // Return in the name, else in the number
    const char* toast;  // "": nothing pressed
  } cases[] = {
      {"in the name", "王五", "11010119900307451X", true, "姓名与身份证号码不一致"},
      {"in the number", "王五", "11010119900307451X", false, "姓名与身份证号码不一致"},
      {"a refused name, in the number", "王a", "11010119900307451X", false, "请输入真实姓名"},
      {"no number, in the name", "王五", "", true, ""},
  };
  // The service's log is not cleared between rows, so this is a running total: 1 and 2 after the
  // first two rows, and still 2 after the refused name and the empty number.
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    [&] {  // a row that fails ends there, and the next goes on
      ASSERT_TRUE(driver->clickAndRetype(screen.nameField(), c.name));
      driver->pressKey(Key::Tab);
      ASSERT_TRUE(screen.idCardNumField()->isEditing());
      // The numbers typed here have at most 18 characters, so 20 presses empty the field whatever
      // the previous row left. The last row then types nothing and keeps it empty.
      for (int i = 0; i < 20; ++i) driver->pressKey(Key::Backspace);
      driver->pressKeys(c.number);
      if (c.inName) {
        driver->pressKey(Key::ShiftTab);
        ASSERT_TRUE(screen.nameField()->isEditing());
      }
      driver->pressKey(Key::Return);
      // An empty toast text starts with its terminating zero, which makes this false. A press ends
      // the editing in both fields; without one, the field that got Return keeps the caret.
      const bool pressed = *c.toast;
      EXPECT_EQ(screen.nameField()->isEditing(), !pressed && c.inName);
      EXPECT_EQ(screen.idCardNumField()->isEditing(), !pressed && !c.inName);
      if (std::string(c.toast) == "姓名与身份证号码不一致") {
        ++sent;
        ASSERT_TRUE(waitFor([&] { return service().requests("POST", kCheckPath).size() == sent; }));
        EXPECT_EQ(*service().requests("POST", kCheckPath).back().jsonBody(),
                  (Json{{"idNumber", c.number}, {"realName", c.name}}));
        ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
      }
      EXPECT_EQ(driver->toast().value_or(""), c.toast);
      ASSERT_TRUE(waitForAnswers());
      // Counted again once the answers are in: the earlier wait is over as soon as the total is
      // reached and would miss a second send that came after it.
      EXPECT_EQ(service().requests("POST", kCheckPath).size(), sent);
    }();
    // Outside the lambda, so a row that stopped early still leaves no toast to the next one.
    clock().advance(3);
    driver->settle();
  }
}

TEST_F(RealNameTest, AVerifiedUserSeesTheServicesValuesLocked) {
  Json info = defaults().objectForKey(UJLoginStore::kUserInfoKey);
  info["user"]["realAuthenticationId"] = 1;
  // The mark is set in a separate Json value and counts once it is written back, which has to
  // happen before the mine tab is shown for its badge to read as verified.
  defaults().setObject(UJLoginStore::kUserInfoKey, info);
  showMine();
  ASSERT_TRUE(driver->tap(DLNMineAvataCell::kVerifiedTitle)) << driver->describe();
  driver->settle();
  auto& screen = current();
  // The fields start empty and are filled by the service's answer, so the name's arrival is the
  // signal to read both.
  ASSERT_TRUE(waitFor([&] { return !screen.nameField()->text().empty(); }));
  EXPECT_EQ(screen.nameField()->text(), "王小明");
  EXPECT_EQ(screen.idCardNumField()->text(), "110101********4514");
  EXPECT_FALSE(screen.textFieldShouldBeginEditing(*screen.nameField()));
  EXPECT_FALSE(screen.textFieldShouldBeginEditing(*screen.idCardNumField()));
  // Both fields hold text, which would enable the button for an unverified user; here it stays
  // off.
  EXPECT_FALSE(screen.verifyBtn()->isEnabled());
  clock().advance(1);
  // The notice's close button slides it up behind the bar.
  ASSERT_TRUE(driver->tap(screen.paoMaView()->closeBtn()));
  // The second before the tap let the notice come down fully; this one lets it slide back up.
  clock().advance(1);
  EXPECT_EQ(screen.paoMaTop(), RKRealNameViewController::kMarqueeHiddenTop);
  screenshot("realname-verified");
}

}  // namespace realname_test
