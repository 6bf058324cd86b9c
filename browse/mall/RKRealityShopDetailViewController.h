/*
 * A two-row table shows one shop offer, with two cell classes that are filled from a plain pointer
 * to the offer model and lay themselves out in layoutSubviews. The controller implements both
 * table interfaces itself and holds the offer's id, the loaded model, the table and the pay button
 * as its state. The id comes in from outside through setCommodityId, while the model starts null,
 * so the row count is fixed and independent of it.
 */
#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

// This header names these types through shared_ptr, pointers and references, for which a
// declaration is enough. Code that calls their methods has to include their own headers.
class DLNLabel;
class RKUserRealityShopModel;

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace ui

// The head of an offer's detail: the shop (round logo, name, address, phone) and the offer's
// title, end date, purchase limit and privilege line.
class RKRealityShopDetailTopCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKRealityShopDetailTopCell";
  RKRealityShopDetailTopCell();
  // A null offer empties every field.
  void setCellWithData(const RKUserRealityShopModel* offer);
  void layoutSubviews() override;

  // These getters return a reference to the cell's own shared_ptr. Copy the pointer if the view
  // has to outlive the cell.
  const std::shared_ptr<ui::ImageView>& shopIconImageView() const { return shopIconImageView_; }
  const std::shared_ptr<ui::Label>& shopNameLab() const { return shopNameLab_; }
  const std::shared_ptr<ui::Label>& shopAddress() const { return shopAddress_; }
  const std::shared_ptr<ui::Label>& shopPhoneLab() const { return shopPhoneLab_; }
  const std::shared_ptr<DLNLabel>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& timeLab() const { return timeLab_; }
  const std::shared_ptr<ui::Label>& limitLab() const { return limitLab_; }
  const std::shared_ptr<ui::View>& privilegeView() const { return privilegeView_; }
  const std::shared_ptr<ui::Label>& privilegeLab() const { return privilegeLab_; }

 private:
  std::shared_ptr<ui::ImageView> shopIconImageView_;
  std::shared_ptr<ui::Label> shopNameLab_;
  std::shared_ptr<ui::Label> shopAddress_;
  std::shared_ptr<ui::Label> shopPhoneLab_;
  std::shared_ptr<DLNLabel> titleLab_;
  std::shared_ptr<ui::Label> timeLab_;
  std::shared_ptr<ui::Label> limitLab_;
  std::shared_ptr<ui::View> privilegeView_;
  std::shared_ptr<ui::Label> privilegeLab_;
};

// The offer's description and up to three pictures.
class RKRealityShopDetailBottomCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKRealityShopDetailBottomCell";
  RKRealityShopDetailBottomCell();
  void setCellWithData(const RKUserRealityShopModel* offer);
  void layoutSubviews() override;

  const std::shared_ptr<DLNLabel>& detailLab() const { return detailLab_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& imageViewArr() const { return imageViewArr_; }

 private:
  std::shared_ptr<DLNLabel> detailLab_;
  std::vector<std::shared_ptr<ui::ImageView>> imageViewArr_;
};

// "商家详情": one in-shop offer, and its pay button, which makes a go-to-shop order for it and
// opens the bill of that order.
class RKRealityShopDetailViewController : public RKBaseController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "商家详情";
  static constexpr int kImageSize = 180;

  // Stores a copy of the id and nothing more: no load starts and no view changes here.
  // RKRealityShopViewController::openOffer passes the id to the screen factory under the key
  // "commodityId".
  void setCommodityId(const std::string& commodityId) { commodityId_ = commodityId; }
  const std::string& commodityId() const { return commodityId_; }
  void viewDidLoad() override;
  void clickPayBtn();

  const std::shared_ptr<RKUserRealityShopModel>& shopDetailModel() const { return shopDetailModel_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& payBtn() const { return payBtn_; }

  // The count is 2 whatever the section or the model, so the table can ask for both rows while
  // shopDetailModel_ is still null.
  int numberOfRows(ui::TableView&, int) override { return 2; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;

 private:
  void loadOffer();
  void updatePayButton();

  std::string commodityId_;
  // Null until an offer has been stored, so test it before reading a field.
  std::shared_ptr<RKUserRealityShopModel> shopDetailModel_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> payBtn_;
  bool ordering_ = false;
};
