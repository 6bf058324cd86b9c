/*
 * Declares a screen that lists ads from one of two sources, picked by isFromCollect_, and serves
 * its own table as data source and delegate. adsArr_ links the parts: the row count, the cells and
 * the taps read it, while the replies to pager_'s fetches fill it. The views and the pager are
 * null until viewDidLoad has run.
 */
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <vector>

class RKAdListModel;
class RKPagedListController;

// The ads the consumer has liked ("心动广告") or opened before ("浏览历史"), ten a page, with
// pull-to-refresh (after 2.0 s) and load-more (after 1.0 s). A row opens the ad's detail without
// the earning controls; the history can be cleared.
class DLNCollectAdViewController : public RKBaseController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  static constexpr const char* kIdentifier = "DLNCollectAdViewController";
  static constexpr const char* kCollectTitle = "心动广告";
  static constexpr const char* kHistoryTitle = "浏览历史";
  static constexpr const char* kCollectEmptyText = "还没有心动的广告";
  static constexpr const char* kHistoryEmptyText = "还没有浏览过广告";
  static constexpr const char* kClearAlertTitle = "确定清空浏览历史？";
  // Sent with each page request, next to a width worked out from the screen.
  static constexpr int kImageHeight = 414;
  // Must equal RKHomeTableCell::kListRowHeight; a static_assert in the .cpp stops the build when
  // they differ.
  static constexpr double kRowHeight = 320;

  // {"isFromCollect": true | false} (also "1" / "0").
  static std::shared_ptr<DLNCollectAdViewController> withArguments(const Json& arguments);
  // Defined in the .cpp because it calls into the pager, whose type is only forward declared here.
  ~DLNCollectAdViewController() override;

  void viewDidLoad() override;

  bool isFromCollect() const { return isFromCollect_; }
  // Call it before the view loads, as withArguments does.
  void setIsFromCollect(bool isFromCollect) { isFromCollect_ = isFromCollect; }

  // Asks whether to clear the history, then clears it.
  void clickClearHistory();

  // The section is ignored: the list is meant for a table with a single section.
  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(adsArr_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 0.01; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::View> viewForFooter(ui::TableView&, int) override;
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& collectTableView() const { return collectTableView_; }
  const std::shared_ptr<ui::Label>& noDataLabel() const { return noDataLabel_; }
  const std::vector<std::shared_ptr<RKAdListModel>>& adsArr() const { return adsArr_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

 private:
  void reloadList();
  // Clears without asking; clickClearHistory calls it once the user has confirmed.
  void clearHistory();

  // False means the history.
  bool isFromCollect_ = false;
  std::shared_ptr<ui::TableView> collectTableView_;
  std::shared_ptr<ui::Label> noDataLabel_;
  std::shared_ptr<ui::ProgressHUD> listHUD_;
  // The index is the row number, so the table has to be reloaded whenever this changes.
  std::vector<std::shared_ptr<RKAdListModel>> adsArr_;
  std::shared_ptr<RKPagedListController> pager_;
};
