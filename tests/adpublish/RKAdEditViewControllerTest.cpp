// The ad editor through the screen driver: the checks of "下一步" in their order, what a new ad
// and a re-published ad start with, the store's privileges, the date picker, the picture and the
// ways out.
#include "tests/adpublish/AdPublishScreenTest.h"

#include <gmock/gmock.h>

namespace ad_edit_test {

using adpublishtest::AdPublishScreenTest;
using ::testing::Contains;

// Opens the ad editor with a store, and in some tests an old ad, fills it in by taps and typing,
// and compares its rows with the record behind them. Next either leaves the editor on top with a
// toast or opens the preview. Tests that go that far call catchPreview() before opening the editor
// and then read from preview() the record, picture and arguments handed over. Picked days are
// counted from today, so the expected texts come from dayFromNow and not from fixed dates.
class AdEditTest : public AdPublishScreenTest {};

TEST_F(AdEditTest, NextChecksRunInOrderWithTheirToasts) {
  // The first check that fails gives the toast: title, text, picture, then dates. The first case
  // lacks everything and still hears only of the title. Equal days are refused like reversed ones,
  // and the last case passes because a start without an end has nothing to be compared with.
  struct Case {
    // The limit is 32 units: 31 letters and the emoji make 33 and are refused, while 30 and the
    // emoji make 32 and get as far as the text check.
    std::string title;
    std::string text;
    bool picture;
    std::optional<int> start;  // days from now; none: the row's own start (today)
    std::optional<int> end;
    std::string toast;  // empty: the preview opens
  } cases[] = {
      {"", "", false, {}, {}, "广告标题不能为空"},
      {std::string(33, 'a'), "", false, {}, {}, "广告标题不能超过32个字"},
      // A character outside the basic plane counts two.
      {std::string(31, 'a') + "😀", "", false, {}, {}, "广告标题不能超过32个字"},
      {std::string(30, 'a') + "😀", "", false, {}, {}, "广告详情不能为空"},
      {"周末大促", "", true, {}, {}, "广告详情不能为空"},
      {"周末大促", "全场八折", false, {}, {}, "广告图片不能为空"},
      {"周末大促", "全场八折", true, 2, 2, "活动开始时间不能大于结束时间"},
      {"周末大促", "全场八折", true, 3, 1, "活动开始时间不能大于结束时间"},
      {"周末大促", "全场八折", true, {}, {}, ""},
      {"周末大促", "全场八折", true, 1, 2, ""},
      {"周末大促", "全场八折", true, 4, {}, ""},
  };
  catchPreview();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + " / " + c.text + " / " + c.toast);
    // A new editor for each case, so that nothing entered in the one before can satisfy a check.
    auto& editor = openEditor({{"storeInfo", store()}});
    if (!c.title.empty()) typeTitle(editor, c.title);
    if (!c.text.empty()) writeText(editor, c.text);
    if (c.picture) choosePicture(editor, photo());
    if (c.start) pickDay(editor, RKAdEditViewController::kStartRow, *c.start);
    if (c.end) pickDay(editor, RKAdEditViewController::kEndRow, *c.end);
    // Picking a day leaves the picker up, so it is closed before the button is tapped; cases
    // without a day have none to close.
    if (editor.isExpandDatePick()) closePicker(editor);
    tapNext(editor);
    if (c.toast.empty()) {
      ASSERT_NE(preview(), nullptr) << driver->topScreenName() << " " << driver->toast().value_or("");
      // Compares the pointers: the preview works on the editor's own record and not on a copy.
      EXPECT_EQ(preview()->adReleaseModel, editor.adReleaseModel());
    } else {
      EXPECT_EQ(driver->toast(), c.toast);
      EXPECT_EQ(driver->topScreen(), &editor);
    }
    // The title typed reaches the record whether or not the checks pass.
    EXPECT_EQ(editor.adReleaseModel()->title.value_or(""), c.title);
  }
}

TEST_F(AdEditTest, ANewAdStartsTodayAndHandsThePreviewItsRecordAndPicture) {
  catchPreview();
  auto& editor = openEditor({{"storeInfo", store()}});
  EXPECT_EQ(editor.title(), "编辑广告");
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_advertising_editad"));
  const RKAdReleaseModel& record = *editor.adReleaseModel();
  EXPECT_EQ(record.shopId, "201");
  EXPECT_EQ(record.type, 0);
  EXPECT_EQ(record.promotionStartDate, dayFromNow(0));
  // Only the start is filled in beforehand. The end is an empty text, and its row shows the prompt
  // to choose one.
  EXPECT_EQ(record.promotionEndDate, "");
  EXPECT_EQ(field(editor, RKAdEditViewController::kStartRow)->text(), dayFromNow(0));
  EXPECT_EQ(field(editor, RKAdEditViewController::kEndRow)->text(), "");
  EXPECT_TRUE(driver->hasText("请选择活动结束时间"));
  EXPECT_TRUE(driver->hasText("请输入广告详情"));
  screenshot("adedit-new");

  typeTitle(editor, "新店开张");
  writeText(editor, "开业前三天全场半价");
  choosePicture(editor, photo());
  screenshot("adedit-filled");
  tapNext(editor);
  ASSERT_NE(preview(), nullptr) << driver->topScreenName();
  auto* probe = preview();
  EXPECT_EQ(probe->adReleaseModel, editor.adReleaseModel());
  // The picture reaches the preview in the size it has after cropping, 300 by 300.
  EXPECT_EQ(probe->adImg.size(), (ui::Size{300, 300}));
  EXPECT_EQ(probe->storeInfo, editor.storeInfo());
  // Set only when an old ad is published again; this editor was opened without one.
  EXPECT_EQ(probe->adInfo, nullptr);
  // The arguments carry the record a second time as JSON, so the values are checked in that form
  // too.
  const Json& sent = probe->arguments["adReleaseModel"];
  EXPECT_EQ(sent["title"], "新店开张");
  EXPECT_EQ(sent["descp"], "开业前三天全场半价");
  // Choosing a picture does not touch the record's image, which holds an address; the picture
  // itself travels separately as adImg.
  EXPECT_EQ(sent["image"], "");
  EXPECT_EQ(sent["promotionStartDate"], dayFromNow(0));
  EXPECT_EQ(sent["preId"], nullptr);
  // Fields without a value, such as preId, stay in the JSON as null, so the count shows when one
  // is added or dropped.
  EXPECT_EQ(sent.size(), 19u);
  EXPECT_EQ(probe->arguments["storeInfo"]["id"], "201");
}

TEST_F(AdEditTest, TheBigPictureTemplateHasNoTextRowAndNeedsNoText) {
  catchPreview();
  // Type 1 is the template without a text; without this argument a new ad gets type 0.
  auto& editor = openEditor({{"storeInfo", store()}, {"adReleaseType", 1}});
  EXPECT_EQ(editor.adReleaseModel()->type, 1);
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_pic_editad"));
  // The section remains with no rows in it, so the numbers of the sections after it do not shift.
  EXPECT_EQ(editor.tableView()->numberOfRows(RKAdEditViewController::kDescpSection), 0);
  EXPECT_FALSE(driver->hasText("请输入广告详情"));
  typeTitle(editor, "DM单");
  choosePicture(editor, photo());
  tapNext(editor);
  ASSERT_NE(preview(), nullptr) << driver->toast().value_or("");
  // Nothing was written, so the text goes on as null and not as an empty string, and the text
  // check is not applied to this template.
  EXPECT_EQ(preview()->arguments["adReleaseModel"]["descp"], nullptr);
}

// An ad taken off line, published again with its targeting and picture.
Json oldAd(const std::string& imageUrl) {
  // Interests, startDate and endDate are filled in here so that the test can see them not carried
  // over. An empty imageUrl makes an ad without a picture of its own.
  return Json{{"id", "77"},
              {"title", "春季上新"},
              {"descp", "新品到店"},
              {"image", imageUrl},
              {"promotionStartDate", "1767225600000"},  // 2026-01-01 00:00 UTC
              {"promotionEndDate", "1767830400000"},    // 2026-01-08 00:00 UTC
              {"matchRange", "3000"},
              {"maxInterestNum", "200"},
              {"matchSex", "1"},
              {"matchMinAge", "18"},
              {"matchMaxAge", "25"},
              {"matchSalary", "2"},
              {"matchInterests", "5"},
              {"startDate", "1767225600000"},
              {"endDate", "1767830400000"},
              {"type", 1}};
}

TEST_F(AdEditTest, ARepublishedAdStartsFromTheOldOne) {
  catchPreview();
  // In place before the editor opens, because its picture cell loads the image from this address.
  service().route("GET", "/img/old.png",
                  devservice::Reply::text(photo().pngData(), "image/png"));
  auto& editor = openEditor({{"storeInfo", store()}, {"adInfo", oldAd(url("/img/old.png"))}});
  const RKAdReleaseModel& record = *editor.adReleaseModel();
  EXPECT_EQ(record.title, "春季上新");
  EXPECT_EQ(record.descp, "新品到店");
  EXPECT_EQ(record.image, url("/img/old.png"));
  // The old ad's id becomes the new record's preId, which ties the new ad to the one it follows.
  EXPECT_EQ(record.preId, "77");
  // Milliseconds in the old ad become a day in the record: 1767225600000 turns into 2026.01.01,
  // the form the date rows show.
  EXPECT_EQ(record.promotionStartDate, "2026.01.01");
  EXPECT_EQ(record.promotionEndDate, "2026.01.08");
  EXPECT_EQ(record.matchRange, "3000");
  EXPECT_EQ(record.maxInterestNum, "200");
  EXPECT_EQ(record.matchSex, "1");
  EXPECT_EQ(record.matchMinAge, "18");
  EXPECT_EQ(record.matchMaxAge, "25");
  EXPECT_EQ(record.matchSalary, "2");
  // Of the targeting, the interests start empty although the old ad had "5", while range, sex,
  // ages and salary are kept.
  EXPECT_EQ(record.matchInterests, std::vector<std::string>{});
  // The old ad's running period is not taken over, unlike its promotion days.
  EXPECT_EQ(record.startDate, std::nullopt);
  EXPECT_EQ(record.endDate, std::nullopt);
  // The old ad's template wins over the default the screen was opened with.
  EXPECT_EQ(record.type, 1);
  // The text row is gone because of the type, even though the old text is still in the record.
  EXPECT_EQ(editor.tableView()->numberOfRows(RKAdEditViewController::kDescpSection), 0);
  EXPECT_EQ(field(editor, RKAdEditViewController::kTitleRow)->text(), "春季上新");
  EXPECT_EQ(field(editor, RKAdEditViewController::kStartRow)->text(), "2026.01.01");
  EXPECT_EQ(field(editor, RKAdEditViewController::kEndRow)->text(), "2026.01.08");
  // The old ad's address alone counts as a chosen picture, which is why the button further down
  // passes the picture check with nothing picked.
  EXPECT_TRUE(editor.isSelectImg());
  auto pictureCell = cell<RKAdEditPicCell>(editor, RKAdEditViewController::kPictureSection, 0);
  ASSERT_NE(pictureCell, nullptr);
  EXPECT_FALSE(pictureCell->adImg()->isHidden());
  // The view is shown before its picture has been fetched, so the picture has to be waited for.
  ASSERT_TRUE(waitFor([&] { return !pictureCell->adImg()->image().isNull(); }));
  screenshot("adedit-republish");

  tapNext(editor);
  ASSERT_NE(preview(), nullptr) << driver->toast().value_or("");
  // No new picture was chosen, so none is handed over; the preview gets the old one through the
  // address in the record.
  EXPECT_TRUE(preview()->adImg.isNull());
  EXPECT_EQ(preview()->adInfo->id, "77");
  EXPECT_EQ(preview()->arguments["adReleaseModel"]["image"], url("/img/old.png"));
  EXPECT_EQ(preview()->arguments["adInfo"]["id"], "77");
}

TEST_F(AdEditTest, ARepublishedAdWithoutPromotionDaysKeepsThemEmpty) {
  catchPreview();
  // Dates may be missing altogether or be there as empty texts; both have to end up the same.
  for (const Json& dates : {Json::object(), Json{{"promotionStartDate", ""}, {"promotionEndDate", ""}}}) {
    SCOPED_TRACE(dates.dump());
    Json ad = oldAd("");
    ad.erase("promotionStartDate");
    ad.erase("promotionEndDate");
    // Type 0 brings back the text check, which the old ad's own text then passes.
    ad["type"] = 0;
    // Merges the dates into the ad, so the empty object of the first round leaves both keys out.
    ad.update(dates);
    auto& editor = openEditor({{"storeInfo", store()}, {"adInfo", ad}});
    // Unlike a new ad, one published again does not get today as its start.
    EXPECT_EQ(editor.adReleaseModel()->promotionStartDate, "");
    EXPECT_EQ(editor.adReleaseModel()->promotionEndDate, "");
    EXPECT_EQ(field(editor, RKAdEditViewController::kStartRow)->text(), "");
    EXPECT_EQ(field(editor, RKAdEditViewController::kEndRow)->text(), "");
    EXPECT_TRUE(driver->hasText("请选择活动开始时间"));
    // This is what a missing date would look like if it were read as time zero.
    EXPECT_FALSE(driver->hasText("1970.01.01"));
    // Without a picture of its own the old ad needs one chosen.
    EXPECT_FALSE(editor.isSelectImg());
    choosePicture(editor, photo());
    tapNext(editor);
    // With both days empty there is nothing to compare, so the date check lets the ad through.
    ASSERT_NE(preview(), nullptr) << driver->toast().value_or("");
    EXPECT_EQ(preview()->arguments["adReleaseModel"]["promotionStartDate"], "");
    EXPECT_EQ(preview()->arguments["adReleaseModel"]["promotionEndDate"], "");
  }
}

TEST_F(AdEditTest, PrivilegesDefaultToWhatTheStoreOffers) {
  struct Case {
    bool privilege, coin;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.privilege) + std::to_string(c.coin));
    auto& editor = openEditor({{"storeInfo", store(c.privilege, c.coin)}});
    EXPECT_EQ(editor.adReleaseModel()->isSelectedPrivilege, c.privilege);
    EXPECT_EQ(editor.adReleaseModel()->isSelectedOvbPrivilege, c.coin);
    // A privilege the store lacks gives a row of height 0 instead of no row, so the numbers of the
    // other rows stay valid.
    EXPECT_EQ(rowHeight(editor, RKAdEditViewController::kBasicSection, RKAdEditViewController::kPrivilegeRow),
              c.privilege ? 48 : 0);
    EXPECT_EQ(rowHeight(editor, RKAdEditViewController::kBasicSection, RKAdEditViewController::kOvbPrivilegeRow),
              c.coin ? 48 : 0);
    EXPECT_EQ(driver->hasText("Orvalo专享"), c.privilege);
    EXPECT_EQ(driver->hasText("Orvalo币"), c.coin);
  }
  // A store given as "storeModel" counts the same; a tap on a check takes the privilege off.
  auto& editor = openEditor({{"storeModel", store(true, true)}});
  EXPECT_EQ(editor.adReleaseModel()->shopId, "201");
  auto check = cell<RKAdEditVipCheckCell>(editor, RKAdEditViewController::kBasicSection,
                                          RKAdEditViewController::kPrivilegeRow);
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->checkBtn()->isSelected());
  ASSERT_TRUE(driver->tap(check->checkBtn()));
  EXPECT_EQ(editor.adReleaseModel()->isSelectedPrivilege, false);
  // The two checks are independent: taking one privilege off leaves the other as it was.
  EXPECT_EQ(editor.adReleaseModel()->isSelectedOvbPrivilege, true);
  ASSERT_TRUE(driver->tap(check->checkBtn()));
  EXPECT_EQ(editor.adReleaseModel()->isSelectedPrivilege, true);
}

TEST_F(AdEditTest, TheDatePickerWritesToTheRowTappedLast) {
  auto& editor = openEditor({{"storeInfo", store()}});
  EXPECT_FALSE(editor.isExpandDatePick());
  EXPECT_TRUE(editor.bgBtn()->isHidden());
  pickDay(editor, RKAdEditViewController::kStartRow, 2);
  EXPECT_TRUE(editor.isExpandDatePick());
  // The space is measured from the bottom: 0 when the picker is up, minus its own height when it
  // is put away.
  EXPECT_EQ(editor.datePickBottomSpace(), 0);
  // The background button comes and goes with the picker, and a tap on it is the way to close it.
  EXPECT_FALSE(editor.bgBtn()->isHidden());
  EXPECT_EQ(field(editor, RKAdEditViewController::kStartRow)->text(), dayFromNow(2));
  screenshot("adedit-datepicker");

  // The other day's row while the picker is up: the picker stays and now writes there.
  pickDay(editor, RKAdEditViewController::kEndRow, 5);
  EXPECT_TRUE(editor.isExpandDatePick());
  // The start has to keep day 2. Had the picker gone on writing to the first row, it would now
  // hold day 5.
  EXPECT_EQ(editor.adReleaseModel()->promotionStartDate, dayFromNow(2));
  EXPECT_EQ(editor.adReleaseModel()->promotionEndDate, dayFromNow(5));
  EXPECT_EQ(field(editor, RKAdEditViewController::kEndRow)->text(), dayFromNow(5));

  closePicker(editor);
  EXPECT_FALSE(editor.isExpandDatePick());
  EXPECT_EQ(editor.datePickBottomSpace(), -RKAdEditViewController::kPickerHeight);
  EXPECT_TRUE(editor.bgBtn()->isHidden());
  // The picker slides out over this time, so the clock must pass it before the position is read.
  clock().advance(RKAdEditViewController::kPickerAnimation);
  // Below the bottom edge of the screen.
  EXPECT_GE(editor.datePick()->convertRect(editor.datePick()->bounds(), nullptr).minY(),
            editor.view()->convertRect(editor.view()->bounds(), nullptr).maxY());
}

// Return closes the date picker as Escape and a tap beside it do: the day turned to stays in its
// row, and Return then leaves the editor where it is.
TEST_F(AdEditTest, ReturnAndEscapeCloseTheDatePickerKeepingThePickedDay) {
  using Key = testsupport::ScreenDriver::Key;
  const struct {
    const char* name;
    Key key;
  } cases[] = {{"Return", Key::Return}, {"Escape", Key::Escape}};
  auto& editor = openEditor({{"storeInfo", store()}});
  driver->activate();
  int days = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The day goes up with each round, 3 for Return and 4 for Escape, so a value left from the
    // round before cannot pass for the new one.
    pickDay(editor, RKAdEditViewController::kStartRow, ++days);
    ASSERT_TRUE(editor.isExpandDatePick());
    driver->pressKey(c.key);
    driver->settle();
    EXPECT_FALSE(editor.isExpandDatePick());
    EXPECT_TRUE(editor.bgBtn()->isHidden());
    EXPECT_EQ(driver->topScreen(), &editor);
    EXPECT_EQ(field(editor, RKAdEditViewController::kStartRow)->text(), dayFromNow(days));
    EXPECT_EQ(editor.adReleaseModel()->promotionStartDate, dayFromNow(days));
    clock().advance(RKAdEditViewController::kPickerAnimation);
    EXPECT_GE(editor.datePick()->convertRect(editor.datePick()->bounds(), nullptr).minY(),
              editor.view()->convertRect(editor.view()->bounds(), nullptr).maxY());
    // The same key again with the picker already closed: it must neither leave the editor nor
    // bring the picker back.
    driver->pressKey(c.key);
    driver->settle();
    EXPECT_EQ(driver->topScreen(), &editor);
    EXPECT_FALSE(editor.isExpandDatePick());
  }
}

TEST_F(AdEditTest, ACancelledCropKeepsThePictureBefore) {
  auto& editor = openEditor({{"storeInfo", store()}});
  // The last argument false stands for a cancelled crop: the picture is picked, but nothing is
  // taken over.
  choosePicture(editor, photo(), false);
  EXPECT_FALSE(editor.isSelectImg());
  EXPECT_TRUE(editor.selectImg().isNull());

  choosePicture(editor, photo());
  ASSERT_TRUE(editor.isSelectImg());
  const ui::Image first = editor.selectImg();
  auto pictureCell = cell<RKAdEditPicCell>(editor, RKAdEditViewController::kPictureSection, 0);
  EXPECT_FALSE(pictureCell->adImg()->isHidden());
  // Another colour and shape than the first, so the comparison below would notice if the cancelled
  // picture had been taken.
  choosePicture(editor, ui::Image::filled(ui::Color::rgb255(200, 0, 0), {200, 500}), false);
  EXPECT_EQ(editor.selectImg(), first);
  // The record's image stays empty even with a picture chosen, since it holds an address and not
  // the picture.
  EXPECT_EQ(editor.adReleaseModel()->image, "");
}

// Escape closes the 活动结束 date picker as a tap beside it does, and the crop editor as its
// 取消 does: the day and the picture stay as they were.
TEST_F(AdEditTest, EscapeClosesTheDatePickerAndTheCropEditorAsTheirCancelDoes) {
  using Key = testsupport::ScreenDriver::Key;
  auto& editor = openEditor({{"storeInfo", store()}});
  driver->activate();
  pickDay(editor, RKAdEditViewController::kEndRow, 3);
  ASSERT_TRUE(editor.isExpandDatePick());
  driver->pressKey(Key::Escape);
  driver->settle();
  EXPECT_FALSE(editor.isExpandDatePick());
  EXPECT_TRUE(editor.bgBtn()->isHidden());
  EXPECT_EQ(driver->topScreen(), &editor);
  EXPECT_EQ(field(editor, RKAdEditViewController::kEndRow)->text(), dayFromNow(3));
  EXPECT_GE(editor.datePick()->convertRect(editor.datePick()->bounds(), nullptr).minY(),
            editor.view()->convertRect(editor.view()->bounds(), nullptr).maxY());

  // The answer has to be ready before the row is tapped, because the library choice opens the
  // photo picker.
  testsupport::ScreenDriver::answerPhotoPickers(photo());
  ASSERT_TRUE(driver->tapRow(*editor.tableView(), {RKAdEditViewController::kPictureSection, 0}));
  ASSERT_TRUE(driver->answerActionSheet("从手机相册选择"));
  for (int i = 0; i < 4; ++i) driver->settle();
  // The crop editor is recognised by its 完成 button: here it must be there, and after Escape it
  // must be gone.
  ASSERT_TRUE(driver->hasText("完成")) << driver->describe();
  driver->pressKey(Key::Escape);
  for (int i = 0; i < 3; ++i) driver->settle();
  EXPECT_EQ(driver->topScreen(), &editor) << driver->topScreenName();
  EXPECT_FALSE(driver->hasText("完成"));
  EXPECT_FALSE(editor.isSelectImg());
  // Nothing more is open: Escape leaves the editor itself where it is.
  driver->pressKey(Key::Escape);
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &editor);
}

TEST_F(AdEditTest, ThePictureSheetOffersCameraAndLibrary) {
  auto& editor = openEditor({{"storeInfo", store()}});
  ASSERT_TRUE(driver->tapRow(*editor.tableView(), {RKAdEditViewController::kPictureSection, 0}));
  auto sheet = driver->actionSheet();
  ASSERT_NE(sheet, nullptr);
  // The camera takes the place of the destructive button and the library that of the first other
  // one, so the titles are looked up through those indexes.
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "拍照");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), "从手机相册选择");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
  // No camera on this machine: "拍照" does nothing.
  ASSERT_TRUE(driver->answerActionSheet("拍照"));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &editor);
  EXPECT_FALSE(editor.isSelectImg());
}

TEST_F(AdEditTest, LeavingAsksOnlyWhenSomethingWasEntered) {
  // Untouched: straight back, no question.
  openEditor({{"storeInfo", store()}});
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(driver->alert(), nullptr);
  // One controller left means that the editor has gone from the stack.
  EXPECT_EQ(stack().viewControllers().size(), 1u);

  struct Case {
    // The functions capture nothing, so they are given the test itself to reach its helpers.
    const char* what;
    std::function<void(AdEditTest&, RKAdEditViewController&)> enter;
  } cases[] = {
      {"picture", [](AdEditTest& t, RKAdEditViewController& e) { t.choosePicture(e, photo()); }},
      {"title", [](AdEditTest& t, RKAdEditViewController& e) { t.typeTitle(e, "标题"); }},
      {"text", [](AdEditTest& t, RKAdEditViewController& e) { t.writeText(e, "正文"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& editor = openEditor({{"storeInfo", store()}});
    c.enter(*this, editor);
    ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
    auto alert = driver->alert();
    ASSERT_NE(alert, nullptr);
    // The question stands in the message, and the title is left empty.
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "退出此次编辑?");
    ASSERT_TRUE(driver->answerAlert("取消"));
    driver->settle();
    // 取消 only dismisses the question. The editor stays, and the next tap on the back button has to
    // ask again.
    EXPECT_EQ(driver->topScreen(), &editor);
    ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->settle();
    EXPECT_EQ(stack().viewControllers().size(), 1u);
  }
}

TEST_F(AdEditTest, SwipeBackNeverLeavesTheEditor) {
  auto& editor = openEditor({{"storeInfo", store()}});
  // The editor is untouched here, a state in which the back button leaves at once; the swipe is
  // refused all the same.
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_EQ(driver->topScreen(), &editor);
}

}  // namespace ad_edit_test
