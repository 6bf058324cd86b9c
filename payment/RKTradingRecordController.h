/*
 * Declares the trading-records screen as a parent with four child pages. The parent keeps a tab
 * button and a page for each fund type, and it is the delegate that hears when a scroll view stops
 * decelerating. Each page is the data source and delegate of its own table: it holds a fund type
 * and a vector of records, and the table's sections follow that vector. Whether a page has loaded
 * is kept in a flag apart from the vector, so an empty list and an unloaded page are different
 * states.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/RKBaseController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// A forward declaration is enough here, as the models are held only through shared_ptr; code that
// reads a model's fields needs the full type.
class RKFundsRecordModel;

// A money movement: its picture, what it was, when, and the amount. 72 points high.
class RKRecordCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKRecordCell";

  RKRecordCell();
  void setImg(const std::string& image, const std::string& title, const std::string& time, const std::string& money);

  const std::shared_ptr<ui::ImageView>& cellImageView() const { return cellImageView_; }
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& timeLab() const { return timeLab_; }
  const std::shared_ptr<ui::Label>& moneyLab() const { return moneyLab_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> cellImageView_;
  std::shared_ptr<ui::Label> titleLab_, timeLab_, moneyLab_;
};

// One page of the trading records: the movements of one fund type (empty for all) by month.
class RKRecordTableController : public RKBaseController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  // Only stores the type: it starts no request and leaves the records already held as they are.
  void setFundType(const std::string& fundType) { fundType_ = fundType; }
  const std::string& fundType() const { return fundType_; }
  void setFundsArr(std::vector<std::shared_ptr<RKFundsRecordModel>> funds);
  const std::vector<std::shared_ptr<RKFundsRecordModel>>& fundsArr() const { return fundsArr_; }
  bool hasLoaded() const { return loaded_; }

  void viewDidLoad() override;
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  // Each element of fundsArr_ is one section, so a section number is an index into that vector:
  // three elements give sections 0 to 2, and an empty vector gives none.
  int numberOfSections(ui::TableView&) override { return static_cast<int>(fundsArr_.size()); }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // Has to stay equal to the height RKRecordCell is laid out for.
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 72; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 49; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
  std::shared_ptr<ui::View> viewForFooter(ui::TableView&, int section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::string fundType_;
  bool loaded_ = false;
  std::vector<std::shared_ptr<RKFundsRecordModel>> fundsArr_;
  std::shared_ptr<ui::TableView> tableView_;
};

// The user's money movements in four pages: all, cash, gold and score, under a tab strip.
class RKTradingRecordController : public RKBaseController, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kIdentifier = "RKTradingRecordController";
  static constexpr const char* kTitle = "交易记录";
  // The position is what ties a tab together: kTabTitles, buttons_ and pages_ are all arrays of
  // four, so adding or moving a tab means the same change in each. Index 2, for instance, is 金币.
  static constexpr std::array<const char*, 4> kTabTitles{"全部", "现金", "金币", "积分"};

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  // A tab by its index: the other buttons enabled, the underline and the pager move to it.
  void chooseTab(int tag);

  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<ui::View>& lineImg() const { return lineImg_; }
  const std::shared_ptr<ui::ScrollView>& detailScrollView() const { return detailScrollView_; }
  const std::array<std::shared_ptr<ui::Button>, 4>& buttons() const { return buttons_; }
  const std::array<std::shared_ptr<RKRecordTableController>, 4>& pages() const { return pages_; }

 private:
  std::shared_ptr<ui::View> topView_, lineImg_;
  std::shared_ptr<ui::ScrollView> detailScrollView_;
  std::array<std::shared_ptr<ui::Button>, 4> buttons_;
  std::array<std::shared_ptr<RKRecordTableController>, 4> pages_;
};
