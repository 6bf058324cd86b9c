/*
 * Shows one ad above a paged list of the users interested in it. Loading the view builds the ad
 * panel, the table and the hint, then creates a pager whose loader asks the data helper for a page
 * by the ad's id. A page that comes back is merged into dataSource_, which the row count, the
 * cells and the header text all read. The model has to be set before the view loads, since the
 * panel is filled once, there. The request callbacks hold the screen weakly and consult their
 * ticket before they change anything.
 */
#include "adpublish/JMVADAnalyseDetailViewController.h"

#include "adpublish/JMVADAnalyseLists.h"
#include "adpublish/JMVADAnalyseViewController.h"
#include "api/RKDataHelper.h"
#include "model/adpublish/JMVADAnalyseModel.h"
#include "model/adpublish/JMVADFavariteUserModel.h"
#include "platform/foundation/Json.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/NSDate+Format.h"
#include "shell/RKPagedListController.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

// ---- row ----

JMVADAnalyseDetailTableViewCell::JMVADAnalyseDetailTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  avaterImageView_ = std::make_shared<ui::ImageView>();
  avaterImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  avaterImageView_->setClipsToBounds(true);
  // Half of the 50-point side given in layoutSubviews, so the picture is a circle; change both
  // together.
  avaterImageView_->setCornerRadius(25);
  nameLabel_ = jmvAnalyseLabel(15, "#222222");
  phoneLabel_ = jmvAnalyseLabel(13, "#757575");
  timeLabel_ = jmvAnalyseLabel(13, "#757575");
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  detailTimeLabel_ = jmvAnalyseLabel(13, "#757575");
  detailTimeLabel_->setTextAlignment(ui::TextAlignment::Right);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{avaterImageView_, nameLabel_, phoneLabel_,
                                                                          timeLabel_, detailTimeLabel_}) {
    contentView()->addSubview(view);
  }
}

// Keeps the first three characters and whatever follows the seventh: "12345678901" becomes
// "123xxxx8901", and the seven characters "1234567" become "123xxxx".
std::string JMVADAnalyseDetailTableViewCell::maskedMobileNo(const std::optional<std::string>& mobileNo) {
  if (!mobileNo || mobileNo->empty()) return std::string();
  const std::string& number = *mobileNo;
  // The cast matters where char is signed: a byte of 0x80 or more would otherwise be negative and
  // pass as ASCII.
  const bool ascii = std::all_of(number.begin(), number.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // The cuts below count bytes, so a multi-byte character could be split. The length test also
  // keeps substr(7) within the string; on fewer than seven bytes it would throw.
  if (!ascii || number.size() < 7) return "xxxx";
  return number.substr(0, 3) + "xxxx" + number.substr(7);
}

// Cells are reused, so each label is written even when its value is absent; otherwise the previous
// user's text would stay.
void JMVADAnalyseDetailTableViewCell::setModel(const JMVADFavariteUserModel& model) {
  net::ImageCache::shared().setImage(avaterImageView_, model.head.value_or(""), ui::Image::named(kPlaceholderImage));
  nameLabel_->setText(model.name.value_or(""));
  phoneLabel_->setText(maskedMobileNo(model.mobileNo));
  // Milliseconds become seconds: 1500000000000 turns into 1500000000. An absent time goes to the
  // formatter as 0.
  const double seconds = model.favoriteTime ? foundation::doubleValue(Json(*model.favoriteTime)) / 1000.0 : 0;
  const std::string when = Format::formatTimeStamp(seconds, "yyyy-MM-dd HH:mm");
  // One formatted text feeds two labels: the part before the space is the day, the part after it
  // the hour and minute.
  const auto space = when.find(' ');
  timeLabel_->setText(when.substr(0, space));
  // Without a space the day label already holds the whole text. The check is needed because npos +
  // 1 wraps to 0, which would repeat that text here.
  detailTimeLabel_->setText(space == std::string::npos ? std::string() : when.substr(space + 1));
}

// Two columns of two lines around the row's middle. In a content area 320 wide, x is 80 and right
// is 302, so name and phone are 122 wide and end at 202, just where the 100-wide time column
// starts.
void JMVADAnalyseDetailTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const ui::Rect area = contentView()->bounds();
  avaterImageView_->setFrame({18, (area.height() - 50) / 2, 50, 50});
  const double x = 18 + 50 + 12;
  const double right = area.width() - 18;
  nameLabel_->setFrame({x, area.height() / 2 - 22, right - x - 100, 20});
  phoneLabel_->setFrame({x, area.height() / 2 + 4, right - x - 100, 18});
  timeLabel_->setFrame({right - 100, area.height() / 2 - 22, 100, 20});
  detailTimeLabel_->setFrame({right - 100, area.height() / 2 + 4, 100, 18});
}

// ---- screen ----

JMVADAnalyseDetailViewController::JMVADAnalyseDetailViewController() = default;

// The pager exists only once the view has loaded, hence the check. pager() shares it with callers,
// so it can outlive this screen.
JMVADAnalyseDetailViewController::~JMVADAnalyseDetailViewController() {
  if (pager_) pager_->detach();
}

// Counts the loaded entries, not a total from the service: ten after a full first page, twenty
// after a full second one, less the null entries that were skipped.
std::string JMVADAnalyseDetailViewController::headerText() const {
  return "感兴趣的人(" + std::to_string(dataSource_.size()) + ")";
}

void JMVADAnalyseDetailViewController::viewDidLoad() {
  sdk::Analytics::shared().event("myshop_analysis");
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  buildAdView();
  const ui::Rect bounds = root->bounds();
  // The panel starts at 64 and a gap of 10 follows it: 64 + 120 + 10 = 194. The table takes the
  // rest of the height.
  const double top = 64 + kAdViewHeight + 10;
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, top, bounds.width(), bounds.height() - top),
                                               ui::TableViewStyle::Plain);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setEstimatedRowHeight(kRowHeight);
  tableView_->registerCell(JMVADAnalyseDetailTableViewCell::kIdentifier,
                           [] { return std::make_shared<JMVADAnalyseDetailTableViewCell>(); });
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  // From here on the table may ask for rows although noDataLabel_ is not built yet. numberOfRows
  // touches the label only when dataSource_ has entries, which takes a loaded page.
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);

  noDataLabel_ = jmvAnalyseLabel(15, "#999999");
  // Below the section header, at 194 + 48 + 60 = 302. The label is added after the table so that
  // it lies over it.
  noDataLabel_->setFrame({0, top + kHeaderHeight + 60, bounds.width(), 24});
  noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  noDataLabel_->setText(kEmptyText);
  root->addSubview(noDataLabel_);

  // The screen owns the pager and the pager keeps the loader; a strong capture would close a cycle
  // and neither would be freed.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  pager_ = RKPagedListController::create(jmvAnalysePaging(), [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    auto self = std::dynamic_pointer_cast<JMVADAnalyseDetailViewController>(weak.lock());
    if (!self) return;
    // Without a model or an id the request still goes out, with an empty id.
    const std::string adId = self->model_ && self->model_->id ? *self->model_->id : std::string();
    RKDataHelper::shareInstance().getADFavariteUserListByADID(
        adId, ticket->page(),
        [weak, ticket](const std::vector<std::shared_ptr<JMVADFavariteUserModel>>& users) {
          auto screen = std::dynamic_pointer_cast<JMVADAnalyseDetailViewController>(weak.lock());
          // The ticket decides whether this answer still counts; if not, the page is dropped. It
          // is told the raw size of the page, null entries included, although those do not reach
          // the list.
          if (!screen || !ticket->succeed(users.size())) return;
          jmvAnalyseTakePage(screen->dataSource_, users, *ticket, *screen->tableView_);
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto screen = std::dynamic_pointer_cast<JMVADAnalyseDetailViewController>(weak.lock());
          // The alert appears only for a failure the ticket accepts. The users already loaded stay
          // in the list.
          if (!screen || !ticket->fail()) return;
          screen->showAlertMessage(message);
        });
  });
  pager_->attach(tableView_);
  // Comes last because an answer writes to the table, and the row count then hides the hint; both
  // must exist by then.
  pager_->loadFirstPage();
}

// Runs once, from viewDidLoad, and reads the model there; a model set later does not change the
// panel.
void JMVADAnalyseDetailViewController::buildAdView() {
  auto root = view();
  const double width = root->bounds().width();
  auto adView = std::make_shared<ui::View>(ui::Rect(0, 64, width, kAdViewHeight));
  adView->setBackgroundColor(ui::Color::whiteColor());
  root->addSubview(adView);
  activityImageView_ = std::make_shared<ui::ImageView>(ui::Rect(12, 12, 96, kAdViewHeight - 24));
  activityImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  activityImageView_->setClipsToBounds(true);
  signImageView_ = std::make_shared<ui::ImageView>(ui::Image::named(JMVADAnalyseTableViewCell::kSignImage));
  // The picture ends at 12 + 96 = 108; the mark follows after a gap of 9.
  signImageView_->setFrame({108 + 9, 14, 22, 22});
  signImageView_->setClipsToBounds(true);
  activityLabel_ = jmvAnalyseLabel(16, "#222222");
  timeLabel_ = jmvAnalyseLabel(13, "#222222");
  sendCountLabel_ = jmvAnalyseLabel(13, "#757575");
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{activityImageView_, signImageView_,
                                                                          activityLabel_, timeLabel_, sendCountLabel_}) {
    adView->addSubview(view);
  }
  // Stands in for a missing model so that the code below needs no null checks. ad refers to it, so
  // it has to live until the method ends.
  const JMVADAnalyseModel empty;
  const JMVADAnalyseModel& ad = model_ ? *model_ : empty;
  net::ImageCache::shared().setImage(activityImageView_, ad.image.value_or(""));
  activityLabel_->setText(ad.title.value_or(""));
  timeLabel_->setText(JMVADAnalyseTableViewCell::periodText(ad));
  sendCountLabel_->setText(JMVADAnalyseTableViewCell::sendCountText(ad));
  // Without a privilege the title takes the mark's place and starts at 108 + 9 = 117 instead of
  // 108 + 36 = 144. The offset needs no reset for the other case, as it starts at 36 and this runs
  // once.
  if (!ad.privilegeId) {
    signImageView_->setHidden(true);
    activityLabelLeft_ = JMVADAnalyseTableViewCell::kTitleLeftWithoutMark;
  }
  const double x = 108;
  activityLabel_->setFrame({x + activityLabelLeft_, 14, width - x - activityLabelLeft_ - 12, 22});
  timeLabel_->setFrame({x + 9, 46, width - x - 21, 20});
  sendCountLabel_->setFrame({x + 9, kAdViewHeight - 34, width - x - 21, 20});
}

// A reload makes the table ask for the count again, so the hint disappears with the first page
// that brings a user.
int JMVADAnalyseDetailViewController::numberOfRows(ui::TableView&, int) {
  if (!dataSource_.empty()) noDataLabel_->setHidden(true);
  return static_cast<int>(dataSource_.size());
}

std::shared_ptr<ui::TableViewCell> JMVADAnalyseDetailViewController::cellForRow(ui::TableView& table,
                                                                                const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JMVADAnalyseDetailTableViewCell>(
      table.dequeueReusableCell(JMVADAnalyseDetailTableViewCell::kIdentifier, indexPath));
  // An index outside the list leaves the cell unfilled instead of reading past the vector. The
  // entry itself cannot be null, because jmvAnalyseTakePage skips null ones.
  if (cell && indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource_.size())) {
    cell->setModel(*dataSource_[static_cast<std::size_t>(indexPath.row)]);
  }
  return cell;
}

// Builds a new header on each call, so the count in it is the one dataSource_ has at that moment.
std::shared_ptr<ui::View> JMVADAnalyseDetailViewController::viewForHeader(ui::TableView&, int) {
  const double width = view()->bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, kHeaderHeight));
  header->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  auto label = jmvAnalyseLabel(16, "#757575");
  label->setFrame({18, kHeaderHeight / 2 - 10, width, 20});
  label->setText(headerText());
  header->addSubview(label);
  return header;
}
