// The privilege editor driven as a merchant uses it: the date panel, the policy sheet and the
// screen's own number pad, then the body it sends.
#include "merchant/JMVVIPViewController.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Label.h"
#include "shell/NSDate+Format.h"
#include "tests/merchant/MerchantScreenTest.h"

#include <gmock/gmock.h>

namespace privilegetest {

using merchanttest::MerchantScreenTest;

// Times in these tests are seconds held in doubles, so whole days are added to foundation::now()
// as multiples of this; ms() turns them into the milliseconds a store record carries.
constexpr double kDay = 86400;

// Fixture that opens the editor on a fresh navigation stack and works it through the driver. A
// failed ASSERT inside a helper leaves only that helper, not the test that called it, so later
// expectations may still run and fail as a consequence.
class JMVVIPViewControllerTest : public MerchantScreenTest {
 protected:
  // The returned reference stays good only while the stack that show() makes the window's root
  // holds the screen. A second call replaces that root, so a test that opens several editors must
  // drop the earlier reference.
  JMVVIPViewController& openEditor(const Json& store, bool coin) {
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "JMVVIPViewController",
                                                 Json{{"storeInfo", store}, {"isOVMoney", coin}});
    auto* editor = dynamic_cast<JMVVIPViewController*>(screen.get());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros compile only in functions that
    // return void.
    EXPECT_NE(editor, nullptr);
    show(screen);
    return *editor;
  }
  // Gives the form the date fields show and the request body carries. Comparing through it drops
  // the time of day, so two moments of the same day count as equal.
  static std::string day(double seconds) { return Format::formatDate(seconds, "yyyy-MM-dd"); }
  // The cast cuts any fraction of a millisecond before the number becomes text: 1.5 seconds gives
  // "1500".
  static std::string ms(double seconds) { return std::to_string(static_cast<long long>(seconds * 1000)); }
  void pickDay(JMVVIPViewController& editor, bool start, double seconds) {
    // Both fields share one datePickerView, so the field tapped last decides where the picked day
    // is written.
    driver->tap(start ? editor.startTimeTextField() : editor.endTimeTextField());
    driver->settle();
    ASSERT_TRUE(driver->pickDate(*editor.datePickerView(), seconds));
  }
  void pickDays(JMVVIPViewController& editor, double start, double end) {
    // The panel is not closed between the two picks; the tap on the end field turns the same
    // wheels over to it.
    pickDay(editor, true, start);
    pickDay(editor, false, end);
  }
  void choosePolicy(JMVVIPViewController& editor, const std::string& policy) {
    // The row opens its sheet only outside coin mode, so calling this on a coin editor fails at
    // the answer.
    ASSERT_TRUE(driver->tap(editor.policyRowButton()));
    ASSERT_TRUE(driver->answerActionSheet(policy));
  }
  // Taps the keys of the pad for each character ("<" is the clear button).
  void keys(JMVVIPViewController& editor, const std::string& typed) {
    // Each "<" takes away one character, not the whole entry. Besides it only digits and "." have
    // a key here.
    for (char c : typed) {
      if (c == '<') {
        ASSERT_TRUE(driver->tap(editor.clearButton()));
        continue;
      }
      // Cells 0 to 8 are the digits 1 to 9, cell 9 is the point and cell 10 is zero: '7' - '1'
      // gives 6, the seventh cell. Cell 11, the key that closes the pad, is not reachable from
      // here.
      const int index = c == '.' ? 9 : c == '0' ? 10 : c - '1';
      ASSERT_TRUE(driver->tap(editor.collectionView()->cellForItem({0, index}))) << "key " << c;
    }
  }
  // The content field, then the amounts (the second one, if any, in the reduction field).
  void typeAmounts(JMVVIPViewController& editor, const std::string& first, const std::string& reduction = "") {
    // This tap opens the pad only once a policy stands; without one the editor answers with a
    // toast. The keys then go to the discount box or to the first amount, depending on the policy.
    ASSERT_TRUE(driver->tap(editor.privilegeContentTextField()));
    keys(editor, first);
    // An empty reduction leaves its box untouched, which serves both the discount, which has no
    // second box, and the case where the reduction is missing.
    if (!reduction.empty()) {
      ASSERT_TRUE(driver->tap(editor.subMoneyTextField()));
      keys(editor, reduction);
    }
    // Ending the input closes the pad and leaves the formatted amounts in the content field: 100
    // and 20 become 满100.00元减20.00元.
    ASSERT_TRUE(driver->tap(editor.endInputButton()));
  }
  std::vector<devservice::RecordedRequest> sent() { return service().requests("POST", "/v2/api/privilege"); }
  // A shop whose privileges have ended (or never were).
  static Json plainShop() { return Json{{"id", "201"}, {"name", "老街面馆"}}; }
};

TEST_F(JMVVIPViewControllerTest, TheBodyByModeAndPolicy) {
  // Read once, so that the days picked on the wheels and the days expected in the body come from
  // the same moment.
  const double now = foundation::now();
  struct Case {
    bool coin;
    const char* policy;
    std::string first, reduction;
    const char* content;
    Json body;
  };
  const Json dates = {{"shopId", "201"}, {"startTime", day(now + kDay)}, {"endTime", day(now + 10 * kDay)}};
  // Works on a copy, so the fields one case adds do not leak into the body expected by the next.
  auto with = [&dates](Json more) {
    Json body = dates;
    body.update(more);
    return body;
  };
  // Coin mode sends privilegeType "1" with content type "2"; otherwise the type is "0" and the
  // content type is "1" for 满减 or "0" for 折扣. Amounts travel as strings with two decimals. In the
  // last case the pad refuses the second decimal of 8.55, so 8.5 is shown and "8.50" is sent.
  const std::vector<Case> cases = {
      {true, nullptr, "50", "5", "满50.00元减5.00元",
       with({{"privilegeType", "1"}, {"preferentialContentType", "2"}, {"fullPrice", "50.00"}, {"reductionPrice", "5.00"}})},
      {false, "满减", "100", "20", "满100.00元减20.00元",
       with({{"privilegeType", "0"}, {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "20.00"}})},
      {false, "折扣", "8.55", "", "全场打8.5折",
       with({{"privilegeType", "0"}, {"preferentialContentType", "0"}, {"discount", "8.50"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    // Without this the count of one request below would include those of earlier cases.
    service().clearLog();
    auto& editor = openEditor(plainShop(), c.coin);
    EXPECT_EQ(editor.title(), c.coin ? "Orvalo币专享" : "Orvalo专享");
    // The button depends on the dates alone: it becomes enabled before a policy or an amount is
    // given, and those are checked when it is pressed.
    EXPECT_FALSE(editor.finishButton()->isEnabled());
    pickDays(editor, now + kDay, now + 10 * kDay);
    EXPECT_TRUE(editor.finishButton()->isEnabled());
    if (c.policy) choosePolicy(editor, c.policy);
    // Coin mode comes with 满减 already set, which is why its case has no policy to choose.
    EXPECT_EQ(editor.policyTextField()->text(), c.policy ? c.policy : "满减");
    typeAmounts(editor, c.first, c.reduction);
    EXPECT_EQ(editor.privilegeContentTextField()->text(), c.content);
    ASSERT_TRUE(driver->tap(editor.finishButton()));
    // A successful send takes the editor off the stack, which may free it, so after this wait the
    // reference must not be used to reach its members.
    ASSERT_TRUE(waitFor([&] { return driver->topScreen() != &editor; })) << driver->describe();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].jsonBody(), c.body);
    // This is the plain first screen that show() puts under the editor, so exactly one screen was
    // left.
    EXPECT_EQ(topTitle(), "我的");
  }
  // Checked after the loop: one such event from any of the cases is enough.
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("myshop_coupon"));
}

TEST_F(JMVVIPViewControllerTest, TheKeyPadLimitsWhatItTypes) {
  auto& editor = openEditor(plainShop(), false);
  choosePolicy(editor, "折扣");
  struct Case {
    const char* keys;
    const char* shown;
  };
  // A second digit needs a point before it, so "85" stays "8"; one decimal is the limit, so "8.55"
  // stays "8.5"; two clears turn "8.5" into "8." and then "8". Each reopening starts a fresh
  // entry: were the "8" of the third case kept, the last one would show "8." instead of "9.".
  for (const Case& c : {Case{"85", "8"}, Case{"8.55", "8.5"}, Case{"8.5<<", "8"}, Case{"9.", "9."}}) {
    SCOPED_TRACE(c.keys);
    // The pad is opened anew in each round because the end button closes it at the bottom of the
    // loop.
    ASSERT_TRUE(driver->tap(editor.privilegeContentTextField()));
    // The pad is the field's input view: no keyboard, the discount panel above the keys.
    EXPECT_EQ(editor.privilegeContentTextField()->inputView(), editor.numberInputView());
    EXPECT_TRUE(editor.numberInputView()->isVisibleOnScreen());
    EXPECT_TRUE(editor.discountTextField()->isVisibleOnScreen());
    keys(editor, c.keys);
    EXPECT_EQ(editor.discountTextField()->text(), c.shown);
    ASSERT_TRUE(driver->tap(editor.endInputButton()));
    EXPECT_FALSE(editor.numberInputView()->isVisibleOnScreen());
  }

  choosePolicy(editor, "满减");
  ASSERT_TRUE(driver->tap(editor.privilegeContentTextField()));
  // An amount holds seven digits at most, so the eighth key is ignored rather than shifting the
  // number.
  keys(editor, "12345678");
  EXPECT_EQ(editor.enoughMoneyTextField()->text(), "1234567");
  ASSERT_TRUE(driver->tap(editor.subMoneyTextField()));
  keys(editor, "9");
  EXPECT_EQ(editor.subMoneyTextField()->text(), "9");
  // The last key closes the pad.
  ASSERT_TRUE(driver->tap(editor.collectionView()->cellForItem({0, 11})));
  EXPECT_FALSE(editor.numberInputView()->isVisibleOnScreen());
  // The two decimals are added only in the content text; the boxes keep the digits as typed.
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "满1234567.00元减9.00元");
}

// The keyboard types on the pad while it is open: into the pad's own boxes, by the pad's rules,
// and never into the content field behind it.
TEST_F(JMVVIPViewControllerTest, KeysTypedOnTheKeyboardGoToThePadsBoxes) {
  using Key = testsupport::ScreenDriver::Key;
  const double now = foundation::now();
  auto& editor = openEditor(plainShop(), false);
  // The days play no part in the typing, but the send at the end of this test would be refused
  // without them.
  pickDays(editor, now + kDay, now + 10 * kDay);
  choosePolicy(editor, "折扣");
  ASSERT_TRUE(driver->click(editor.privilegeContentTextField()));
  ASSERT_TRUE(editor.numberInputView()->isVisibleOnScreen());
  driver->pressKeys("8.59");
  EXPECT_EQ(editor.discountTextField()->text(), "8.5");
  // The content stays empty while the pad is open, which shows that no key slipped through to the
  // field behind.
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "");
  // Backspace takes one character, like the pad's clear button, so the 5 typed next completes
  // "8.5" again.
  driver->pressKey(Key::Backspace);
  EXPECT_EQ(editor.discountTextField()->text(), "8.");
  driver->pressKeys("5");
  ASSERT_TRUE(driver->click(editor.endInputButton()));
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "全场打8.5折");

  choosePolicy(editor, "满减");
  ASSERT_TRUE(driver->click(editor.privilegeContentTextField()));
  driver->pressKeys("100");
  ASSERT_TRUE(driver->click(editor.subMoneyTextField()));
  driver->pressKeys("20");
  EXPECT_EQ(editor.enoughMoneyTextField()->text(), "100");
  EXPECT_EQ(editor.subMoneyTextField()->text(), "20");
  // Return ends the pad as its 确定 does.
  driver->pressKey(Key::Return);
  EXPECT_FALSE(editor.numberInputView()->isVisibleOnScreen());
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "满100.00元减20.00元");

  ASSERT_TRUE(driver->click(editor.finishButton()));
  ASSERT_TRUE(waitFor([&] { return !sent().empty(); }));
  const Json body = sent()[0].jsonBody().value_or(Json());
  EXPECT_EQ(body.value("fullPrice", Json()), "100.00");
  EXPECT_EQ(body.value("reductionPrice", Json()), "20.00");
}

// In the 满减 pad Tab and Shift+Tab move between the 满 and 减 boxes as a click on the box does
// (a box entered again starts a fresh entry), round and round; the keys follow.
TEST_F(JMVVIPViewControllerTest, TabMovesBetweenThePadsBoxesAsAClickDoes) {
  using Key = testsupport::ScreenDriver::Key;
  // Coin mode already has 满减, so the two-box pad opens without choosing a policy.
  auto& editor = openEditor(plainShop(), true);
  ASSERT_TRUE(driver->click(editor.privilegeContentTextField()));
  ASSERT_TRUE(editor.numberInputView()->isVisibleOnScreen());
  driver->pressKeys("80");
  driver->pressKey(Key::Tab);
  driver->pressKeys("8");
  EXPECT_EQ(editor.enoughMoneyTextField()->text(), "80");
  EXPECT_EQ(editor.subMoneyTextField()->text(), "8");
  EXPECT_TRUE(editor.subMoneyTextField()->isEditing());
  // Leaving the first box writes the content at once. The 8 in the second box is not counted until
  // that box is left or the pad ends, hence 0.00.
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "满80.00元减0.00元");

  driver->pressKey(Key::ShiftTab);
  EXPECT_TRUE(editor.enoughMoneyTextField()->isEditing());
  // The first key replaces the earlier 80, so the box reads 120 and not 80120.
  driver->pressKeys("120");
  // From 满 the first Tab reaches 减 and the second wraps back to 满; Shift+Tab from there wraps to
  // 减. Passing through without typing keeps the 120, while the 15 replaces the old 8.
  driver->pressKey(Key::Tab);
  driver->pressKey(Key::Tab);
  EXPECT_TRUE(editor.enoughMoneyTextField()->isEditing()) << "round again";
  driver->pressKey(Key::ShiftTab);
  driver->pressKeys("15");
  EXPECT_EQ(editor.enoughMoneyTextField()->text(), "120");
  EXPECT_EQ(editor.subMoneyTextField()->text(), "15");
  EXPECT_TRUE(editor.numberInputView()->isVisibleOnScreen());
  driver->pressKey(Key::Return);
  EXPECT_FALSE(editor.numberInputView()->isVisibleOnScreen());
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "满120.00元减15.00元");
}

// Escape cancels what lies on top: the pad closes as its close key does (no field is left
// editing behind it), the policy sheet and the warning cancel; the screen itself stays.
TEST_F(JMVVIPViewControllerTest, EscapeClosesThePadTheSheetAndTheWarning) {
  using Key = testsupport::ScreenDriver::Key;
  const double now = foundation::now();
  // The privilege must be running, begun three days ago and ending tomorrow, because that is what
  // makes the finish button raise the warning closed further down.
  Json store = plainShop();
  store["privilegeStartTime"] = ms(now - 3 * kDay);
  store["privilegeEndTime"] = ms(now + kDay);
  store["preferentialContentType"] = "0";
  store["preferentialPolicy"] = "全场打9.0折";
  store["preferential"] = Json{{"discount", "9"}};
  auto& editor = openEditor(store, false);

  ASSERT_TRUE(driver->click(editor.privilegeContentTextField()));
  ASSERT_TRUE(editor.numberInputView()->isVisibleOnScreen());
  driver->pressKeys("8.5");
  driver->pressKey(Key::Escape);
  EXPECT_FALSE(editor.numberInputView()->isVisibleOnScreen());
  EXPECT_FALSE(editor.privilegeContentTextField()->isEditing());
  EXPECT_FALSE(editor.discountTextField()->isEditing());
  // Escape keeps what was typed: the content moves from the stored 9.0 to 8.5 instead of going
  // back.
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "全场打8.5折");
  // Keys now reach no field.
  driver->pressKeys("7");
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "全场打8.5折");

  ASSERT_TRUE(driver->tap(editor.policyRowButton()));
  ASSERT_NE(driver->actionSheet(), nullptr);
  driver->pressKey(Key::Escape);
  EXPECT_EQ(driver->actionSheet(), nullptr);
  EXPECT_EQ(editor.policyTextField()->text(), "折扣");

  ASSERT_TRUE(driver->tap(editor.finishButton()));
  ASSERT_NE(driver->alert(), nullptr);
  driver->pressKey(Key::Escape);
  EXPECT_EQ(driver->alert(), nullptr);
  // Moving the clock on gives a send started by mistake time to reach the log before it is
  // checked.
  clock().advance(0.5);
  EXPECT_TRUE(sent().empty());

  // With nothing left on top, Escape must not pop the editor either.
  driver->pressKey(Key::Escape);
  EXPECT_EQ(driver->topScreen(), &editor);

  // The date panel closes as its 关闭 does, the day unchanged.
  auto panelOpen = [&editor] { return editor.bottomView()->frame().y() < editor.view()->bounds().height(); };
  const std::string start = editor.startTimeTextField()->text();
  ASSERT_TRUE(driver->click(editor.startTimeTextField()));
  clock().advance(0.5);
  // The panel counts as open when the top of bottomView lies above the lower edge of the screen.
  // It slides, so the clock is advanced before each look.
  ASSERT_TRUE(panelOpen());
  driver->pressKey(Key::Escape);
  clock().advance(0.5);
  EXPECT_FALSE(panelOpen());
  EXPECT_EQ(editor.startTimeTextField()->text(), start);
  EXPECT_EQ(driver->topScreen(), &editor);
}

TEST_F(JMVVIPViewControllerTest, ChecksStopTheSendWithAToast) {
  const double now = foundation::now();
  struct Case {
    const char* name;
    double start, end;
    const char* policy;
    std::string first, reduction;
    // No value means that the checks pass and the request goes out.
    std::optional<std::string> toast;
  };
  // The days must differ by at least one, and an end before the start has its own message. The
  // reduction is refused only when greater than the sum: 100 off 50 fails, while 100 off 100
  // passes. A typed discount of 0 counts as no discount.
  const std::vector<Case> cases = {
      {"same day", now + kDay, now + kDay, "满减", "100", "20", "开始时间和介绍时间最少相差一天哦"},
      {"end before start", now + 5 * kDay, now + 2 * kDay, "满减", "100", "20", "结束时间不能早于开始时间"},
      {"reduction above the sum", now + kDay, now + 3 * kDay, "满减", "50", "100", "减钱的优惠力度不能大于消费金额哦〜"},
      {"no reduction", now + kDay, now + 3 * kDay, "满减", "50", "", "请输入满减金额"},
      {"no discount", now + kDay, now + 3 * kDay, "折扣", "0", "", "请输入折扣"},
      {"equal sums pass", now + kDay, now + 3 * kDay, "满减", "100", "100", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service().clearLog();
    auto& editor = openEditor(plainShop(), false);
    pickDays(editor, c.start, c.end);
    choosePolicy(editor, c.policy);
    typeAmounts(editor, c.first, c.reduction);
    ASSERT_TRUE(driver->tap(editor.finishButton()));
    if (c.toast) {
      EXPECT_EQ(driver->toast(), *c.toast);
      clock().advance(0.5);
      EXPECT_TRUE(sent().empty());
      EXPECT_EQ(driver->topScreen(), &editor);
    } else {
      ASSERT_TRUE(waitFor([&] { return sent().size() == 1; }));
    }
  }
  // The empty fields, in their order.
  auto& editor = openEditor(plainShop(), false);
  // With no date the button is disabled and the tap may fail, so either outcome is accepted. The
  // calls below go straight to clickFinishButton() to reach the checks behind it.
  ASSERT_TRUE(driver->tap(editor.finishButton()) || !editor.finishButton()->isEnabled());
  editor.clickFinishButton();
  EXPECT_EQ(driver->toast(), "请输入开始时间");
  // Each step fills just the field the last toast asked for, so the next toast must name the
  // following one: start, end, policy, content.
  pickDay(editor, true, now + kDay);
  editor.clickFinishButton();
  EXPECT_EQ(driver->toast(), "请输入结束时间");
  pickDay(editor, false, now + 2 * kDay);
  editor.clickFinishButton();
  EXPECT_EQ(driver->toast(), "请输入优惠政策");
  choosePolicy(editor, "折扣");
  editor.clickFinishButton();
  EXPECT_EQ(driver->toast(), "请输入优惠内容");
}

TEST_F(JMVVIPViewControllerTest, ARunningPrivilegeShowsWithItsAmountsAndWarnsBeforeOneSend) {
  const double now = foundation::now();
  Json store = plainShop();
  store["privilegeStartTime"] = ms(now - 3 * kDay);
  store["privilegeEndTime"] = ms(now);  // ends today: still running
  store["preferentialContentType"] = "1";
  store["preferentialPolicy"] = "满100.00元减20.00元";
  // One amount is a string and the other a number on purpose of coverage: both forms have to reach
  // their boxes as plain digits.
  store["preferential"] = Json{{"fullPrice", "100"}, {"reductionPrice", 20}};
  auto& editor = openEditor(store, false);
  EXPECT_FALSE(editor.isTimeOut());
  EXPECT_TRUE(editor.finishButton()->isEnabled());
  EXPECT_EQ(editor.startTimeTextField()->text(), day(now - 3 * kDay));
  EXPECT_EQ(editor.endTimeTextField()->text(), day(now));
  EXPECT_EQ(editor.policyTextField()->text(), "满减");
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "满100.00元减20.00元");
  EXPECT_EQ(editor.enoughMoneyTextField()->text(), "100");
  EXPECT_EQ(editor.subMoneyTextField()->text(), "20");
  ASSERT_FALSE(screenshot("privilege-editor-running").empty());

  ASSERT_TRUE(driver->tap(editor.finishButton()));
  auto alert = driver->alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "专享未到期时，随意修改优惠政策，会影响用户到店体验哦~");
  ASSERT_TRUE(driver->answerAlert("取消"));
  clock().advance(0.5);
  EXPECT_TRUE(sent().empty());

  // One request at a time: the finish button does nothing while one is out.
  service().route("POST", "/v2/api/privilege", devservice::Reply::envelope(nullptr, 0, "保存失败").held());
  // The service holds its reply to this send, so the request stays out until release() lets the
  // refusal through.
  ASSERT_TRUE(driver->tap(editor.finishButton()));
  ASSERT_TRUE(driver->answerAlert("继续提交"));
  ASSERT_TRUE(waitForHeld(1, "/v2/api/privilege"));
  // Called directly while the request is out: it must neither raise the warning again nor send a
  // second body.
  editor.clickFinishButton();
  EXPECT_EQ(driver->alert(), nullptr);
  service().release("/v2/api/privilege");
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "保存失败");
  // The log is not cleared in this test, so a count of one also covers the cancelled warning and
  // the press during the request.
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].jsonBody()->value("fullPrice", ""), "100.00");
  EXPECT_EQ(sent()[0].jsonBody()->value("reductionPrice", ""), "20.00");
  EXPECT_EQ(driver->topScreen(), &editor);

  // After the failure it may be sent again.
  service().route("POST", "/v2/api/privilege", devservice::Reply::envelope(nullptr, 1, "优惠已保存"));
  // Where the reply with code 0 kept the editor open and showed its message, the one with code 1
  // makes it leave.
  ASSERT_TRUE(driver->tap(editor.finishButton()));
  ASSERT_TRUE(driver->answerAlert("继续提交"));
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() != &editor; }));
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(JMVVIPViewControllerTest, TheContentFollowsThePolicyChosenAndTheWheelsOpenAtTheirField) {
  const double now = foundation::now();
  Json store = plainShop();
  store["privilegeStartTime"] = ms(now - 3 * kDay);
  store["privilegeEndTime"] = ms(now + 30 * kDay);
  store["preferentialContentType"] = "1";
  store["preferentialPolicy"] = "满100.00元减20.00元";
  store["preferential"] = Json{{"fullPrice", "100"}, {"reductionPrice", 20}};
  auto& editor = openEditor(store, false);
  ASSERT_EQ(editor.privilegeContentTextField()->text(), "满100.00元减20.00元");

  // Nothing typed for a discount yet: the content is the discount's own text from its empty
  // field, never the full reduction's, and the send asks for the discount.
  choosePolicy(editor, "折扣");
  EXPECT_EQ(editor.policyTextField()->text(), "折扣");
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "全场打0.0折");
  // The content field is not empty here, so it is the check on the discount box itself that stops
  // the send, and it does so before any warning.
  ASSERT_TRUE(driver->tap(editor.finishButton()));
  EXPECT_EQ(driver->toast(), "请输入折扣");
  EXPECT_TRUE(sent().empty());
  typeAmounts(editor, "8.5");
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "全场打8.5折");
  // Back to the full reduction: its amounts are still there.
  choosePolicy(editor, "满减");
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "满100.00元减20.00元");
  // Choosing the policy that already stands must not reset its amounts.
  choosePolicy(editor, "满减");
  EXPECT_EQ(editor.privilegeContentTextField()->text(), "满100.00元减20.00元");

  // Each date field opens the wheels at its own day.
  driver->tap(editor.endTimeTextField());
  driver->settle();
  // Compared by day, since the moments themselves carry a time of day.
  EXPECT_EQ(day(editor.datePickerView()->date()), day(now + 30 * kDay));
  // The panel is still open from the end field, so the wheels have to move to the start day
  // without writing it.
  driver->tap(editor.startTimeTextField());
  driver->settle();
  EXPECT_EQ(day(editor.datePickerView()->date()), day(now - 3 * kDay));
  EXPECT_EQ(editor.startTimeTextField()->text(), day(now - 3 * kDay)) << "opening writes nothing";
}

TEST_F(JMVVIPViewControllerTest, ARunningPrivilegeWithoutItsAmountsAsksForThem) {
  const double now = foundation::now();
  Json store = plainShop();
  // Coin mode reads the keys with the ovb prefix. The record brings a policy text but no amounts,
  // so the content shows while the boxes stay empty.
  store["ovbPrivilegeStartTime"] = ms(now - kDay);
  store["ovbPrivilegeEndTime"] = ms(now + 5 * kDay);
  store["ovbPreferentialPolicy"] = "满50.00元减5.00元";
  auto& editor = openEditor(store, true);
  EXPECT_FALSE(editor.ovbTimeOut());
  ASSERT_TRUE(driver->tap(editor.finishButton()));
  EXPECT_EQ(driver->toast(), "请输入满减金额");
  // The amounts are checked before the warning, so an incomplete form does not raise it.
  EXPECT_EQ(driver->alert(), nullptr);
}

TEST_F(JMVVIPViewControllerTest, WithoutAPrivilegeTheFieldsStartEmptyAndThePolicyComesFirst) {
  const double now = foundation::now();
  auto& editor = openEditor(plainShop(), false);
  EXPECT_TRUE(editor.isTimeOut());
  EXPECT_TRUE(editor.startTimeTextField()->text().empty());
  EXPECT_TRUE(editor.policyTextField()->text().empty());
  EXPECT_FALSE(editor.finishButton()->isEnabled());
  // The shared keyboard manager is off while the editor shows, and leaving must turn it on again,
  // as checked at the end of this test.
  EXPECT_FALSE(ui::KeyboardManager::shared().isEnabled());
  driver->tap(editor.privilegeContentTextField());
  EXPECT_EQ(driver->toast(), "请先选择优惠政策");
  EXPECT_FALSE(editor.numberInputView()->isVisibleOnScreen());

  // Opening the panel writes nothing; yesterday becomes today.
  driver->tap(editor.startTimeTextField());
  driver->settle();
  EXPECT_TRUE(editor.bottomView()->isVisibleOnScreen());
  EXPECT_TRUE(editor.startTimeTextField()->text().empty());
  EXPECT_FALSE(editor.finishButton()->isEnabled());
  // A day before today is moved up to today, and that single date is enough to enable the button.
  ASSERT_TRUE(driver->pickDate(*editor.datePickerView(), now - kDay));
  EXPECT_EQ(editor.startTimeTextField()->text(), day(now));
  EXPECT_TRUE(editor.finishButton()->isEnabled());
  ASSERT_FALSE(screenshot("privilege-editor-dates").empty());

  choosePolicy(editor, "满减");
  ASSERT_TRUE(driver->tap(editor.privilegeContentTextField()));
  // The pad is deliberately left open, so that leaving the screen has to take it away.
  keys(editor, "200");
  ASSERT_FALSE(screenshot("privilege-editor-keypad").empty());

  // Leaving frees the editor; the pad is held here to see that it left the screen with it.
  const std::shared_ptr<ui::View> pad = editor.numberInputView();
  driver->swipeBack();
  driver->settle();
  EXPECT_TRUE(ui::KeyboardManager::shared().isEnabled());
  EXPECT_FALSE(pad->isVisibleOnScreen());
}

TEST_F(JMVVIPViewControllerTest, CoinModeKeepsItsPolicy) {
  auto& editor = openEditor(plainShop(), true);
  EXPECT_EQ(editor.policyTextField()->text(), "满减");
  EXPECT_TRUE(driver->hasText(JMVVIPViewController::kCoinIntro));
  // In coin mode the row is inert: no sheet opens and the policy stays as it was.
  driver->tap(editor.policyRowButton());
  EXPECT_EQ(driver->actionSheet(), nullptr);
  EXPECT_EQ(editor.policyTextField()->text(), "满减");
}

}  // namespace privilegetest
