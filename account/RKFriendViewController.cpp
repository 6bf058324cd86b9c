/*
 * Shows the referred users as a paged table, with an empty view over it when there are none.
 * viewDidLoad builds the views, then hands a loader to the pager; each page request goes to
 * UJDataHelper, and its answer passes through the pager's ticket into userArr_, from which the
 * rows are filled. The closures hold the screen weakly, since the screen owns the pager and the
 * buttons that hold them.
 */
#include "account/RKFriendViewController.h"

#include "account/RKMineRouter.h"
#include "api/UJDataHelper.h"
#include "platform/foundation/Scheduler.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Button.h"
#include "shell/NSDate+Format.h"
#include "shell/RKPagedListController.h"
#include "shell/UIColor+HexString.h"

#include <cstdlib>
#include <string>

// ---- cell ----

RKFriendCell::RKFriendCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  headImgView_ = std::make_shared<ui::ImageView>(ui::Rect(15, 11, 50, 50));
  headImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Half the 50-point side, which makes the avatar a circle; clipping is needed for the image
  // itself to be cut to it.
  headImgView_->setCornerRadius(25);
  headImgView_->setClipsToBounds(true);
  headImgView_->setBackgroundColor(HexString::colorWithHexString("#eeeeee"));
  contentView()->addSubview(headImgView_);
  nameLab_ = std::make_shared<ui::Label>();
  nameLab_->setFont(ui::Font::systemFontOfSize(16));
  nameLab_->setTextColor(HexString::colorWithHexString("#333333"));
  contentView()->addSubview(nameLab_);
  phoneLab_ = std::make_shared<ui::Label>();
  phoneLab_->setFont(ui::Font::systemFontOfSize(13));
  phoneLab_->setTextColor(HexString::colorWithHexString("#999999"));
  contentView()->addSubview(phoneLab_);
  timeLab_ = std::make_shared<ui::Label>();
  timeLab_->setFont(ui::Font::systemFontOfSize(13));
  timeLab_->setTextColor(HexString::colorWithHexString("#999999"));
  timeLab_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(timeLab_);
}

void RKFriendCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().width();
  // 11 + 50 + 11 fills the 72-point row height. The name and phone begin 13 points right of the
  // avatar (15 + 50 + 13 = 78), and the time ends 15 points from the right edge.
  headImgView_->setFrame({15, 11, 50, 50});
  nameLab_->setFrame({78, 14, w - 78 - 130, 22});
  phoneLab_->setFrame({78, 38, w - 78 - 130, 20});
  timeLab_->setFrame({w - 135, 14, 120, 22});
}

void RKFriendCell::setCellWith(const std::string& head, const std::string& name, const std::string& phone,
                               const std::optional<std::string>& time) {
  net::ImageCache::shared().setImage(headImgView_, head, ui::Image::named("ph_photo"));
  nameLab_->setText(name);
  phoneLab_->setText(phone);
  // Worked out against the clock at the moment of filling, so a row still on screen past midnight
  // keeps its old wording until it is filled again.
  timeLab_->setText(loginTimeText(time, foundation::now()));
}

// Compares calendar days, not elapsed hours: a login at 23:59 read at 00:01 is yesterday's. The
// yesterday check comes before the year check, so on 1 January a login of 31 December at 20:15
// gives "昨日20:15登录" and not the full date.
std::string RKFriendCell::loginTimeText(const std::optional<std::string>& time, double now) {
  if (!time || time->empty()) return "-";
  char* end = nullptr;
  // strtod reads the leading number and ignores text after it; with no number it leaves `end` at
  // the start, which the next check relies on.
  const double millis = std::strtod(time->c_str(), &end);
  // A time that is not a number shows as no time, not as 1970.
  if (end == time->c_str()) return "-";
  const double t = millis / 1000;
  const std::string day = Format::formatTimeStamp(t, "yyyy-MM-dd");
  if (day == Format::formatDate(now, "yyyy-MM-dd")) return Format::formatTimeStamp(t, "HH:mm") + "登录";
  if (day == Format::formatDate(now - 86400, "yyyy-MM-dd")) {
    return "昨日" + Format::formatTimeStamp(t, "HH:mm") + "登录";
  }
  if (Format::formatTimeStamp(t, "yyyy") == Format::formatDate(now, "yyyy")) {
    return Format::formatTimeStamp(t, "MM-dd") + "登录";
  }
  return day + "登录";
}

// ---- screen ----

RKFriendViewController::~RKFriendViewController() = default;

void RKFriendViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  // The table's frame already starts 64 points down, below the bar, so an automatic inset would
  // push the rows down a second time.
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const ui::Rect bounds = root->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                               ui::TableViewStyle::Plain);
  tableView_->setRowHeight(kRowHeight);
  tableView_->registerCell(RKFriendCell::kIdentifier, [] { return std::make_shared<RKFriendCell>(); });
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);
  // Comes after the table, whose frame it copies and which it must cover; the indicator is added
  // later still, to lie above both.
  buildNoFriendView();

  p_progressHUD_ = std::make_shared<ui::ProgressHUD>(*root);
  root->addSubview(p_progressHUD_);
  p_progressHUD_->show(true);

  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  pager_ = RKPagedListController::create(RKPagedListController::Options::openEndedWithWaits(), [weak](const std::shared_ptr<RKPagedListController::Ticket>& ticket) {
    UJDataHelper::shareInstance().getBelowUsers1WithPage(
        std::to_string(ticket->page()),
        [weak, ticket](const std::optional<std::vector<std::shared_ptr<RKFriendModel>>>& users) {
          auto self = std::dynamic_pointer_cast<RKFriendViewController>(weak.lock());
          // When the ticket returns false the answer goes no further: the indicator, the empty
          // view and the table stay as they are.
          if (!self || !ticket->succeedInto(self->userArr_, users)) return;
          self->p_progressHUD_->hide(true);
          self->noFriendView_->setHidden(!self->userArr_.empty());
          self->tableView_->reloadData();
        },
        [weak, ticket](const std::optional<std::string>& message) {
          auto self = std::dynamic_pointer_cast<RKFriendViewController>(weak.lock());
          if (!self || !ticket->fail()) return;
          // The empty view is left alone here, so a failed first load doesn't claim that there are
          // no friends.
          self->p_progressHUD_->hide(true);
          self->showAlertMessage(message);
        });
  });
  pager_->attach(tableView_);
  // Last, because the callbacks use the table, the empty view and the indicator without checking
  // that they exist.
  pager_->loadFirstPage();
}

void RKFriendViewController::buildNoFriendView() {
  const ui::Rect b = tableView_->frame();
  noFriendView_ = std::make_shared<ui::View>(b);
  noFriendView_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  noFriendView_->setHidden(true);
  auto text = std::make_shared<ui::Label>(ui::Rect(20, 120, b.width() - 40, 44));
  text->setText(kEmptyText);
  text->setNumberOfLines(2);
  text->setTextAlignment(ui::TextAlignment::Center);
  text->setFont(ui::Font::systemFontOfSize(15));
  text->setTextColor(HexString::colorWithHexString("#999999"));
  noFriendView_->addSubview(text);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // `action` takes the screen as a parameter instead of capturing it, so the wrapper below can
  // lock the weak pointer first and do nothing once the screen has gone.
  auto button = [&](const char* title, double y, bool filled, auto action) {
    auto b2 = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(40, y, b.width() - 80, 44));
    b2->setTitle(std::string(title));
    b2->setCornerRadius(5);
    b2->setBorderWidth(1);
    b2->setBorderColor(HexString::colorWithHexString("#e3383e"));
    b2->setBackgroundColor(filled ? HexString::colorWithHexString("#e3383e") : ui::Color::whiteColor());
    b2->setTitleColor(filled ? ui::Color::whiteColor() : HexString::colorWithHexString("#e3383e"));
    b2->addAction(ui::ControlEvent::TouchUpInside, [weak, action] {
      if (auto self = std::dynamic_pointer_cast<RKFriendViewController>(weak.lock())) action(*self);
    });
    noFriendView_->addSubview(b2);
  };
  button(kShareTitle, 190, true, [](RKFriendViewController& self) { self.clickToshareBtn(); });
  button(kGetMoreTitle, 250, false, [](RKFriendViewController& self) { self.clickGetMoreBtn(); });
  view()->addSubview(noFriendView_);
}

std::shared_ptr<ui::TableViewCell> RKFriendViewController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKFriendCell>(tableView.dequeueReusableCell(RKFriendCell::kIdentifier, indexPath));
  // A row past the end of userArr_ gets the cell as it was dequeued instead of an out-of-range
  // read.
  if (!cell || indexPath.row >= static_cast<int>(userArr_.size())) return cell;
  const auto& user = userArr_[indexPath.row];
  // Missing texts become empty, while the time stays optional so that the cell can show "-" for
  // it.
  cell->setCellWith(user->head.value_or(""), user->name.value_or(""), user->mobileNo.value_or(""),
                    user->firstLoginTime);
  return cell;
}

void RKFriendViewController::clickGetMoreBtn() { RKMineRouter::push(*this, "RKPayment", "RKStrategyViewController"); }

void RKFriendViewController::clickToshareBtn() { share(); }
