/*
 * Builds a release form from the top down and runs the picture choice behind its slots. A subclass
 * calls buildPictureRow() first, since it makes the scroll view the rows are added to, then passes
 * one running y through the add functions and ends with finishLayout(). For pictures, a tapped
 * slot is remembered in p_iconImgView_, the sheet picks a source, the picker returns an image and
 * the scaled result goes to that slot. The description lives in its label, with descpEntered_
 * telling real text from the placeholder.
 */
#include "merchant/RKReleaseBaseController.h"

#include "api/Utils.h"
#include "merchant/RKGoodsDescpViewController.h"
#include "merchant/RKReleaseCheck.h"
#include "merchant/RKImgPickView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "shell/UIColor+HexString.h"

namespace {

// The scroll view starts this far down and is shorter by the same amount, so its bottom still
// meets the view's.
constexpr double kReleaseTop = 64;
constexpr double kReleaseCaptionWidth = 90;

std::shared_ptr<ui::Label> releaseBaseLabel(const std::string& text, const ui::Rect& frame, const char* colour) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(15));
  label->setTextColor(HexString::colorWithHexString(colour));
  return label;
}

}  // namespace

// The slots go into a single row and i never wraps, so four is the most that fits. The row does
// not move a y for the caller, who has to start the next row below the block.
void RKReleaseBaseController::buildPictureRow(int slots) {
  const ui::Rect area = view()->bounds();
  view()->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, kReleaseTop, area.width(), area.height() - kReleaseTop});
  view()->addSubview(scrollView_);
  auto block = std::make_shared<ui::View>(ui::Rect{0, 0, area.width(), 0});
  block->setBackgroundColor(ui::Color::whiteColor());
  const double gap = 10;
  // Four squares and five gaps fill the width: 375 gives (375 - 50) / 4 = 81.25, and a block
  // 101.25 high. A fifth slot would start at 10 + 4 * 91.25 = 375, just past the edge.
  const double side = (area.width() - gap * 5) / 4;
  block->setFrame({0, 0, area.width(), side + 2 * gap});
  scrollView_->addSubview(block);
  // The controller owns the slots and each slot holds its block, so strong captures of either
  // would form a cycle and keep both alive.
  std::weak_ptr<RKReleaseBaseController> weak = selfAs<RKReleaseBaseController>();
  for (int i = 0; i < slots; ++i) {
    auto slot = std::make_shared<RKImgPickView>(ui::Rect{gap + i * (side + gap), gap, side, side});
    std::weak_ptr<RKImgPickView> weakSlot = slot;
    slot->setChooseImgBlock([weak, weakSlot] {
      auto self = weak.lock();
      if (!self) return;
      self->view()->endEditing(true);
      // The slot has to be noted before the sheet opens, because the picker's answer carries no
      // hint of which slot was tapped.
      self->p_iconImgView_ = weakSlot;
      self->showPictureSheet();
    });
    block->addSubview(slot);
    pickImageViewArr_.push_back(slot);
  }
}

// y is both input and output: the row is placed at it and it moves on by kRowHeight, so calls
// stack in the order they are made.
std::shared_ptr<ui::TextField> RKReleaseBaseController::addFieldRow(const std::string& caption,
                                                                   const std::string& placeholder, double& y,
                                                                   bool numeric) {
  const double width = view()->bounds().width();
  auto row = std::make_shared<ui::View>(ui::Rect{0, y, width, kRowHeight});
  row->setBackgroundColor(ui::Color::whiteColor());
  row->addSubview(releaseBaseLabel(caption, {15, 0, kReleaseCaptionWidth, kRowHeight}, "#333333"));
  auto field = std::make_shared<ui::TextField>(
      ui::Rect{15 + kReleaseCaptionWidth, 0, width - 30 - kReleaseCaptionWidth, kRowHeight});
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::systemFontOfSize(15));
  field->setTextColor(HexString::colorWithHexString("#333333"));
  // This changes only the keyboard offered; the text itself is not checked here.
  if (numeric) field->setKeyboardType(ui::KeyboardType::DecimalPad);
  field->setDelegate(selfAs<ui::TextFieldDelegate>());
  row->addSubview(field);
  auto line = std::make_shared<ui::View>(ui::Rect{15, kRowHeight - 0.5, width - 15, 0.5});
  line->setBackgroundColor(HexString::colorWithHexString("#e4e4e4"));
  row->addSubview(line);
  scrollView_->addSubview(row);
  y += kRowHeight;
  return field;
}

std::shared_ptr<ui::Label> RKReleaseBaseController::addChoiceRow(const std::string& caption,
                                                                const std::string& placeholder, double& y,
                                                                std::shared_ptr<ui::Button>& button) {
  const double width = view()->bounds().width();
  auto row = std::make_shared<ui::View>(ui::Rect{0, y, width, kRowHeight});
  row->setBackgroundColor(ui::Color::whiteColor());
  row->addSubview(releaseBaseLabel(caption, {15, 0, kReleaseCaptionWidth, kRowHeight}, "#333333"));
  auto label = releaseBaseLabel(placeholder, {15 + kReleaseCaptionWidth, 0, width - 50 - kReleaseCaptionWidth, kRowHeight},
                                "#aaaaaa");
  label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  row->addSubview(label);
  row->addSubview(releaseBaseLabel(">", {width - 25, 0, 15, kRowHeight}, "#aaaaaa"));
  // The button covers the full row and is added after the labels, so a tap anywhere on the row
  // reaches it. It comes back through the reference without an action, which the caller has to
  // add.
  button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, width, kRowHeight});
  row->addSubview(button);
  auto line = std::make_shared<ui::View>(ui::Rect{15, kRowHeight - 0.5, width - 15, 0.5});
  line->setBackgroundColor(HexString::colorWithHexString("#e4e4e4"));
  row->addSubview(line);
  scrollView_->addSubview(row);
  y += kRowHeight;
  return label;
}

void RKReleaseBaseController::addDescriptionRow(double& y) {
  // goodsDescpBtn_ is set inside this call, so the action can only be added afterwards.
  goodsDescpLab_ = addChoiceRow("描述", "请填写描述", y, goodsDescpBtn_);
  std::weak_ptr<RKReleaseBaseController> weak = selfAs<RKReleaseBaseController>();
  goodsDescpBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickGoodsDescpBtn();
  });
}

void RKReleaseBaseController::addPreviewButton(double& y, std::function<void()> action) {
  const double width = view()->bounds().width();
  // 30 above, 44 for the button and 30 below move y on by 104: from 400 the button sits at 430 and
  // y ends at 504.
  y += 30;
  previewBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{15, y, width - 30, 44});
  previewBtn_->setTitle(std::string("预览"));
  previewBtn_->setTitleColor(ui::Color::whiteColor());
  previewBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  previewBtn_->setCornerRadius(4);
  previewBtn_->addAction(ui::ControlEvent::TouchUpInside, std::move(action));
  scrollView_->addSubview(previewBtn_);
  // Return in a field of either release form previews, as 预览 does.
  setDefaultButton(previewBtn_);
  y += 44 + 30;
}

void RKReleaseBaseController::finishLayout(double y) {
  // Takes y as the last add function left it; a row added later would lie outside the scrollable
  // height.
  scrollView_->setContentSize({view()->bounds().width(), y});
}

void RKReleaseBaseController::touchesBegan() {
  if (isViewLoaded()) view()->endEditing(true);
}

void RKReleaseBaseController::clickGoodsDescpBtn() {
  view()->endEditing(true);
  auto editor = std::make_shared<RKGoodsDescpViewController>();
  // Until something is entered the label holds the placeholder, which must not open in the editor
  // as if it were the user's text.
  editor->setDescpStr(descpEntered_ ? goodsDescpLab_->text() : std::string());
  std::weak_ptr<RKReleaseBaseController> weak = selfAs<RKReleaseBaseController>();
  editor->setGoodsDescpBlock([weak](const std::string& text) {
    auto self = weak.lock();
    if (!self) return;
    // Set even when the editor returns an empty text, so descriptionText() then yields "" and no
    // longer nullopt.
    self->descpEntered_ = true;
    self->goodsDescpLab_->setText(text);
    self->goodsDescpLab_->setTextColor(HexString::colorWithHexString("#333333"));
  });
  if (auto* navigation = navigationController()) navigation->pushViewController(editor, true);
}

std::optional<std::string> RKReleaseBaseController::descriptionText() const {
  if (!descpEntered_) return std::nullopt;
  return goodsDescpLab_->text();
}

void RKReleaseBaseController::warnTitle(const ui::TextField& field) {
  // Counts characters, not bytes, so a Chinese title is not charged three for each sign. A title
  // exactly at the limit passes, and a longer one brings the alert but is left as typed.
  if (RKReleaseCheck::characterCount(field.text()) > static_cast<std::size_t>(RKReleaseCheck::kTitleLimit)) {
    showAlertMessage(std::string(RKReleaseCheck::kTitleTooLong));
  }
}

bool RKReleaseBaseController::anyPicture() const {
  for (const auto& slot : pickImageViewArr_) {
    if (!slot->isDefaultImg()) return true;
  }
  return false;
}

// Slots still showing their default image are skipped, so the result has no gaps: with only the
// first and third filled it holds two pictures, and an index here is not a slot number.
std::vector<ui::Image> RKReleaseBaseController::chosenPictures() const {
  std::vector<ui::Image> pictures;
  for (const auto& slot : pickImageViewArr_) {
    if (!slot->isDefaultImg()) pictures.push_back(slot->image());
  }
  return pictures;
}

void RKReleaseBaseController::showPictureSheet() {
  std::weak_ptr<RKReleaseBaseController> weak = selfAs<RKReleaseBaseController>();
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::string("取消"), std::string("拍照"), std::vector<std::string>{"从手机相册选择"},
      [weak](ui::ActionSheet& sheet, int index) {
        auto self = weak.lock();
        // The cancel index has to be ruled out first, as the last branch takes every index other
        // than the camera's for the photo library.
        if (!self || sheet.tag() != kPictureSheetTag || index == sheet.cancelButtonIndex()) return;
        // "拍照" was passed in the destructive button's position, so this index means the camera.
        // Without a camera the tap does nothing more.
        if (index == sheet.destructiveButtonIndex()) {
          if (ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
            self->presentPicker(ui::ImagePickerSourceType::Camera);
          }
        } else {
          self->presentPicker(ui::ImagePickerSourceType::PhotoLibrary);
        }
      });
  sheet->setTag(kPictureSheetTag);
  sheet->showInView(view().get());
}

void RKReleaseBaseController::presentPicker(ui::ImagePickerSourceType source) {
  // One picker is made on first use and kept for later choices, so the source type has to be set
  // again each time.
  if (!p_imagePicker_) {
    p_imagePicker_ = std::make_shared<ui::ImagePickerController>();
    p_imagePicker_->setDelegate(selfAs<ui::ImagePickerControllerDelegate>());
  }
  p_imagePicker_->setSourceType(source);
  presentViewController(p_imagePicker_, true);
}

void RKReleaseBaseController::imagePickerDidFinishPicking(ui::ImagePickerController&, const ui::Image& originalImage) {
  // An empty original gives an empty image and skips the scaling.
  const ui::Image scaled = originalImage ? Utils::scaleImage(originalImage, ui::Size{kPickedWidth, kPickedHeight}) : ui::Image();
  // A local copy of the weak pointer lets the dismissal block work without the controller and keep
  // its target even if p_iconImgView_ changes; a slot that is gone is simply skipped.
  std::weak_ptr<RKImgPickView> slot = p_iconImgView_;
  dismissViewController(true, [slot, scaled] {
    if (auto target = slot.lock()) target->setIconImgWith(scaled);
  });
}
