/*
 * Collects the details of goods on a form and hands them to a preview screen. viewDidLoad creates
 * the fields and the release model, so their accessors return null and the button handlers must
 * not run before it. The industry id arrives separately, when the chooser screen calls back.
 */
#pragma once

#include "merchant/RKReleaseBaseController.h"

#include <memory>
#include <optional>
#include <string>

class RKGoodsReleaseModel;
class RKManagerStoreModel;

// "发布宝贝": up to four pictures, title, industry, market and current price, stock and description
// of goods for online sale. The preview (the goods detail in preview mode) uploads and publishes.
class RKGoodsReleaseViewController : public RKReleaseBaseController {
 public:
  static constexpr const char* kTitle = "发布宝贝";
  static constexpr const char* kPriceTooHigh = "金额输入错误,不能超过9,999,999";
  static constexpr const char* kStockTooHigh = "库存量输入错误,不能超过999,999";
  // Compared with >, so a price equal to the limit raises no message.
  static constexpr double kPriceLimit = 9999999.99;
  // The first stock that is refused: the comparison is >=, so 999999 is the largest that passes.
  static constexpr long long kStockLimit = 1000000;

  // Accepts null and then works on an empty shop model.
  explicit RKGoodsReleaseViewController(std::shared_ptr<RKManagerStoreModel> shopInfo);

  void viewDidLoad() override;
  void textFieldDidEndEditing(ui::TextField& field) override;

  void clickChooseIndustryBtn();
  void clickPreviewGoodsBtn();

  const std::shared_ptr<RKManagerStoreModel>& shopInfo() const { return shopInfo_; }
  const std::shared_ptr<RKGoodsReleaseModel>& releaseData() const { return releaseData_; }
  const std::optional<std::string>& industryId() const { return p_industryId_; }

  const std::shared_ptr<ui::TextField>& goodTitleField() const { return goodTitleField_; }
  const std::shared_ptr<ui::TextField>& originalCostField() const { return originalCostField_; }
  const std::shared_ptr<ui::TextField>& nowCostField() const { return nowCostField_; }
  const std::shared_ptr<ui::TextField>& inventoryField() const { return inventoryField_; }
  const std::shared_ptr<ui::Label>& industryLab() const { return industryLab_; }
  const std::shared_ptr<ui::Button>& industryBtn() const { return industryBtn_; }

 private:
  std::shared_ptr<RKManagerStoreModel> shopInfo_;
  std::shared_ptr<RKGoodsReleaseModel> releaseData_;
  // Unset until an industry has been picked; the preview step turns that into an empty id.
  std::optional<std::string> p_industryId_;
  std::shared_ptr<ui::TextField> goodTitleField_, originalCostField_, nowCostField_, inventoryField_;
  std::shared_ptr<ui::Label> industryLab_;
  std::shared_ptr<ui::Button> industryBtn_;
};
