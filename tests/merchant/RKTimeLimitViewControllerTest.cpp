// The time-limited offer editor and its preview: the dates, the privilege choice, the checks,
// the pictures' keys in slot order, retries, and the return to the store home.
#include "merchant/RKTimeLimitPreviewController.h"
#include "merchant/RKTimeLimitViewController.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "model/merchant/RKShopActivityReleaseModel.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/DLNLabel.h"
#include "shell/NSDate+Format.h"
#include "tests/merchant/ReleaseTestSupport.h"

namespace timelimittest {

constexpr double kDay = 86400;

// Opens the editor from its storyboard and works it through the driver. The preview is reached
// through 预览, so what it shows has passed the editor's checks first.
class RKTimeLimitViewControllerTest : public releasetest::ReleaseScreenTest {
 protected:
  // The shop goes in as the "shopInfo" parameter, and its content decides whether the privilege
  // row shows. The local pointer ends with the call, so the returned reference relies on show()
  // keeping the screen.
  RKTimeLimitViewController& open(const Json& store) {
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKTimeLimitViewController", Json{{"shopInfo", store}});
    auto* editor = dynamic_cast<RKTimeLimitViewController*>(screen.get());
    EXPECT_NE(editor, nullptr);
    show(screen);
    return *editor;
  }
  static Json plainShop() { return Json{{"id", "202"}, {"name", "川味坊"}}; }
  // Opens the panel from one of the two fields, turns the wheels and closes it on the background.
  // The date must be picked before the closing tap, because the field is written as the wheels
  // turn and closing writes nothing. A failed ASSERT leaves this helper alone, and the calling
  // test runs on.
  void pickDay(RKTimeLimitViewController& editor, bool start, double seconds) {
    // The field refuses the focus and brings the date panel instead.
    EXPECT_FALSE(driver->tap(start ? editor.startDateField() : editor.endDateField()));
    driver->settle();
    EXPECT_FALSE(editor.backgroundBtn()->isHidden());
    ASSERT_TRUE(driver->pickDate(*editor.datePicker(), seconds));
    ASSERT_TRUE(driver->tap(editor.backgroundBtn()));
    driver->settle();
  }
  // Enters the title, both dates and the count but no picture; 预览 refuses an entry without one, so
  // a test calls pick() as well.
  void fill(RKTimeLimitViewController& editor, double start, double end) {
    enter(editor.titleField(), "周末双人餐");
    pickDay(editor, true, start);
    pickDay(editor, false, end);
    enter(editor.inventoryField(), "50");
  }
  // Null while another screen is on top, so a refused preview shows as a null here.
  RKTimeLimitPreviewController* preview() { return dynamic_cast<RKTimeLimitPreviewController*>(driver->topScreen()); }
  static std::string day(double seconds) { return Format::formatDate(seconds, "yyyy-MM-dd"); }
};

TEST_F(RKTimeLimitViewControllerTest, ThePrivilegeGoesWithTheOfferOnlyWhenTheShopHasOneAndItIsOn) {
  struct Case {
    const char* name;
    bool shopHasPrivilege;
    const char* choice;  // nothing: left as it starts
    bool expected;
  };
  const Case cases[] = {
      {"no privilege, row hidden", false, nullptr, false},
      {"privilege left off", true, nullptr, false},
      {"privilege turned off", true, "关闭", false},
      {"privilege turned on", true, "开启", true},
  };
  const double now = foundation::now();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& editor = open(c.shopHasPrivilege ? shop("201", "1") : plainShop());
    EXPECT_EQ(editor.priView()->isHidden(), !c.shopHasPrivilege);
    // The row adds 47 to the height: 48 without it, 95 with it.
    EXPECT_DOUBLE_EQ(editor.viewHeight(), c.shopHasPrivilege ? 95 : 48);
    if (c.choice) {
      EXPECT_FALSE(driver->tap(editor.priField())) << "a sheet instead of a keyboard";
      EXPECT_EQ(driver->actionSheet()->title(), "是否开启Orvalo专享");
      ASSERT_TRUE(driver->answerActionSheet(c.choice));
    }
    // The hidden field is given the "on" text by hand: the expected false then shows that the
    // shop's lack of a privilege outweighs what the field says.
    if (!c.shopHasPrivilege) editor.priField()->setText("开启");
    pick(editor, 0, 0);
    fill(editor, now + kDay, now + 3 * kDay);
    ASSERT_TRUE(driver->tap(editor.previewBtn()));
    driver->settle();
    auto* shown = preview();
    ASSERT_NE(shown, nullptr) << driver->topScreenName();
    // Compared with a filled optional, so a record whose choice was left unset fails here even
    // where false is expected.
    EXPECT_EQ(editor.releaseData()->isSelectedPrivilege, std::optional<bool>(c.expected));
    auto top = std::dynamic_pointer_cast<RKTimeLimitPreviewTopCell>(shown->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->priView()->isHidden(), !c.expected);
    if (c.expected) {
      EXPECT_EQ(top->priLab()->text(), "满100.00元减20.00元");
    }
  }
}

// One click on the privilege row shows one sheet: once it is answered, the first click on
// 预览 a while later opens the preview.
TEST_F(RKTimeLimitViewControllerTest, AfterThePrivilegeSheetTheFirstClickOnPreviewOpensIt) {
  const double now = foundation::now();
  auto& editor = open(shop("201", "1"));
  pick(editor, 0, 0);
  fill(editor, now + kDay, now + 3 * kDay);
  ASSERT_TRUE(driver->click(editor.priField()));
  EXPECT_EQ(driver->all<ui::ActionSheet>().size(), 1u);
  ASSERT_TRUE(driver->click(driver->button("开启")));
  EXPECT_EQ(editor.priField()->text(), "开启");
  // Two seconds pass with the sheet gone, so work still waiting on the clock has its turn before
  // the click on 预览.
  clock().advance(2);
  driver->settle();
  ASSERT_TRUE(driver->click(editor.previewBtn()));
  driver->settle();
  ASSERT_NE(preview(), nullptr) << driver->topScreenName();
  EXPECT_EQ(editor.releaseData()->isSelectedPrivilege, std::optional<bool>(true));
}

// 预览, or Return in the title or the count (which presses it as a click does), checks the entry
// before the preview opens.
TEST_F(RKTimeLimitViewControllerTest, TheChecksBeforeThePreview) {
  using Key = testsupport::ScreenDriver::Key;
  const double now = foundation::now();
  enum In { kClick = -1, kTitle, kCount };
  struct Case {
    const char* name;
    bool picture;
    double start, end;  // 0: left empty
    In in;              // the field Return is pressed in, or a click on 预览
    const char* toast;  // none: the preview opens
  };
  // Each refused case breaks one rule and meets the others, so its toast names the check that
  // stopped it. With the start at five days and the end at two, for example, the picture and both
  // dates are there and just their order is wrong.
  const Case cases[] = {
      {"no picture", false, now + kDay, now + 2 * kDay, kClick, "至少选择一张图片"},
      {"no start", true, 0, now + 2 * kDay, kClick, "内容未填写完整"},
      {"no end", true, now + kDay, 0, kClick, "内容未填写完整"},
      {"start after end", true, now + 5 * kDay, now + 2 * kDay, kClick, "开始日期不能晚于结束日期"},
      {"no end, Return in the title", true, now + kDay, 0, kTitle, "内容未填写完整"},
      {"start after end, Return in the count", true, now + 5 * kDay, now + 2 * kDay, kCount,
       "开始日期不能晚于结束日期"},
      {"Return in the title", true, now + kDay, now + 2 * kDay, kTitle, nullptr},
      {"Return in the count", true, now + kDay, now + 2 * kDay, kCount, nullptr},
  };
  driver->activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& editor = open(plainShop());
    // One picture in the third slot, with the first two empty, is enough: the check does not
    // insist on slot 0.
    if (c.picture) pick(editor, 2, 2);
    enter(editor.titleField(), "周末双人餐");
    if (c.start > 0) pickDay(editor, true, c.start);
    if (c.end > 0) pickDay(editor, false, c.end);
    enter(editor.inventoryField(), "50");
    clearToasts();
    if (c.in == kClick) {
      ASSERT_TRUE(driver->tap(editor.previewBtn()));
    } else {
      const auto& field = c.in == kTitle ? editor.titleField() : editor.inventoryField();
      // The click puts the focus in the field, which is where Return goes. Return then ends the
      // editing even when the check refuses the entry.
      ASSERT_TRUE(driver->click(field));
      driver->pressKey(Key::Return);
      EXPECT_FALSE(field->isEditing());
    }
    driver->settle();
    if (c.toast) {
      EXPECT_EQ(driver->toast(), std::optional<std::string>(c.toast));
      EXPECT_EQ(driver->topScreen(), static_cast<ui::ViewController*>(&editor));
    } else {
      ASSERT_NE(preview(), nullptr) << driver->topScreenName() << " " << driver->toast().value_or("");
      EXPECT_EQ(editor.releaseData()->title.value_or(""), "周末双人餐");
      EXPECT_EQ(editor.releaseData()->startDate.value_or(""), day(c.start));
      EXPECT_EQ(editor.releaseData()->stock.value_or(""), "50");
    }
  }
}

TEST_F(RKTimeLimitViewControllerTest, DatesAreWrittenOnlyWhenThePickerMovesAndWarningsDoNotBlock) {
  const double now = foundation::now();
  auto& editor = open(plainShop());
  EXPECT_FALSE(driver->tap(editor.startDateField()));
  driver->settle();
  EXPECT_DOUBLE_EQ(editor.datePickerBottom(), 0);
  EXPECT_FALSE(editor.startDateField()->isEditing()) << "no keyboard for a date";
  ASSERT_TRUE(driver->tap(editor.backgroundBtn()));
  driver->settle();
  EXPECT_EQ(editor.startDateField()->text(), "");
  EXPECT_DOUBLE_EQ(editor.datePickerBottom(), -300);
  EXPECT_TRUE(editor.backgroundBtn()->isHidden());

  // A day in the past is taken as picked.
  pickDay(editor, true, now - 2 * kDay);
  EXPECT_EQ(editor.startDateField()->text(), day(now - 2 * kDay));

  clearToasts();
  // One above the limit, 1,000,000 against 999,999. The toast comes from entering the count,
  // before 预览 is touched.
  enter(editor.inventoryField(), "1000000");
  EXPECT_EQ(driver->toast(), std::optional<std::string>("库存输入错误,不能超过999,999"));
  clearToasts();
  enter(editor.titleField(), std::string(61, 'x'));
  EXPECT_EQ(driver->toast(), std::optional<std::string>("标题不能超过60个字"));
  // The toast holds the screen's touches until it goes.
  clearToasts();
  pick(editor, 1, 1);
  pickDay(editor, false, now + kDay);
  EXPECT_FALSE(driver->swipeBack());
  ASSERT_TRUE(driver->tap(editor.previewBtn()));
  driver->settle();
  // Opens in spite of the two warnings and a start two days past; the start still lies before the
  // end, which is what the date check asks.
  EXPECT_NE(preview(), nullptr) << driver->topScreenName();
}

TEST_F(RKTimeLimitViewControllerTest, DoneTakesTheDayTheWheelsShowAndEachFieldOpensAtItsOwnDay) {
  const double now = foundation::now();
  auto& editor = open(plainShop());
  // "完成" on the day the wheels open at: today.
  EXPECT_FALSE(driver->tap(editor.startDateField()));
  driver->settle();
  EXPECT_EQ(day(editor.datePicker()->date()), day(now));
  // 完成 writes the day on the wheels although nobody turned them, where closing on the background
  // would leave the field empty.
  ASSERT_TRUE(driver->click(driver->button("完成")));
  driver->settle();
  EXPECT_EQ(editor.startDateField()->text(), day(now));
  EXPECT_TRUE(editor.backgroundBtn()->isHidden());

  // An end a year ahead; the start's wheels still open at the start's own day.
  EXPECT_FALSE(driver->tap(editor.endDateField()));
  driver->settle();
  EXPECT_EQ(day(editor.datePicker()->date()), day(now)) << "an empty field opens at today";
  // Both fields share one picker. 400 days is more than a year, so an end left on the wheels would
  // show as a wrong day when the start opens next.
  ASSERT_TRUE(driver->pickDate(*editor.datePicker(), now + 400 * kDay));
  ASSERT_TRUE(driver->click(driver->button("完成")));
  driver->settle();
  EXPECT_EQ(editor.endDateField()->text(), day(now + 400 * kDay));
  EXPECT_FALSE(driver->tap(editor.startDateField()));
  driver->settle();
  EXPECT_EQ(day(editor.datePicker()->date()), day(now));
  // Closed on the background, nothing more is written.
  ASSERT_TRUE(driver->pickDate(*editor.datePicker(), now + 3 * kDay));
  EXPECT_EQ(editor.startDateField()->text(), day(now + 3 * kDay)) << "a turned wheel writes at once";
  ASSERT_TRUE(driver->click(editor.backgroundBtn()));
  driver->settle();
  // The start has moved to three days ahead by now, and the end must still open at its own 400.
  // Closing it untouched leaves the text as it was.
  EXPECT_FALSE(driver->tap(editor.endDateField()));
  driver->settle();
  EXPECT_EQ(day(editor.datePicker()->date()), day(now + 400 * kDay));
  ASSERT_TRUE(driver->click(editor.backgroundBtn()));
  driver->settle();
  EXPECT_EQ(editor.endDateField()->text(), day(now + 400 * kDay));
}

// An offer's picture is picked as a goods picture is: scaled once to cover 640 x 960 and cut from
// the centre, so a square keeps its top and bottom, in the slot and in the upload.
TEST_F(RKTimeLimitViewControllerTest, APickedPictureKeepsItsHeight) {
  // To cover 640 x 960, a 400 x 400 picture is scaled by 2.4, the larger of 640/400 = 1.6 and
  // 960/400 = 2.4. That gives 960 x 960, so the height fits whole and 160 is cut from each side.
  // The same edges are expected in the slot and in the sent bytes.
  const testsupport::Edges edges{"red", "blue", "white", "white"};
  const double now = foundation::now();
  pictures[0] = testsupport::edgedPicture(400, 400);
  auto& editor = open(plainShop());
  pick(editor, 0, 0);
  EXPECT_EQ(testsupport::edgesOf(editor.pickImageViewArr()[0]->image()), edges);
  fill(editor, now + kDay, now + 3 * kDay);
  ASSERT_TRUE(driver->tap(editor.previewBtn()));
  driver->settle();
  auto* shown = preview();
  ASSERT_NE(shown, nullptr) << driver->topScreenName();
  ASSERT_TRUE(driver->tap(shown->bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  ASSERT_EQ(uploadedFiles.size(), 1u);
  EXPECT_EQ(testsupport::edgesOfBytes(uploadedFiles.back()), edges);
}

// The slots are filled in the order 2, 0, 1, each with the picture of its own number. Keys sent in
// picture order then prove that the slot decides the place, since the order of picking would give
// pictures 2, 0, 1.
TEST_F(RKTimeLimitViewControllerTest, PublishesWithKeysInSlotOrderAndReturnsToTheStoreHome) {
  const double now = foundation::now();
  auto& editor = open(shop("201", "1"));
  pick(editor, 2, 2);
  pick(editor, 0, 0);
  pick(editor, 1, 1);
  fill(editor, now + kDay, now + 10 * kDay);
  describe(editor, "每桌限用一次");
  EXPECT_FALSE(screenshot("offer-release").empty());
  ASSERT_TRUE(driver->tap(editor.previewBtn()));
  driver->settle();
  auto* shown = preview();
  ASSERT_NE(shown, nullptr) << driver->topScreenName();
  EXPECT_EQ(shown->title(), "活动预览");
  EXPECT_TRUE(driver->hasText("周末双人餐"));
  EXPECT_TRUE(driver->hasText(day(now + kDay) + "——" + day(now + 10 * kDay)));
  EXPECT_TRUE(driver->hasText("限购50"));
  EXPECT_TRUE(driver->hasText("每桌限用一次"));
  EXPECT_FALSE(screenshot("offer-preview").empty());
  driver->scrollToBottom(*shown->tableView());
  driver->settle();
  auto descp = std::dynamic_pointer_cast<RKTimeLimitPreviewDescpCell>(shown->tableView()->cellForRow({0, 1}));
  ASSERT_TRUE(descp);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(descp->imageViews()[i]->image(), editor.pickImageViewArr()[i]->image());

  ASSERT_TRUE(driver->tap(shown->bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->message(), "店铺活动发布成功");
  auto launches = service().requests("POST", "/v2/api/commodity/o2o/launch");
  ASSERT_EQ(launches.size(), 1u);
  auto body = launches[0].jsonBody();
  ASSERT_TRUE(body);
  // A key is made from the hash of the JPEG bytes, so the test has to encode at the preview's own
  // quality to arrive at the same key.
  const double q = RKTimeLimitPreviewController::kJpegQuality;
  EXPECT_EQ((*body)["images"], Json::array({keyOfPicture(pictures[0], q), keyOfPicture(pictures[1], q),
                                            keyOfPicture(pictures[2], q)}));
  EXPECT_EQ((*body)["startDate"], day(now + kDay));
  EXPECT_EQ((*body)["endDate"], day(now + 10 * kDay));
  EXPECT_EQ((*body)["stock"], "50");
  EXPECT_EQ((*body)["shopId"], "201");
  // This shop has a privilege and its row was left untouched; the body carries an explicit false
  // rather than leaving the key out.
  EXPECT_EQ((*body)["isSelectedPrivilege"], false);
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(topTitle(), "我的");

}

// Puts the preview on the stack without the editor, with a record filled in by hand, so that an
// upload or the launch can be made to fail on its own.
class RKTimeLimitPreviewTest : public releasetest::ReleaseScreenTest {
 protected:
  // Record, shop and pictures are set before the push, so they are in place when the screen comes
  // up. The pictures go in as they are, without the scaling the editor's slots apply.
  RKTimeLimitPreviewController& showPreview() {
    auto record = std::make_shared<RKShopActivityReleaseModel>();
    record->shopId = "201";
    record->title = "周末双人餐";
    record->startDate = "2027-01-01";
    record->endDate = "2027-01-10";
    record->stock = "50";
    record->isSelectedPrivilege = true;
    auto store = std::make_shared<RKManagerStoreModel>();
    store->preferentialPolicy = "满100减10";
    auto screen = std::make_shared<RKTimeLimitPreviewController>();
    screen->setReleaseData(record);
    screen->setShopInfo(store);
    screen->setImageArr({pictures[0], pictures[1], pictures[2]});
    auto nav = std::make_shared<ui::NavigationController>(RKMainStoryboard::placeholderScreen("店铺首页"));
    window->setRootViewController(nav);
    driver->settle();
    // This placeholder stands where the editor would be; a return to the first screen can then be
    // told from a step back by one.
    nav->pushViewController(RKMainStoryboard::placeholderScreen("发布活动"), false);
    nav->pushViewController(screen, false);
    driver->settle();
    return *screen;
  }
  // Encodes the pictures without scaling, unlike keyOfPicture(), because showPreview() hands them
  // over unscaled.
  std::vector<std::string> keys() {
    std::vector<std::string> all;
    for (int i = 0; i < 3; ++i) all.push_back(keyOf(pictures[i].jpegData(RKTimeLimitPreviewController::kJpegQuality)));
    return all;
  }
};

TEST_F(RKTimeLimitPreviewTest, AFailedPictureIsUploadedAgainAloneAndTheKeysKeepTheirSlots) {
  auto expected = keys();
  // The store's route refuses this key while its count is above zero and lowers the count each
  // time: the first upload gets a 401, the second goes through.
  failing[expected[1]] = 1;
  auto& preview = showPreview();
  EXPECT_TRUE(driver->hasText("满100减10"));
  ASSERT_TRUE(driver->tap(preview.bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), std::optional<std::string>("网络错误,数据提交失败"));
  // One failed picture does not hold back the others, so three uploads are seen, but no launch
  // follows while a key is missing.
  EXPECT_EQ(uploads.size(), 3u);
  EXPECT_EQ(service().requests("POST", "/v2/api/commodity/o2o/launch").size(), 0u);
  // The failed slot holds an empty string instead of being dropped; the third key thus stays in
  // its place, and the gap shows which picture has to go again.
  EXPECT_EQ(preview.imageUploadResultArr(), (std::vector<std::string>{expected[0], "", expected[2]}));

  ASSERT_TRUE(driver->tap(preview.bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(uploads.size(), 4u);
  EXPECT_EQ(uploads.back(), expected[1]);
  auto launches = service().requests("POST", "/v2/api/commodity/o2o/launch");
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ((*launches[0].jsonBody())["images"], Json(expected));
  EXPECT_EQ((*launches[0].jsonBody())["isSelectedPrivilege"], true);
}

TEST_F(RKTimeLimitPreviewTest, AFailedSendIsSentAgainWithTheSameKeysWithoutUploading) {
  service().route("POST", "/v2/api/commodity/o2o/launch", devservice::Reply::envelope(nullptr, 0, "服务繁忙"));
  auto& preview = showPreview();
  ASSERT_TRUE(driver->tap(preview.bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("服务繁忙"); }));
  service().route("POST", "/v2/api/commodity/o2o/launch", devservice::Reply::envelope(Json{{"id", "9"}}));
  ASSERT_TRUE(driver->tap(preview.bottomBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  // Still three after two taps: the keys from the first round were kept, and just the launch was
  // repeated.
  EXPECT_EQ(uploads.size(), 3u);
  auto launches = service().requests("POST", "/v2/api/commodity/o2o/launch");
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ((*launches[0].jsonBody())["images"], (*launches[1].jsonBody())["images"]);
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  // The return passes over the 发布活动 placeholder and ends at the root screen.
  EXPECT_EQ(topTitle(), "店铺首页");
}

}  // namespace timelimittest
