// The shop registration road through the screen driver, against the demo service: the terms
// page, step 1's checks and picture slots, step 2's uploads and submission, the finish page and
// the quick ad it starts, and the industry chooser and picture slot they use.
#include "adpublish/RKAdContentViewController.h"
#include "adpublish/RKAdEditCells.h"
#include "adpublish/RKAdEditViewController.h"
#include "adpublish/RKAdParameterViewController.h"
#include "adpublish/RKAdPreviewViewController.h"
#include "api/RKDataHelper.h"
#include "api/UJDataHelper.h"
#include "api/Utils.h"
#include "devservice/DemoRoutes.h"
#include "devservice/store/DemoStore.h"
#include "merchant/RKAdressCell.h"
#include "merchant/RKApplicantInfoCell.h"
#include "merchant/RKBasicInfoCell.h"
#include "merchant/RKImgPickView.h"
#include "merchant/RKIndustryController.h"
#include "merchant/RKQualificationCell.h"
#include "merchant/RKShopDistricts.h"
#include "merchant/RKShopLoctionController.h"
#include "merchant/RKShopRegisterFinishViewController.h"
#include "merchant/RKShopsClauseController.h"
#include "merchant/RKShopsRegisterController.h"
#include "merchant/RKShopsRegisterNextStepController.h"
#include "model/api/RKIndustryModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "model/merchant/RKShopsRegisterModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/PhotoCropViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "shell/QPAreaPickerView.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKMainStoryboard.h"
#include "shell/UIColor+HexString.h"
#include "shell/UJLocationHelper.h"
#include "tests/merchant/MerchantScreenTest.h"
#include "tests/support/EdgedPicture.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace shopsregistertest {

using merchanttest::MerchantScreenTest;

// The helpers follow the user's path and build on each other: openStepOne() sets stepOne,
// fillStepOne() needs it, nextStep() sets stepTwo, and fillStepTwo() and confirm() need that. Out
// of this order they would dereference a null pointer, or one that still points to an earlier
// run's screen.
class RKShopsRegisterTest : public MerchantScreenTest {
 protected:
  void SetUp() override {
    MerchantScreenTest::SetUp();
    useRealMerchantScreens();
    // Starts at "0" so that the submission test can see a successful registration turn it into
    // "1".
    defaults().setObject(RKShopsRegisterNextStepController::kUserNatureKey, Json("0"));
    // The picture that the next fillPicture() hands over. Tests that need another shape or colour
    // assign a new one before they fill a slot.
    photo = ui::Image::filled(ui::Color::rgb255(200, 60, 60), {120, 80});
  }

  // Terms page, then step 1 through its confirm button.
  RKShopsRegisterController& openStepOne() {
    auto terms = ui::ScreenFactory::instantiate("RKMerchant", "RKShopsClauseController", Json::object());
    EXPECT_NE(std::dynamic_pointer_cast<RKShopsClauseController>(terms), nullptr);
    show(terms);
    EXPECT_TRUE(driver->tap(RKShopsClauseController::kSureTitle));
    driver->settle();
    // Points at whatever step 1 is on top now, so a test that opens the registration several times
    // works on the newest screen through the same field.
    stepOne = dynamic_cast<RKShopsRegisterController*>(driver->topScreen());
    EXPECT_NE(stepOne, nullptr) << driver->topScreenName();
    return *stepOne;
  }

  // The cell is fetched from the present step 1 at each call and not kept, so a second
  // openStepOne() does not leave a helper with the cell of the first.
  RKBasicInfoCell& basic() { return *stepOne->basicInfoCell(); }
  RKQualificationCell& qualification() { return *stepOne->qualificationCell(); }

  void bottom(ui::TableView& table) {
    driver->scrollToBottom(table);
    driver->settle();
  }

  // Cells have to be on screen before the driver can click in them. Section 0 is the first form
  // cell of either step, section 1 the second.
  void reveal(ui::TableView& table, int section) {
    table.scrollToRow({section, 0}, ui::TableViewScrollPosition::Bottom, false);
    driver->settle();
  }

  // The open source sheet answered with the library, whose photo goes through the crop editor.
  void photoFromLibrary() {
    // The caller must have opened the sheet already; this helper answers it and does not tap the
    // slot.
    ASSERT_NE(driver->actionSheet(), nullptr);
    ASSERT_TRUE(driver->answerActionSheet("从手机相册选择"));
    // The editor appears some time after the library's answer, so each poll lets the screens
    // settle before it looks at the top one.
    ASSERT_TRUE(waitFor([&] {
      driver->settle();
      return dynamic_cast<ui::PhotoCropViewController*>(driver->topScreen()) != nullptr;
    })) << driver->topScreenName();
    ASSERT_TRUE(driver->tap("完成"));
    driver->settle();
  }

  // A slot filled from the library through a click on it and the crop editor.
  void fillPicture(const std::shared_ptr<RKImgPickView>& slot) {
    // The answer has to be set before the click, because the picker asks for it as soon as the
    // library is chosen. It takes the value that photo has now.
    testsupport::ScreenDriver::answerPhotoPickers(photo);
    ASSERT_TRUE(driver->click(slot->imgBtn()));
    // A failed ASSERT inside the helper would leave just the helper; this wrapper makes the
    // failure end fillPicture() as well.
    ASSERT_NO_FATAL_FAILURE(photoFromLibrary());
    ASSERT_FALSE(slot->isDefaultImg());
  }

  // Goes through the chooser screen as a user does: the button opens it, a tap on the group
  // unfolds its rows, and a tap on a row picks it and returns.
  void chooseIndustry(const std::string& group, const std::string& name) {
    ASSERT_TRUE(driver->tap(basic().industryBgBtn()));
    driver->settle();
    ASSERT_NE(dynamic_cast<RKIndustryController*>(driver->topScreen()), nullptr);
    ASSERT_TRUE(driver->tap(group));
    driver->settle();
    // The rows show their names with four leading spaces, so the text to tap for 咖啡甜点 is "
    // 咖啡甜点".
    ASSERT_TRUE(driver->tap("    " + name));
    driver->settle();
  }

  // Step 1 filled in whole and valid.
  void fillStepOne() {
    // The name, phone, industry and logo are in section 0; the registration number, both sides of
    // the card and the licence are in section 1, which must be scrolled into view before its
    // fields are used.
    reveal(*stepOne->tableView(), 0);
    driver->paste(*basic().shopName(), "街角咖啡");
    driver->paste(*basic().shopPhone(), "13912345678");
    chooseIndustry("美食", "咖啡甜点");
    fillPicture(basic().headIcon());
    reveal(*stepOne->tableView(), 1);
    driver->paste(*qualification().registerNum(), "310105000999888");
    fillPicture(qualification().IdCardA());
    fillPicture(qualification().IdCardB());
    fillPicture(qualification().shopLicense());
  }

  // Presses the button at the end of step 1 and takes the new top screen as stepTwo. Step 1 must
  // hold valid values, or its refusal keeps it on top and the cast gives null; the failure message
  // then adds the toast that names the reason.
  RKShopsRegisterNextStepController& nextStep() {
    bottom(*stepOne->tableView());
    EXPECT_TRUE(driver->tap(RKShopsRegisterController::kNextTitle));
    driver->settle();
    stepTwo = dynamic_cast<RKShopsRegisterNextStepController*>(driver->topScreen());
    EXPECT_NE(stepTwo, nullptr) << driver->topScreenName() << " " << driver->toast().value_or("");
    // The upload token arrives after the screen has opened. Waiting for it here means that a
    // confirm() that follows can start its uploads; the null check keeps the wait from crashing
    // when the step did not open.
    EXPECT_TRUE(waitFor([&] { return stepTwo && stepTwo->QNToken().has_value(); }));
    return *stepTwo;
  }

  // A map position taken on step 2: the map service names the place under the pin.
  void takeMapPosition(const std::string& province, const std::string& city, const std::string& district) {
    // The answer of the place search is set before the map opens, since the map asks for the place
    // under its pin by itself.
    sdks.geoCode->script(sdk::ScriptedGeoCodeSearch::place(province, city, district, "南京东路", "200号"));
    reveal(*stepTwo->tableView(), 0);
    ASSERT_TRUE(driver->tap(stepTwo->adressCell()->mapLocBtn()));
    driver->settle();
    // Gives the opened map a second on the test clock, so that the place is known before the
    // position is taken.
    clock().advance(1);
    driver->settle();
    auto* picker = dynamic_cast<RKShopLoctionController*>(driver->topScreen());
    ASSERT_NE(picker, nullptr) << driver->topScreenName();
    ASSERT_TRUE(driver->tap(picker->sureBtn()));
    driver->settle();
    ASSERT_EQ(driver->topScreen(), stepTwo) << driver->topScreenName();
  }

  // Step 2 filled from the area picker (no map position).
  void fillStepTwo(const std::string& province = "上海市", const std::string& city = "上海市",
                   const std::string& district = "黄浦区") {
    // The defaults name 上海市 twice because the picker shows a municipality as its own city. Places
    // with three real levels, such as 广东省 广州市 天河区, are passed in by the test.
    auto& adress = *stepTwo->adressCell();
    ASSERT_TRUE(driver->tap(adress.adressBtn()));
    clock().advance(1);
    auto& wheels = *stepTwo->locatePicker()->locatePicker();
    // The wheels are turned from left to right, because the province decides the rows of the city
    // wheel and the city those of the district wheel.
    ASSERT_TRUE(driver->pickRow(wheels, province, 0));
    ASSERT_TRUE(driver->pickRow(wheels, city, 1));
    ASSERT_TRUE(driver->pickRow(wheels, district, 2));
    ASSERT_TRUE(driver->tap(stepTwo->locatePicker()->doneButton()));
    clock().advance(1);
    driver->paste(*adress.detailAdress(), "南京东路 200 号");
    driver->paste(*stepTwo->applicantInfoCell()->applicant(), "张三");
    driver->paste(*stepTwo->applicantInfoCell()->applicantPhone(), "13800138000");
  }

  // Presses 确定 and returns without waiting for the uploads or the registration. Callers wait for
  // what they expect: an alert, a toast or the end of isSubmitting().
  void confirm() {
    bottom(*stepTwo->tableView());
    ASSERT_TRUE(driver->tap(RKShopsRegisterNextStepController::kDoneTitle));
    driver->settle();
  }

  // Each picture goes up as one POST to "/". The count covers the time since the last clearLog(),
  // so tests clear the log to count one submission by itself.
  size_t uploads() { return service().requests("POST", "/").size(); }
  std::vector<devservice::RecordedRequest> registrations() { return service().requests("PUT", "/api/shop/registration"); }

  // The toast now, then lets it go.
  std::string takeToast() {
    // The text is read before the clock moves, since the toast is gone after the 2.5 s. Letting it
    // go keeps one case's message from being taken for the next one's.
    auto text = driver->toast().value_or("");
    clock().advance(2.5);
    driver->settle();
    return text;
  }

  ui::Image photo;
  // Plain pointers that own nothing: the navigation holds the screens. They are good while the
  // step is still on its stack.
  RKShopsRegisterController* stepOne = nullptr;
  RKShopsRegisterNextStepController* stepTwo = nullptr;
};

TEST_F(RKShopsRegisterTest, TermsPageLeadsToStepOneAndBackLeavesPastTheTerms) {
  auto terms = ui::ScreenFactory::instantiate("RKMerchant", "RKShopsClauseController", Json::object());
  auto* page = dynamic_cast<RKShopsClauseController*>(terms.get());
  ASSERT_NE(page, nullptr);
  show(terms);
  EXPECT_EQ(page->title(), "商家服务条款");
  // The terms come in a web view that loads by itself, so its text can be read only after the page
  // has finished.
  ASSERT_TRUE(driver->waitForPage(*page->webView()));
  EXPECT_NE(driver->pageText(*page->webView()).find("商家服务条款"), std::string::npos);
  EXPECT_FALSE(screenshot("register-terms").empty());
  ASSERT_TRUE(driver->tap(RKShopsClauseController::kSureTitle));
  driver->settle();
  auto* step = dynamic_cast<RKShopsRegisterController*>(driver->topScreen());
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->title(), "注册成为商家");
  EXPECT_TRUE(driver->hasText("Orvalo将对商家资料审核，请确认内容真实有效。"));
  EXPECT_TRUE(driver->hasText("基本资料"));
  EXPECT_FALSE(driver->swipeBack()) << "only the back button leaves";
  step->onReturnBtnClicked();
  driver->settle();
  // One step back from step 1 lands on the tab's own screen and passes over the terms page,
  // although that page was opened before it.
  EXPECT_EQ(topTitle(), "我的");
}

TEST_F(RKShopsRegisterTest, StepOneChecksInOrder) {
  openStepOne();
  fillStepOne();
  EXPECT_FALSE(screenshot("register-step1").empty());
  struct Case {
    const char* what;
    std::string name, phone, registNo;
    bool dropLicence;
    std::string toast;
  };
  const std::string okName = "街角咖啡", okPhone = "13912345678", okNo = "310105000999888";
  // The rows show the order of the checks: completeness, then the phone, then the number's length.
  // The first row breaks all three rules and gets the completeness message; "phone before number"
  // breaks the last two and gets the phone's. The limits lie just outside what passes: 10 and 13
  // digits for the phone, 11 and 19 characters for the number.
  const std::vector<Case> cases = {
      {"empty name, whatever else is wrong", "", "12", "1", false, "资料未填写完整"},
      {"empty phone", okName, "", okNo, false, "资料未填写完整"},
      {"empty registration number", okName, okPhone, "", false, "资料未填写完整"},
      {"ten digits", okName, "1391234567", okNo, false, "联系电话不正确,座机请加区号"},
      {"a hyphen", okName, "021-62345678", okNo, false, "联系电话不正确,座机请加区号"},
      {"a blank", okName, "139 12345678", okNo, false, "联系电话不正确,座机请加区号"},
      {"a plus sign", okName, "+8613912345678", okNo, false, "联系电话不正确,座机请加区号"},
      {"thirteen digits", okName, "1391234567890", okNo, false, "联系电话不正确,座机请加区号"},
      {"phone before number", okName, "139", "1", false, "联系电话不正确,座机请加区号"},
      {"nineteen characters", okName, okPhone, "3101050009998887776", false, "注册号不能超过18位"},
      {"eleven characters", okName, "021623456789", "31010500099", false, "注册号不能少于12位"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row writes all three fields anew, since the row before left its wrong values in them.
    reveal(*stepOne->tableView(), 0);
    driver->paste(*basic().shopName(), c.name);
    driver->paste(*basic().shopPhone(), c.phone);
    reveal(*stepOne->tableView(), 1);
    driver->paste(*qualification().registerNum(), c.registNo);
    bottom(*stepOne->tableView());
    ASSERT_TRUE(driver->tap(RKShopsRegisterController::kNextTitle));
    driver->settle();
    // A refused step must not leave the screen; the next row goes on with the same form.
    EXPECT_EQ(driver->topScreen(), stepOne);
    EXPECT_EQ(takeToast(), c.toast);
  }
  // The texts reached the record although the last check failed.
  EXPECT_EQ(stepOne->shopRegisterModel()->registNo.value_or(""), "31010500099");

  // An emptied slot fails the completeness check until it is filled again.
  auto licence = qualification().shopLicense();
  driver->paste(*qualification().registerNum(), "310105000999");
  // The delete button is hidden until a long press puts the slot into its editing state, so the
  // press has to come first.
  ASSERT_TRUE(driver->longPress(licence->imgBtn()));
  ASSERT_TRUE(driver->click(licence->deleteBtn()));
  bottom(*stepOne->tableView());
  ASSERT_TRUE(driver->tap(RKShopsRegisterController::kNextTitle));
  EXPECT_EQ(takeToast(), "资料未填写完整");
  fillPicture(licence);

  // Twelve characters and a twelve-digit fixed line pass.
  driver->paste(*qualification().registerNum(), "310105000999");
  auto& two = nextStep();
  EXPECT_EQ(two.title(), "注册成为商家");
  // Step 1 keeps hold of the step 2 it opened, and both work on one record: what step 2 adds is
  // also seen through step 1.
  EXPECT_EQ(stepOne->registerNextStepController().get(), &two);
  EXPECT_EQ(two.registerModel(), stepOne->shopRegisterModel()) << "the same record";
  // The record holds the id of the chosen industry, here "13" for 咖啡甜点, while the form shows its
  // name.
  EXPECT_EQ(stepOne->shopRegisterModel()->industry.value_or(""), "13");
  EXPECT_FALSE(screenshot("register-step2").empty());
  // Eighteen characters pass too.
  driver->topScreen()->navigationController()->popViewController(false);
  driver->settle();
  driver->paste(*qualification().registerNum(), "310105000999888777");
  EXPECT_NE(&nextStep(), &two) << "a fresh step 2 each time";
}

TEST_F(RKShopsRegisterTest, NameOverThirtySixCharactersStopsTheNextStep) {
  openStepOne();
  std::string name;
  // The counter goes by characters, not bytes: 店 takes three bytes in UTF-8, so the 36 signs are
  // 108 bytes and still read as 36/36.
  for (int i = 0; i < 36; ++i) name += "店";
  driver->paste(*basic().shopName(), name);
  EXPECT_EQ(basic().shopNameWordCount()->text(), "36/36");
  EXPECT_TRUE(stepOne->nextStepBtn()->isEnabled());
  EXPECT_EQ(basic().shopNameWordCount()->textColor(), HexString::colorWithHexString("#757575"));
  // The field accepts the 37th character. The limit shows itself by a red count and line and by a
  // disabled button, so the user can still see and shorten the text.
  driver->type(*basic().shopName(), "铺");
  EXPECT_EQ(basic().shopNameWordCount()->text(), "37/36");
  EXPECT_FALSE(stepOne->nextStepBtn()->isEnabled());
  EXPECT_EQ(basic().shopNameWordCount()->textColor(), HexString::colorWithHexString("#e3383e"));
  EXPECT_EQ(basic().shopNameLine()->backgroundColor(), HexString::colorWithHexString("#e3383e"));
  // Deleting one character goes back to 36, which must undo the warning: the button works again
  // and the line has its plain colour.
  driver->deleteBackward(*basic().shopName());
  EXPECT_TRUE(stepOne->nextStepBtn()->isEnabled());
  EXPECT_EQ(basic().shopNameLine()->backgroundColor(), HexString::colorWithHexString("#e9e9e9"));
}

// A slot's picture goes through the crop editor on its largest centred square: finished as it
// opens, a wide picture keeps its top and bottom, an upright one its sides.
TEST_F(RKShopsRegisterTest, APickedPictureKeepsTheEdgesOfItsShorterDirection) {
  openStepOne();
  auto logo = basic().headIcon();
  // The largest centred square of 600 by 400 is 400 by 400, from x = 100 to 500. The coloured
  // strips at the left and right are cut off, which is why those two read as white, while top and
  // bottom stay red and blue.
  photo = testsupport::edgedPicture(600, 400);
  fillPicture(logo);
  EXPECT_EQ(testsupport::edgesOf(logo->image()), (testsupport::Edges{"red", "blue", "white", "white"}));
  auto front = qualification().IdCardA();
  // Here the square is 300 by 300, from y = 150 to 450, so the top and bottom strips are lost and
  // the green and yellow sides remain.
  photo = testsupport::edgedPicture(300, 600);
  reveal(*stepOne->tableView(), 1);
  fillPicture(front);
  EXPECT_EQ(testsupport::edgesOf(front->image()), (testsupport::Edges{"white", "white", "green", "yellow"}));
}

TEST_F(RKShopsRegisterTest, SlotsWiggleOnLongPressAndShowTheirPictureFullScreen) {
  openStepOne();
  auto logo = basic().headIcon();
  // An empty slot: a long press does nothing.
  ASSERT_TRUE(driver->longPress(logo->imgBtn()));
  EXPECT_FALSE(logo->isEnableEdit());
  fillPicture(logo);

  // A filled slot opens full screen, never the sheet; a tap on the black closes it.
  ASSERT_TRUE(driver->click(logo->imgBtn()));
  EXPECT_EQ(driver->actionSheet(), nullptr);
  // The picture is added to the navigation's view, above the bar, so a search in the step's own
  // view would not find it.
  auto* navView = stepOne->navigationController()->view().get();
  auto big = navView->viewWithTag(RKShopsRegisterController::kFullScreenTag);
  ASSERT_NE(big, nullptr);
  // Half a second covers the opening; after it the picture must be as wide as the screen.
  clock().advance(0.5);
  EXPECT_EQ(big->frame().size.width, stepOne->view()->bounds().width());
  ASSERT_TRUE(driver->clickAt({187, 400}));  // anywhere on the picture
  clock().advance(0.5);
  EXPECT_EQ(navView->viewWithTag(RKShopsRegisterController::kFullScreenTag), nullptr);

  // Long press: wiggling with the delete button; a tap ends it without asking for a picture.
  ASSERT_TRUE(driver->longPress(logo->imgBtn()));
  EXPECT_TRUE(logo->isEnableEdit());
  EXPECT_FALSE(logo->deleteBtn()->isHidden());
  // Two looks, one swing apart: the first proves that the button is turned at all, the second that
  // it has moved on from there.
  clock().advance(RKImgPickView::kWiggleSeconds);
  const auto first = logo->imgBtn()->transform();
  clock().advance(RKImgPickView::kWiggleSeconds);
  EXPECT_FALSE(first.isIdentity());
  EXPECT_NE(logo->imgBtn()->transform(), first) << "it turns back and forth";
  // While the slot wiggles, a click means "stop editing". It must neither open the sheet nor show
  // the picture, although the slot is filled.
  ASSERT_TRUE(driver->click(logo->imgBtn()));
  EXPECT_FALSE(logo->isEnableEdit());
  EXPECT_TRUE(logo->deleteBtn()->isHidden());
  EXPECT_TRUE(logo->imgBtn()->transform().isIdentity());
  EXPECT_EQ(driver->actionSheet(), nullptr);
  EXPECT_EQ(navView->viewWithTag(RKShopsRegisterController::kFullScreenTag), nullptr);

  // Long press again, delete: empty, still, and the next tap offers the sheet.
  ASSERT_TRUE(driver->longPress(logo->imgBtn()));
  // Deleting also ends the editing state, so the next click is taken as a request for a new
  // picture.
  ASSERT_TRUE(driver->click(logo->deleteBtn()));
  EXPECT_TRUE(logo->isDefaultImg());
  EXPECT_FALSE(logo->isEnableEdit());
  EXPECT_TRUE(logo->imgBtn()->transform().isIdentity());
  ASSERT_TRUE(driver->click(logo->imgBtn()));
  ASSERT_NE(driver->actionSheet(), nullptr);
  EXPECT_TRUE(driver->answerActionSheet("取消"));

  // A preview slot never wiggles.
  RKImgPickView preview({{0, 0}, {80, 80}});
  preview.setIconImgWith(photo);
  preview.setIsPreview(true);
  // This slot is on no screen, so the handler is called directly instead of through a long press
  // by the driver.
  preview.handlelongPress();
  EXPECT_FALSE(preview.isEnableEdit());
}

// The picture shown full screen lies over the bar's back arrow: Alt+Left does what a click there
// does (the picture closes) and the step stays; the next Alt+Left leaves the registration, and
// the screen that opened it shows uncovered.
TEST_F(RKShopsRegisterTest, AltLeftUnderThePictureClosesItAndTheStepStays) {
  using Key = testsupport::ScreenDriver::Key;
  openStepOne();
  auto logo = basic().headIcon();
  fillPicture(logo);
  auto* navView = stepOne->navigationController()->view().get();
  // Searches afresh at each call, because the view is taken out of the tree when the picture
  // closes and a kept pointer would not show that.
  auto picture = [&] { return navView->viewWithTag(RKShopsRegisterController::kFullScreenTag); };
  ASSERT_TRUE(driver->click(logo->imgBtn()));
  clock().advance(0.5);
  ASSERT_NE(picture(), nullptr);

  driver->pressKey(Key::AltLeft);
  clock().advance(0.5);
  driver->settle();
  EXPECT_EQ(picture(), nullptr);
  EXPECT_EQ(driver->topScreen(), stepOne);
  EXPECT_TRUE(driver->hasText("注册成为商家"));

  // With the picture gone the same key reaches the step and does what its back button does: it
  // leaves for the tab's screen, past the terms page.
  driver->pressKey(Key::AltLeft);
  driver->settle();
  EXPECT_EQ(topTitle(), "我的");
  EXPECT_EQ(picture(), nullptr);
  // No image view may remain in the whole window, which would catch a picture that lost its tag
  // but was left lying over the tab.
  EXPECT_EQ(driver->all<ui::ImageView>().size(), 0u) << driver->describe();
}

// The picture shown whole lies over the bar, yet it is step 1's own: however the step goes while it
// shows (a screen pushed or presented over it, the window's root replaced as a login that ended
// replaces it), the picture and its black cover go with it.
TEST_F(RKShopsRegisterTest, ThePictureShownWholeGoesWithTheStepHoweverTheStepGoes) {
  enum class Way { PushedOver, PresentedOver, RootReplaced };
  struct Case {
    const char* what;
    Way way;
  } cases[] = {
      {"a screen pushed over the step", Way::PushedOver},
      {"a screen presented over the step", Way::PresentedOver},
      {"the window's root replaced by the login check", Way::RootReplaced},
  };
  driver->activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each way of leaving takes the step off the screen, so each case walks in again from the
    // terms page.
    openStepOne();
    auto logo = basic().headIcon();
    fillPicture(logo);
    auto& navigation = *stepOne->navigationController();
    ASSERT_TRUE(driver->click(logo->imgBtn()));
    clock().advance(0.5);
    driver->settle();
    // Weak pointers, so the test itself does not keep the views alive. A view that was destroyed
    // then counts as gone, just like one that was taken out of the window.
    std::weak_ptr<ui::View> picture = navigation.view()->viewWithTag(RKShopsRegisterController::kFullScreenTag);
    ASSERT_FALSE(picture.expired());
    std::weak_ptr<ui::View> cover;
    for (const auto& v : navigation.view()->subviews()) {
      // The cover has no tag to ask for. It is recognised as a button with a black background
      // lying directly in the navigation's view.
      if (std::dynamic_pointer_cast<ui::Button>(v) && v->backgroundColor() == ui::Color::blackColor()) cover = v;
    }
    ASSERT_FALSE(cover.expired()) << "the picture's black cover";

    switch (c.way) {
      case Way::PresentedOver:
        stepOne->presentViewController(RKMainStoryboard::placeholderScreen("相册"), true);
        break;
      case Way::PushedOver:
        navigation.pushViewController(RKMainStoryboard::placeholderScreen("店铺主页"), true);
        break;
      case Way::RootReplaced:
        // Logging out alone is not the case meant here: the login check after it replaces the
        // window's root, and the step goes with the old root.
        logOut();
        loginCheck();
        break;
    }
    clock().advance(1.0);
    driver->settle();
    EXPECT_NE(driver->topScreen(), stepOne) << driver->topScreenName();
    for (const auto& gone : {picture.lock(), cover.lock()}) {
      // Passes when the view no longer exists or when it exists without a window; it fails when
      // the view is still drawn over the new screen.
      EXPECT_TRUE(!gone || !gone->window()) << "still in the window over " << driver->topScreenName();
    }
  }
}

TEST_F(RKShopsRegisterTest, SubmissionUploadsFourPicturesThenSendsSixteenSortedKeysAndFinishes) {
  openStepOne();
  fillStepOne();
  nextStep();
  fillStepTwo();
  EXPECT_EQ(stepTwo->adressCell()->adress()->text(), "上海市 上海市 黄浦区");
  // Drops what filling in the form has sent, so the counts below belong to this one submission.
  service().clearLog();
  confirm();
  // The alert is the sign of success. A refusal comes as a toast instead, which the failure
  // message prints.
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
  EXPECT_EQ(uploads(), 4u);
  const auto sent = registrations();
  ASSERT_EQ(sent.size(), 1u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : sent[0].form) keys.push_back(key);
  EXPECT_EQ(keys.size(), 16u);
  // The keys are read in the order in which they were sent, so this checks the order of the form
  // itself and not of a sorted copy.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // A key that was not sent reads as "<absent>", which tells it from one sent with an empty value:
  // recommendPhoneNo and shopLatitude must be there and be empty.
  auto form = [&](const char* key) { return sent[0].formValue(key).value_or("<absent>"); };
  EXPECT_EQ(form("name"), "街角咖啡");
  EXPECT_EQ(form("industry"), "13");
  EXPECT_EQ(form("address"), "南京东路 200 号");
  EXPECT_EQ(form("proposerName"), "张三");
  EXPECT_EQ(form("recommendPhoneNo"), "");
  EXPECT_EQ(form("proposer"), defaults().stringForKey("USERDEFAULTS_USER_PHONE_NUM_KEY").value_or(""));
  // The area picker alone gives the district (a municipality's two levels) and no position.
  EXPECT_EQ(form("district"), "310101");
  EXPECT_EQ(form("shopLatitude"), "");
  for (const char* picture : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    EXPECT_FALSE(form(picture).empty()) << picture;
  }
  // SetUp() put "0" here, so the "1" comes from the successful submission.
  EXPECT_EQ(defaults().stringForKey(RKShopsRegisterNextStepController::kUserNatureKey).value_or(""), "1");
  EXPECT_EQ(driver->alert()->message(), "商家资料提交成功");
  EXPECT_FALSE(driver->isProgressShowing());

  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  auto* finish = dynamic_cast<RKShopRegisterFinishViewController*>(driver->topScreen());
  ASSERT_NE(finish, nullptr) << driver->topScreenName();
  ASSERT_NE(finish->shopInfo(), nullptr);
  const std::string shopId = finish->shopInfo()->id.value_or("");
  EXPECT_FALSE(shopId.empty());
  EXPECT_EQ(finish->shopInfo()->auditStatus.value_or(""), "0");
  // The flag is "1" while the finish page offers the quick ad. Leaving that page sets it back to
  // "0", as checked further down.
  EXPECT_EQ(defaults().stringForKey(RKAppDelegate::kStoreIsFastSendKey).value_or(""), "1");
  EXPECT_FALSE(screenshot("register-finish").empty());

  // The quick ad opens the ad editor on the new shop.
  ASSERT_TRUE(driver->tap(RKShopRegisterFinishViewController::kQuickSendTitle));
  driver->settle();
  auto* editor = dynamic_cast<RKAdEditViewController*>(driver->topScreen());
  ASSERT_NE(editor, nullptr) << driver->topScreenName();
  EXPECT_EQ(editor->storeInfo()->id.value_or(""), shopId);
  // Goes back from the editor to the finish page, which lay under it on the stack, so the pointer
  // to it is still good.
  driver->topScreen()->navigationController()->popViewController(false);
  driver->settle();

  // Back leaves the whole registration.
  finish->onReturnBtnClicked();
  driver->settle();
  EXPECT_EQ(topTitle(), "我的");
  EXPECT_EQ(defaults().stringForKey(RKAppDelegate::kStoreIsFastSendKey).value_or(""), "0");
  EXPECT_EQ(defaults().stringForKey(RKShopRegisterFinishViewController::kRefreshListKey).value_or(""), "1");
  EXPECT_EQ(defaults().stringForKey(RKShopRegisterFinishViewController::kUsableCountKey).value_or("<none>"), "0");

  // The demo service lists the new shop among the managed ones, pending audit.
  std::vector<std::shared_ptr<RKManagerStoreModel>> shops;
  // Both blocks set this flag, so a failed request ends the wait too; the list then stays empty
  // and the search for the shop fails the test.
  bool done = false;
  UJDataHelper::shareInstance().getManagerStoreListWithSucessedBlock(
      [&](const std::optional<std::vector<std::shared_ptr<RKManagerStoreModel>>>& list) {
        if (list) shops = *list;
        done = true;
      },
      [&](const std::optional<std::string>&) { done = true; });
  ASSERT_TRUE(waitFor([&] { return done; }));
  // The entries are pointers and are checked for null before the id is read.
  auto it = std::find_if(shops.begin(), shops.end(), [&](const auto& s) { return s && s->id == shopId; });
  ASSERT_NE(it, shops.end());
  EXPECT_EQ((*it)->auditStatus.value_or(""), "0");
  EXPECT_EQ((*it)->name.value_or(""), "街角咖啡");
}

// From the "mine" tab: terms, both steps, the finish page, and the quick ad through the editor,
// the preview and the parameters to its release, which the service takes once the new shop is
// approved (until then the screen shows why and stays), and which returns past the whole
// registration.
TEST_F(RKShopsRegisterTest, TheQuickAdIsReleasedAndReturnsToTheScreenThatOpenedTheTerms) {
  openStepOne();
  fillStepOne();
  nextStep();
  fillStepTwo();
  confirm();
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  auto* finish = dynamic_cast<RKShopRegisterFinishViewController*>(driver->topScreen());
  ASSERT_NE(finish, nullptr);
  const std::string shopId = finish->shopInfo()->id.value_or("");
  ASSERT_FALSE(shopId.empty());
  // The new shop has bought answers meanwhile: 300 in the service, which the store home would store.
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    // The store is shared with the service that answers the app, so it is changed under its lock.
    // The inner block releases the lock before the screens go on, as they need the service's
    // answers again.
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.prepare("UPDATE shops SET answers = 300 WHERE id = :id").bind(":id", std::stoll(shopId)).run();
  }
  // The app keeps its own copy of the count. This path does not pass the store home, so the test
  // sets the copy to the same 300 by hand.
  defaults().setObject(RKShopRegisterFinishViewController::kUsableCountKey, "300");
  ASSERT_TRUE(driver->click(driver->button(RKShopRegisterFinishViewController::kQuickSendTitle)));
  driver->settle();
  auto* editor = dynamic_cast<RKAdEditViewController*>(driver->topScreen());
  ASSERT_NE(editor, nullptr) << driver->topScreenName();

  // The title is typed right into its row, while the description opens a screen of its own and the
  // picture goes through the source sheet and the crop editor.
  auto title = std::dynamic_pointer_cast<RKAdEditBasicCell>(
      editor->tableView()->cellForRow({RKAdEditViewController::kBasicSection, RKAdEditViewController::kTitleRow}));
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(driver->paste(*title->detailText(), "开业大吉"));
  ASSERT_TRUE(driver->tapRow(*editor->tableView(), {RKAdEditViewController::kDescpSection, 0}));
  driver->settle();
  auto* content = dynamic_cast<RKAdContentViewController*>(driver->topScreen());
  ASSERT_NE(content, nullptr) << driver->topScreenName();
  ASSERT_TRUE(driver->type(*content->textView(), "开业三天全场半价"));
  ASSERT_TRUE(driver->tap(RKAdContentViewController::kDoneTitle));
  driver->settle();
  testsupport::ScreenDriver::answerPhotoPickers(photo);
  driver->scrollToBottom(*editor->tableView());
  ASSERT_TRUE(driver->tapRow(*editor->tableView(), {RKAdEditViewController::kPictureSection, 0}));
  ASSERT_NO_FATAL_FAILURE(photoFromLibrary());
  for (int i = 0; i < 2; ++i) driver->settle();
  ASSERT_EQ(driver->topScreen(), editor) << driver->topScreenName();
  driver->scrollToBottom(*editor->tableView());
  ASSERT_TRUE(driver->click(editor->doneBtn()));
  driver->settle();
  auto* preview = dynamic_cast<RKAdPreviewViewController*>(driver->topScreen());
  ASSERT_NE(preview, nullptr) << driver->topScreenName() << " " << driver->toast().value_or("");
  driver->scrollToBottom(*preview->tableView());
  ASSERT_TRUE(driver->click(preview->doneBtn()));
  driver->settle();
  auto* parameters = dynamic_cast<RKAdParameterViewController*>(driver->topScreen());
  ASSERT_NE(parameters, nullptr) << driver->topScreenName();
  driver->scrollToBottom(*parameters->tableView());
  // The shop is still under review: the service takes no ad of it.
  ASSERT_TRUE(driver->click(parameters->doneBtn()));
  // Waits for this very text and not just for a toast, so another message, such as one about a
  // missing field, cannot pass for the refusal.
  ASSERT_TRUE(waitFor([&] { return driver->toast().value_or("") == "您的商家申请正在审核中"; })) << driver->toast().value_or("");
  takeToast();
  EXPECT_EQ(driver->topScreen(), parameters);
  EXPECT_EQ(driver->alert(), nullptr);
  // Approved, as the service's auditors would approve it, the shop's ad goes through.
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.prepare("UPDATE shops SET audit_status = '1' WHERE id = :id").bind(":id", std::stoll(shopId)).run();
  }
  // The refused attempt also went to the service. Clearing the log leaves the second one as the
  // single release that is counted below.
  service().clearLog();
  ASSERT_TRUE(driver->click(parameters->doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
  EXPECT_EQ(driver->alert()->title(), RKAdParameterViewController::kReleasedTitle);
  const auto releases = service().requests("POST", "/v2/api/advertising");
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].jsonBody().value_or(Json())["title"], "开业大吉");
  ASSERT_TRUE(driver->answerAlert("确定"));
  for (int i = 0; i < 3; ++i) driver->settle();
  EXPECT_EQ(topTitle(), "我的") << driver->topScreenName();
  // One screen on the stack means that the editor, the preview, the parameters, the finish page
  // and the registration under them were all removed, not just covered.
  EXPECT_EQ(driver->navigationStack().size(), 1u);
  EXPECT_EQ(defaults().stringForKey(RKAppDelegate::kStoreIsFastSendKey).value_or(""), "0");
}

TEST_F(RKShopsRegisterTest, FailedUploadsAndARefusalAreRetriedWithoutUploadingTwice) {
  openStepOne();
  fillStepOne();
  nextStep();
  // A place with three levels this time; its id 440106 is checked when the registration goes out.
  fillStepTwo("广东省", "广州市", "天河区");
  // Two uploads get a key, two fail.
  auto count = std::make_shared<std::atomic<int>>(0);
  // The handler keeps the counter through a shared pointer of its own, so the counter lives as
  // long as the route. It is atomic because uploads may be answered at the same time. Requests 1
  // and 2 get keys, 3 and 4 get status 401.
  service().route("POST", "/", [count](const devservice::RecordedRequest&) {
    const int n = ++*count;
    if (n > 2) return devservice::Reply::json(Json{{"error", "refused"}}, 401);
    return devservice::Reply::json(Json{{"key", "upload-part-" + std::to_string(n)}, {"hash", "h"}});
  });
  confirm();
  // Every completion handled: both keys that came are in the record.
  auto keysKept = [&] {
    const auto& record = *stepTwo->registerModel();
    int kept = 0;
    // The four uploads may end in any order, so it is not known which pictures got a key. The
    // fields are therefore counted, not named: two of the four must start with "upload-part-".
    for (const auto* key : {&record.logo, &record.artificialPerson1, &record.artificialPerson2, &record.businessLicense}) {
      if (key->has_value() && key->value().rfind("upload-part-", 0) == 0) ++kept;
    }
    return kept;
  };
  // The number of requests alone is not enough, since a request is recorded before its reply has
  // been handled. The step must also have ended its submission and stored both keys.
  ASSERT_TRUE(waitFor([&] { return uploads() == 4 && !stepTwo->isSubmitting() && keysKept() == 2; }));
  driver->settle();
  EXPECT_EQ(driver->toast().value_or(""), "网络错误,数据提交失败");
  // A registration is sent when all four pictures have keys. With two missing, none may go out.
  EXPECT_TRUE(registrations().empty());
  EXPECT_EQ(driver->topScreen(), stepTwo) << "the form stays open";
  takeToast();

  // The service now takes uploads and refuses the registration once.
  service().route("POST", "/", devservice::Reply::json(Json{{"key", "upload-again"}, {"hash", "h"}}));
  // The refusal comes inside a well-formed answer, with a code of 0 and a message, and the step
  // shows that message as it is.
  service().route("PUT", "/api/shop/registration", devservice::Reply::envelope(Json(), 0, "注册号已被使用"));
  service().clearLog();
  confirm();
  ASSERT_TRUE(waitFor([&] { return registrations().size() == 1 && !stepTwo->isSubmitting(); }));
  driver->settle();
  // Four pictures less the two keys kept from the first try. A count of 4 would mean that the kept
  // keys were thrown away.
  EXPECT_EQ(uploads(), 2u) << "only the missing pictures";
  EXPECT_EQ(registrations()[0].formValue("district").value_or(""), "440106");
  EXPECT_EQ(takeToast(), "注册号已被使用");

  // All keys present: the next confirm submits at once.
  service().clearLog();
  // Takes out the refusal and then puts the demo service's own registration back in, so that the
  // last confirm is answered as usual.
  service().removeRoute("PUT", "/api/shop/registration");
  devservice::installDemoRegistration(service());
  confirm();
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  // The refusal of the registration did not cost the keys: all four are still in the record, so
  // nothing is uploaded again.
  EXPECT_EQ(uploads(), 0u);
  EXPECT_EQ(registrations().size(), 1u);
}

TEST_F(RKShopsRegisterTest, APictureReplacedInStepOneIsUploadedAgain) {
  openStepOne();
  fillStepOne();
  nextStep();
  fillStepTwo();
  // Refused on purpose: the pictures are uploaded and their keys stored, but the registration
  // stays open, so the user can go back and change something.
  service().route("PUT", "/api/shop/registration", devservice::Reply::envelope(Json(), 0, "稍后再试"));
  confirm();
  ASSERT_TRUE(waitFor([&] { return registrations().size() == 1 && !stepTwo->isSubmitting(); }));
  takeToast();
  const std::string oldLogo = stepOne->shopRegisterModel()->logo.value_or("");
  ASSERT_FALSE(oldLogo.empty());

  // Back to step 1; the logo changes (long press, delete, a new picture).
  stepTwo->onReturnBtnClicked();
  driver->settle();
  reveal(*stepOne->tableView(), 0);
  ASSERT_TRUE(driver->longPress(basic().headIcon()->imgBtn()));
  ASSERT_TRUE(driver->click(basic().headIcon()->deleteBtn()));
  photo = ui::Image::filled(ui::Color::rgb255(30, 120, 200), {90, 90});
  fillPicture(basic().headIcon());
  // A new picture clears the stored key of its own slot. Without that, step 2 would find a key
  // there and send the old logo.
  EXPECT_FALSE(stepOne->shopRegisterModel()->logo.has_value());

  service().clearLog();
  service().removeRoute("PUT", "/api/shop/registration");
  devservice::installDemoRegistration(service());
  nextStep();
  // Going on from step 1 makes a new step 2 with empty fields, so the address and the applicant
  // have to be filled in again; the picture keys live in the shared record and remain.
  fillStepTwo();
  confirm();
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  // One upload for the new logo; the other three pictures keep their keys.
  EXPECT_EQ(uploads(), 1u);
  ASSERT_EQ(registrations().size(), 1u);
  EXPECT_NE(registrations()[0].formValue("logo").value_or(""), oldLogo);
}

TEST_F(RKShopsRegisterTest, OneSubmissionAtATimeAndStepTwoChecks) {
  openStepOne();
  fillStepOne();
  nextStep();
  // Pressed on an untouched step 2, which must name the missing data before anything is sent.
  confirm();
  EXPECT_EQ(takeToast(), "请完善地址信息和申请人信息");
  fillStepTwo();
  // Ten digits, one short of a mobile number. The twelve digits set a few lines down pass the same
  // check.
  driver->paste(*stepTwo->applicantInfoCell()->applicantPhone(), "1380013800");
  confirm();
  EXPECT_EQ(takeToast(), "联系电话不正确,座机请加区号");
  driver->paste(*stepTwo->applicantInfoCell()->applicantPhone(), "021623456789");

  // The reply is held back until release() is called, which keeps the submission open for as long
  // as the test wants to look at it.
  service().route("PUT", "/api/shop/registration", devservice::Reply::envelope(Json(), 0, "服务繁忙").held());
  confirm();
  ASSERT_TRUE(waitFor([&] { return service().heldCount("/api/shop/registration") == 1; }));
  EXPECT_TRUE(driver->isProgressShowing());
  // A toast meanwhile hides the indicator; a second confirm still sends nothing more.
  confirm();
  EXPECT_TRUE(stepTwo->isSubmitting());
  service().release("/api/shop/registration");
  ASSERT_TRUE(waitFor([&] { return !stepTwo->isSubmitting(); }));
  // Counted over the whole test: neither the two refused checks nor the second confirm may have
  // added a request, and the pictures went up once.
  EXPECT_EQ(registrations().size(), 1u);
  EXPECT_EQ(uploads(), 4u);

  // The hotline dials its number (once the refusal's toast has gone).
  EXPECT_EQ(takeToast(), "服务繁忙");
  bottom(*stepTwo->tableView());
  // The list of dialled numbers is static and may hold calls made by earlier tests, so the test
  // compares with the count before the click.
  const auto before = testsupport::ScreenDriver::dialledNumbers().size();
  ASSERT_TRUE(driver->click(stepTwo->hotLineBtn()));
  driver->settle();
  ASSERT_TRUE(driver->answerAlert("呼叫"));
  const auto dialled = testsupport::ScreenDriver::dialledNumbers();
  ASSERT_EQ(dialled.size(), before + 1);
  EXPECT_EQ(dialled.back(), RKShopsRegisterNextStepController::kHotLineNumber);
  EXPECT_EQ(dialled.back(), "400-820-0606");
}

// Return in any field of either step presses the step's button as a click does, with its checks:
// 下一步 opens step 2 or names what is wrong; 确定 sends the registration (refused here, so that
// step 2 stays for the next row) or names what is missing.
TEST_F(RKShopsRegisterTest, ReturnInAnyFieldPressesTheStepsButton) {
  using Key = testsupport::ScreenDriver::Key;
  enum class Step { One, Two };
  struct Case {
    const char* what;
    Step step;
    int returnIn;       // the field, in the order shown
    const char* typed;  // into that field; the others hold what passes
    const char* toast;  // the button's refusal; none: it went on
  } cases[] = {
      {"step 1, a phone of ten digits", Step::One, 1, "1391234567", RKShopsRegisterController::kPhoneMessage},
      {"step 1, a short registration number", Step::One, 2, "31010500099",
       RKShopsRegisterController::kRegistNoShortMessage},
      {"step 1, no name", Step::One, 0, "", RKShopsRegisterController::kIncompleteMessage},
      {"step 1, the name", Step::One, 0, "街角咖啡", nullptr},
      {"step 1, the phone", Step::One, 1, "13912345678", nullptr},
      {"step 1, the registration number", Step::One, 2, "310105000999888", nullptr},
      {"step 2, the street", Step::Two, 0, "南京东路 200 号", nullptr},
      {"step 2, the applicant", Step::Two, 1, "张三", nullptr},
      {"step 2, the applicant's phone", Step::Two, 2, "13800138000", nullptr},
      {"step 2, a short applicant's phone", Step::Two, 2, "1380013800",
       RKShopsRegisterNextStepController::kPhoneMessage},
      {"step 2, no applicant", Step::Two, 1, "", RKShopsRegisterNextStepController::kIncompleteMessage},
  };
  // One registration serves all rows, so the rows for step 1 must stand before those for step 2:
  // once step 2 is open, nothing here leads back to step 1.
  openStepOne();
  fillStepOne();
  // The refusal stays in place for every row, so even a form that was sent leaves step 2 on top
  // and ready for the next row.
  service().route("PUT", "/api/shop/registration", devservice::Reply::envelope(Json(), 0, "注册号已被使用"));
  driver->activate();
  struct Field {
    std::shared_ptr<ui::TextField> field;
    int section;
    const char* passes;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    [&] {  // a row that fails ends there, and the next goes on
      std::vector<Field> fields;
      ui::TableView* table = nullptr;
      if (c.step == Step::One) {
        fields = {{basic().shopName(), 0, "街角咖啡"},
                  {basic().shopPhone(), 0, "13912345678"},
                  {qualification().registerNum(), 1, "310105000999888"}};
        table = stepOne->tableView().get();
      } else {
        // Step 2 is opened by the first row that needs it. Later rows find it on top and use it as
        // it is, which keeps their stepTwo pointer good.
        if (driver->topScreen() == stepOne) {
          nextStep();
          ASSERT_NO_FATAL_FAILURE(fillStepTwo());
        }
        fields = {{stepTwo->adressCell()->detailAdress(), 0, "南京东路 200 号"},
                  {stepTwo->applicantInfoCell()->applicant(), 1, "张三"},
                  {stepTwo->applicantInfoCell()->applicantPhone(), 1, "13800138000"}};
        table = stepTwo->tableView().get();
      }
      ui::ViewController* const screen = driver->topScreen();
      // The log is not cleared between the rows, so each row compares with the number of
      // registrations sent before it.
      const std::size_t sent = registrations().size();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        reveal(*table, fields[i].section);
        const bool here = static_cast<int>(i) == c.returnIn;
        // All fields are written in each row, the tested one with its own text and the others with
        // values that pass, so a wrong value from the row before cannot cause the toast.
        ASSERT_TRUE(driver->clickAndRetype(fields[i].field, here ? c.typed : fields[i].passes));
      }
      const Field& in = fields[static_cast<std::size_t>(c.returnIn)];
      reveal(*table, in.section);
      // The loop leaves the focus in the last field it filled, so the tested field is clicked once
      // more before Return is pressed.
      ASSERT_TRUE(driver->click(in.field));
      driver->pressKey(Key::Return);
      driver->settle();
      EXPECT_FALSE(in.field->isEditing());

      if (c.toast) {
        EXPECT_EQ(takeToast(), c.toast);
        // A refusal leaves the same screen on top and sends nothing; both are checked, since a
        // toast alone would not rule out a request.
        EXPECT_EQ(driver->topScreen(), screen);
        EXPECT_EQ(registrations().size(), sent);
      } else if (c.step == Step::One) {
        ASSERT_NE(dynamic_cast<RKShopsRegisterNextStepController*>(driver->topScreen()), nullptr)
            << driver->topScreenName() << " " << driver->toast().value_or("");
        EXPECT_EQ(stepOne->shopRegisterModel()->name.value_or(""), "街角咖啡");
        EXPECT_EQ(stepOne->shopRegisterModel()->registNo.value_or(""), "310105000999888");
        // Goes back to step 1 so that the next row finds the same form, still filled in.
        driver->topScreen()->navigationController()->popViewController(false);
        driver->settle();
      } else {
        ASSERT_TRUE(waitFor([&] { return registrations().size() == sent + 1 && !stepTwo->isSubmitting(); }))
            << driver->toast().value_or("");
        const auto request = registrations().back();
        EXPECT_EQ(request.formValue("address").value_or(""), "南京东路 200 号");
        EXPECT_EQ(request.formValue("proposerName").value_or(""), "张三");
        EXPECT_EQ(request.formValue("proposerPhone").value_or(""), "13800138000");
        EXPECT_EQ(takeToast(), "注册号已被使用");
        EXPECT_EQ(driver->topScreen(), screen);
      }
    }();
  }
}

// A new shop has no position yet: step 2's map opens where the phone stands and reads that place;
// the position taken there is where the next opening starts.
TEST_F(RKShopsRegisterTest, StepTwoOpensTheMapWhereThePhoneStands) {
  useDemoPlaces();
  UJLocationHelper::shareInstance().startLocation();
  // The position must be known before the map opens, because a shop without a position makes the
  // map start from the phone's.
  sdks.location->moveTo({31.2324, 121.4747});
  driver->settle();
  openStepOne();
  fillStepOne();
  nextStep();
  // Returns null when the map did not open, so each caller checks the pointer before using it.
  auto openPicker = [&]() -> RKShopLoctionController* {
    reveal(*stepTwo->tableView(), 0);
    EXPECT_TRUE(driver->tap(stepTwo->adressCell()->mapLocBtn()));
    driver->settle();
    clock().advance(1);
    driver->settle();
    return dynamic_cast<RKShopLoctionController*>(driver->topScreen());
  };
  RKShopLoctionController* picker = openPicker();
  ASSERT_NE(picker, nullptr) << driver->topScreenName();
  EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, 31.2324, 1e-6);
  EXPECT_NEAR(picker->mapView()->centerCoordinate().longitude, 121.4747, 1e-6);
  EXPECT_TRUE(driver->hasText("上海市黄浦区南京东路200号")) << driver->describe();

  // Dragged onto 甜品小站's place and taken.
  ui::MapView& map = *picker->mapView();
  // The drag is the way from the target's point to the map's centre. The map follows the pointer,
  // so moving it by the centre minus the target brings the target under the pin.
  ASSERT_TRUE(driver->mouseDrag(picker->mapView(), map.pointForCoordinate(map.centerCoordinate()) -
                                                       map.pointForCoordinate({31.236, 121.484})));
  driver->settle();
  clock().advance(1);
  driver->settle();
  EXPECT_TRUE(driver->hasText("上海市黄浦区河南中路5号")) << driver->describe();
  ASSERT_TRUE(driver->tap(picker->sureBtn()));
  driver->settle();
  EXPECT_EQ(stepTwo->adressCell()->detailAdress()->text(), "河南中路5号");
  // The map's place gives the municipality once, while the area picker's text in the submission
  // test has 上海市 twice.
  EXPECT_EQ(stepTwo->adressCell()->adress()->text(), "上海市 黄浦区");

  picker = openPicker();
  ASSERT_NE(picker, nullptr) << driver->topScreenName();
  // The tolerance is wider than for the first opening, because this position comes from a drag
  // over the screen and not from a given coordinate.
  EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, 31.236, 1e-4);
  EXPECT_NEAR(picker->mapView()->centerCoordinate().longitude, 121.484, 1e-4);
  EXPECT_TRUE(driver->hasText("上海市黄浦区河南中路5号")) << driver->describe();
}

// At most the first few of a list, for a message.
std::string someOf(const std::vector<std::string>& list) {
  std::ostringstream out;
  // The full count goes first, so a message that shows just eight entries still tells how many
  // there were.
  out << list.size() << ":";
  for (std::size_t i = 0; i < list.size() && i < 8; ++i) out << " [" << list[i] << "]";
  return out.str();
}

// Every place the area picker offers, walked on the picker's own wheels, names a district of the
// list the demo serves (as the app stores it, also where it kept the shorter list of before) by the
// registration's own match; the district's area text names the same place, and no two places share
// a district. A municipality, which the picker shows as its own city, and Hong Kong's and Macau's
// one city read their repeated name once; a city without districts is its own. The seeded districts
// keep their ids.
TEST_F(RKShopsRegisterTest, EveryPlaceThePickerOffersNamesADistrictOfItsOwn) {
  // The list of before, as a data directory may hold it; the next start's check replaces it.
  const Json huangpu = {{"id", "310101"}, {"name", "黄浦区"}, {"districtName", "黄浦区"}};
  // The kept list knows a single district, 黄浦区. If the check did not replace it, nearly every
  // place of the picker would go unmatched.
  defaults().setObject(
      RKAppDelegate::kDistrictKey,
      Json{{"districts", {{{"id", "310000"}, {"name", "上海市"}, {"districtName", "上海市"}, {"children", {huangpu}}}}}});
  defaults().setObject(RKAppDelegate::kDistrictVersionKey, "2");
  // Runs the version check with the service's answer: the stored version "2" differs from the
  // served one, so the app has to fetch the list again.
  RKDataHelper::shareInstance().getBasicDataVersionWithSucessedBlock(
      [this](const Json& data) { delegate->checkBasicDataVersion(data); }, {});
  ASSERT_TRUE(waitFor([] { return defaults().stringForKey(RKAppDelegate::kDistrictVersionKey) != "2"; }))
      << "the kept list stays";
  // Lets the requests still under way finish, so the tree below is read from the complete new
  // list.
  ASSERT_TRUE(waitForAnswers());

  const RKShopDistricts::Tree tree = Utils::getDistrictsModel();
  ASSERT_FALSE(tree.empty()) << "the basic data brought no district list";
  auto panel = QPAreaPickerView::initWithStyle(QPAreaPickerView::kStyleAreaList, {});
  ASSERT_NE(panel, nullptr);
  ui::PickerView& wheels = *panel->locatePicker();
  // The names of a place, without empty ones and with a name repeated next to itself once.
  auto names = [](std::vector<std::string> parts) {
    // Empty names go first, so that equal names on either side of one become neighbours:
    // std::unique removes just neighbouring repeats. The parts 上海市, 上海市, 黄浦区 become 上海市, 黄浦区.
    parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    return parts;
  };
  auto split = [](const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ' ');) parts.push_back(part);
    return parts;
  };
  std::size_t places = 0;
  std::set<std::string> ids;
  std::vector<std::string> unmatched, misnamed, shared;
  for (int p = 0; p < panel->numberOfRowsInComponent(wheels, 0); ++p) {
    // The panel's own methods are called instead of turning the wheels on screen. Each selection
    // must be made before the next wheel's rows are counted, as those rows depend on it.
    panel->didSelectRow(wheels, p, 0);
    for (int c = 0; c < panel->numberOfRowsInComponent(wheels, 1); ++c) {
      panel->didSelectRow(wheels, c, 1);
      const int districts = panel->numberOfRowsInComponent(wheels, 2);
      // A city without districts still is a place that can be picked, so the loop runs at least
      // once; the selection in the third wheel is then left out.
      for (int d = 0; d < std::max(districts, 1); ++d) {
        if (districts > 0) panel->didSelectRow(wheels, d, 2);
        const QPLocation& place = *panel->locate();
        ++places;
        const std::string picked = place.state + "|" + place.city + "|" + place.district;
        const auto id = RKShopDistricts::districtIdForPick(tree, place.state, place.city, place.district);
        if (!id) {
          unmatched.push_back(picked);
          continue;
        }
        // insert() reports whether the id is new. A second place with the same id means that two
        // places would be registered under one district.
        if (!ids.insert(*id).second) shared.push_back(picked + " " + *id);
        const std::string area = RKShopDistricts::areaText(tree, *id);
        // Checks the way back as well: the id found for the pick is turned into its area text
        // again, and both must name the same place once repeated names are dropped.
        if (names(split(area)) != names({place.state, place.city, place.district})) {
          misnamed.push_back(picked + " " + *id + " " + area);
        }
      }
    }
  }
  // Without this count a picker that offers nothing would pass, since the three lists of failures
  // would be empty too.
  EXPECT_EQ(places, 3143u) << "the places of the bundled area list";
  EXPECT_TRUE(unmatched.empty()) << "no district: " << someOf(unmatched);
  EXPECT_TRUE(misnamed.empty()) << "a district of another place: " << someOf(misnamed);
  EXPECT_TRUE(shared.empty()) << "a district named twice: " << someOf(shared);

  struct Seeded {
    const char* id;
    const char* area;
  } seeded[] = {
      {"310000", "上海市"},          {"310101", "上海市 黄浦区"},          {"310106", "上海市 静安区"},
      {"110000", "北京市"},          {"110105", "北京市 朝阳区"},          {"110108", "北京市 海淀区"},
      {"440000", "广东省"},          {"440100", "广东省 广州市"},          {"440106", "广东省 广州市 天河区"},
      {"440300", "广东省 深圳市"},   {"440304", "广东省 深圳市 福田区"},   {"440305", "广东省 深圳市 南山区"},
  };
  for (const Seeded& s : seeded) EXPECT_EQ(RKShopDistricts::areaText(tree, s.id), s.area) << s.id;
}

// 地图定位 takes 上海市 黄浦区, then 所在地区 picks 河北省 石家庄市 长安区: the registration sends
// the picked place's district, and 编辑商家资料 of the new shop reads that place; with a district
// list that lacks the picked place, it sends no district, never the map's.
TEST_F(RKShopsRegisterTest, ThePickedAreaNotTheMapsEarlierPlaceNamesTheDistrictSent) {
  struct Case {
    const char* what;
    bool listLacksThePlace;
    const char* district;  // sent
    const char* area;      // 编辑商家资料 reads
  } cases[] = {
      {"the district list the demo serves", false, "130102", "河北省 石家庄市 长安区"},
      {"a district list without 长安区", true, "", ""},
  };
  // Kept before the loop, so that each case starts from the full list and not from the one that
  // the case before had shortened.
  const Json served = defaults().dictionaryForKey(RKAppDelegate::kDistrictKey);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json list = served;
    if (c.listLacksThePlace) {
      for (auto& province : list["districts"]) {
        if (province["id"] != "130000") continue;
        for (auto& city : province["children"]) {
          if (city["id"] != "130100") continue;
          auto& districts = city["children"];
          const auto before = districts.size();
          districts.erase(std::remove_if(districts.begin(), districts.end(),
                                         [](const Json& district) { return district["id"] == "130102"; }),
                          districts.end());
          // Exactly one entry must have gone. If the id were not in the list, the case would run
          // with the full list and prove nothing.
          ASSERT_EQ(districts.size(), before - 1);
        }
      }
    }
    // Stored before step 1 opens, so that the whole registration works with this list.
    defaults().setObject(RKAppDelegate::kDistrictKey, list);
    openStepOne();
    fillStepOne();
    nextStep();
    ASSERT_NO_FATAL_FAILURE(takeMapPosition("上海市", "上海市", "黄浦区"));
    EXPECT_EQ(stepTwo->adressCell()->adress()->text(), "上海市 黄浦区");
    // The map has already put its district into the record. This is the value that the later pick
    // has to replace, or clear when the list does not know the place.
    EXPECT_EQ(stepTwo->registerModel()->district.value_or(""), "310101") << "the map's place";
    // 所在地区 clicked, each wheel turned by the mouse wheel to the place, 完成 clicked; the
    // contact and its phone typed, and Return in the phone sends the form as 确定 does.
    reveal(*stepTwo->tableView(), 0);
    ASSERT_TRUE(driver->click(stepTwo->adressCell()->adressBtn()));
    clock().advance(1);
    driver->settle();
    const auto wheels = stepTwo->locatePicker()->locatePicker();
    // Turns one wheel a notch at a time until the wanted title is selected. The pointer's place
    // across the picker decides which wheel turns: 0.1, 0.5 and 0.9 of the width lie over the
    // first, second and third. After 40 notches it gives up, and the check after the loop reports
    // the title it reached.
    auto turnTo = [&](int component, double across, const std::string& title) {
      const ui::Point over{wheels->bounds().width() * across, wheels->bounds().height() / 2};
      for (int notch = 0; notch < 40 && wheels->titleForRow(wheels->selectedRowInComponent(component), component) != title; ++notch) {
        ASSERT_TRUE(driver->wheelNotches(wheels, 1, over));
      }
      ASSERT_EQ(wheels->titleForRow(wheels->selectedRowInComponent(component), component), title);
    };
    ASSERT_NO_FATAL_FAILURE(turnTo(0, 0.1, "河北省"));
    // The city can be looked for only after the province is set, because the wheel holds the
    // cities of the selected province.
    ASSERT_NO_FATAL_FAILURE(turnTo(1, 0.5, "石家庄市"));
    ASSERT_NO_FATAL_FAILURE(turnTo(2, 0.9, "长安区"));
    ASSERT_TRUE(driver->click(stepTwo->locatePicker()->doneButton()));
    clock().advance(1);
    driver->settle();
    EXPECT_EQ(stepTwo->adressCell()->adress()->text(), "河北省 石家庄市 长安区");
    reveal(*stepTwo->tableView(), 1);
    ASSERT_TRUE(driver->click(stepTwo->applicantInfoCell()->applicant()));
    driver->pressKeys("李四");
    ASSERT_TRUE(driver->click(stepTwo->applicantInfoCell()->applicantPhone()));
    driver->pressKeys("13912345678");
    // Cleared right before Return, so the registration found afterwards is the one that this key
    // has sent.
    service().clearLog();
    driver->pressKey(testsupport::ScreenDriver::Key::Return);
    driver->settle();
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
    EXPECT_EQ(driver->alert()->message(), "商家资料提交成功");
    const auto sent = registrations();
    ASSERT_EQ(sent.size(), 1u);
    // In the second case the key must be sent with an empty value: a missing key would read as
    // "<absent>" and fail. An empty district is accepted here, but the map's 310101 would register
    // the shop in the wrong place.
    EXPECT_EQ(sent[0].formValue("district").value_or("<absent>"), c.district);
    // The pick replaces the district but leaves the position taken on the map, so the two may name
    // different places.
    EXPECT_FALSE(sent[0].formValue("shopLatitude").value_or("").empty()) << "the map's position stays";

    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->settle();
    auto* finish = dynamic_cast<RKShopRegisterFinishViewController*>(driver->topScreen());
    ASSERT_NE(finish, nullptr) << driver->topScreenName();
    ASSERT_NE(finish->shopInfo(), nullptr);
    // Opens the new shop for editing, which shows what the service stored and not what the form
    // still holds. Without a district id there is no area to show, so the second case reads an
    // empty text.
    auto* editor = editFromStoreHome(finish->shopInfo()->id.value_or(""));
    ASSERT_NE(editor, nullptr) << driver->topScreenName();
    EXPECT_EQ(editor->title(), "编辑商家资料");
    EXPECT_EQ(editor->adressCell()->adress()->text(), c.area);
  }
}

TEST_F(RKShopsRegisterTest, IndustryChooserOpensOneGroupAtATime) {
  openStepOne();
  reveal(*stepOne->tableView(), 0);
  chooseIndustry("美食", "火锅");
  EXPECT_EQ(basic().industryName()->text(), "火锅");
  EXPECT_EQ(stepOne->shopRegisterModel()->industry.value_or(""), "11");

  ASSERT_TRUE(driver->tap(basic().industryBgBtn()));
  driver->settle();
  auto* chooser = dynamic_cast<RKIndustryController*>(driver->topScreen());
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->title(), "选择行业");
  auto& table = *chooser->tableView();
  // -1 means that no group is open. The chooser starts this way even though an industry of the
  // first group is already chosen.
  EXPECT_EQ(chooser->openSection(), -1);
  EXPECT_EQ(table.numberOfRows(0), 0);
  EXPECT_FALSE(driver->hasText("    火锅"));
  ASSERT_TRUE(driver->tap("美食"));
  driver->settle();
  EXPECT_EQ(chooser->openSection(), 0);
  EXPECT_EQ(table.numberOfRows(0), 3);
  EXPECT_TRUE(driver->hasText("    火锅"));
  // The mark is known as soon as the group opens: 火锅, the name shown in step 1, is row 0 of
  // section 0.
  ASSERT_TRUE(chooser->markedRow().has_value()) << "the shown industry has the mark";
  EXPECT_EQ(*chooser->markedRow(), (ui::IndexPath{0, 0}));
  clock().advance(RKIndustryController::kArrowSeconds);
  EXPECT_FALSE(screenshot("register-industry").empty());
  // Opening another group closes the first in the same tap.
  ASSERT_TRUE(driver->tap("休闲娱乐"));
  driver->settle();
  // openSection holds one index, so opening 休闲娱乐 has to take back the rows of 美食, or its section
  // would still report three of them.
  EXPECT_EQ(chooser->openSection(), 1);
  EXPECT_EQ(table.numberOfRows(0), 0);
  EXPECT_EQ(table.numberOfRows(1), 2);
  EXPECT_FALSE(driver->hasText("    火锅"));
  // Tapping the open group closes it.
  ASSERT_TRUE(driver->tap("休闲娱乐"));
  driver->settle();
  EXPECT_EQ(chooser->openSection(), -1);
  EXPECT_EQ(table.numberOfRows(1), 0);
  // Back reports nothing.
  chooser->onReturnBtnClicked();
  driver->settle();
  EXPECT_EQ(basic().industryName()->text(), "火锅");
  EXPECT_EQ(stepOne->shopRegisterModel()->industry.value_or(""), "11");
}

TEST_F(RKShopsRegisterTest, IndustryChooserLeavesOutEntriesWithoutAnIdAndOpensEmptyGroups) {
  auto entry = [](const char* id, const char* name, std::vector<std::shared_ptr<RKIndustryModel>> children) {
    auto model = std::make_shared<RKIndustryModel>();
    // A null id leaves the field unset, which is a different case from an id that is an empty
    // text; the chooser has to leave out both.
    if (id) model->id = id;
    model->name = name;
    // An entry given no children keeps the field unset instead of holding an empty list, so 空行业
    // tests a group whose children are missing.
    if (!children.empty()) model->children = std::move(children);
    return model;
  };
  auto chooser = std::make_shared<RKIndustryController>();
  // Of the four entries two remain: 空行业 becomes section 0 and 双名 section 1, so the sections count
  // the groups that are kept and not the entries handed in. The entry without an id is dropped
  // together with its child 甲.
  chooser->setIndustryArr({entry(nullptr, "无编号", {entry("91", "甲", {})}), entry("", "空编号", {}),
                           entry("5", "空行业", {}), entry("6", "双名", {entry("61", "同名", {}), entry("62", "同名", {})})});
  // The earlier choice is handed over by its name and not by its id, which is why two rows of the
  // same name both get the mark.
  chooser->setSelectedStr("同名");
  std::vector<std::string> chosen;
  chooser->setIndustryChooseBlock([&](const std::string& name, const std::string& id) { chosen.push_back(name + id); });
  show(chooser);
  EXPECT_EQ(chooser->groups().size(), 2u);
  EXPECT_FALSE(driver->hasText("无编号"));
  EXPECT_FALSE(driver->hasText("空编号"));
  ASSERT_TRUE(driver->tap("空行业"));
  driver->settle();
  EXPECT_EQ(chooser->openSection(), 0);
  // The empty group counts as open and has no rows; reading its missing children must not fail.
  EXPECT_EQ(chooser->tableView()->numberOfRows(0), 0);
  ASSERT_TRUE(driver->tap("双名"));
  driver->settle();
  // Both rows of the shared name show the mark.
  for (int row : {0, 1}) {
    auto cell = chooser->tableView()->cellForRow({1, row});
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ui::ImageView>(cell->accessoryView()), nullptr) << row;
  }
  ASSERT_TRUE(driver->tapRow(*chooser->tableView(), {1, 1}));
  driver->settle();
  // The name is the same for both rows, so the id must come from the row that was tapped: row 1
  // gives 62. The single entry also shows that the block was called once.
  EXPECT_EQ(chosen, (std::vector<std::string>{"同名62"}));
  EXPECT_EQ(chooser->selectedIdStr(), "62");
  EXPECT_EQ(topTitle(), "我的");
}

}  // namespace shopsregistertest
