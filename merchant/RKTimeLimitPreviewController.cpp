/*
 * Previews a shop activity in a two-row table and publishes it from the button below.
 * releaseData_, shopInfo_ and the pictures have to be in place first, and setImageArr also
 * prepares one result slot per picture. viewDidLoad builds the screen and requests the upload
 * token. A tap runs clickBottomBtn, which uploads the pictures, and only when all have succeeded
 * does uploadShopActivityData post the activity with the results. publishing_ spans both steps,
 * and a failure in either ends in finishPublishing so that the user can try again.
 */
#include "merchant/RKTimeLimitPreviewController.h"

#include "api/RKDataHelper.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "model/merchant/RKShopActivityReleaseModel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/DLNLabel.h"
#include "shell/UIColor+HexString.h"
#include "shell/RKSlotUpload.h"

#include <algorithm>

namespace {

constexpr double kPreviewMargin = 12;
constexpr double kPreviewPictureGap = 6;

std::shared_ptr<ui::Label> previewLabel(double size, const char* colour) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(colour));
  return label;
}

}  // namespace

// ---- top cell ----

RKTimeLimitPreviewTopCell::RKTimeLimitPreviewTopCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  // Only creates the views; layoutSubviews gives them their frames, since those depend on the
  // row's width and on the text.
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLab_ = std::make_shared<DLNLabel>();
  titleLab_->setFont(ui::Font::boldSystemFontOfSize(16));
  titleLab_->setTextColor(HexString::colorWithHexString("#333333"));
  // Zero means no limit on lines, so a long title wraps and sizeThatFits returns its full height.
  titleLab_->setNumberOfLines(0);
  surplusDate_ = previewLabel(13, "#757575");
  limitNumble_ = previewLabel(13, "#757575");
  priView_ = std::make_shared<ui::View>();
  priView_->setBackgroundColor(HexString::colorWithHexString("#fdf0f0"));
  priLab_ = previewLabel(13, "#e3383e");
  priView_->addSubview(priLab_);
  // Keeps the fitted row clear of the text below its last line.
  bottomGap_ = std::make_shared<ui::View>();
  contentView()->addSubview(bottomGap_);
  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{titleLab_, surplusDate_, limitNumble_, priView_}) {
    contentView()->addSubview(v);
  }
}

void RKTimeLimitPreviewTopCell::setCellWithData(const RKShopActivityReleaseModel& data,
                                                const std::string& privilegeContent) {
  titleLab_->setText(data.title.value_or(""));
  surplusDate_->setText(data.startDate.value_or("") + "——" + data.endDate.value_or(""));
  limitNumble_->setText("限购" + data.stock.value_or(""));
  // A missing flag counts as no privilege. The strip's state and text are both set either way, so
  // a reused cell keeps nothing from its last use.
  const bool privilege = data.isSelectedPrivilege.value_or(false);
  priView_->setHidden(!privilege);
  priLab_->setText(privilege ? privilegeContent : std::string());
  // The title's height and the strip's visibility move everything below them, so new data needs a
  // new layout.
  setNeedsLayout();
}

void RKTimeLimitPreviewTopCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double textWidth = w - 2 * kPreviewMargin;
  // A height of 0 asks for the height the text needs at this width; one spare point is added to
  // it.
  const double titleHeight = titleLab_->sizeThatFits({textWidth, 0}).height + 1;
  titleLab_->setFrame({kPreviewMargin, kPreviewMargin, textWidth, titleHeight});
  // With a title height of 21 the dates start at 12 + 21 + 8 = 41 and the next line at 69. A
  // visible strip takes 69 to 95 and the gap view begins at 103; without the strip it begins at
  // 69.
  double y = kPreviewMargin + titleHeight + 8;
  surplusDate_->setFrame({kPreviewMargin, y, textWidth * 0.65, 20});
  limitNumble_->setFrame({kPreviewMargin + textWidth * 0.65, y, textWidth * 0.35, 20});
  limitNumble_->setTextAlignment(ui::TextAlignment::Right);
  y += 28;
  if (!priView_->isHidden()) {
    priView_->setFrame({kPreviewMargin, y, textWidth, 26});
    priLab_->setFrame({8, 0, textWidth - 16, 26});
    y += 34;
  } else {
    priView_->setFrame({kPreviewMargin, y, textWidth, 0});
  }
  bottomGap_->setFrame({0, y, w, 4});
}

// ---- description cell ----

RKTimeLimitPreviewDescpCell::RKTimeLimitPreviewDescpCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  descpTitleLab_ = previewLabel(15, "#333333");
  descpTitleLab_->setText("活动描述");
  contentView()->addSubview(descpTitleLab_);
  descpLab_ = std::make_shared<DLNLabel>();
  descpLab_->setFont(ui::Font::systemFontOfSize(14));
  descpLab_->setTextColor(HexString::colorWithHexString("#757575"));
  descpLab_->setNumberOfLines(0);
  contentView()->addSubview(descpLab_);
  // The three picture views always exist, and one without a picture shows its grey background.
  // Clipping is needed because an aspect fill draws beyond the square.
  for (int i = 0; i < 3; ++i) {
    auto picture = std::make_shared<ui::ImageView>();
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
    imageViews_.push_back(picture);
    contentView()->addSubview(picture);
  }
  bottomGap_ = std::make_shared<ui::View>();
  contentView()->addSubview(bottomGap_);
}

void RKTimeLimitPreviewDescpCell::setCellWithData(const RKShopActivityReleaseModel& data,
                                                  const std::vector<ui::Image>& imageArr) {
  descpLab_->setText(data.descp.value_or(""));
  for (std::size_t i = 0; i < imageViews_.size(); ++i) {
    // Places without a picture are given an empty image, otherwise a reused cell would go on
    // showing an old one. Pictures after the third are not shown here, though clickBottomBtn
    // passes the whole array to the upload.
    imageViews_[i]->setImage(i < imageArr.size() ? imageArr[i] : ui::Image());
  }
  setNeedsLayout();
}

void RKTimeLimitPreviewDescpCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double textWidth = w - 2 * kPreviewMargin;
  descpTitleLab_->setFrame({kPreviewMargin, kPreviewMargin, textWidth, 20});
  const double textHeight = descpLab_->sizeThatFits({textWidth, 0}).height + 1;
  descpLab_->setFrame({kPreviewMargin, kPreviewMargin + 28, textWidth, textHeight});
  double y = kPreviewMargin + 28 + textHeight + 10;
  // Three squares and two gaps fill the text width. For a row 375 wide this is (351 - 12) / 3 =
  // 113, with left edges at 12, 131 and 250, and the last square ends at 363, which is 12 from the
  // right edge.
  const double side = (textWidth - 2 * kPreviewPictureGap) / 3;
  for (std::size_t i = 0; i < imageViews_.size(); ++i) {
    imageViews_[i]->setFrame({kPreviewMargin + i * (side + kPreviewPictureGap), y, side, side});
  }
  // The picture row takes up its height even when there are fewer than three pictures.
  y += side;
  bottomGap_->setFrame({0, y, w, kPreviewMargin});
}

// ---- screen ----

void RKTimeLimitPreviewController::setImageArr(std::vector<ui::Image> imageArr) {
  imageArr_ = std::move(imageArr);
  // Starts with one empty slot per picture and drops the results of earlier pictures. The size is
  // read from the member because the parameter has been moved from. Call this before publishing,
  // since an upload works on these slots.
  imageUploadResultArr_.assign(imageArr_.size(), std::string());
}

void RKTimeLimitPreviewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  const ui::Rect area = view()->bounds();
  view()->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  // The table starts 64 points down, below the bar, and ends exactly where the button begins.
  tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 64, area.width(), area.height() - 64 - kBottomButtonHeight},
                                               ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f1f1f1"));
  tableView_->setEstimatedRowHeight(138);
  tableView_->registerCell(RKTimeLimitPreviewTopCell::kIdentifier, [] { return std::make_shared<RKTimeLimitPreviewTopCell>(); });
  tableView_->registerCell(RKTimeLimitPreviewDescpCell::kIdentifier,
                           [] { return std::make_shared<RKTimeLimitPreviewDescpCell>(); });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);

  bottomBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                            ui::Rect{0, area.height() - kBottomButtonHeight, area.width(), kBottomButtonHeight});
  bottomBtn_->setTitle(std::string("发布活动"));
  bottomBtn_->setTitleColor(ui::Color::whiteColor());
  bottomBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  bottomBtn_->setCornerRadius(4);
  // The screen owns the button and the button owns this block, so a strong pointer here would form
  // a cycle and the screen would never be freed.
  std::weak_ptr<RKTimeLimitPreviewController> weak = selfAs<RKTimeLimitPreviewController>();
  bottomBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickBottomBtn();
  });
  view()->addSubview(bottomBtn_);
  // Requested now so that the token can be there by the time the user taps publish.
  loadQNToken();
}

std::string RKTimeLimitPreviewController::privilegeContent() const {
  return shopInfo_ ? shopInfo_->preferentialPolicy.value_or("") : std::string();
}

std::shared_ptr<ui::TableViewCell> RKTimeLimitPreviewController::cellForRow(ui::TableView& table,
                                                                            const ui::IndexPath& indexPath) {
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<RKTimeLimitPreviewTopCell>(
        table.dequeueReusableCell(RKTimeLimitPreviewTopCell::kIdentifier, indexPath));
    // Without release data the cell is returned unfilled, at the fixed height that heightForRow
    // gives in that case.
    if (cell && releaseData_) cell->setCellWithData(*releaseData_, privilegeContent());
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKTimeLimitPreviewDescpCell>(
      table.dequeueReusableCell(RKTimeLimitPreviewDescpCell::kIdentifier, indexPath));
  if (cell && releaseData_) cell->setCellWithData(*releaseData_, imageArr_);
  return cell;
}

std::optional<double> RKTimeLimitPreviewController::heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  // This return also protects the blocks below, which dereference releaseData_ without a test of
  // their own.
  if (!releaseData_) return indexPath.row == 0 ? 89.0 : 138.0;
  if (indexPath.row == 0) {
    // The measured cell is filled with the same data as in cellForRow; if the two differed, the
    // row's height would not fit its content.
    return table.heightForCell(RKTimeLimitPreviewTopCell::kIdentifier, indexPath, [this](ui::TableViewCell& cell) {
      if (auto* top = dynamic_cast<RKTimeLimitPreviewTopCell*>(&cell)) top->setCellWithData(*releaseData_, privilegeContent());
    });
  }
  return table.heightForCell(RKTimeLimitPreviewDescpCell::kIdentifier, indexPath, [this](ui::TableViewCell& cell) {
    if (auto* descp = dynamic_cast<RKTimeLimitPreviewDescpCell*>(&cell)) descp->setCellWithData(*releaseData_, imageArr_);
  });
}

// `then` runs after success and after failure alike, so whoever waits for it is not left hanging;
// it is skipped only when the screen is gone. A failure keeps the token held before.
void RKTimeLimitPreviewController::loadQNToken(std::function<void()> then) {
  std::weak_ptr<RKTimeLimitPreviewController> weak = selfAs<RKTimeLimitPreviewController>();
  RKDataHelper::shareInstance().getQNTokenWithSucessedBlock(
      [weak, then](const std::optional<std::string>& token) {
        auto self = weak.lock();
        if (!self) return;
        self->QNToken_ = token.value_or("");
        if (then) then();
      },
      [weak, then](const std::optional<std::string>&) {
        auto self = weak.lock();
        if (self && then) then();
      });
}

void RKTimeLimitPreviewController::clickBottomBtn() {
  // The flag stops a second tap from starting another upload while one is running. Without data or
  // pictures the tap does nothing.
  if (publishing_ || !releaseData_ || imageArr_.empty()) return;
  publishing_ = true;
  bottomBtn_->setEnabled(false);
  showProgressHUD();
  std::weak_ptr<RKTimeLimitPreviewController> weak = selfAs<RKTimeLimitPreviewController>();
  // The slots and the token are passed by address, so the upload works on the members themselves,
  // and uploadShopActivityData later reads the slots.
  RKSlotUpload::uploadAllSlots(weak, &imageUploadResultArr_, imageArr_, kJpegQuality, &QNToken_, [weak](bool allUploaded) {
    auto self = weak.lock();
    if (!self) return;
    // The progress display stays up on success, because the post follows at once and its reply
    // hides it.
    if (allUploaded) {
      self->uploadShopActivityData();
      return;
    }
    self->hideProgressHUD();
    self->showAlertMessage(std::string(kPublishFailed));
    self->finishPublishing();
  });
}

// Called on the failure paths only. After a successful post the button stays disabled, so the same
// activity cannot be posted twice from this screen.
void RKTimeLimitPreviewController::finishPublishing() {
  publishing_ = false;
  if (bottomBtn_) bottomBtn_->setEnabled(true);
}

void RKTimeLimitPreviewController::uploadShopActivityData() {
  // The results must be in the release data before toDictionary builds the request from it.
  releaseData_->images = imageUploadResultArr_;
  std::weak_ptr<RKTimeLimitPreviewController> weak = selfAs<RKTimeLimitPreviewController>();
  RKDataHelper::shareInstance().shopPostOTOCommodityWithData(
      releaseData_->toDictionary(),
      [weak](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        // Past the offer editor, back to the screen that opened it.
        RKSlotUpload::announcePublished(self, std::string(kPublished));
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        // The release data and the uploaded results are kept, but another try goes through
        // clickBottomBtn again and so starts from the upload step.
        self->hideProgressHUD();
        self->showAlertMessage(message);
        self->finishPublishing();
      });
}
