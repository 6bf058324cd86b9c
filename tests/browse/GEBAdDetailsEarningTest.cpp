// Answering an ad's question: the answer gate, a right answer and what it earns, the tips, a
// wrong answer and its 60-second lock, and the guides of a new user.
#include "api/RKHTTPClient.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKGlobalData.h"
#include "tests/browse/AdDetailScreenTest.h"

#include <gmock/gmock.h>

namespace addetailearningtest {

using addetailtest::AdDetailScreenTest;

class GEBAdDetailsEarningTest : public AdDetailScreenTest {
 protected:
  void SetUp() override {
    AdDetailScreenTest::SetUp();
    // The guides belong to their own test.
    defaults().setObject(GEBAdDetailsViewController::kGuideShownKey, true);
  }
  void setUser(const Json& changes) {
    Json info = defaults().objectForKey(UJLoginStore::kUserInfoKey);
    for (auto it = changes.begin(); it != changes.end(); ++it) {
      if (it.value().is_null()) {
        info["user"].erase(it.key());
      } else {
        info["user"][it.key()] = it.value();
      }
    }
    defaults().setObject(UJLoginStore::kUserInfoKey, info);
  }
  // Answers with the button of that number and waits until the earned state shows.
  void answerRight(GEBAdDetailsViewController& screen, int number) {
    ASSERT_TRUE(driver->tap(screen.answer(number)));
    ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/v2/api/advertising/interested") > 0; }));
    ASSERT_TRUE(waitFor([&] { return !screen.earnMoney()->text().empty(); }));
    clock().advance(1.0);
    driver->settle();
  }
  // After a first earn: a right answer on ad 102 shows the earned tip and keeps the stored income.
  void expectAnOrdinaryEarn() {
    auto again = open("102");
    ASSERT_TRUE(again);
    tapEarn(*again);
    answerRight(*again, 2);
    EXPECT_FALSE(again->tipView()->isHidden());
    EXPECT_TRUE(again->firstTipView()->isHidden());
    EXPECT_EQ(again->earnMoney()->text(), "+ 0.05元");
    EXPECT_EQ(defaults().objectForKey(UJLoginStore::kIncomeKey), "5.000000");
    screenshot("addetail-earned-tip");
  }
};

TEST_F(GEBAdDetailsEarningTest, AnswerGateByIncomeAndProfile) {
  struct Case {
    const char* name;
    Json income;
    Json user;
    bool opens;
  };
  const std::vector<Case> cases{
      {"income absent, empty profile", Json(), {{"sex", nullptr}, {"birthday", nullptr}, {"interests", nullptr}, {"salary", nullptr}}, true},
      {"income 0 as text, empty profile", "0", {{"sex", ""}, {"interests", nullptr}}, true},
      {"income above 0, full profile", 12850, Json::object(), true},
      {"income text above 0, no interests", "5.000000", {{"interests", nullptr}}, false},
      {"income above 0, empty birthday", 1, {{"birthday", ""}}, false},
      {"income above 0, salary a number", 1, {{"salary", 3}}, false},
      {"income above 0, sex missing", 1, {{"sex", nullptr}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.income.is_null()) {
      defaults().removeObjectForKey(UJLoginStore::kIncomeKey);
    } else {
      defaults().setObject(UJLoginStore::kIncomeKey, c.income);
    }
    setUser(c.user);
    auto screen = open("101");
    ASSERT_TRUE(screen);
    tapEarn(*screen);
    EXPECT_EQ(panelUp(*screen), c.opens);
    EXPECT_EQ(screen->editUserInfoTipView()->isHidden(), c.opens);
    EXPECT_NE(screen->earnBtn()->isEnabled(), c.opens);
    if (c.opens) {
      EXPECT_EQ(screen->questionTitleLab()->text(), "老街面馆的骨汤要熬多久？");
      EXPECT_EQ(screen->answer(1)->currentTitle(), "A.两小时");
      EXPECT_EQ(screen->answer(4)->currentTitle(), "D.一天");
    } else {
      EXPECT_TRUE(screen->bgView()->isVisibleOnScreen());
      if (std::string(c.name) == "income text above 0, no interests") screenshot("addetail-profile-tip");
    }
    stack()->popViewController(false);
    driver->settle();
    // The stored record as the login gave it, for the next case.
    Json info = defaults().objectForKey(UJLoginStore::kUserInfoKey);
    for (const char* key : {"sex", "birthday", "interests", "salary"}) info["user"][key] = "1";
    defaults().setObject(UJLoginStore::kUserInfoKey, info);
  }
}

// Every paid ad of the demo pays the same for a right answer, so every tip reads the same sum,
// in the tip's own form for it: the first ads, an ad its merchant lists and ads of the feed.
TEST_F(GEBAdDetailsEarningTest, EveryAdsRightAnswerShowsTheSameTip) {
  for (const char* id : {"102", "302", "1103", "1105"}) {
    SCOPED_TRACE(id);
    auto screen = open(id);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->earnBtn()->isEnabled() || !screen->specialBottomView()->isHidden());
    tapEarn(*screen);
    ASSERT_TRUE(screen->adDetail()->questionAnswer.has_value());
    answerRight(*screen, static_cast<int>(*screen->adDetail()->questionAnswer));
    EXPECT_FALSE(screen->tipView()->isHidden());
    EXPECT_EQ(screen->earnMoney()->text(), "+ 0.05元");
    if (std::string(id) == "1103") screenshot("addetail-earned-tip-feed-ad");
    ASSERT_TRUE(driver->tap(screen->seeAgainBtn()));
    clock().advance(0.3);
    stack()->popViewController(false);
    driver->settle();
  }
}

TEST_F(GEBAdDetailsEarningTest, ProfileTipLeadsToTheWizard) {
  setUser({{"interests", nullptr}});
  auto screen = open("101");
  ASSERT_TRUE(screen);
  tapEarn(*screen);
  ASSERT_TRUE(driver->tap(screen->editUserInfoTipBtn()));
  driver->settle();
  EXPECT_EQ(driver->topScreen()->title(), "选择你的性别(1/4)");
  EXPECT_TRUE(screen->editUserInfoTipView()->isHidden());
  EXPECT_TRUE(screen->bgView()->isHidden());
}

TEST_F(GEBAdDetailsEarningTest, FirstRightAnswerEarnsShowsTheFirstTipAndStoresTheIncomeOnce) {
  defaults().removeObjectForKey(UJLoginStore::kIncomeKey);
  auto screen = open("101");
  ASSERT_TRUE(screen);
  std::vector<std::tuple<std::string, bool, long>> calls;
  screen->setAdDetailBlock([&](const std::string& id, bool comment, long row) { calls.emplace_back(id, comment, row); });
  tapEarn(*screen);
  screenshot("addetail-question");
  answerRight(*screen, 2);

  auto request = service().lastRequest("/v2/api/advertising/interested");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->rawQuery, "advertisingId=101&interest=2");
  EXPECT_TRUE(request->body.empty());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_tuple(std::string("101"), true, 3L));

  EXPECT_FALSE(panelUp(*screen));
  EXPECT_FALSE(screen->firstTipView()->isHidden());
  EXPECT_TRUE(screen->tipView()->isHidden());
  EXPECT_EQ(screen->firstEarnMoney()->text(), "+ 0.05元");
  EXPECT_TRUE(defaults().boolForKey(GEBAdDetailsViewController::kFirstEarnShownKey));
  EXPECT_EQ(defaults().objectForKey(UJLoginStore::kIncomeKey), "5.000000");
  EXPECT_EQ(screen->earnLab()->text(), "已赚佣金");
  EXPECT_FALSE(screen->earnBtn()->isEnabled());
  EXPECT_EQ(screen->answer(2)->currentTitleColor(), ui::Color::whiteColor());
  screenshot("addetail-first-tip");

  // The back button and the swipe wait until the tip is closed.
  screen->onReturnBtnClicked();
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_EQ(driver->topScreen(), screen.get());
  ASSERT_TRUE(driver->tap(screen->firstTipCloseBtn()));
  clock().advance(0.3);
  EXPECT_TRUE(screen->firstTipView()->isHidden());
  EXPECT_TRUE(screen->bgView()->isHidden());
  screen->onReturnBtnClicked();
  driver->settle();
  EXPECT_NE(driver->topScreen(), screen.get());
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("addetail_back"));

  // Coming back, the service reports it answered; another ad's right answer keeps the income.
  expectAnOrdinaryEarn();
}

// The service credits the answer at once; the second after its reply is only for the tip. Leaving
// in that second must still store the first earn, or the next right answer counts as a first earn
// again and the answer gate stays off.
TEST_F(GEBAdDetailsEarningTest, LeavingWithinTheSecondAfterARightAnswerStillStoresTheFirstEarn) {
  defaults().removeObjectForKey(UJLoginStore::kIncomeKey);
  std::weak_ptr<GEBAdDetailsViewController> gone;
  {
    auto screen = open("101");
    ASSERT_TRUE(screen);
    gone = screen;
    tapEarn(*screen);
    ASSERT_TRUE(driver->tap(screen->answer(2)));
    ASSERT_TRUE(waitFor([&] { return !screen->earnMoney()->text().empty(); }));
    clock().advance(0.5);
    ASSERT_TRUE(driver->tap(screen->leftBarButton()));
    driver->settle();
    EXPECT_NE(driver->topScreen(), screen.get());
  }
  EXPECT_TRUE(gone.expired()) << "the screen is gone before the second is over";
  EXPECT_FALSE(defaults().hasKey(GEBAdDetailsViewController::kFirstEarnShownKey));
  clock().advance(1.0);
  EXPECT_TRUE(defaults().boolForKey(GEBAdDetailsViewController::kFirstEarnShownKey));
  EXPECT_EQ(defaults().objectForKey(UJLoginStore::kIncomeKey), "5.000000");

  // The next right answer is an ordinary one: the earned tip, the income as it was.
  expectAnOrdinaryEarn();
}

TEST_F(GEBAdDetailsEarningTest, UserWithIncomeGetsTheEarnedTipAndNoFirstEarnMark) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  tapEarn(*screen);
  answerRight(*screen, 2);
  EXPECT_FALSE(screen->tipView()->isHidden());
  EXPECT_TRUE(screen->firstTipView()->isHidden());
  EXPECT_FALSE(defaults().hasKey(GEBAdDetailsViewController::kFirstEarnShownKey));
  EXPECT_EQ(defaults().objectForKey(UJLoginStore::kIncomeKey), 2124500);
  EXPECT_DOUBLE_EQ(GEBAdDetailsViewController::tipScale(), 1.0);
  EXPECT_EQ(screen->tipView()->transform(), ui::Transform::scale(1.0, 1.0));

  // The tip's close button: its event, then the tip fades out.
  ASSERT_TRUE(driver->tap(screen->seeAgainBtn()));
  clock().advance(0.3);
  EXPECT_TRUE(screen->tipView()->isHidden());
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("addetail_popup_cancel"));
}

// Escape closes the earned tip as its 再看看 does, and never presses 点赞广告: no like goes out.
// With the tip gone, Escape leaves the screen as it is (Alt+Left goes back).
TEST_F(GEBAdDetailsEarningTest, EscapeClosesTheEarnedTipWithoutLikingTheAd) {
  using Key = testsupport::ScreenDriver::Key;
  auto screen = open("101");
  ASSERT_TRUE(screen);
  tapEarn(*screen);
  answerRight(*screen, 2);
  ASSERT_FALSE(screen->tipView()->isHidden());
  ASSERT_TRUE(driver->hasText("恭喜您，答对了！"));
  const std::string likeState = screen->iLikeLab()->text();

  driver->pressKey(Key::Escape);
  clock().advance(0.3);
  EXPECT_TRUE(screen->tipView()->isHidden());
  EXPECT_TRUE(screen->bgView()->isHidden());
  EXPECT_EQ(eventCount("addetail_popup_cancel"), 1);
  EXPECT_EQ(eventCount("addetail_favorite"), 0);
  ASSERT_TRUE(waitFor([] { return RKHTTPClient::shareInstance().pendingRequestCount() == 0; }));
  EXPECT_EQ(service().requestCount("*", "/v2/api/advertising/favorited"), 0u);
  EXPECT_EQ(screen->iLikeLab()->text(), likeState);
  EXPECT_EQ(driver->topScreen(), screen.get());

  driver->pressKey(Key::Escape);
  clock().advance(0.3);
  driver->settle();
  EXPECT_EQ(eventCount("addetail_popup_cancel"), 1);
  EXPECT_EQ(driver->topScreen(), screen.get());
}

// Alt+Left presses the ad's own back arrow, in either layout: with the earned tip up the arrow
// waits, and so does Alt+Left; once the tip is closed it leaves the ad as the arrow does.
TEST_F(GEBAdDetailsEarningTest, AltLeftLeavesEitherLayoutAsItsBackArrowDoesOnceTheTipIsClosed) {
  using Key = testsupport::ScreenDriver::Key;
  for (const char* adId : {"101", "102"}) {
    SCOPED_TRACE(adId);
    auto* opener = driver->topScreen();
    auto screen = open(adId);
    ASSERT_TRUE(screen);
    driver->activate();
    tapEarn(*screen);
    answerRight(*screen, 2);
    ASSERT_FALSE(screen->tipView()->isHidden());
    const long leftBefore = eventCount("addetail_back");

    driver->pressKey(Key::AltLeft);
    driver->settle();
    EXPECT_EQ(driver->topScreen(), screen.get());
    EXPECT_FALSE(screen->tipView()->isHidden());

    ASSERT_TRUE(driver->tap(screen->seeAgainBtn()));
    clock().advance(0.3);
    ASSERT_TRUE(screen->tipView()->isHidden());
    driver->pressKey(Key::AltLeft);
    driver->settle();
    EXPECT_EQ(driver->topScreen(), opener) << driver->topScreenName();
    EXPECT_EQ(eventCount("addetail_back"), leftBefore + 1);
  }
}

// The first-earn tip and the profile tip close on Escape as their × does: no share, no page on
// earning more, no profile wizard.
TEST_F(GEBAdDetailsEarningTest, EscapeClosesTheFirstEarnAndProfileTipsAsTheirCrossDoes) {
  using Key = testsupport::ScreenDriver::Key;
  setUser({{"interests", nullptr}});
  auto screen = open("101");
  ASSERT_TRUE(screen);
  tapEarn(*screen);
  ASSERT_FALSE(screen->editUserInfoTipView()->isHidden());
  driver->pressKey(Key::Escape);
  clock().advance(0.3);
  EXPECT_TRUE(screen->editUserInfoTipView()->isHidden());
  EXPECT_TRUE(screen->bgView()->isHidden());
  driver->settle();
  EXPECT_EQ(driver->topScreen(), screen.get());

  setUser({{"interests", "1"}});
  defaults().removeObjectForKey(UJLoginStore::kIncomeKey);
  tapEarn(*screen);
  answerRight(*screen, 2);
  ASSERT_FALSE(screen->firstTipView()->isHidden());
  driver->pressKey(Key::Escape);
  clock().advance(0.3);
  driver->settle();
  EXPECT_TRUE(screen->firstTipView()->isHidden());
  EXPECT_TRUE(screen->bgView()->isHidden());
  EXPECT_EQ(eventCount("addetail_share"), 0);
  EXPECT_EQ(eventCount("addetail_moremoney"), 0);
  EXPECT_EQ(driver->topScreen(), screen.get());
}

TEST_F(GEBAdDetailsEarningTest, EarnedSumByIncomeText) {
  struct Case {
    Json data;
    const char* shown;
  };
  const std::vector<Case> cases{{{{"income", 5}}, "+ 0.05元"},     {{{"income", "5"}}, "+ 0.05元"},
                                {{{"income", "5.0"}}, "+ 0.050元"}, {{{"income", 10}}, "+ 0.100元"},
                                {{{"income", 25}}, "+ 0.250元"},    {{{"income", 2.5}}, "+ 0.025元"},
                                {Json::object(), "+ 0.000元"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    service().route("POST", "/v2/api/advertising/interested", devservice::Reply::envelope(c.data));
    scriptAd(scriptedAd());
    auto screen = open("900");
    ASSERT_TRUE(screen);
    tapEarn(*screen);
    answerRight(*screen, 2);
    EXPECT_EQ(screen->earnMoney()->text(), c.shown);
    EXPECT_EQ(screen->firstEarnMoney()->text(), c.shown);
    ASSERT_TRUE(driver->tap(screen->seeAgainBtn()));
    clock().advance(0.3);
    stack()->popViewController(false);
    driver->settle();
  }
}

TEST_F(GEBAdDetailsEarningTest, FailedAnswerRequestLetsTheUserTryAgain) {
  service().route("POST", "/v2/api/advertising/interested", devservice::Reply::envelope(nullptr, 0, "答题人数已满"));
  auto screen = open("101");
  ASSERT_TRUE(screen);
  tapEarn(*screen);
  ASSERT_TRUE(driver->tap(screen->answer(2)));
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("答题人数已满"); }));
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_TRUE(screen->earnBtn()->isEnabled());
  EXPECT_FALSE(panelUp(*screen));
  EXPECT_EQ(screen->earnLab()->text(), "赚佣金");
  EXPECT_FALSE(RKGlobalData::shareInstance().adAnswerErrorTimeDic().has_value());
}

TEST_F(GEBAdDetailsEarningTest, WrongAnswerLocksTheAdForSixtySeconds) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  tapEarn(*screen);
  ASSERT_TRUE(driver->tap(screen->answer(1)));
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("POST", "/v2/api/advertising/interested"), 0u);
  clock().advance(0.2);
  EXPECT_EQ(screen->errorLab()->text(), "答案错误，请静候60秒之后再来作答~");
  EXPECT_TRUE(screen->errorView()->isVisibleOnScreen());
  EXPECT_DOUBLE_EQ(screen->errorView()->alpha(), 0.6);
  EXPECT_FALSE(screen->hiddenEarnBtnView()->isHidden());
  EXPECT_TRUE(panelUp(*screen));
  screenshot("addetail-wrong-answer");

  // Closed, and opened again 10 seconds after the wrong answer: 50 seconds to wait.
  ASSERT_TRUE(driver->tap(screen->closeCommentBtn()));
  clock().advance(0.3);
  EXPECT_TRUE(screen->earnBtn()->isEnabled());
  clock().advance(10 - 0.5 + 0.1);
  screen->clickEarn();
  driver->settle();
  EXPECT_TRUE(panelUp(*screen));
  EXPECT_EQ(screen->errorLab()->text(), "答案错误，请静候50秒之后再来作答~");

  // Another ad is not locked, and this one opened from another list is.
  auto other = open("102");
  ASSERT_TRUE(other);
  tapEarn(*other);
  EXPECT_TRUE(other->errorView()->isHidden());
  auto same = open("101");
  ASSERT_TRUE(same);
  tapEarn(*same);
  EXPECT_FALSE(same->errorView()->isHidden());

  // The message goes when the minute is over (the 60-second fade of the wrong answer too).
  clock().advance(50.5);
  EXPECT_TRUE(screen->errorView()->isHidden());
  EXPECT_TRUE(screen->hiddenEarnBtnView()->isHidden());
  EXPECT_TRUE(same->errorView()->isHidden());
}

TEST_F(GEBAdDetailsEarningTest, ARightAnswerNumberNoIntegerHoldsMatchesNoAnswer) {
  for (double number : {1e300, -1e300}) {
    SCOPED_TRACE(number);
    scriptAd(scriptedAd({{"questionAnswer", number}}));
    auto screen = open("900");
    ASSERT_TRUE(screen);
    tapEarn(*screen);
    ASSERT_TRUE(driver->tap(screen->answer(2)));
    clock().advance(0.2);
    EXPECT_EQ(screen->errorLab()->text(), "答案错误，请静候60秒之后再来作答~");
    EXPECT_EQ(service().requestCount("POST", "/v2/api/advertising/interested"), 0u);
    // The lock is over before the next number.
    clock().advance(61);
  }
}

TEST_F(GEBAdDetailsEarningTest, LockMessageBySecondsSinceTheWrongAnswer) {
  struct Case {
    double ago;
    const char* text;  // empty: no message
  };
  for (const Case& c : {Case{0.5, ""}, Case{1, "答案错误，请静候59秒之后再来作答~"}, Case{10.9, "答案错误，请静候50秒之后再来作答~"},
                        Case{59, "答案错误，请静候1秒之后再来作答~"}, Case{60, ""}, Case{3600, ""}}) {
    SCOPED_TRACE(c.ago);
    auto screen = open("101");
    ASSERT_TRUE(screen);
    RKGlobalData::shareInstance().setAdAnswerErrorTimeDic(
        RKGlobalData::AnswerErrorTimes{{"101", foundation::now() - c.ago}});
    screen->clickEarn();
    EXPECT_TRUE(panelUp(*screen));
    EXPECT_EQ(screen->errorView()->isHidden(), std::string(c.text).empty());
    if (*c.text) {
      EXPECT_EQ(screen->errorLab()->text(), c.text);
    }
    stack()->popViewController(false);
    driver->settle();
  }
}

TEST_F(GEBAdDetailsEarningTest, GuidesOfANewUser) {
  defaults().removeObjectForKey(GEBAdDetailsViewController::kGuideShownKey);
  defaults().removeObjectForKey(UJLoginStore::kIncomeKey);
  auto screen = open("101");
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->isShowEarnGuide());
  ASSERT_TRUE(screen->earnGuideView());
  EXPECT_TRUE(screen->earnGuideView()->isVisibleOnScreen());
  EXPECT_EQ(screen->earnGuideView()->superview(), window.get());
  EXPECT_EQ(screen->earnGuideBottomView()->frame(), ui::Rect(187.5, 612, 187.5, 55));
  screenshot("addetail-earn-guide");

  tapEarn(*screen);
  EXPECT_FALSE(screen->isShowEarnGuide());
  EXPECT_TRUE(screen->earnGuideView()->isHidden());
  EXPECT_TRUE(screen->isShowCommentGuide());
  EXPECT_EQ(screen->commentGuideTopView()->frame(), ui::Rect(0, 0, 375, 667 - 55 - 102));
  EXPECT_TRUE(defaults().boolForKey(GEBAdDetailsViewController::kGuideShownKey));
  screenshot("addetail-answer-guide");

  ASSERT_TRUE(driver->tap(screen->closeCommentBtn()));
  EXPECT_FALSE(screen->isShowCommentGuide());
  EXPECT_TRUE(screen->commentGuideTopView()->isHidden());

  // Once a guide was closed, no other ad shows one.
  stack()->popViewController(false);
  driver->settle();
  auto next = open("102");
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->isShowEarnGuide());
}

// Each guide's dark part is a button that only closes it: Escape presses it. The earn guide
// then leaves no answer guide behind; the answer guide closes and the question stays open.
TEST_F(GEBAdDetailsEarningTest, EscapeClosesEachGuideAsItsDarkPartDoes) {
  using Key = testsupport::ScreenDriver::Key;
  struct Case {
    const char* name;
    bool answerGuide;
  } cases[] = {{"the earn guide", false}, {"the answer guide", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults().removeObjectForKey(GEBAdDetailsViewController::kGuideShownKey);
    defaults().removeObjectForKey(UJLoginStore::kIncomeKey);
    auto screen = open("101");
    ASSERT_TRUE(screen && screen->isShowEarnGuide());
    driver->activate();
    if (c.answerGuide) {
      tapEarn(*screen);
      ASSERT_TRUE(screen->isShowCommentGuide());
      ASSERT_TRUE(panelUp(*screen));
    }
    driver->pressKey(Key::Escape);
    driver->settle();
    EXPECT_FALSE(screen->isShowEarnGuide());
    EXPECT_FALSE(screen->isShowCommentGuide());
    EXPECT_TRUE(screen->earnGuideView()->isHidden());
    if (c.answerGuide) {
      EXPECT_TRUE(screen->commentGuideTopView()->isHidden());
      EXPECT_TRUE(screen->commentGuideBottomView()->isHidden());
      EXPECT_TRUE(panelUp(*screen));
    } else {
      EXPECT_FALSE(screen->commentGuideTopView());
    }
    EXPECT_TRUE(defaults().boolForKey(GEBAdDetailsViewController::kGuideShownKey));
    EXPECT_EQ(driver->topScreen(), screen.get());
    stack()->popViewController(false);
    driver->settle();
  }
}

TEST_F(GEBAdDetailsEarningTest, DarkPartOfTheEarnGuideClosesItWithoutTheAnswerGuide) {
  defaults().removeObjectForKey(GEBAdDetailsViewController::kGuideShownKey);
  defaults().setObject(UJLoginStore::kIncomeKey, "0");
  auto screen = open("101");
  ASSERT_TRUE(screen && screen->isShowEarnGuide());
  screen->clickEarnGuideBgBtn();
  EXPECT_TRUE(screen->earnGuideView()->isHidden());
  EXPECT_TRUE(defaults().boolForKey(GEBAdDetailsViewController::kGuideShownKey));
  tapEarn(*screen);
  EXPECT_FALSE(screen->isShowCommentGuide());
}

TEST_F(GEBAdDetailsEarningTest, UserWithIncomeNeverSeesTheGuides) {
  defaults().removeObjectForKey(GEBAdDetailsViewController::kGuideShownKey);
  auto screen = open("101");
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->isShowEarnGuide());
  EXPECT_FALSE(screen->earnGuideView());
}

}  // namespace addetailearningtest
