/*
 * Lets the user mark interests in a three-column grid and then sends the answers of the whole
 * wizard in one profile save. The tags come from the user defaults, not from a request made here;
 * a tap flips a tag's mark and its place in the chosen list, and then refreshes the footer, whose
 * button opens up at three choices. That button leads to p_updateUserInfo, which joins the wizard
 * dictionary with the stored user's name, head and work. Success pops the wizard off the
 * navigation stack, while failure shows the message and allows another try.
 */
#include "account/JMVInterestingViewController.h"

#include "account/JMVSalaryViewController.h"
#include "account/RKAccountForm.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "model/api/RKInterestsModelWrapper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKProfileCodes.h"

#include <algorithm>
#include <cstdio>

namespace {

// Has to hold the cell's fixed layout, whose name label ends at 75 + 22 = 97.
constexpr double kInterestStepItemHeight = 105;
constexpr double kInterestStepFooterHeight = 90;
// The steps of the wizard lie on top of the screen that opened it.
constexpr size_t kInterestStepWizardDepth = 4;

// A text value of the stored user dictionary; absent when missing or not text.
std::optional<std::string> interestStepUserText(const Json& user, const char* key) {
  // The type is tested before the read, so a number or a null under the key comes back as absent.
  auto it = user.find(key);
  if (it == user.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// ---- views ----

JMVInterestingCollectionViewCell::JMVInterestingCollectionViewCell() : ui::CollectionViewCell(kIdentifier) {
  // The icon is laid out 60 by 60, so a radius of 30 with clipping shows it as a circle.
  itemImageView_ = std::make_shared<ui::ImageView>();
  itemImageView_->setCornerRadius(30);
  itemImageView_->setClipsToBounds(true);
  selectedImageView_ = std::make_shared<ui::ImageView>();
  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nameLabel_->setFont(ui::Font::systemFontOfSize(14));
  nameLabel_->setTextColor(Utils::colorWithHexString("#666666"));
  contentView()->addSubview(itemImageView_);
  // Added after the icon so that the chosen mark is drawn on top of it.
  contentView()->addSubview(selectedImageView_);
  contentView()->addSubview(nameLabel_);
}

// The mark takes over the icon's frame, so the icon has to be placed first.
void JMVInterestingCollectionViewCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  const auto size = bounds().size;
  itemImageView_->setFrame({{size.width / 2 - 30, 10}, {60, 60}});
  selectedImageView_->setFrame(itemImageView_->frame());
  nameLabel_->setFrame({{0, 75}, {size.width, 22}});
}

// Cells are reused, so every part is written again, also for a null model or missing values: the
// name becomes empty and the mark is replaced by an empty image. Without that a cell could show
// what it held for an earlier tag.
void JMVInterestingCollectionViewCell::setModel(std::shared_ptr<RKInterestsModel> model) {
  model_ = std::move(model);
  net::ImageCache::shared().setImage(itemImageView_, model_ ? model_->icon.value_or("") : "",
                                     ui::Image::named("default_hobby"));
  nameLabel_->setText(model_ ? model_->name.value_or("") : "");
  // The mark is kept as text and read as a number, so "1" shows it and "0" does not.
  const bool chosen = model_ && foundation::integerValue(Json(model_->isSelected.value_or(""))) != 0;
  selectedImageView_->setImage(chosen ? ui::Image::named("mask_selected") : ui::Image());
}

JMVCollectionReusableViewSectionFooterView::JMVCollectionReusableViewSectionFooterView() {
  finishButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  finishButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  finishButton_->setCornerRadius(4);
  // The block is looked up at the time of the tap, so one set later still takes effect, and a tap
  // with none set does nothing. Capturing this suits a button that the view itself holds.
  finishButton_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (finishButtonClick_) finishButtonClick_();
  });
  addSubview(finishButton_);
}

// Turns the selectItem_ flag into the button's look: red and enabled, or grey and disabled. The
// flag's setter does not touch the button, so a change shows up only once a layout pass has run.
void JMVCollectionReusableViewSectionFooterView::layoutSubviews() {
  const auto size = bounds().size;
  finishButton_->setFrame({{RKAccountForm::kMargin, 25}, {size.width - 2 * RKAccountForm::kMargin, 44}});
  finishButton_->setClipsToBounds(true);
  finishButton_->setEnabled(selectItem_);
  if (selectItem_) {
    finishButton_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
    finishButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  } else {
    finishButton_->setBackgroundColor(Utils::colorWithHexString("#ececec"));
    finishButton_->setTitleColor(Utils::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  }
}

// ---- screen ----

void JMVInterestingViewController::viewDidLoad() {
  sdk::Analytics::shared().event("myinfo_hobby");
  RKBaseController::viewDidLoad();
  // p_updateUserInfo dereferences the dictionary without a check, so one must exist even if no
  // earlier step handed it in.
  if (!userInfo_) userInfo_ = std::make_shared<Json>(Json::object());
  // The order matters: the grid must exist before p_initUI registers the cell and footer classes,
  // and those must be known before p_loadData reloads the grid and so has it ask for cells.
  interestingCollectionView_ = JMVWizardGrid::make(*this);
  p_initUI();
  p_loadData();
}

void JMVInterestingViewController::p_initUI() {
  setTitle(kTitle);
  auto& grid = *interestingCollectionView_;
  grid.registerCell(JMVInterestingCollectionViewCell::kIdentifier,
                    [] { return std::make_shared<JMVInterestingCollectionViewCell>(); });
  grid.registerSupplementaryView(ui::CollectionView::SectionFooter,
                                 JMVCollectionReusableViewSectionFooterView::kIdentifier,
                                 [] { return std::make_shared<JMVCollectionReusableViewSectionFooterView>(); });
}

void JMVInterestingViewController::p_loadData() {
  auto wrapper = foundation::Record::fromJson<RKInterestsModelWrapper>(
      foundation::UserDefaults::standardUserDefaults().objectForKey(RKAppDelegate::kInterestsKey));
  // With no readable stored list the grid keeps its empty data source, and no tag can be chosen.
  if (!wrapper) return;
  dataSource_ = wrapper->interests;
  interestingCollectionView_->reloadData();
}

std::shared_ptr<ui::CollectionViewCell> JMVInterestingViewController::cellForItem(ui::CollectionView& collectionView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JMVInterestingCollectionViewCell>(
      collectionView.dequeueReusableCell(JMVInterestingCollectionViewCell::kIdentifier, indexPath));
  cell->setModel(dataSource_[indexPath.item()]);
  return cell;
}

// Counts up to the minimum and then switches to the go-on title: 2 gives "(2/3)" at the end, while
// 3 and more give kGoOnTitle.
std::string JMVInterestingViewController::finishTitle(size_t chosen) {
  if (chosen >= static_cast<size_t>(kLeastChosen)) return kGoOnTitle;
  char text[64];
  std::snprintf(text, sizeof text, "选择你感兴趣的标签(%zu/3)", chosen);
  return text;
}

std::shared_ptr<ui::View> JMVInterestingViewController::viewForSupplementaryElement(ui::CollectionView& collectionView,
                                                                                   const std::string& kind,
                                                                                   const ui::IndexPath& indexPath) {
  if (kind == ui::CollectionView::SectionHeader) {
    return collectionView.dequeueReusableSupplementaryView(kind, JMVCollectionReusableViewSectionHeaderView::kIdentifier,
                                                           indexPath);
  }
  // Kept in a field so that didSelectItem can refresh the footer later without reloading the
  // section.
  footerView_ = std::dynamic_pointer_cast<JMVCollectionReusableViewSectionFooterView>(collectionView.dequeueReusableSupplementaryView(
      kind, JMVCollectionReusableViewSectionFooterView::kIdentifier, indexPath));
  if (!footerView_) return nullptr;
  // The screen holds the footer and the footer holds this block, so a shared pointer in it would
  // close a cycle and neither would be freed.
  std::weak_ptr<JMVInterestingViewController> weak = selfAs<JMVInterestingViewController>();
  footerView_->setFinishButtonClick([weak] {
    if (auto self = weak.lock()) self->p_updateUserInfo();
  });
  // A footer fresh from the queue knows nothing of the choices made so far, so title and state are
  // set before it is handed over.
  updateFooter();
  return footerView_;
}

// Brings the footer in line with the chosen list; called when a footer is handed out and after
// each tap on a tag. Before the grid has asked for a footer there is nothing to update.
void JMVInterestingViewController::updateFooter() {
  if (!footerView_) return;
  footerView_->setSelectItem(selectedInteresting_.size() >= static_cast<size_t>(kLeastChosen));
  footerView_->finishButton()->setTitle(finishTitle(selectedInteresting_.size()), ui::ControlStateNormal);
  // setSelectItem merely stores the flag, so a layout is forced here to apply colour and enabled
  // state at once.
  footerView_->setNeedsLayout();
  footerView_->layoutIfNeeded();
}

std::optional<ui::Size> JMVInterestingViewController::sizeForItem(ui::CollectionView&, const ui::IndexPath&) {
  // A third of the width gives three tags to a row, which relies on the grid's item spacing of 0.
  return ui::Size{view()->bounds().size.width / 3, kInterestStepItemHeight};
}

std::optional<ui::Size> JMVInterestingViewController::referenceSizeForHeader(ui::CollectionView&, int) {
  return ui::Size{view()->bounds().size.width, 50};
}

std::optional<ui::Size> JMVInterestingViewController::referenceSizeForFooter(ui::CollectionView&, int) {
  return ui::Size{view()->bounds().size.width, kInterestStepFooterHeight};
}

// A second tap on a tag takes it back. The chosen list and the tag's own isSelected text are both
// flipped, as the list feeds the count and the save while the text drives the mark in the cell. An
// index outside the list is ignored.
void JMVInterestingViewController::didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  if (indexPath.item() < 0 || indexPath.item() >= static_cast<int>(dataSource_.size())) return;
  auto entry = dataSource_[indexPath.item()];
  // Compares pointers, not contents, so two tags with equal names stay separate choices.
  auto found = std::find(selectedInteresting_.begin(), selectedInteresting_.end(), entry);
  if (found != selectedInteresting_.end()) {
    selectedInteresting_.erase(found);
  } else {
    selectedInteresting_.push_back(entry);
  }
  const bool wasChosen = foundation::integerValue(Json(entry->isSelected.value_or(""))) != 0;
  entry->isSelected = wasChosen ? "0" : "1";
  // Has the grid fetch this one cell again, which runs setModel with the new mark.
  collectionView.reloadItems({indexPath});
  updateFooter();
}

void JMVInterestingViewController::p_updateUserInfo() {
  // One save at a time.
  if (saving_) return;
  // Name, head and work are not asked for in the wizard, so they are taken from the stored login
  // data. If that is no dictionary, an empty one stands in and the three are passed as absent.
  const Json stored = foundation::UserDefaults::standardUserDefaults().objectForKey(UJLoginStore::kUserInfoKey);
  const Json user = stored.is_object() ? stored.value("user", Json::object()) : Json::object();
  const Json& info = *userInfo_;
  std::optional<std::string> salary;
  // Of the salary entry's dictionary the save needs the "id" alone; it stays absent if step 3
  // stored nothing or the id is not text.
  if (info.contains("salary") && info["salary"].is_object()) salary = interestStepUserText(info["salary"], "id");
  const std::string interests = RKProfileCodes::encodeInterests(selectedInteresting_);
  std::optional<std::string> sex = interestStepUserText(info, "gender");
  std::optional<std::string> birthday;
  // The wizard knows the year alone, so the first of January is filled in: "1990" becomes
  // "1990-1-1".
  if (auto year = interestStepUserText(info, "age")) birthday = *year + "-1-1";
  // Set before the request starts, so a second tap while it runs is turned away at the top.
  saving_ = true;
  std::weak_ptr<JMVInterestingViewController> weak = selfAs<JMVInterestingViewController>();
  UJDataHelper::shareInstance().editePersonWithName(
      interestStepUserText(user, "name"), interestStepUserText(user, "head"), sex, birthday,
      std::string(RKProfileCodes::kWizardConstellation), interestStepUserText(user, "work"), salary, interests,
      [weak](std::shared_ptr<RKUserInfoModel>) {
        // The answer can arrive after the screen is gone; the weak pointer then yields null and
        // nothing is done.
        auto self = weak.lock();
        if (!self) return;
        auto* navigation = self->navigationController();
        if (!navigation) return;
        // Back to the screen below step 1 (the first screen when the wizard began a stack).
        const size_t count = navigation->viewControllers().size();
        // The four steps are on top, so the opener sits at count - 5: with 7 screens the steps are
        // at 3 to 6 and the pop goes to index 2. With 4 or fewer there is no screen below, and
        // index 0 also keeps the unsigned subtraction from wrapping.
        navigation->popToIndex(count > kInterestStepWizardDepth ? count - kInterestStepWizardDepth - 1 : 0, true);
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the message is shown, so the finish button can start another save.
        self->saving_ = false;
        self->showAlertMessage(message);
      });
}
