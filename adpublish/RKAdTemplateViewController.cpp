/*
 * Draws the template cards and opens the ad editor for the one tapped. The section number of a row
 * is its index into kTemplates, both when a cell is filled and when a tap is handled. The table is
 * created when the view loads and gets its final frame each time the screen is about to appear.
 * The editor receives its store and release type before it is pushed.
 */
#include "adpublish/RKAdTemplateViewController.h"

#include "adpublish/RKAdEditViewController.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

// ---- cell ----

RKAdTemplateCell::RKAdTemplateCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  imgView_ = std::make_shared<ui::ImageView>();
  imgView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  titleLab_ = std::make_shared<ui::Label>();
  titleLab_->setFont(ui::Font::boldSystemFontOfSize(17));
  titleLab_->setTextColor(ui::Color::rgb255(51, 51, 51));
  detailLab_ = std::make_shared<ui::Label>();
  detailLab_->setFont(ui::Font::systemFontOfSize(14));
  detailLab_->setTextColor(ui::Color::rgb255(136, 136, 136));
  // Zero lines means no limit, so a long text wraps; layoutSubviews() gives the label the height
  // it needs.
  detailLab_->setNumberOfLines(0);
  contentView()->addSubview(imgView_);
  contentView()->addSubview(titleLab_);
  contentView()->addSubview(detailLab_);
}

void RKAdTemplateCell::setCellWith(const std::string& imageName, const std::string& title, const std::string& detail) {
  imgView_->setImage(ui::Image::named(imageName));
  titleLab_->setText(title);
  detailLab_->setText(detail);
}

// Places the picture on the left and the two texts around the vertical middle. For an area 375
// wide and 150 high, the picture is 126 high, the texts start at x = 131 and are 229 wide, the
// title spans y 41 to 65 and the detail starts at 73.
void RKAdTemplateCell::layoutSubviews() {
  // The base class runs first, so the content view's bounds are read after its own layout.
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  const double pictureWidth = 96;
  imgView_->setFrame({15, 12, pictureWidth, area.height() - 24});
  const double x = 15 + pictureWidth + 20;
  const double width = area.width() - x - 15;
  titleLab_->setFrame({x, area.height() / 2 - 34, width, 24});
  detailLab_->setFrame({x, area.height() / 2 - 2, width, detailLab_->heightForWidth(width)});
}

// ---- screen ----

void RKAdTemplateViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(ui::Color::rgb255(240, 240, 244));
  tableView_ = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::rgb255(240, 240, 244));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->registerCell(RKAdTemplateCell::kIdentifier, [] { return std::make_shared<RKAdTemplateCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  root->addSubview(tableView_);
}

void RKAdTemplateViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  // The screen reaches under the bar; its rows start below it.
  const ui::Rect area = view()->bounds();
  // The lower limit of 0 keeps the height from going negative when the view is shorter than the
  // bar.
  tableView_->setFrame({0, ui::NavigationBar::height, area.width(), std::max(0.0, area.height() - ui::NavigationBar::height)});
}

std::shared_ptr<ui::TableViewCell> RKAdTemplateViewController::cellForRow(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
  // The unchecked cast relies on viewDidLoad() having registered this identifier with a creator of
  // RKAdTemplateCell; registering another cell type there would break it.
  auto cell =
      std::static_pointer_cast<RKAdTemplateCell>(table.dequeueReusableCell(RKAdTemplateCell::kIdentifier, indexPath));
  // at() throws for a section outside the array, whereas didSelectRow() ignores such a section.
  const Template& entry = kTemplates.at(static_cast<std::size_t>(indexPath.section));
  cell->setCellWith(entry.image, entry.title, entry.detail);
  return cell;
}

void RKAdTemplateViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  // Both ends are tested while the section is still signed, as a negative number would become a
  // huge index once cast.
  if (indexPath.section < 0 || indexPath.section >= static_cast<int>(kTemplates.size())) return;
  const Template& entry = kTemplates[static_cast<std::size_t>(indexPath.section)];
  auto editor = std::make_shared<RKAdEditViewController>();
  editor->setStoreInfo(storeInfo_);
  sdk::Analytics::shared().event(entry.event);
  editor->setAdReleaseType(entry.adReleaseType);
  // Without a navigation controller nothing opens and the editor is released on return, though the
  // analytics event has already been sent.
  if (auto* navigation = navigationController()) navigation->pushViewController(editor, true);
}
