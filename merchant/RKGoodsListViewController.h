/*
 * Declares a goods row and the screen that lists such rows. The screen is the table's data source
 * and delegate, and answers both from dataArr_, which the pager's requests fill. The shop is fixed
 * at construction; views and pager come into being in viewDidLoad, so their accessors return null
 * before that.
 */
#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

class RKOnlineCommodityModel;
class RKPagedListController;

namespace ui {
class ImageView;
class Label;
class TableView;
}  // namespace ui

// One goods item on sale: picture, title and price (coins plus cash).
class RKGoodsListCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKGoodsListCell";
  RKGoodsListCell();
  // Copies what it shows into the views; the cell keeps no reference to the model.
  void setCellWithData(const RKOnlineCommodityModel& goods);
  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& detailImageView() const { return detailImageView_; }
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& moneyLab() const { return moneyLab_; }

 private:
  std::shared_ptr<ui::ImageView> detailImageView_;
  std::shared_ptr<ui::Label> titleLab_, moneyLab_;
};

// "在售宝贝": the goods one shop has on sale, page by page; a row opens the goods detail.
class RKGoodsListViewController : public RKBaseController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "在售宝贝";
  static constexpr const char* kNoData = "暂无在售宝贝";
  // Sent with each page request as the picture size, height before width. The row's own picture is
  // sized by layoutSubviews, not by these two.
  static constexpr int kImageHeight = 418;
  static constexpr int kImageWidth = 344;
  // The cell derives its picture from the row height, so a change here also resizes the picture:
  // 123 gives a side of 99, 143 would give 119.
  static constexpr double kRowHeight = 123;

  explicit RKGoodsListViewController(std::string shopId) : shopId_(std::move(shopId)) {}
  ~RKGoodsListViewController() override;

  void viewDidLoad() override;
  // Needs the pager, so call it only after the view has loaded.
  void refreshData();

  const std::string& shopId() const { return shopId_; }
  const std::vector<std::shared_ptr<RKOnlineCommodityModel>>& dataArr() const { return dataArr_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& noDataLab() const { return noDataLab_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

  // Must agree with what cellForRow reads, hence the size of the same list.
  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(dataArr_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

 private:
  std::string shopId_;
  // Replaced or extended by accepted answers only. didSelectRow and cellForRow index it directly,
  // so its order is the order of the rows.
  std::vector<std::shared_ptr<RKOnlineCommodityModel>> dataArr_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> noDataLab_;
  // Shared with the accessor's callers, so it can outlive the screen; the destructor detaches it.
  std::shared_ptr<RKPagedListController> pager_;
};
