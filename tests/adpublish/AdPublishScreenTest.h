#pragma once

#include "adpublish/RKAdContentViewController.h"
#include "adpublish/RKAdEditCells.h"
#include "adpublish/RKAdEditViewController.h"
#include "adpublish/RKAdPublishInputs.h"
#include "adpublish/RKAdPublishStoryboard.h"
#include "adpublish/RKAdTemplateViewController.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "shell/NSDate+Format.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKBaseController.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace adpublishtest {

// The preview as these tests see it: what the editor handed on, by argument and by reference.
class PreviewProbe : public RKBaseController, public RKAdPublishInputs {
 public:
  explicit PreviewProbe(Json arguments) : arguments(std::move(arguments)) {}
  void setAdReleaseModel(std::shared_ptr<RKAdReleaseModel> model) override { adReleaseModel = std::move(model); }
  void setAdImg(const ui::Image& image) override { adImg = image; }
  void setStoreInfo(std::shared_ptr<RKManagerStoreModel> store) override { storeInfo = std::move(store); }
  void setAdInfo(std::shared_ptr<RKAdsModel> ad) override { adInfo = std::move(ad); }

  Json arguments;
  std::shared_ptr<RKAdReleaseModel> adReleaseModel;
  ui::Image adImg;
  std::shared_ptr<RKManagerStoreModel> storeInfo;
  std::shared_ptr<RKAdsModel> adInfo;
};

// The publishing screens opened the way the store home opens them: pushed through the screen
// factory onto a navigation stack whose first screen stands for the store home.
class AdPublishScreenTest : public testsupport::ScreenTest {
 public:
  static constexpr const char* kStore = "RKAdPublish";

  void TearDown() override {
    ui::ImagePickerController::setChooser(nullptr);
    testsupport::ScreenTest::TearDown();
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  static Json store(bool privilege = true, bool coinPrivilege = true) {
    // 老街面馆, the seeded user's shop, which the demo lets only that user publish for.
    Json shop{{"id", "201"}, {"name", "老街面馆"}};
    if (privilege) shop["preferentialPolicy"] = "到店消费9折";
    if (coinPrivilege) shop["ovbPreferentialPolicy"] = "O币抵扣10%";
    return shop;
  }

  // A new stack with a stand-in store home at the bottom; returns it.
  std::shared_ptr<ui::NavigationController> freshStack() {
    auto home = std::make_shared<RKBaseController>();
    home->setTitle("店铺主页");
    auto stack = std::make_shared<ui::NavigationController>(home);
    window->setRootViewController(stack);
    driver->settle();
    return stack;
  }

  ui::NavigationController& stack() {
    return *dynamic_cast<ui::NavigationController*>(window->rootViewController().get());
  }

  // Pushes a screen of the publishing storyboard and lets the push finish.
  template <class T>
  T* push(const std::string& identifier, const Json& arguments) {
    auto screen = ui::ScreenFactory::instantiate(kStore, identifier, arguments);
    EXPECT_NE(screen, nullptr) << identifier;
    if (!screen) return nullptr;
    stack().pushViewController(screen, false);
    driver->settle();
    return dynamic_cast<T*>(driver->topScreen());
  }

  RKAdEditViewController& openEditor(const Json& arguments) {
    freshStack();
    auto* editor = push<RKAdEditViewController>(RKAdPublishStoryboard::kEditIdentifier, arguments);
    EXPECT_NE(editor, nullptr) << driver->topScreenName();
    return *editor;
  }

  // The preview is caught by a probe instead of the placeholder.
  void catchPreview() {
    ui::ScreenFactory::unregisterScreen(kStore, RKAdPublishStoryboard::kPreviewIdentifier);
    ui::ScreenFactory::registerScreenWithArguments(kStore, RKAdPublishStoryboard::kPreviewIdentifier,
                                                   [](const Json& arguments) {
                                                     return std::make_shared<PreviewProbe>(arguments);
                                                   });
  }
  PreviewProbe* preview() { return dynamic_cast<PreviewProbe*>(driver->topScreen()); }

  template <class Cell>
  std::shared_ptr<Cell> cell(RKAdEditViewController& editor, int section, int row) {
    return std::dynamic_pointer_cast<Cell>(editor.tableView()->cellForRow({section, row}));
  }
  std::shared_ptr<ui::TextField> field(RKAdEditViewController& editor, int row) {
    auto basic = cell<RKAdEditBasicCell>(editor, RKAdEditViewController::kBasicSection, row);
    return basic ? basic->detailText() : nullptr;
  }
  double rowHeight(RKAdEditViewController& editor, int section, int row) {
    return editor.tableView()->rectForRow({section, row}).height();
  }

  void typeTitle(RKAdEditViewController& editor, const std::string& title) {
    auto titleField = field(editor, RKAdEditViewController::kTitleRow);
    ASSERT_NE(titleField, nullptr);
    ASSERT_TRUE(driver->paste(*titleField, title));
  }

  // Through the text row and the text editor's "完成".
  void writeText(RKAdEditViewController& editor, const std::string& text) {
    ASSERT_TRUE(driver->tapRow(*editor.tableView(), {RKAdEditViewController::kDescpSection, 0}));
    driver->settle();
    auto* content = dynamic_cast<RKAdContentViewController*>(driver->topScreen());
    ASSERT_NE(content, nullptr) << driver->topScreenName();
    content->textView()->setText("");
    if (!text.empty()) {
      ASSERT_TRUE(driver->type(*content->textView(), text));
    }
    ASSERT_TRUE(driver->tap(RKAdContentViewController::kDoneTitle));
    driver->settle();
  }

  void closePicker(RKAdEditViewController& editor) {
    ASSERT_TRUE(driver->tap(editor.bgBtn()));
    driver->settle();
  }

  // "下一步" at the foot of the table.
  void tapNext(RKAdEditViewController& editor) {
    driver->scrollToBottom(*editor.tableView());
    ASSERT_TRUE(driver->tap(editor.doneBtn())) << driver->describe();
    driver->settle();
  }

  static ui::Image photo() { return ui::Image::filled(ui::Color::rgb255(30, 144, 255), {400, 300}); }

  // The picture row, the library, the photo and the crop editor's "完成" (or "取消").
  void choosePicture(RKAdEditViewController& editor, const ui::Image& image, bool finishCrop = true) {
    testsupport::ScreenDriver::answerPhotoPickers(image);
    ASSERT_TRUE(driver->tapRow(*editor.tableView(), {RKAdEditViewController::kPictureSection, 0}));
    ASSERT_TRUE(driver->answerActionSheet("从手机相册选择"));
    for (int i = 0; i < 4; ++i) driver->settle();
    ASSERT_TRUE(driver->tap(finishCrop ? "完成" : "取消")) << driver->describe();
    for (int i = 0; i < 3; ++i) driver->settle();
    ASSERT_EQ(driver->topScreen(), &editor) << driver->topScreenName();
  }

  // A promotion day picked on the date picker, `days` from now.
  void pickDay(RKAdEditViewController& editor, int row, int days) {
    ASSERT_TRUE(driver->tapRow(*editor.tableView(), {RKAdEditViewController::kBasicSection, row}));
    driver->settle();
    ASSERT_TRUE(driver->pickDate(*editor.datePick(), foundation::now() + days * 86400.0));
  }
  static std::string dayFromNow(int days) {
    return Format::formatDate(foundation::now() + days * 86400.0, RKAdEditViewController::kDayFormat);
  }
};

}  // namespace adpublishtest
