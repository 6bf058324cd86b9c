/*
 * Declares a screen that pages through a shop's ads and the cell it fills with one ad at a time.
 * The screen is its table's data source and delegate, so the table calls back into it for counts,
 * cells, heights and taps. The cell's text helpers, mark image and title offset are public, and
 * the detail screen builds its own ad panel with them.
 */
#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

// Declarations are enough here, since the classes below hold these types through shared_ptr or
// take them by reference.
class JMVADAnalyseModel;
class RKManagerStoreModel;
class RKPagedListController;

namespace ui {
class ImageView;
class Label;
class TableView;
}  // namespace ui

// One ad of the analysis: picture, title, delivery period (or "已过期"), the answers it was given
// out for and the consumers interested in it; the privilege mark when the ad carries a privilege.
class JMVADAnalyseTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "JMVADAnalyseTableViewCell";
  static constexpr const char* kExpiredText = "已过期";
  // periodText compares days in this format as strings, so it must stay year, month, day with
  // leading zeros.
  static constexpr const char* kDayFormat = "yyyy.MM.dd";
  static constexpr const char* kSignImage = "tag_privilege";
  // Measured from the picture's right edge: the mark takes 9 to 31, which leaves a gap of 5 before
  // the title.
  static constexpr double kTitleLeft = 36;
  // The mark's own left offset, so a title without a mark lines up with the texts below it.
  static constexpr double kTitleLeftWithoutMark = 9;

  JMVADAnalyseTableViewCell();
  void setModel(const JMVADAnalyseModel& model);

  // "start-end" in days, or "已过期" once today is not before the end day.
  static std::string periodText(const JMVADAnalyseModel& model);
  static std::string sendCountText(const JMVADAnalyseModel& model);

  const std::shared_ptr<ui::ImageView>& activityImageView() const { return activityImageView_; }
  const std::shared_ptr<ui::Label>& activityLabel() const { return activityLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::ImageView>& signImageView() const { return signImageView_; }
  const std::shared_ptr<ui::Label>& sendCountLabel() const { return sendCountLabel_; }
  const std::shared_ptr<ui::Label>& InterestingCountLabel() const { return interestingCountLabel_; }
  double activityLabelLeft() const { return activityLabelLeft_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> activityImageView_, signImageView_;
  std::shared_ptr<ui::Label> activityLabel_, timeLabel_, sendCountLabel_, interestingCountLabel_;
  // Chosen by setModel and applied by layoutSubviews.
  double activityLabelLeft_ = kTitleLeft;
};

// The statistics of a shop's ads; a row opens the ad's interested users.
class JMVADAnalyseViewController : public RKBaseController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "广告分析";
  static constexpr const char* kEmptyText = "暂无广告数据";
  // With margins of 12 above and below, the picture is 96 high, the same as its width.
  static constexpr double kRowHeight = 120;
  static constexpr int kImageSize = 216;

  JMVADAnalyseViewController();
  ~JMVADAnalyseViewController() override;

  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }
  // Call it before the view loads; viewDidLoad requests the first page with this store's id.
  void setStoreInfo(std::shared_ptr<RKManagerStoreModel> storeInfo) { storeInfo_ = std::move(storeInfo); }

  const std::vector<std::shared_ptr<JMVADAnalyseModel>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& noDataLabel() const { return noDataLabel_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

  void viewDidLoad() override;
  int numberOfRows(ui::TableView&, int) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  // Holds no null entries, which cellForRow and didSelectRow rely on when they dereference a row's
  // ad.
  std::vector<std::shared_ptr<JMVADAnalyseModel>> dataSource_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> noDataLabel_;
  // Null until viewDidLoad has run.
  std::shared_ptr<RKPagedListController> pager_;
};
