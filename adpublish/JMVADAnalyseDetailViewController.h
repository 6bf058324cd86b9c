#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JMVADAnalyseModel;
class JMVADFavariteUserModel;
class RKPagedListController;

namespace ui {
class ImageView;
class Label;
class TableView;
class View;
}  // namespace ui

// A consumer interested in the ad: avatar, name, the phone number partly hidden, and the day and
// time of the interest.
class JMVADAnalyseDetailTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ADAnalyseDetailTableViewCell";
  static constexpr const char* kPlaceholderImage = "default_person_interest";

  JMVADAnalyseDetailTableViewCell();
  void setModel(const JMVADFavariteUserModel& model);

  // The number with its 4th to 7th characters shown as "xxxx". A consumer's number is never shown
  // whole: one too short to keep seven characters, or not plain ASCII, shows only "xxxx"; an
  // absent or empty one shows nothing.
  static std::string maskedMobileNo(const std::optional<std::string>& mobileNo);

  const std::shared_ptr<ui::ImageView>& avaterImageView() const { return avaterImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& phoneLabel() const { return phoneLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& detailTimeLabel() const { return detailTimeLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> avaterImageView_;
  std::shared_ptr<ui::Label> nameLabel_, phoneLabel_, timeLabel_, detailTimeLabel_;
};

// One ad's effect: the ad above the list of consumers who declared interest in it.
class JMVADAnalyseDetailViewController : public RKBaseController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "广告投放效果";
  static constexpr const char* kEmptyText = "暂无感兴趣的人";
  static constexpr double kRowHeight = 75;
  static constexpr double kHeaderHeight = 48;
  static constexpr double kAdViewHeight = 120;

  JMVADAnalyseDetailViewController();
  ~JMVADAnalyseDetailViewController() override;

  const std::shared_ptr<JMVADAnalyseModel>& model() const { return model_; }
  void setModel(std::shared_ptr<JMVADAnalyseModel> model) { model_ = std::move(model); }

  // "感兴趣的人(n)" with the users loaded so far.
  std::string headerText() const;

  const std::vector<std::shared_ptr<JMVADFavariteUserModel>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::ImageView>& activityImageView() const { return activityImageView_; }
  const std::shared_ptr<ui::Label>& activityLabel() const { return activityLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::ImageView>& signImageView() const { return signImageView_; }
  const std::shared_ptr<ui::Label>& sendCountLabel() const { return sendCountLabel_; }
  const std::shared_ptr<ui::Label>& noDataLabel() const { return noDataLabel_; }
  double activityLabelLeft() const { return activityLabelLeft_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

  void viewDidLoad() override;
  int numberOfRows(ui::TableView&, int) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return kHeaderHeight; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;

 private:
  void buildAdView();

  std::shared_ptr<JMVADAnalyseModel> model_;
  std::vector<std::shared_ptr<JMVADFavariteUserModel>> dataSource_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> activityImageView_, signImageView_;
  std::shared_ptr<ui::Label> activityLabel_, timeLabel_, sendCountLabel_, noDataLabel_;
  double activityLabelLeft_ = 36;
  std::shared_ptr<RKPagedListController> pager_;
};
