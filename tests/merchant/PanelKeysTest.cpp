// Every panel that rises over a screen, drops from its bar or lies over it (pickers, choosers,
// filters, the number pad, the pictures shown whole, the launch page), opened as a person opens
// it and answered from the keyboard: Escape closes it as its cancel, the tap beside it or a click
// on it does; Return presses its done where it has one (or closes it as the tap beside it does
// where nothing else is to be chosen), and leaves a panel with nothing to take open; the keys
// typed once it has closed go where they should. A panel that leaves fields in reach above it
// takes both keys before a field being edited there, and never lets Return send the form beneath.
#include "adpublish/RKAdEditCells.h"
#include "adpublish/RKAdEditViewController.h"
#include "adpublish/RKAdParameterCells.h"
#include "adpublish/RKAdParameterViewController.h"
#include "api/UJLoginStore.h"
#include "browse/GEBAdDetailsViewController.h"
#include "browse/RKHomeAddressView.h"
#include "browse/RKHomeViewController.h"
#include "browse/route/RKGoToShopController.h"
#include "merchant/JMVVIPViewController.h"
#include "merchant/RKAdressCell.h"
#include "merchant/RKApplicantInfoCell.h"
#include "merchant/RKBasicInfoCell.h"
#include "merchant/RKImgPickView.h"
#include "merchant/RKShopWantToGoViewController.h"
#include "merchant/RKShopsClauseController.h"
#include "merchant/RKShopsRegisterController.h"
#include "merchant/RKShopsRegisterNextStepController.h"
#include "merchant/RKTimeLimitViewController.h"
#include "model/account/RKOpenPageModel.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/merchant/RKShopsRegisterModel.h"
#include "payment/RKAddressViewController.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/ScriptedRouteSearch.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoCropViewController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "shell/NSDate+Format.h"
#include "shell/QPAreaPickerView.h"
#include "shell/RKGlobalData.h"
#include "shell/RKMainStoryboard.h"
#include "shell/UJLocationHelper.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/NewAdParameters.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace panelkeystest {

using Key = testsupport::ScreenDriver::Key;

class PanelKeysTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    fullUser = defaults().objectForKey(UJLoginStore::kUserInfoKey);
    // The ad detail's first-visit guides have tests of their own.
    defaults().setObject(GEBAdDetailsViewController::kGuideShownKey, true);
  }
  void TearDown() override {
    testsupport::ScreenDriver::answerPhotoPickers(std::nullopt);
    ScreenTest::TearDown();
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }
  template <class T>
  T* top() {
    return dynamic_cast<T*>(driver->topScreen());
  }
  // Lets slides and fades run to their end.
  void letMove() {
    clock().advance(1.0);
    driver->settle();
  }

  // `screen` pushed over a first screen, as the screen that opens it pushes it.
  void push(std::shared_ptr<ui::ViewController> screen) {
    ASSERT_NE(screen, nullptr);
    auto stack = std::make_shared<ui::NavigationController>(RKMainStoryboard::placeholderScreen("我的"));
    window->setRootViewController(stack);
    driver->settle();
    stack->pushViewController(std::move(screen), true);
    letMove();
  }
  void pushNamed(const char* storyboard, const char* identifier, const Json& arguments) {
    push(ui::ScreenFactory::instantiate(storyboard, identifier, arguments));
  }
  ui::NavigationController& homeStack() {
    auto* stack = dynamic_cast<ui::NavigationController*>(tabBar()->viewControllers()[0].get());
    return *stack;
  }
  RKHomeViewController& home() {
    return *dynamic_cast<RKHomeViewController*>(homeStack().viewControllers().front().get());
  }
  // The home tab, with the phone at the demo shops and the first page of ads shown.
  void showHomeFeed() {
    // The app as it starts: the tab bar, the home on its first tab.
    loginCheck();
    letMove();
    UJLocationHelper::shareInstance().startLocation();
    arriveAt(kDemoPosition, "上海市", "上海市", "黄浦区");
    ASSERT_TRUE(waitFor([&] { return !home().adsArr().empty(); })) << driver->describe();
    letMove();
  }
  // Ad 101 of the demo, opened on the home tab as the feed opens it, for the demo user with the
  // whole profile that answering asks of an earner, or without the interests.
  GEBAdDetailsViewController& openAd(bool wholeProfile = true) {
    Json info = fullUser;
    if (!wholeProfile) info["user"].erase("interests");
    defaults().setObject(UJLoginStore::kUserInfoKey, info);
    defaults().setObject(UJLoginStore::kIncomeKey, 12850);
    showHomeFeed();
    auto screen = ui::ScreenFactory::instantiate(
        "RKBrowse", "GEBAdDetailsViewController",
        Json{{"adId", "101"}, {"shopDistance", "320"}, {"rowInAdArr", 0}, {"currentCity", "上海市"}, {"adType", "0"}});
    auto* ad = dynamic_cast<GEBAdDetailsViewController*>(screen.get());
    homeStack().pushViewController(screen, true);
    EXPECT_TRUE(waitFor([&] { return ad->adDetail() != nullptr && !driver->isProgressShowing(); }))
        << driver->describe();
    letMove();
    return *ad;
  }

  // 发布活动 of the demo's shop 202, as its store home opens it.
  RKTimeLimitViewController& openOfferRelease() {
    pushNamed("RKMerchant", "RKTimeLimitViewController", Json{{"shopInfo", {{"id", "202"}, {"name", "川味坊"}}}});
    return *top<RKTimeLimitViewController>();
  }
  // The privilege editor of shop 202 for coins: its policy is 满减, its amounts come from its pad.
  JMVVIPViewController& openPrivilegeEditor() {
    pushNamed("RKMerchant", "JMVVIPViewController",
              Json{{"storeInfo", {{"id", "202"}, {"name", "川味坊"}}}, {"isOVMoney", true}});
    return *top<JMVVIPViewController>();
  }
  // The registration's first step, past its terms.
  RKShopsRegisterController& openRegistration() {
    pushNamed("RKMerchant", "RKShopsClauseController", Json::object());
    EXPECT_TRUE(driver->tap(RKShopsClauseController::kSureTitle));
    letMove();
    return *top<RKShopsRegisterController>();
  }
  // The registration's second step, as the first one's 下一步 opens it with a filled record.
  RKShopsRegisterNextStepController& openRegistrationStepTwo() {
    auto record = std::make_shared<RKShopsRegisterModel>();
    record->name = "街角咖啡";
    record->phoneNo = "13912345678";
    const ui::Image picture = ui::Image::filled(ui::Color::rgb255(60, 60, 200), {120, 80});
    push(std::make_shared<RKShopsRegisterNextStepController>(record, picture, picture, picture, picture));
    return *top<RKShopsRegisterNextStepController>();
  }

  // 投放参数设置 of a new ad of shop 201, as the preview's 下一步 opens it.
  RKAdParameterViewController& openAdParameters() {
    auto screen = testsupport::newAdParameters();
    push(screen);
    return *screen;
  }
  // The value field of a row of a form's table.
  template <class Cell>
  std::shared_ptr<ui::TextField> rowField(ui::TableView& table, int section, int row) {
    auto cell = std::dynamic_pointer_cast<Cell>(table.cellForRow({section, row}));
    return cell ? cell->detailText() : nullptr;
  }
  // A click on a row of a form's table, scrolled into view.
  void clickRow(ui::TableView& table, int section, int row) {
    table.scrollToRow({section, row}, ui::TableViewScrollPosition::Middle, false);
    driver->settle();
    ASSERT_TRUE(driver->click(table.cellForRow({section, row})));
    letMove();
  }

  // 编辑广告 of shop 201, its 活动结束 picker opened by a click on the row and turned three days on.
  void openAdEditorPickingItsEnd(RKAdEditViewController*& editor) {
    pushNamed("RKAdPublish", "RKAdEditViewController", Json{{"storeInfo", {{"id", "201"}, {"name", "老街面馆"}}}});
    editor = top<RKAdEditViewController>();
    ASSERT_NE(editor, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        clickRow(*editor->tableView(), RKAdEditViewController::kBasicSection, RKAdEditViewController::kEndRow));
    ASSERT_TRUE(driver->pickDate(*driver->find<ui::DatePicker>(), foundation::now() + 3 * 86400.0));
  }
  // A field of 编辑广告's basic rows.
  std::shared_ptr<ui::TextField> adEditorField(RKAdEditViewController& editor, int row) {
    return rowField<RKAdEditBasicCell>(*editor.tableView(), RKAdEditViewController::kBasicSection, row);
  }
  static std::string textOf(const std::shared_ptr<ui::TextField>& field) { return field ? field->text() : "<no row>"; }

  std::string today() { return Format::formatDate(foundation::now(), "yyyy-MM-dd"); }
  static std::string adDay(int days) {
    return Format::formatDate(foundation::now() + days * 86400.0, RKAdEditViewController::kDayFormat);
  }

  // What a picture slot holds.
  static std::string slotHolds(const RKImgPickView& slot) { return slot.isDefaultImg() ? "nothing" : "a picture"; }
  // A picture chosen from the library for a slot, up to the crop editor.
  void chooseUpToTheCropEditor(RKImgPickView& slot) {
    testsupport::ScreenDriver::answerPhotoPickers(ui::Image::filled(ui::Color::rgb255(30, 144, 255), {400, 300}));
    ASSERT_TRUE(driver->click(slot.imgBtn()));
    ASSERT_TRUE(driver->answerActionSheet("从手机相册选择"));
    ASSERT_TRUE(waitFor([&] {
      driver->settle();
      return top<ui::PhotoCropViewController>() != nullptr;
    })) << driver->describe();
    letMove();
  }

  // The slot filled so: the crop editor's 完成.
  void fillSlot(RKImgPickView& slot) {
    ASSERT_NO_FATAL_FAILURE(chooseUpToTheCropEditor(slot));
    ASSERT_TRUE(driver->tap("完成"));
    letMove();
  }

  // Whether a view lies in the window's area, shown.
  bool inView(const std::shared_ptr<ui::View>& view) {
    return view && view->isVisibleOnScreen() && view->convertRect(view->bounds(), nullptr).intersects(window->bounds());
  }

  // The demo user's record as it logged in.
  Json fullUser;
};

// One panel: how a person opens it, whether it shows, what the screen shows of what it decides,
// and what each key leaves there.
struct PanelCase {
  std::string name;
  std::function<void()> open;
  std::function<bool()> isOpen;
  std::function<std::string()> shown;
  std::string afterEscape;
  // Absent: Return leaves the panel open (it has nothing to take), and Escape then closes it.
  std::optional<std::string> afterReturn;
  // Keys typed once the panel has closed, and where they should land.
  std::function<void()> typeAfter;
};

TEST_F(PanelKeysTest, EscapeCancelsAndReturnTakesEveryPanelAndTheKeysThenGoOn) {
  driver->activate();
  RKTimeLimitViewController* offer = nullptr;
  RKAddressViewController* address = nullptr;
  RKShopsRegisterNextStepController* stepTwo = nullptr;
  RKShopsRegisterController* stepOne = nullptr;
  RKShopWantToGoViewController* wishes = nullptr;
  JMVVIPViewController* privilege = nullptr;
  RKAdEditViewController* adEditor = nullptr;
  RKAdParameterViewController* adParameters = nullptr;
  GEBAdDetailsViewController* ad = nullptr;
  RKGoToShopController* route = nullptr;

  auto datePanelShows = [&] { return inView(driver->find<ui::DatePicker>()); };
  auto areaPickerShows = [&] { return inView(driver->find<QPAreaPickerView>()); };
  // On a screen without a field: a second Escape finds nothing more to close, and the screen stays.
  auto stillHere = [&](ui::ViewController* screen) {
    driver->pressKey(Key::Escape);
    letMove();
    EXPECT_EQ(driver->topScreen(), screen);
  };

  const std::vector<PanelCase> cases = {
      {"发布活动: the date panel of 结束日期, clicked",
       [&] {
         offer = &openOfferRelease();
         ASSERT_TRUE(driver->click(offer->endDateField()));
         letMove();
       },
       datePanelShows, [&] { return offer->endDateField()->text(); }, "", today(),
       [&] {
         ASSERT_TRUE(driver->click(offer->titleField()));
         driver->pressKeys("周末套餐");
         EXPECT_EQ(offer->titleField()->text(), "周末套餐");
       }},
      {"发布活动: the date panel of 开始日期, reached by Tab from 标题",
       [&] {
         offer = &openOfferRelease();
         ASSERT_TRUE(driver->click(offer->titleField()));
         driver->pressKeys("周末");
         driver->pressKey(Key::Tab);
         letMove();
       },
       datePanelShows, [&] { return offer->startDateField()->text(); }, "", today(),
       [&] {
         driver->pressKey(Key::ShiftTab);
         driver->pressKeys("套餐");
         EXPECT_EQ(offer->titleField()->text(), "周末套餐");
       }},
      {"发布活动: the picture-source sheet of a picture slot",
       [&] {
         offer = &openOfferRelease();
         ASSERT_TRUE(driver->click(offer->pickImageViewArr()[0]->imgBtn()));
         letMove();
       },
       [&] { return driver->actionSheet() != nullptr; }, [&] { return slotHolds(*offer->pickImageViewArr()[0]); },
       "nothing", std::nullopt,
       [&] {
         EXPECT_EQ(driver->topScreen(), offer) << "no photo source opened";
         ASSERT_TRUE(driver->click(offer->titleField()));
         driver->pressKeys("周末");
         EXPECT_EQ(offer->titleField()->text(), "周末");
       }},
      {"注册成为商家, step 1: the crop editor of a picture from the library",
       [&] {
         stepOne = &openRegistration();
         ASSERT_NO_FATAL_FAILURE(chooseUpToTheCropEditor(*stepOne->basicInfoCell()->headIcon()));
       },
       [&] { return top<ui::PhotoCropViewController>() != nullptr; },
       [&] { return slotHolds(*stepOne->basicInfoCell()->headIcon()); }, "nothing", "a picture",
       [&] {
         EXPECT_EQ(driver->topScreen(), stepOne);
         ASSERT_TRUE(driver->click(stepOne->basicInfoCell()->shopName()));
         driver->pressKeys("街角");
         EXPECT_EQ(stepOne->basicInfoCell()->shopName()->text(), "街角");
       }},
      {"收货地址: the area picker of 所在地区, a wheel turned",
       [&] {
         auto editor = std::make_shared<RKAddressViewController>();
         address = editor.get();
         push(editor);
         ASSERT_TRUE(driver->click(driver->textField("请选择省市区")));
         letMove();
         ASSERT_TRUE(driver->pickRow(*driver->find<QPAreaPickerView>()->locatePicker(), "上海市", 0));
       },
       areaPickerShows, [&] { return address->addressField()->text(); }, "", "上海市 上海市 黄浦区",
       [&] {
         ASSERT_TRUE(driver->click(address->postcodeField()));
         driver->pressKeys("200001");
         EXPECT_EQ(address->postcodeField()->text(), "200001");
       }},
      {"注册成为商家, step 2: the area picker of 所在地区, a wheel turned",
       [&] {
         stepTwo = &openRegistrationStepTwo();
         ASSERT_TRUE(driver->click(stepTwo->adressCell()->adressBtn()));
         letMove();
         ASSERT_TRUE(driver->pickRow(*stepTwo->locatePicker()->locatePicker(), "上海市", 0));
       },
       areaPickerShows, [&] { return stepTwo->adressCell()->adress()->text(); }, "", "上海市 上海市 黄浦区",
       [&] {
         ASSERT_TRUE(driver->click(stepTwo->applicantInfoCell()->applicantPhone()));
         driver->pressKeys("13800138000");
         EXPECT_EQ(stepTwo->applicantInfoCell()->applicantPhone()->text(), "13800138000");
       }},
      {"注册成为商家, step 2: the area picker turned, then 联系人 clicked above it and typed into",
       [&] {
         stepTwo = &openRegistrationStepTwo();
         auto& place = *stepTwo->adressCell();
         ASSERT_TRUE(driver->click(place.detailAdress()));
         driver->pressKeys("南京路88号");
         ASSERT_TRUE(driver->click(stepTwo->applicantInfoCell()->applicantPhone()));
         driver->pressKeys("13912345678");
         ASSERT_TRUE(driver->click(place.adressBtn()));
         letMove();
         ASSERT_TRUE(driver->tap("完成"));
         letMove();
         ASSERT_EQ(place.adress()->text(), "北京市 北京市 东城区");
         ASSERT_TRUE(driver->click(place.adressBtn()));
         letMove();
         ASSERT_TRUE(driver->pickRow(*stepTwo->locatePicker()->locatePicker(), "山西省", 0));
         ASSERT_TRUE(driver->click(stepTwo->applicantInfoCell()->applicant()));
         driver->pressKeys("王");
         ASSERT_TRUE(stepTwo->applicantInfoCell()->applicant()->isEditing());
       },
       areaPickerShows, [&] { return stepTwo->adressCell()->adress()->text(); }, "北京市 北京市 东城区",
       "山西省 太原市 小店区",
       [&] {
         // The registration's 确定 beneath was not pressed; the name goes on.
         EXPECT_EQ(driver->toast(), std::nullopt);
         EXPECT_FALSE(driver->isProgressShowing());
         EXPECT_TRUE(service().requests("PUT", "/api/shop/registration").empty());
         driver->pressKeys("五");
         EXPECT_EQ(stepTwo->applicantInfoCell()->applicant()->text(), "王五");
       }},
      {"注册成为商家, step 1: a filled picture shown whole",
       [&] {
         stepOne = &openRegistration();
         ASSERT_NO_FATAL_FAILURE(fillSlot(*stepOne->basicInfoCell()->headIcon()));
         ASSERT_TRUE(driver->click(stepOne->basicInfoCell()->headIcon()->imgBtn()));
         letMove();
       },
       [&] { return inView(window->rootViewController()->view()->viewWithTag(RKShopsRegisterController::kFullScreenTag)); },
       [&] { return driver->topScreenName(); }, "RKShopsRegisterController", std::nullopt,
       [&] {
         ASSERT_TRUE(driver->click(stepOne->basicInfoCell()->shopName()));
         driver->pressKeys("街角");
         EXPECT_EQ(stepOne->basicInfoCell()->shopName()->text(), "街角");
       }},
      {"想去: the filter dropped from the bar",
       [&] {
         pushNamed("RKMerchant", "RKShopWantToGoViewController", Json{{"shopId", "202"}});
         wishes = top<RKShopWantToGoViewController>();
         ASSERT_TRUE(driver->click(wishes->rightBarButton()));
         letMove();
       },
       [&] { return inView(driver->findByText("超时取消")); }, [&] { return wishes->rightBarButton()->currentTitle(); },
       "全部", "全部",
       [&] {
         driver->pressKey(Key::AltLeft);
         letMove();
         EXPECT_EQ(driver->topScreen()->title(), "我的") << "Alt+Left goes back";
       }},
      {"专享设置: the date panel of 开始时间",
       [&] {
         privilege = &openPrivilegeEditor();
         ASSERT_TRUE(driver->click(privilege->startTimeTextField()));
         letMove();
       },
       datePanelShows, [&] { return privilege->startTimeTextField()->text(); }, "", "",
       [&] {
         ASSERT_TRUE(driver->click(privilege->privilegeContentTextField()));
         driver->pressKeys("80");
         EXPECT_EQ(privilege->enoughMoneyTextField()->text(), "80") << "the keys reach the pad's box";
       }},
      {"专享设置: the number pad of 优惠内容",
       [&] {
         privilege = &openPrivilegeEditor();
         ASSERT_TRUE(driver->click(privilege->privilegeContentTextField()));
         driver->pressKeys("80");
       },
       [&] { return inView(privilege->numberInputView()); },
       [&] { return privilege->privilegeContentTextField()->text(); }, "满80.00元减0.00元", "满80.00元减0.00元",
       [&] {
         driver->pressKeys("7");
         EXPECT_EQ(privilege->enoughMoneyTextField()->text(), "80") << "no box is being edited";
       }},
      {"编辑广告: the date picker of 活动结束, a day turned", [&] { openAdEditorPickingItsEnd(adEditor); },
       datePanelShows, [&] { return textOf(adEditorField(*adEditor, RKAdEditViewController::kEndRow)); }, adDay(3),
       adDay(3),
       [&] {
         auto title = adEditorField(*adEditor, RKAdEditViewController::kTitleRow);
         ASSERT_TRUE(driver->click(title));
         driver->pressKeys("周末");
         EXPECT_EQ(title->text(), "周末");
       }},
      {"编辑广告: the date picker of 活动结束 turned, then 广告标题 clicked above it and typed into",
       [&] {
         ASSERT_NO_FATAL_FAILURE(openAdEditorPickingItsEnd(adEditor));
         auto title = adEditorField(*adEditor, RKAdEditViewController::kTitleRow);
         ASSERT_TRUE(driver->click(title));
         driver->pressKeys("周末");
         ASSERT_TRUE(title->isEditing());
       },
       datePanelShows, [&] { return textOf(adEditorField(*adEditor, RKAdEditViewController::kEndRow)); }, adDay(3),
       adDay(3),
       [&] {
         // The picker closed as a tap beside it, which ends the editing: the title stays as typed,
         // and 下一步 beneath was not pressed.
         auto title = adEditorField(*adEditor, RKAdEditViewController::kTitleRow);
         EXPECT_EQ(driver->toast(), std::nullopt);
         EXPECT_EQ(driver->topScreen(), adEditor);
         EXPECT_FALSE(title->isEditing());
         driver->pressKeys("特卖");
         EXPECT_EQ(title->text(), "周末");
       }},
      {"投放参数设置: the date picker of 投放结束, a day turned",
       [&] {
         adParameters = &openAdParameters();
         ASSERT_NO_FATAL_FAILURE(clickRow(*adParameters->tableView(), RKAdParameterViewController::kBasicSection,
                                          RKAdParameterViewController::kEndRow));
         ASSERT_TRUE(driver->pickDate(*driver->find<ui::DatePicker>(), foundation::now() + 4 * 86400.0));
       },
       datePanelShows,
       [&] {
         auto field = rowField<RKAdParameterCell>(*adParameters->tableView(), RKAdParameterViewController::kBasicSection,
                                                  RKAdParameterViewController::kEndRow);
         return field ? field->text() : "<no row>";
       },
       adDay(4), adDay(4),
       [&] {
         auto cap = rowField<RKAdParameterCell>(*adParameters->tableView(), RKAdParameterViewController::kBasicSection,
                                                RKAdParameterViewController::kCapRow);
         ASSERT_TRUE(driver->clickAndRetype(cap, "50"));
         EXPECT_EQ(cap->text(), "50");
       }},
      {"首页: the industry panel dropped from the address bar",
       [&] {
         showHomeFeed();
         ASSERT_TRUE(driver->click(home().headView()->industryBtn()));
         letMove();
       },
       [&] { return inView(driver->findByText("休闲娱乐")); },
       [&] { return home().headView()->industryBtn()->currentTitle(); }, "全部类别", "全部类别",
       [&] {
         driver->pressKey(Key::Return);
         letMove();
         EXPECT_FALSE(home().isShowIndustry()) << "Return opens nothing";
       }},
      {"广告详情: the picture shown whole",
       [&] {
         ad = &openAd();
         ASSERT_TRUE(driver->click(ad->detailsTableView()->cellForRow({0, 0})));
         letMove();
       },
       [&] { return inView(ad->view()->viewWithTag(GEBAdDetailsViewController::kViewerImageTag)); },
       [&] { return driver->topScreenName(); }, "GEBAdDetailsViewController", std::nullopt,
       [&] {
         driver->pressKey(Key::AltLeft);
         letMove();
         EXPECT_EQ(driver->topScreenName(), "RKHomeViewController") << "Alt+Left goes back";
       }},
      {"广告详情: the question panel risen by 赚佣金",
       [&] {
         ad = &openAd();
         auto earn = ad->specialBottomView()->isHidden() ? ad->earnBtn() : ad->specialEarnBtn();
         ASSERT_TRUE(driver->click(earn));
         letMove();
       },
       [&] { return ad->commentViewVerticalConstraint() == GEBAdDetailsViewController::kPanelUp; },
       [&] { return driver->topScreenName(); }, "GEBAdDetailsViewController", std::nullopt,
       [&] { stillHere(ad); }},
      {"广告详情: the profile tip that 赚佣金 shows to an earner without interests",
       [&] {
         ad = &openAd(false);
         auto earn = ad->specialBottomView()->isHidden() ? ad->earnBtn() : ad->specialEarnBtn();
         ASSERT_TRUE(driver->click(earn));
         letMove();
       },
       [&] { return inView(ad->editUserInfoTipView()); }, [&] { return driver->topScreenName(); },
       "GEBAdDetailsViewController", std::nullopt, [&] { stillHere(ad); }},
      {"广告详情: the tip of 我要到店, whose 去买单 makes an order",
       [&] {
         ad = &openAd();
         ASSERT_TRUE(driver->click(ad->toStoreBtn()));
         letMove();
       },
       [&] { return inView(ad->toStoreTipView()); }, [&] { return driver->topScreenName(); },
       "GEBAdDetailsViewController", std::nullopt, [&] { stillHere(ad); }},
      {"到店路线: the step list pulled up over the map",
       [&] {
         sdk::RouteStep step;
         step.instruction = "沿南京东路向东步行100米";
         step.distance = 100;
         step.points = {kDemoPosition, {31.2350, 121.4800}};
         using sdk::RouteMode;
         sdks.routes->script(RouteMode::Walking, sdk::ScriptedRouteSearch::found(RouteMode::Walking, {step}, {0, 0, 5, 0}));
         sdks.routes->script(RouteMode::Transit, sdk::ScriptedRouteSearch::failed());
         sdks.routes->script(RouteMode::Driving, sdk::ScriptedRouteSearch::failed());
         pushNamed("RKBrowse", "RKGoToShopController",
                   Json{{"locPt", {{"latitude", kDemoPosition.latitude}, {"longitude", kDemoPosition.longitude}}},
                        {"shopCoordinate", {{"latitude", 31.2350}, {"longitude", 121.4800}}},
                        {"shopName", "川味坊"}, {"adress", "南京路88号"}, {"distance", "850"}});
         route = top<RKGoToShopController>();
         ASSERT_NE(route, nullptr);
         auto header = route->planTableView()->headerViewForSection(0);
         ASSERT_TRUE(header) << driver->describe();
         ASSERT_TRUE(driver->click(header));
         letMove();
       },
       [&] { return route->isExpand(); }, [&] { return driver->topScreenName(); }, "RKGoToShopController",
       std::nullopt, [&] { stillHere(route); }},
      {"启动页: the launch page that offers 跳过",
       [&] {
         RKGlobalData::shareInstance().setHasShowLaunchPage(false);
         const double now = foundation::now();
         // Stored by an earlier run, shown as the app starts again.
         defaults().setObject(RKOpenPageModel::kStoredKey, Json{{"img", ""},
                                                                {"startTime", (now - 60) * 1000},
                                                                {"endTime", (now + 3600) * 1000},
                                                                {"type", 1}});
         loginCheck();
         letMove();
       },
       [&] { return driver->hasText("跳过"); }, [&] { return driver->topScreenName(); }, "RKHomeViewController",
       std::nullopt,
       [&] {
         driver->pressKey(Key::Escape);
         letMove();
         EXPECT_EQ(driver->topScreenName(), "RKHomeViewController");
       }},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("Escape");
      ASSERT_NO_FATAL_FAILURE(c.open());
      ASSERT_TRUE(c.isOpen()) << driver->describe();
      driver->pressKey(Key::Escape);
      letMove();
      EXPECT_FALSE(c.isOpen()) << driver->describe();
      EXPECT_EQ(c.shown(), c.afterEscape);
      ASSERT_NO_FATAL_FAILURE(c.typeAfter());
    }
    {
      SCOPED_TRACE("Return");
      ASSERT_NO_FATAL_FAILURE(c.open());
      ASSERT_TRUE(c.isOpen()) << driver->describe();
      driver->pressKey(Key::Return);
      letMove();
      if (!c.afterReturn) {
        EXPECT_TRUE(c.isOpen()) << "nothing to take: the panel stays";
        driver->pressKey(Key::Escape);
        letMove();
        EXPECT_FALSE(c.isOpen()) << driver->describe();
      } else {
        EXPECT_FALSE(c.isOpen()) << driver->describe();
        EXPECT_EQ(c.shown(), *c.afterReturn);
      }
      ASSERT_NO_FATAL_FAILURE(c.typeAfter());
    }
  }
}

}  // namespace panelkeystest
