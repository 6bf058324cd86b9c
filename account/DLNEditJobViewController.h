#pragma once

#include "model/api/RKWorksModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A spare row of the job list with a title and an icon label; no screen uses it.
class DLNJobItemCell : public ui::TableViewCell {
 public:
  DLNJobItemCell();
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& iconLabel() const { return iconLabel_; }

 private:
  std::shared_ptr<ui::Label> titleLabel_, iconLabel_;
};

// Chooses a job from the works tree, shown as an accordion: the top-level groups are section
// headers that open and close (one open at a time), their jobs the rows of the open one. A tapped
// job returns at once; the back button returns the job the editor was opened with.
class DLNEditJobViewController : public RKBaseController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "职业";
  static constexpr const char* kCellIdentifier = "UITableViewCell";
  static constexpr const char* kSelectedImage = "list_selected";
  static constexpr const char* kArrowImage = "detail_icon";
  static constexpr double kHeight = 48;
  // The header button of section s carries the tag s.
  using JobBlock = std::function<void(const std::optional<std::string>& name, const std::optional<std::string>& id)>;

  void viewDidLoad() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  void onReturnBtnClicked() override;

  int numberOfSections(ui::TableView&) override { return static_cast<int>(jobArr_.size()); }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kHeight; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return kHeight; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // A tap on the header of section `tag`: opens it, closes it, or closes the open one and opens it.
  void clickSection(int tag);

  const std::optional<std::string>& selectedStr() const { return selectedStr_; }
  void setSelectedStr(const std::optional<std::string>& text) { selectedStr_ = text; }
  const std::optional<std::string>& selectedIdStr() const { return selectedIdStr_; }
  void setSelectedIdStr(const std::optional<std::string>& id) { selectedIdStr_ = id; }
  void setJobArr(std::vector<std::shared_ptr<RKWorksModel>> list) { jobArr_ = std::move(list); }
  void setJobBlock(JobBlock block) { jobBlock_ = std::move(block); }

  bool isExpand() const { return isExpand_; }
  int selectedSection() const { return selectedSection_; }
  const std::shared_ptr<ui::TableView>& jobTableView() const { return jobTableView_; }

 private:
  const std::vector<std::shared_ptr<RKWorksModel>>& jobsOf(int section) const;
  void open(int section);

  std::optional<std::string> selectedStr_, selectedIdStr_;
  std::vector<std::shared_ptr<RKWorksModel>> jobArr_;
  JobBlock jobBlock_;
  bool isExpand_ = false;
  int selectedSection_ = -1;
  std::vector<ui::IndexPath> indexPathsArr_;
  std::optional<ui::IndexPath> selectedIndex_;
  std::shared_ptr<ui::TableView> jobTableView_;
};
