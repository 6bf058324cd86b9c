/*
 * Lets a shop set up a privilege, either a discount or a reduction from a given amount, and sends
 * it to the server. The views are built first and then filled from the store record when its
 * privilege has not ended. Keys of the pad collect in inputStr_, which is copied into the amount
 * field editingTextField_ points to, and the end of editing turns the amounts into the content
 * text. Dates come from a panel that slides up instead of a keyboard. The finish button checks the
 * form, asks again when a privilege runs, and lets one request out at a time.
 */
#include "merchant/JMVVIPViewController.h"

#include "api/RKDataHelper.h"
#include "merchant/JMVNumberKeyboradCollectionViewCell.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Scheduler.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "shell/NSDate+Format.h"
#include "shell/UIColor+HexString.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The screen's view reaches under the bar.
constexpr double kJMVTop = 64;
constexpr double kJMVRowHeight = 44;
constexpr double kJMVKeySpacing = 6;
constexpr double kJMVAccessoryHeight = 50;

// The number a text starts with, as a float, the way the phone's text reads it; 0 for none.
float JMVFloatValue(const std::string& text) {
  return std::strtof(text.c_str(), nullptr);
}

// Sends amounts in one fixed form: "8.5" gives "8.50" and an empty text gives "0.00". The largest
// finite float has 39 digits before the point, so the buffer holds any finite value.
std::string JMVTwoDecimals(const std::string& text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(JMVFloatValue(text)));
  return buffer;
}

std::shared_ptr<ui::Label> JMVLabel(const std::string& text, const ui::Rect& frame, double size = 15) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString("#333333"));
  return label;
}

std::shared_ptr<ui::TextField> JMVField(const std::string& placeholder, const ui::Rect& frame) {
  auto field = std::make_shared<ui::TextField>(frame);
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::systemFontOfSize(15));
  field->setTextColor(HexString::colorWithHexString("#333333"));
  return field;
}

std::shared_ptr<ui::TextField> JMVAmountField(const ui::Rect& frame) {
  auto field = JMVField("", frame);
  field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  field->setTextAlignment(ui::TextAlignment::Center);
  return field;
}

}  // namespace

// A null store is replaced by an empty record, because the set-up and the sending code dereference
// storeInfo_ without a check.
JMVVIPViewController::JMVVIPViewController(std::shared_ptr<RKManagerStoreModel> storeInfo, bool isOVMoney)
    : storeInfo_(storeInfo ? std::move(storeInfo) : std::make_shared<RKManagerStoreModel>()), isOVMoney_(isOVMoney) {}

JMVVIPViewController::~JMVVIPViewController() {
  // The amount fields live inside the pad that is their input view.
  for (const auto& field : {discountTextField_, enoughMoneyTextField_, subMoneyTextField_}) {
    // The fields are null when the view was never loaded. The content field is left out because it
    // lies in the screen's own rows, not inside the pad.
    if (field) field->setInputView(nullptr);
  }
}

void JMVVIPViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  sdk::Analytics::shared().event("myshop_coupon");
  buildViews();
  // Has to follow buildViews, since it writes into the fields, the button and the panels made
  // there.
  p_initUI();
}

void JMVVIPViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  ui::KeyboardManager::shared().setEnabled(false);
}

void JMVVIPViewController::viewWillDisappear(bool animated) {
  endAllEditing();
  RKBaseController::viewWillDisappear(animated);
  // The keyboard manager is shared, so it is off only while this screen shows; without this line
  // it would stay off for the screens that follow.
  ui::KeyboardManager::shared().setEnabled(true);
}

// ---- building -------------------------------------------------------------------------------

void JMVVIPViewController::buildViews() {
  auto root = view();
  const double width = root->bounds().width();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));

  introLabel_ = JMVLabel("", {{15, kJMVTop + 10}, {width - 30, 60}}, 13);
  introLabel_->setNumberOfLines(0);
  introLabel_->setTextColor(HexString::colorWithHexString("#757575"));
  root->addSubview(introLabel_);

  auto rows = std::make_shared<ui::View>(ui::Rect{{0, kJMVTop + 80}, {width, 4 * kJMVRowHeight}});
  rows->setBackgroundColor(ui::Color::whiteColor());
  root->addSubview(rows);
  const char* captions[4] = {"开始时间", "结束时间", "优惠政策", "优惠内容"};
  for (int i = 0; i < 4; ++i) {
    rows->addSubview(JMVLabel(captions[i], {{15, i * kJMVRowHeight}, {80, kJMVRowHeight}}));
    if (i > 0) {
      // A hairline at the top of every row but the first, starting level with the captions and
      // running to the right edge.
      auto line = std::make_shared<ui::View>(ui::Rect{{15, i * kJMVRowHeight}, {width - 15, 0.5}});
      line->setBackgroundColor(HexString::colorWithHexString("#e4e4e4"));
      rows->addSubview(line);
    }
  }
  const double fieldX = 100;
  const double fieldWidth = width - fieldX - 15;
  startTimeTextField_ = JMVField("请选择开始时间", {{fieldX, 0}, {fieldWidth, kJMVRowHeight}});
  endTimeTextField_ = JMVField("请选择结束时间", {{fieldX, kJMVRowHeight}, {fieldWidth, kJMVRowHeight}});
  policyTextField_ = JMVField("请选择优惠政策", {{fieldX, 2 * kJMVRowHeight}, {fieldWidth, kJMVRowHeight}});
  // The policy is chosen from a sheet, never typed: the field ignores touches, and a button laid
  // over the whole row opens the sheet.
  policyTextField_->setUserInteractionEnabled(false);
  privilegeContentTextField_ = JMVField(isOVMoney_ ? "请输入优惠政策" : "请输入优惠内容",
                                        {{fieldX, 3 * kJMVRowHeight}, {fieldWidth, kJMVRowHeight}});
  for (const auto& field : {startTimeTextField_, endTimeTextField_, policyTextField_, privilegeContentTextField_}) {
    rows->addSubview(field);
  }
  policyRowButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                  ui::Rect{{0, 2 * kJMVRowHeight}, {width, kJMVRowHeight}});
  policyRowButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { inputPolicy(); });
  rows->addSubview(policyRowButton_);

  // With four rows of 44 the button starts at 64 + 80 + 176 + 30 = 350, which is 30 below the
  // rows.
  finishButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{15, kJMVTop + 80 + 4 * kJMVRowHeight + 30},
                                                                                {width - 30, 44}});
  finishButton_->setTitle(std::string("完成"));
  finishButton_->setCornerRadius(4);
  finishButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickFinishButton(); });
  root->addSubview(finishButton_);

  buildKeyPad();
  buildDatePanel();
}

void JMVVIPViewController::buildKeyPad() {
  const double width = view()->bounds().width();
  // The width is shared by four keys, three in the grid and one in the side column. At a width of
  // 320 a key is 270 * 0.25 - 2 = 65.5 wide.
  const double key = (width - 50) * 0.25 - 2;
  clearButtonWidth_ = key;
  const double gridWidth = 3 * key + 2 * kJMVKeySpacing;
  const double gridHeight = 4 * kKeyHeight + 3 * kJMVKeySpacing;
  // Four keys and three gaps take the width less 40, so this comes to 20 on any screen. At 320:
  // (320 - 208.5 - 6 - 65.5) / 2 = 20.
  const double margin = (width - gridWidth - kJMVKeySpacing - key) / 2;
  const double top = kJMVAccessoryHeight + 8;

  numberInputView_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, top + gridHeight + 8}});
  numberInputView_->setBackgroundColor(HexString::colorWithHexString("#d2d5db"));
  accessorySlot_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kJMVAccessoryHeight}});
  accessorySlot_->setBackgroundColor(ui::Color::whiteColor());
  numberInputView_->addSubview(accessorySlot_);

  ui::CollectionViewFlowLayout layout;
  // sizeForItem works out the same size again; both must change together, or three keys no longer
  // fill a row of the grid exactly.
  layout.itemSize = {key, kKeyHeight};
  layout.minimumInteritemSpacing = kJMVKeySpacing;
  layout.minimumLineSpacing = kJMVKeySpacing;
  collectionView_ = std::make_shared<ui::CollectionView>(ui::Rect{{margin, top}, {gridWidth, gridHeight}}, layout);
  collectionView_->setScrollEnabled(false);
  collectionView_->registerCell(JMVNumberKeyboradCollectionViewCell::kIdentifier,
                                [] { return std::make_shared<JMVNumberKeyboradCollectionViewCell>(); });
  collectionView_->setDataSource(selfAs<ui::CollectionViewDataSource>());
  collectionView_->setDelegate(selfAs<ui::CollectionViewDelegate>());
  numberInputView_->addSubview(collectionView_);

  const double column = margin + gridWidth + kJMVKeySpacing;
  // Two side buttons of this height and one gap are as tall as the four key rows with their three
  // gaps, so the column ends level with the grid.
  const double half = 2 * kKeyHeight + kJMVKeySpacing;
  clearButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{column, top}, {clearButtonWidth_, half}});
  clearButton_->setTitle(std::string("删除"));
  clearButton_->setTitleColor(HexString::colorWithHexString("#333333"));
  clearButton_->setBackgroundColor(ui::Color::whiteColor());
  clearButton_->setCornerRadius(6);
  clearButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { clearInput(); });
  numberInputView_->addSubview(clearButton_);
  endInputButton_ = std::make_shared<ui::Button>(
      ui::ButtonType::Custom, ui::Rect{{column, top + half + kJMVKeySpacing}, {clearButtonWidth_, half}});
  endInputButton_->setTitle(std::string("确定"));
  endInputButton_->setTitleColor(ui::Color::whiteColor());
  endInputButton_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  endInputButton_->setCornerRadius(6);
  endInputButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { finishInput(); });
  numberInputView_->addSubview(endInputButton_);

  // The two amount panels shown above the keys.
  discountKeyboradAccessaryView_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kJMVAccessoryHeight}});
  discountKeyboradAccessaryView_->addSubview(JMVLabel("全场打", {{15, 8}, {60, 34}}));
  discountTextField_ = JMVAmountField({{75, 8}, {90, 34}});
  discountKeyboradAccessaryView_->addSubview(discountTextField_);
  discountKeyboradAccessaryView_->addSubview(JMVLabel("折", {{172, 8}, {30, 34}}));

  enoughSubKeyboradAccessaryView_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, kJMVAccessoryHeight}});
  enoughSubKeyboradAccessaryView_->addSubview(JMVLabel("满", {{15, 8}, {20, 34}}));
  enoughMoneyTextField_ = JMVAmountField({{37, 8}, {100, 34}});
  enoughSubKeyboradAccessaryView_->addSubview(enoughMoneyTextField_);
  enoughSubKeyboradAccessaryView_->addSubview(JMVLabel("元", {{142, 8}, {20, 34}}));
  // This label, the amount after it and its unit start at x 0; layoutReduction gives them their
  // real places, as the gap before them depends on the screen.
  reductionLabel_ = JMVLabel("减", {{0, 8}, {20, 34}});
  enoughSubKeyboradAccessaryView_->addSubview(reductionLabel_);
  subMoneyTextField_ = JMVAmountField({{0, 8}, {100, 34}});
  enoughSubKeyboradAccessaryView_->addSubview(subMoneyTextField_);
  reductionUnitLabel_ = JMVLabel("元", {{0, 8}, {20, 34}});
  enoughSubKeyboradAccessaryView_->addSubview(reductionUnitLabel_);
  layoutReduction();

  // Runs last because the amount fields are only made above. The date fields need the delegate as
  // well: it is what opens the date panel when they are tapped.
  for (const auto& field : {startTimeTextField_, endTimeTextField_, policyTextField_, privilegeContentTextField_,
                            discountTextField_, enoughMoneyTextField_, subMoneyTextField_}) {
    field->setDelegate(selfAs<ui::TextFieldDelegate>());
  }
}

void JMVVIPViewController::buildDatePanel() {
  const ui::Rect area = view()->bounds();
  // Starts just below the visible area, which is the closed state. textFieldDidBeginEditing tells
  // from this y whether the panel is open, so closing must bring it back here.
  bottomView_ = std::make_shared<ui::View>(ui::Rect{{0, area.height()}, {area.width(), kDatePanelHeight}});
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  auto done = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{area.width() - 70, 0}, {60, 40}});
  done->setTitle(std::string("关闭"));
  done->setTitleColor(HexString::colorWithHexString("#e3383e"));
  done->addAction(ui::ControlEvent::TouchUpInside, [this] { p_hiddeBottomView(); });
  // The wheels write their day as they turn: Escape and Return close the panel as 关闭 does.
  done->setEscapeAction([this] { p_hiddeBottomView(); });
  done->setReturnAction([this] { p_hiddeBottomView(); });
  bottomView_->addSubview(done);
  datePickerView_ = std::make_shared<ui::DatePicker>(ui::Rect{{0, 40}, {area.width(), kDatePanelHeight - 40}});
  datePickerView_->setDate(foundation::now());
  datePickerView_->addAction(ui::ControlEvent::ValueChanged, [this] { datePickerViewDidPicker(); });
  bottomView_->addSubview(datePickerView_);
  view()->addSubview(bottomView_);
}

// ---- set-up ---------------------------------------------------------------------------------

void JMVVIPViewController::p_initUI() {
  finishButton_->setTitleColor(ui::Color::whiteColor());
  // The button stays off until a day is picked or a privilege that still runs has filled the form.
  enableFinishButton(false);
  const std::string today = Format::formatDate(foundation::now(), "yyyy.MM.dd");
  // Times come as texts in milliseconds, hence the division. The zero-padded day texts sort as the
  // days do, so a privilege that ends today still counts as running until the day is over; a
  // missing or empty end counts as over.
  auto runs = [&today](const std::optional<std::string>& end) {
    if (!end || end->empty()) return false;
    return Format::formatTimeStamp(std::strtod(end->c_str(), nullptr) / 1000.0, "yyyy.MM.dd") >= today;
  };
  // Written with dashes, unlike the texts compared above, because the date fields are parsed back
  // with this pattern when tapped and are sent as they stand.
  auto day = [](const std::optional<std::string>& time) {
    if (!time || time->empty()) return std::string();
    return Format::formatTimeStamp(std::strtod(time->c_str(), nullptr) / 1000.0, "yyyy-MM-dd");
  };
  const RKManagerStoreModel& store = *storeInfo_;
  if (isOVMoney_) {
    setTitle(kCoinTitle);
    introLabel_->setText(kCoinIntro);
    // The policy is fixed in this mode and inputPolicy does nothing, so it is set even when no
    // privilege runs; with an empty policy the amount fields would refuse to open.
    policyTextField_->setText(kFullReduction);
    ovbTimeOut_ = !runs(store.ovbPrivilegeEndTime);
    if (!ovbTimeOut_) {
      startTimeTextField_->setText(day(store.ovbPrivilegeStartTime));
      endTimeTextField_->setText(day(store.ovbPrivilegeEndTime));
      privilegeContentTextField_->setText(store.ovbPreferentialPolicy.value_or(""));
      prefillAmounts(store.ovbPreferential);
      enableFinishButton(true);
    }
  } else {
    setTitle(kShopTitle);
    introLabel_->setText(kShopIntro);
    timeOut_ = !runs(store.privilegeEndTime);
    if (!timeOut_) {
      startTimeTextField_->setText(day(store.privilegeStartTime));
      endTimeTextField_->setText(day(store.privilegeEndTime));
      const bool discount = std::atoll(store.preferentialContentType.value_or("").c_str()) == 0;
      policyTextField_->setText(discount ? kDiscount : kFullReduction);
      privilegeContentTextField_->setText(store.preferentialPolicy.value_or(""));
      prefillAmounts(store.preferential);
      enableFinishButton(true);
    }
  }
  // Comes after the branches because it reads timeOut_, which is set there.
  p_configKeyborad();
}

void JMVVIPViewController::prefillAmounts(const Json& details) {
  // A running privilege is shown with its amounts, so that sending it again without retyping
  // sends what it is rather than zeros.
  if (!details.is_object()) return;
  // A key that is absent, or a value that gives no text, leaves the field as it was.
  auto put = [&details](const std::shared_ptr<ui::TextField>& field, const char* key) {
    if (!details.contains(key)) return;
    if (auto text = foundation::stringValue(details[key])) field->setText(*text);
  };
  // The same keys that privilegeBody writes, so amounts that were sent come back into the fields
  // they were typed in.
  put(enoughMoneyTextField_, "fullPrice");
  put(subMoneyTextField_, "reductionPrice");
  put(discountTextField_, "discount");
}

void JMVVIPViewController::p_configKeyborad() {
  if (isOVMoney_) {
    showAccessory(enoughSubKeyboradAccessaryView_);
  } else if (timeOut_) {
    showAccessory(discountKeyboradAccessaryView_);
  } else {
    showAccessory(storeInfo_->preferentialContentType.value_or("") == "0" ? discountKeyboradAccessaryView_
                                                                          : enoughSubKeyboradAccessaryView_);
  }
  // Small phones get a narrower gap before the reduction.
  const ui::Size screen = ui::Window::screenSize();
  // The longer side is taken so that the result does not depend on how the phone is held. A screen
  // of 480 gets a gap of 24, one of 568 gets 40, and a longer one keeps the value the member
  // started with.
  const double longer = std::max(screen.width, screen.height);
  if (longer < 568) {
    subMoneyLeading_ = 24;
  } else if (longer == 568) {
    subMoneyLeading_ = 40;
  }
  // The pad was laid out once while it was built, with the starting gap; this applies the one just
  // chosen.
  layoutReduction();
  for (const auto& field : {privilegeContentTextField_, discountTextField_, enoughMoneyTextField_, subMoneyTextField_}) {
    // All four fields share one pad. The content field has it too, although its keys go into an
    // amount field; the date fields need none, since they never begin editing.
    field->setInputView(numberInputView_);
  }
}

// Places the reduction after the unit at 142, each part measured from x. With a gap of 24 the
// label is at 166, the amount runs from 188 to 288 and the unit starts at 293.
void JMVVIPViewController::layoutReduction() {
  const double x = 142 + subMoneyLeading_;
  reductionLabel_->setFrame({{x, 8}, {20, 34}});
  subMoneyTextField_->setFrame({{x + 22, 8}, {100, 34}});
  reductionUnitLabel_->setFrame({{x + 127, 8}, {20, 34}});
}

// The slot holds one panel at a time: the other one is taken out before the wanted one goes in,
// and asking for the panel already shown changes nothing.
void JMVVIPViewController::showAccessory(const std::shared_ptr<ui::View>& accessory) {
  for (const auto& panel : {discountKeyboradAccessaryView_, enoughSubKeyboradAccessaryView_}) {
    if (panel != accessory && panel->superview()) panel->removeFromSuperview();
  }
  if (accessory && !accessory->superview()) accessorySlot_->addSubview(accessory);
}

// Keeps the state and the colour together. While a request is out send() changes only the state,
// so the background set here stays.
void JMVVIPViewController::enableFinishButton(bool enabled) {
  finishButton_->setEnabled(enabled);
  finishButton_->setBackgroundColor(HexString::colorWithHexString(enabled ? "#e3383e" : "#cccccc"));
}

// ---- key pad --------------------------------------------------------------------------------

std::shared_ptr<ui::CollectionViewCell> JMVVIPViewController::cellForItem(ui::CollectionView& collection,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JMVNumberKeyboradCollectionViewCell>(
      collection.dequeueReusableCell(JMVNumberKeyboradCollectionViewCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  // Cells are reused, so picture and title are both cleared first; otherwise a key could keep what
  // it showed in its earlier place.
  cell->backImageView()->setImage(ui::Image());
  cell->titleLabel()->setText("");
  const int index = indexPath.item();
  // Items 0 to 8 are the digits 1 to 9, item 9 is the point, 10 is zero and 11 closes the pad.
  // tapKey reads the items in the same order, so the two must change together.
  if (index < 9) {
    cell->titleLabel()->setText(std::to_string(index + 1));
  } else if (index == 9) {
    cell->titleLabel()->setText(".");
  } else if (index == 10) {
    cell->titleLabel()->setText("0");
  } else {
    ui::Image icon = ui::Image::named("icon_keyboard");
    cell->backImageView()->setImage(icon);
    // Without its picture the key still says what it does.
    if (!icon) cell->titleLabel()->setText("收起");
  }
  return cell;
}

std::optional<ui::Size> JMVVIPViewController::sizeForItem(ui::CollectionView&, const ui::IndexPath&) {
  return ui::Size{(view()->bounds().width() - 50) * 0.25 - 2, kKeyHeight};
}

void JMVVIPViewController::didSelectItem(ui::CollectionView& collection, const ui::IndexPath& indexPath) {
  tapKey(indexPath.item());
  // A key is pressed, not chosen: the selection is dropped at once so that the key does not stay
  // red.
  collection.deselectItem(indexPath);
}

void JMVVIPViewController::tapKey(int index) {
  if (index < 0 || index >= kKeyCount) return;
  if (index == 11) {
    finishInput();
    return;
  }
  // The key is added first and the limits below then cut the text back, so a key that does not fit
  // simply has no effect.
  inputStr_ += index < 9 ? std::to_string(index + 1) : index == 9 ? std::string(".") : std::string("0");
  if (editingTextField_ == discountTextField_) {
    // A discount reads digit, point, digit.
    if (inputStr_.size() == 2 && inputStr_[1] != '.') {
      // After "8" a tap on 5 gives "85", which is cut back to "8"; only a point may come second.
      // After "8.5" a tap on 2 gives "8.52", which the next branch cuts to "8.5".
      inputStr_.erase(1);
    } else if (inputStr_.size() >= 4) {
      inputStr_.resize(3);
    }
  } else if (inputStr_.size() >= 8) {
    // Other amounts hold seven characters: "1234.56" is full, and an eighth is dropped.
    inputStr_.resize(7);
  }
  // The collected keys replace the whole text of the field. An amount filled in from the store is
  // therefore overwritten, not extended, by the first key: "12" followed by a tap on 5 shows "5".
  if (editingTextField_) editingTextField_->setText(inputStr_);
}

// Takes off one character, not the whole input. On an amount filled in from the store nothing has
// been collected yet, so the first tap empties the field.
void JMVVIPViewController::clearInput() {
  if (!inputStr_.empty()) inputStr_.pop_back();
  if (editingTextField_) editingTextField_->setText(inputStr_);
}

void JMVVIPViewController::finishInput() { endAllEditing(); }

void JMVVIPViewController::endAllEditing() {
  // Before the view is loaded there are no fields that could be editing.
  if (!isViewLoaded()) return;
  view()->endEditing(true);
  // The amount fields sit in the pad and not under the screen's view, so ending the view's editing
  // does not reach them. The window is asked too, and the loop below then takes any field that is
  // still editing.
  if (ui::Window* window = view()->window()) window->endEditing(true);
  for (const auto& field : {privilegeContentTextField_, discountTextField_, enoughMoneyTextField_, subMoneyTextField_}) {
    if (field && field->isEditing()) field->resignFirstResponder();
  }
}

// ---- fields ---------------------------------------------------------------------------------

bool JMVVIPViewController::textFieldShouldBeginEditing(ui::TextField& field) {
  if (&field == startTimeTextField_.get() || &field == endTimeTextField_.get()) {
    // Remembers which of the two fields the wheels write to, as both share one panel.
    isStartTime_ = &field == startTimeTextField_.get();
    // The wheels show the field's own day (or today), not the other field's.
    datePickerView_->setDate(Format::dateFromString(field.text(), "yyyy-MM-dd").value_or(foundation::now()));
    p_showBottomView();
    for (const auto& other : {privilegeContentTextField_, enoughMoneyTextField_, subMoneyTextField_, discountTextField_}) {
      // The date panel takes the place of the pad, so a field that still has the pad open gives it
      // up.
      if (other->isEditing()) other->resignFirstResponder();
    }
    // Date fields never begin editing; the tap has done its work by opening the panel.
    return false;
  }
  // The policy decides which amount the keys go to, so neither the content nor an amount can be
  // edited before it is chosen.
  if (policyTextField_->text().empty()) {
    showAlertMessage(std::string(kChoosePolicyFirst));
    return false;
  }
  return true;
}

void JMVVIPViewController::textFieldDidBeginEditing(ui::TextField& field) {
  // A y above the bottom edge means the date panel is up; it makes way for the pad.
  if (bottomView_->frame().y() < view()->bounds().height()) p_hiddeBottomView();
  // A change of field starts a new input, while going back to the same amount goes on with what
  // was typed. The content field is never editingTextField_ itself, so tapping it always starts
  // afresh.
  if (&field != editingTextField_.get()) inputStr_.clear();
  // The content is composed, not typed: the field keeps the focus while the keys fill the first
  // amount of the chosen policy.
  if (&field == privilegeContentTextField_.get()) {
    if (policyTextField_->text() == kFullReduction) {
      editingTextField_ = enoughMoneyTextField_;
    } else if (policyTextField_->text() == kDiscount) {
      editingTextField_ = discountTextField_;
    }
    return;
  }
  // The delegate is handed a reference, so the matching shared pointer is looked up by address for
  // editingTextField_ to hold.
  for (const auto& own : {discountTextField_, enoughMoneyTextField_, subMoneyTextField_}) {
    if (own.get() == &field) editingTextField_ = own;
  }
}

void JMVVIPViewController::textFieldDidEndEditing(ui::TextField&) {
  // Runs for whichever field ends, so the content follows the amounts each time. Without a known
  // policy there is no text and the content stays as it is.
  if (auto text = privilegeText()) privilegeContentTextField_->setText(*text);
}

// Full reduction with "100" and "20" gives "满100.00元减20.00元"; a discount of "8.5" gives "全场打8.5折".
// An empty amount reads as 0 and still gives a text, so a filled content does not prove that the
// amounts are there.
std::optional<std::string> JMVVIPViewController::privilegeText() const {
  char buffer[128];
  const std::string& policy = policyTextField_->text();
  if (policy == kFullReduction) {
    std::snprintf(buffer, sizeof buffer, "满%.2f元减%.2f元", static_cast<double>(JMVFloatValue(enoughMoneyTextField_->text())),
                  static_cast<double>(JMVFloatValue(subMoneyTextField_->text())));
    return std::string(buffer);
  }
  if (policy == kDiscount) {
    std::snprintf(buffer, sizeof buffer, "全场打%.1f折", static_cast<double>(JMVFloatValue(discountTextField_->text())));
    return std::string(buffer);
  }
  return std::nullopt;
}

// ---- date panel -----------------------------------------------------------------------------

void JMVVIPViewController::p_showBottomView() {
  const ui::Rect area = view()->bounds();
  // Raises the panel above the rows and the finish button before it slides in.
  view()->bringSubviewToFront(bottomView_.get());
  ui::View::animate(0.5, [this, area] {
    bottomView_->setFrame({{0, area.height() - kDatePanelHeight}, {area.width(), kDatePanelHeight}});
  });
  bottomView_->layoutIfNeeded();
}

void JMVVIPViewController::p_hiddeBottomView() {
  const ui::Rect area = view()->bounds();
  ui::View::animate(0.5, [this, area] {
    bottomView_->setFrame({{0, area.height()}, {area.width(), kDatePanelHeight}});
  });
  bottomView_->layoutIfNeeded();
}

void JMVVIPViewController::datePickerViewDidPicker() {
  std::string picked = Format::formatDate(datePickerView_->date(), "yyyy-MM-dd");
  const std::string today = Format::formatDate(foundation::now(), "yyyy-MM-dd");
  // A day before today becomes today. Only the text is corrected; the wheels stay where they were
  // turned.
  if (picked < today) picked = today;
  (isStartTime_ ? startTimeTextField_ : endTimeTextField_)->setText(picked);
  // Turning the wheels during a request enables the button again, but sending_ still holds back a
  // second one.
  enableFinishButton(true);
}

// ---- policy ---------------------------------------------------------------------------------

void JMVVIPViewController::inputPolicy() {
  if (isOVMoney_) return;
  p_hiddeBottomView();
  endAllEditing();
  // The controller keeps the sheet and the sheet keeps its handler, so a strong pointer in the
  // handler would hold the controller alive for good.
  std::weak_ptr<JMVVIPViewController> weak = selfAs<JMVVIPViewController>();
  if (!actionSheet_) {
    actionSheet_ = std::make_shared<ui::ActionSheet>(
        "请选择优惠政策", std::string("取消"), std::nullopt, std::vector<std::string>{kFullReduction, kDiscount},
        [weak](ui::ActionSheet& sheet, int index) {
          auto self = weak.lock();
          // Indexes follow the order of the titles above: 0 is full reduction and 1 is discount. A
          // new title needs its own branch here.
          if (!self || index == sheet.cancelButtonIndex()) return;
          if (index == 0) {
            self->choosePolicy(kFullReduction);
          } else if (index == 1) {
            self->choosePolicy(kDiscount);
          }
        });
  }
  actionSheet_->showInView(view().get());
}

void JMVVIPViewController::choosePolicy(const char* policy) {
  // Switching from another policy: the content follows the new policy's own fields, as when a
  // field ends editing, and the send checks refuse amounts still missing. The first choice
  // leaves the content as it is.
  const bool switched = !policyTextField_->text().empty() && policyTextField_->text() != policy;
  // The old policy is lost with this line, so whether it was switched has to be worked out before.
  policyTextField_->setText(policy);
  const bool fullReduction = policyTextField_->text() == kFullReduction;
  showAccessory(fullReduction ? enoughSubKeyboradAccessaryView_ : discountKeyboradAccessaryView_);
  // Switching to a discount with no amount typed gives "全场打0.0折". That is not empty, so it is the
  // amount check in p_checkContentValid that refuses it.
  if (switched) privilegeContentTextField_->setText(privilegeText().value_or(""));
}

// ---- sending --------------------------------------------------------------------------------

std::optional<std::string> JMVVIPViewController::p_checkContentValid() const {
  const std::string& start = startTimeTextField_->text();
  const std::string& end = endTimeTextField_->text();
  const std::string& policy = policyTextField_->text();
  if (start.empty()) return "请输入开始时间";
  if (end.empty()) return "请输入结束时间";
  if (policy.empty()) return "请输入优惠政策";
  if (start == end) return "开始时间和介绍时间最少相差一天哦";
  // "yyyy-MM-dd" texts sort as their days do.
  if (end < start) return kEndBeforeStart;
  if (privilegeContentTextField_->text().empty()) return "请输入优惠内容";
  const bool fullReduction = isOVMoney_ || policy == kFullReduction;
  if (fullReduction) {
    if (enoughMoneyTextField_->text().empty() || JMVFloatValue(subMoneyTextField_->text()) <= 0) {
      return kNeedFullReduction;
    }
    // Also catches a zero in the first amount, which is only tested for being empty above: with 0
    // and 5, 0 is less than 5 and the form is refused. Equal amounts pass.
    if (JMVFloatValue(enoughMoneyTextField_->text()) < JMVFloatValue(subMoneyTextField_->text())) {
      return "减钱的优惠力度不能大于消费金额哦〜";
    }
  } else if (JMVFloatValue(discountTextField_->text()) <= 0) {
    return kNeedDiscount;
  }
  return std::nullopt;
}

void JMVVIPViewController::clickFinishButton() {
  // Tested here as well as in send(), so that no message or question opens while a request is out.
  if (sending_) return;
  if (auto fault = p_checkContentValid()) {
    showAlertMessage(fault);
    return;
  }
  if (privilegeRuns()) {
    std::weak_ptr<JMVVIPViewController> weak = selfAs<JMVVIPViewController>();
    alertView_ = std::make_shared<ui::AlertView>("提示", kWarningMessage, ui::AlertView::PlainCancel{"取消"},
                                                 std::vector<std::string>{"继续提交"},
                                                 [weak](ui::AlertView&, int index) {
                                                   auto self = weak.lock();
                                                   // Only the button that goes on sends; any other
                                                   // answer closes the question and leaves the form as
                                                   // it is.
                                                   if (self && index == 1) self->send();
                                                 });
    alertView_->show();
    return;
  }
  send();
}

// The two type fields tell the cases apart: "1" and "2" for the coin mode, "0" and "1" for a
// shop's full reduction, "0" and "0" for its discount. Only the amounts of the chosen policy go
// along, so values left in the other panel are not sent.
Json JMVVIPViewController::privilegeBody() const {
  Json body = {{"shopId", storeInfo_->id.value_or("")},
               {"startTime", startTimeTextField_->text()},
               {"endTime", endTimeTextField_->text()}};
  if (isOVMoney_ || policyTextField_->text() == kFullReduction) {
    body["privilegeType"] = isOVMoney_ ? "1" : "0";
    body["preferentialContentType"] = isOVMoney_ ? "2" : "1";
    body["fullPrice"] = JMVTwoDecimals(enoughMoneyTextField_->text());
    body["reductionPrice"] = JMVTwoDecimals(subMoneyTextField_->text());
  } else {
    body["privilegeType"] = "0";
    body["preferentialContentType"] = "0";
    body["discount"] = JMVTwoDecimals(discountTextField_->text());
  }
  return body;
}

void JMVVIPViewController::send() {
  // One request at a time: taps while one is out do nothing.
  if (sending_) return;
  // Set before the request goes out and cleared by both handlers; a path that left it set would
  // keep the finish button without effect.
  sending_ = true;
  finishButton_->setEnabled(false);
  // The reply may come after the screen has been closed; the handlers then find no controller and
  // do nothing.
  std::weak_ptr<JMVVIPViewController> weak = selfAs<JMVVIPViewController>();
  RKDataHelper::shareInstance().savePrivilege(
      privilegeBody(),
      [weak](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->sending_ = false;
        // The button is not enabled again on success, because the screen closes.
        if (self->navigationController()) self->navigationController()->popViewController(true);
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->sending_ = false;
        // After a failure the form is kept and the button works again, so the same input can be
        // sent once more.
        self->finishButton_->setEnabled(true);
        self->showAlertMessage(message);
      });
}
