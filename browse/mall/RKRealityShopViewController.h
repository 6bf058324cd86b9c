/*
 * A list screen for shop offers and the cell that draws one of them. The cell is given an offer
 * and a block; it remembers the offer's id and hands it to the block when its button is tapped, so
 * it knows nothing about navigation. The controller serves as the table's data source and
 * delegate, and its pager feeds the vector from which sections, cells and heights are worked out.
 */
#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DLNLabel;
class RKPagedListController;
class RKUserRealityShopModel;

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace ui

// One in-shop offer in the mall: the shop, the offer's title, privilege line, price and up to
// three pictures, and a button that opens the offer.
class RKRealityShopCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKRealityShopCell";
  using StrollBlock = std::function<void(const std::string& commodityId)>;

  RKRealityShopCell();
  void setCellWithData(const RKUserRealityShopModel& offer);
  // Replaces any earlier block. An empty function is accepted, as clickStrollBtn tests it before
  // the call.
  void setStrollBlock(StrollBlock block) { strollBlock_ = std::move(block); }
  void clickStrollBtn();
  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& shopIconImg() const { return shopIconImg_; }
  const std::shared_ptr<ui::Label>& shopNameLab() const { return shopNameLab_; }
  const std::shared_ptr<ui::Label>& shopAddressLab() const { return shopAddressLab_; }
  const std::shared_ptr<DLNLabel>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::View>& privilegeView() const { return privilegeView_; }
  const std::shared_ptr<ui::Label>& privilegeLab() const { return privilegeLab_; }
  const std::shared_ptr<ui::Label>& moneyLab() const { return moneyLab_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& imageViewArr() const { return imageViewArr_; }
  const std::shared_ptr<ui::Button>& strollBtn() const { return strollBtn_; }
  double privilegeViewTop() const { return privilegeViewTop_; }
  double privilegeViewHeight() const { return privilegeViewHeight_; }

 private:
  std::shared_ptr<ui::ImageView> shopIconImg_;
  std::shared_ptr<ui::Label> shopNameLab_;
  std::shared_ptr<ui::Label> shopAddressLab_;
  std::shared_ptr<DLNLabel> titleLab_;
  std::shared_ptr<ui::View> privilegeView_;
  std::shared_ptr<ui::Label> privilegeLab_;
  std::shared_ptr<ui::Label> moneyLab_;
  // The constructor puts three views in it; a slot without a picture stays in place with a blank
  // image.
  std::vector<std::shared_ptr<ui::ImageView>> imageViewArr_;
  std::shared_ptr<ui::Button> strollBtn_;
  // The starting values equal those for an offer without a privilege line, so a layout that comes
  // before any data leaves the strip collapsed.
  double privilegeViewTop_ = 0.01;
  double privilegeViewHeight_ = 0.01;
  // Empty until a cell is filled, and again for an offer without an id; the button is then inert.
  std::string commodityId_;
  StrollBlock strollBlock_;
};

// The mall's in-shop offers: one section per offer, ten a page; an offer's button opens its detail.
class RKRealityShopViewController : public RKBaseController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
 public:
  // Sent as both size arguments of the page request.
  static constexpr int kImageSize = 180;

  ~RKRealityShopViewController() override;
  void loadView() override;
  void viewDidLoad() override;
  // Call it after viewDidLoad, because it uses pager_ without a null test.
  void refreshData();

  const std::vector<std::shared_ptr<RKUserRealityShopModel>>& dataArr() const { return dataArr_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  // The gap above each offer, as every offer is a section of its own; the footer adds next to
  // nothing.
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 15; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }

 private:
  void openOffer(const std::string& commodityId);

  std::shared_ptr<ui::TableView> tableView_;
  // Indexed by section, not by row. Reload the table after a change so that its sections match.
  std::vector<std::shared_ptr<RKUserRealityShopModel>> dataArr_;
  // Null until viewDidLoad. The destructor detaches it.
  std::shared_ptr<RKPagedListController> pager_;
};
