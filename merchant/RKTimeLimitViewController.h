/*
 * Declares the editor screen for a shop's time-limited offer. Its text fields hold the input until
 * the preview button copies them into the release record, which is then shared with the preview.
 * One date panel serves both date fields: currentTextField_ says which field receives the day, and
 * datePIckerBottom_ says whether the panel is shown.
 */
#pragma once

#include "merchant/RKReleaseBaseController.h"

#include <memory>
#include <string>

class RKManagerStoreModel;
class RKShopActivityReleaseModel;

namespace ui {
class DatePicker;
}  // namespace ui

// "发布活动": up to three pictures, title, start and end day, stock, description and, for a shop
// with a privilege, whether the offer carries it ("Orvalo专享"). The offer preview publishes.
class RKTimeLimitViewController : public RKReleaseBaseController {
 public:
  static constexpr const char* kTitle = "发布活动";
  static constexpr const char* kStockTooHigh = "库存输入错误,不能超过999,999";
  static constexpr const char* kStartAfterEnd = "开始日期不能晚于结束日期";
  static constexpr const char* kPrivilegeOn = "开启";
  static constexpr const char* kPrivilegeOff = "关闭";
  // The first refused value, not the highest allowed one: 999999 is still accepted.
  static constexpr long long kStockLimit = 1000000;
  static constexpr int kPrivilegeSheetTag = 2;
  // Also the distance the panel moves: a bottom of -300 puts it wholly below the view.
  static constexpr double kDatePanelHeight = 300;

  // Accepts null and then works with an empty shop, which has no privilege.
  explicit RKTimeLimitViewController(std::shared_ptr<RKManagerStoreModel> shopInfo);

  void viewDidLoad() override;
  // Returns false for the date and privilege fields, which open their own chooser, and true for
  // the others.
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;

  void clickPreviewGoodsBtn();
  void clickBackgroundBtn();
  // Writes the picker's day as "yyyy-MM-dd" into the date field last tapped; does nothing before
  // the first tap.
  void datePickerChanger();

  // Whether the shop has a privilege text to offer with the offer.
  bool shopHasPrivilege() const;

  const std::shared_ptr<RKManagerStoreModel>& shopInfo() const { return shopInfo_; }
  const std::shared_ptr<RKShopActivityReleaseModel>& releaseData() const { return releaseData_; }
  const std::shared_ptr<ui::TextField>& titleField() const { return titleField_; }
  const std::shared_ptr<ui::TextField>& startDateField() const { return startDateField_; }
  const std::shared_ptr<ui::TextField>& endDateField() const { return endDateField_; }
  const std::shared_ptr<ui::TextField>& inventoryField() const { return inventoryField_; }
  const std::shared_ptr<ui::View>& priView() const { return priView_; }
  const std::shared_ptr<ui::TextField>& priField() const { return priField_; }
  double viewHeight() const { return viewHeight_; }
  const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
  const std::shared_ptr<ui::Button>& backgroundBtn() const { return backgroundBtn_; }
  // Where the date panel's bottom lies: 0 shown, -300 away.
  double datePickerBottom() const { return datePIckerBottom_; }

 private:
  void showPrivilegeSheet();
  // Sets the panel's frame from datePIckerBottom_, so change that value first, then call this.
  void placeDatePanel();

  std::shared_ptr<RKManagerStoreModel> shopInfo_;
  std::shared_ptr<RKShopActivityReleaseModel> releaseData_;
  std::shared_ptr<ui::TextField> titleField_, startDateField_, endDateField_, inventoryField_, priField_;
  std::shared_ptr<ui::TextField> currentTextField_;
  std::shared_ptr<ui::View> priView_;
  std::shared_ptr<ui::View> datePanel_;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::Button> backgroundBtn_;
  double viewHeight_ = 48;
  double datePIckerBottom_ = -kDatePanelHeight;
};
