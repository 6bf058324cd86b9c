// The four-step profile wizard through the screen driver, opened from the storyboard "RKAccount"
// as the ad detail's answer gate opens it, against the demo service.
#include "account/JMVChooseAgeViewController.h"
#include "account/JMVGenderViewController.h"
#include "account/JMVInterestingViewController.h"
#include "account/JMVSalaryViewController.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "shell/RKBaseController.h"
#include "shell/RKProfileCodes.h"
#include "tests/account/ProfileScreenTest.h"

#include <gmock/gmock.h>

#include <cmath>

namespace profile_wizard_test {

using devservice::Reply;
using ::testing::IsSubsetOf;

constexpr const char* kPersonPath = "/api/user/person";

// The helpers form a chain: start() opens the gender step, toYear() goes through it to the year
// step, and toInterests() goes on through the profession step. Each settles the driver after a tap
// and returns the screen then on top, so a test can begin at the step it is about.
class ProfileWizardTest : public profiletest::ProfileScreenTest {
 protected:
  void SetUp() override {
    ProfileScreenTest::SetUp();
    // A screen stands where the ad detail would be, on top of the tab's first screen.
    opener = std::make_shared<RKBaseController>();
    // The opener has to be on the stack before start() runs, because start() pushes the first step
    // through the opener's own navigation controller. It is also the screen the wizard must come
    // back to, which is different from the tab's first screen beneath it.
    mineStack().pushViewController(opener, false);
    driver->settle();
  }

  template <class T>
  T* top() {
    // The cast gives null when another kind of screen is on top, so a step that failed to advance
    // shows up as a null check, with the actual screen's name printed where the caller adds it.
    return dynamic_cast<T*>(driver->topScreen());
  }

  JMVGenderViewController& start() {
    auto first = ui::ScreenFactory::instantiate("RKAccount", "JMVGenderViewController");
    opener->navigationController()->pushViewController(first, true);
    driver->settle();
    auto* step = top<JMVGenderViewController>();
    EXPECT_NE(step, nullptr) << driver->topScreenName();
    return *step;
  }

  // Tapping either sex button advances by itself; this step has no separate "next" button. The
  // girl button leads to the stored value "1", the boy button to "0".
  JMVChooseAgeViewController& toYear(bool girl) {
    auto& gender = start();
    EXPECT_TRUE(driver->tap(girl ? gender.girlButton() : gender.boyButton()));
    driver->settle();
    auto* step = top<JMVChooseAgeViewController>();
    EXPECT_NE(step, nullptr) << driver->topScreenName();
    return *step;
  }

  // The route is fixed as girl with the year left untouched, so only the profession varies.
  // Tapping a profession advances by itself, while the year step needs its "next" button.
  JMVInterestingViewController& toInterests(const std::string& profession) {
    auto& year = toYear(true);
    EXPECT_TRUE(driver->tap("下一步"));
    driver->settle();
    EXPECT_TRUE(driver->tap(profession));
    driver->settle();
    auto* step = top<JMVInterestingViewController>();
    EXPECT_NE(step, nullptr) << driver->topScreenName();
    (void)year;
    return *step;
  }

  // The finish button's title and whether it can be tapped.
  std::pair<std::string, bool> finish(JMVInterestingViewController& step) {
    // The footer can be absent. The placeholder pair then makes the comparison fail with a
    // readable value instead of dereferencing null.
    auto footer = step.footerView();
    if (!footer) return {"<no footer>", false};
    return {footer->finishButton()->titleForState(ui::ControlStateNormal).value_or(""),
            footer->finishButton()->isEnabled()};
  }

  // Held by the fixture so that tests can compare its address with the driver's top screen for as
  // long as they run.
  std::shared_ptr<RKBaseController> opener;
};

TEST_F(ProfileWizardTest, TheFullWalkSavesOnceAndReturnsToTheOpener) {
  auto& gender = start();
  EXPECT_EQ(gender.title(), "选择你的性别(1/4)");
  EXPECT_FALSE(screenshot("profile-wizard-1").empty());
  ASSERT_TRUE(driver->tap(gender.girlButton()));
  driver->settle();

  auto* year = top<JMVChooseAgeViewController>();
  ASSERT_NE(year, nullptr);
  EXPECT_EQ(year->title(), "选择你的出生年龄(2/4)");
  EXPECT_EQ(year->sexImageView()->image(), ui::Image::named("ic_girl"));
  EXPECT_EQ(year->AgeLabel()->text(), "1990");
  // 1940 to this year (the virtual clock's 2026), starting on 1990.
  EXPECT_EQ(year->datePickerView()->numberOfItems(), 2026 - 1939);
  // The index counts from 1940, so 1990 is item 1990 - 1940 = 50.
  EXPECT_EQ(year->datePickerView()->selectedItem(), 50);
  ASSERT_TRUE(driver->pickItem(*year->datePickerView(), "1985"));
  EXPECT_EQ(year->AgeLabel()->text(), "1985");
  EXPECT_FALSE(screenshot("profile-wizard-2").empty());
  ASSERT_TRUE(driver->tap("下一步"));
  driver->settle();

  auto* salary = top<JMVSalaryViewController>();
  ASSERT_NE(salary, nullptr);
  EXPECT_EQ(salary->title(), "选择你的角色(3/4)");
  // Five entries: four in the grid, the fifth in the footer.
  EXPECT_EQ(salary->salaryCollectionView()->numberOfItems(0), 4);
  EXPECT_FALSE(screenshot("profile-wizard-3").empty());
  // This is the fifth entry, the one in the footer, so the walk also proves that the footer cell
  // can be chosen like a grid cell. Its id is the "5" expected in the request below.
  ASSERT_TRUE(driver->tap("老板"));
  driver->settle();

  auto* interests = top<JMVInterestingViewController>();
  ASSERT_NE(interests, nullptr);
  EXPECT_EQ(interests->title(), "完善个人信息(4/4)");
  EXPECT_EQ(finish(*interests), std::make_pair(std::string("选择你感兴趣的标签(0/3)"), false));
  ASSERT_TRUE(driver->tap("美食"));
  ASSERT_TRUE(driver->tap("运动"));
  // Below three tags the title counts the choices and the button stays disabled; the third tag
  // changes both at once.
  EXPECT_EQ(finish(*interests), std::make_pair(std::string("选择你感兴趣的标签(2/3)"), false));
  ASSERT_TRUE(driver->tap("购物"));
  EXPECT_EQ(finish(*interests), std::make_pair(std::string("继续赚钱之旅"), true));
  // Three is a minimum and not a limit: a fourth tag is accepted and leaves the button as it was.
  // All four reach the request.
  ASSERT_TRUE(driver->tap("摄影"));
  EXPECT_EQ(finish(*interests), std::make_pair(std::string("继续赚钱之旅"), true));
  // The footer asked again reads the same.
  interests->interestingCollectionView()->reloadData();
  driver->settle();
  EXPECT_EQ(finish(*interests), std::make_pair(std::string("继续赚钱之旅"), true));
  EXPECT_FALSE(screenshot("profile-wizard-4").empty());

  ASSERT_TRUE(driver->tap(interests->footerView()->finishButton()));
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() == opener.get(); })) << driver->topScreenName();
  // A single PUT for the whole walk shows that the earlier steps only hand their choices on and
  // that the last step does the saving.
  ASSERT_EQ(service().requestCount("PUT", kPersonPath), 1u);
  auto request = *service().lastRequest(kPersonPath);
  EXPECT_TRUE(request.header("signature").has_value());
  // The stored work is a record, so it is not sent; the demo user has no avatar.
  EXPECT_EQ(formOf(request), (std::map<std::string, std::string>{{"name", "王小明"},
                                                                 {"sex", "1"},
                                                                 {"birthday", "1985-1-1"},
                                                                 {"constellation", "10"},
                                                                 {"salary", "5"},
                                                                 {"interests", std::to_string(1 + 8 + 16 + 128)}}));
  // A successful save must also reach the stored login data, which is read here afresh from the
  // user defaults.
  Json user = storedUser();
  EXPECT_EQ(user["sex"], "1");
  EXPECT_EQ(user["birthday"], "1985-1-1");
  EXPECT_EQ(user["salary"], "5");
  EXPECT_EQ(user["interests"], "153");
  EXPECT_TRUE(RKProfileCodes::hasAnswerProfile(user));
  // Each of the four events must have been recorded; further events are allowed and the order is
  // not checked.
  EXPECT_THAT((std::vector<std::string>{"myinfo_sex", "myinfo_age", "myinfo_salary", "myinfo_hobby"}),
              IsSubsetOf(sdks.analytics->events()));
}

TEST_F(ProfileWizardTest, TheBoyButtonStoresMaleAndUntouchedYearIs1990) {
  auto& year = toYear(false);
  EXPECT_EQ(year.sexImageView()->image(), ui::Image::named("ic_boy"));
  EXPECT_EQ((*year.userInfo())["gender"], "0");
  // The default year is already in the dictionary before the picker is touched, so going straight
  // on still carries a year. The pick of 1940 below then covers the first item of the range.
  EXPECT_EQ((*year.userInfo())["age"], "1990");
  ASSERT_TRUE(driver->pickItem(*year.datePickerView(), "1940"));
  EXPECT_EQ((*year.userInfo())["age"], "1940");
}

// The year turns by the mouse wheel, one year a notch, with the pointer on the highlighted year
// (where the marker line stands) or anywhere else on the row: notch by notch, several notches in
// one turn, and a touchpad's small steps that add up to a notch.
TEST_F(ProfileWizardTest, TheWheelTurnsTheYearOneYearANotch) {
  auto& year = toYear(true);
  auto picker = year.datePickerView();
  const ui::Rect bounds = picker->bounds();
  const ui::Point centre = bounds.center();
  // Five separate turns of one notch take the year from 1990 to 1995. The x position is rounded
  // down to a whole number to put the pointer on the marker line at the centre.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(driver->wheelNotches(picker, 1, ui::Point{std::floor(centre.x), centre.y}));
  EXPECT_EQ((*year.userInfo())["age"], "1995");
  EXPECT_EQ(picker->titleForItem(picker->selectedItem()), "1995");
  // Three notches in one turn must count as three years, 1995 - 3 = 1992, and not as a single
  // step.
  ASSERT_TRUE(driver->wheelNotches(picker, -3, centre));
  EXPECT_EQ((*year.userInfo())["age"], "1992");
  ASSERT_TRUE(driver->wheelNotches(picker, 2, ui::Point{bounds.width() / 4, centre.y}));
  EXPECT_EQ((*year.userInfo())["age"], "1994");
  const double half = ui::View::wheelNotch() / 2;
  // Raw wheel deltas have the opposite sign to notches: a negative one moves to a later year. The
  // first half notch changes nothing but must be remembered, so that the second completes the
  // notch and gives 1995.
  ASSERT_TRUE(driver->wheel(picker, {0, -half}));
  EXPECT_EQ((*year.userInfo())["age"], "1994");
  ASSERT_TRUE(driver->wheel(picker, {0, -half}));
  EXPECT_EQ((*year.userInfo())["age"], "1995");
  EXPECT_TRUE(driver->hasText("1995"));
}

TEST_F(ProfileWizardTest, AnEvenSalaryListFillsTheGridAndLeavesTheFooterEmpty) {
  Json salarys = defaults().objectForKey("USERDEFAULTS_BASICDATA_SALARYS");
  // Dropping the last of five entries leaves an even four. The stored list is changed before the
  // walk starts, so the salary step is built from the shortened one.
  salarys["salarys"].erase(salarys["salarys"].size() - 1);
  defaults().setObject("USERDEFAULTS_BASICDATA_SALARYS", salarys);
  toYear(true);
  ASSERT_TRUE(driver->tap("下一步"));
  driver->settle();
  auto* salary = top<JMVSalaryViewController>();
  ASSERT_NE(salary, nullptr);
  // The grid holds four cells with five entries too, so this count alone does not tell the cases
  // apart; the missing fifth title does.
  EXPECT_EQ(salary->salaryCollectionView()->numberOfItems(0), 4);
  EXPECT_FALSE(driver->hasText("老板"));
  ASSERT_TRUE(driver->tap("金领"));
  driver->settle();
  auto* interests = top<JMVInterestingViewController>();
  ASSERT_NE(interests, nullptr);
  EXPECT_EQ((*interests->userInfo())["salary"]["id"], "4");
}

TEST_F(ProfileWizardTest, TappingAChosenTagAgainTakesItAndItsMarkAway) {
  auto& step = toInterests("学生");
  ASSERT_TRUE(driver->tap("旅游"));
  auto cell = std::dynamic_pointer_cast<JMVInterestingCollectionViewCell>(
      step.interestingCollectionView()->cellForItem({0, 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->selectedImageView()->image());
  ASSERT_TRUE(driver->tap("旅游"));
  // The cell is asked for again after the second tap, so the check reads what the collection view
  // shows now and not an earlier cell object.
  cell = std::dynamic_pointer_cast<JMVInterestingCollectionViewCell>(step.interestingCollectionView()->cellForItem({0, 1}));
  EXPECT_FALSE(cell->selectedImageView()->image());
  EXPECT_TRUE(step.selectedInteresting().empty());
  EXPECT_EQ(finish(step), std::make_pair(std::string("选择你感兴趣的标签(0/3)"), false));
}

TEST_F(ProfileWizardTest, AFailedSaveStaysOnTheLastStepWithTheChoicesKept) {
  // The failure is reported inside the answer's envelope, with code 0 and a message, and that
  // message is what the toast must show. The route stays in force until the test replaces it.
  service().route("PUT", kPersonPath, Reply::envelope(nullptr, 0, "保存失败，请稍后再试"));
  auto& step = toInterests("学生");
  for (const char* tag : {"美食", "旅游", "电影"}) ASSERT_TRUE(driver->tap(tag));
  ASSERT_TRUE(driver->tap(step.footerView()->finishButton()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "保存失败，请稍后再试");
  // Comparing addresses proves that it is the same screen instance, not a new one of the same
  // class that would have lost its choices.
  EXPECT_EQ(top<JMVInterestingViewController>(), &step);
  EXPECT_EQ(step.selectedInteresting().size(), 3u);
  // The walk chose girl, "1", yet the stored value is still "0": login data must not change before
  // the service accepts the save.
  EXPECT_EQ(storedUser()["sex"], "0");
  // It can be tried again.
  service().route("PUT", kPersonPath, Reply::envelope(defaults().objectForKey("USERDEFAULTS_USERINFO")));
  // No tag is tapped again, so this also shows that the button is usable after a failure. The
  // count of 2 below includes the failed request.
  ASSERT_TRUE(driver->tap(step.footerView()->finishButton()));
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() == opener.get(); })) << driver->topScreenName();
  EXPECT_EQ(service().requestCount("PUT", kPersonPath), 2u);
}

TEST_F(ProfileWizardTest, BackButtonsWalkBackAndSaveNothing) {
  toInterests("学生");
  // Four taps undo four pushes: interests, profession, year and gender, which leaves the opener on
  // top.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(tapBack());
  EXPECT_EQ(driver->topScreen(), opener.get());
  EXPECT_EQ(service().requestCount("PUT", kPersonPath), 0u);
}

}  // namespace profile_wizard_test
