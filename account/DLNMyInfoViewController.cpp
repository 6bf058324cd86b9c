/*
 * Shows the user's profile as a form of nine rows, lets each field but the phone number be edited
 * and sends the result to the service. The stored user is read into userInfo_, with a deep copy
 * beside it as the reference; the editors write into userInfo_ through callbacks and reload their
 * rows. Saving first uploads a newly picked photo, if there is one, then sends all the fields, and
 * ends in saved or saveFailed. Leaving compares the record with its reference and asks before
 * dropping a difference. The basic-data lists must be loaded before the rows are filled, because
 * codes are turned into names through them.
 */
#include "account/DLNMyInfoViewController.h"

#include "account/DLNEditAgeViewController.h"
#include "account/DLNEditInterestsViewController.h"
#include "account/DLNEditJobViewController.h"
#include "account/DLNEditSalaryViewController.h"
#include "account/DLNEditUserNameViewController.h"
#include "account/RKAccountForm.h"
#include "api/RKDataHelper.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "model/api/RKInterestsModelWrapper.h"
#include "model/api/RKSalarysModelWrapper.h"
#include "model/api/RKWorksModelWrapper.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CloudUpload.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "shell/DLNLabel.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKPhotoCropPicker.h"
#include "shell/RKProfileCodes.h"

#include <algorithm>

namespace {

// Indexed by section and row. rowText and didSelectRow number the same rows as section * 3 + row,
// so moving a title here means changing both switches.
const char* const kMyInfoTitles[3][3] = {
    {"头像", "手机号", "昵称"}, {"性别", "年龄", "星座"}, {"月薪", "职业", "兴趣爱好"}};

// The JPEG quality of an uploaded avatar.
constexpr double kMyInfoJpegQuality = 0.0001;
constexpr double kMyInfoRowHeight = 48;
constexpr double kMyInfoAvatarRowHeight = 96;
constexpr double kMyInfoHintHeight = 30;

foundation::UserDefaults& myInfoDefaults() { return foundation::UserDefaults::standardUserDefaults(); }

// A stored basic-data list, or an empty one when it is missing or does not map.
template <class W, class L>
L myInfoList(const char* key, L W::*list) {
  auto wrapper = foundation::Record::fromJson<W>(myInfoDefaults().objectForKey(key));
  // The member pointer selects which list is copied out of the wrapper, so one template serves
  // interests, salaries and jobs.
  return wrapper ? (*wrapper).*list : L{};
}

// A text handed back by an editor: an empty text where the record had none leaves it at none,
// so that looking at a field without changing it is no edit.
void myInfoAssign(std::optional<std::string>& field, const std::optional<std::string>& text) {
  // With no stored value, "" leaves the field unset; with "a" stored, "" replaces it. The
  // difference matters because onReturnBtnClicked compares whole records, and an unset field
  // turned into "" could look like a change.
  if (!field && (!text || text->empty())) return;
  field = text;
}

}  // namespace

// ---- cells ----

DLNMyInfoCell::DLNMyInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  titleLable_ = std::make_shared<ui::Label>();
  titleLable_->setFont(ui::Font::systemFontOfSize(15));
  titleLable_->setTextColor(Utils::colorWithHexString("#333333"));
  detailsLabel_ = std::make_shared<DLNLabel>();
  detailsLabel_->setFont(ui::Font::systemFontOfSize(14));
  detailsLabel_->setTextColor(Utils::colorWithHexString("#999999"));
  detailsLabel_->setTextAlignment(ui::TextAlignment::Right);
  // Zero means no limit on lines, which lets a long list of interests wrap instead of being cut.
  detailsLabel_->setNumberOfLines(0);
  contentView()->addSubview(titleLable_);
  contentView()->addSubview(detailsLabel_);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void DLNMyInfoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const auto size = contentView()->bounds().size;
  // The title is centred within the first 48 points at most, so it stays beside the first line of
  // the value when the row grows: a content height of 100 puts it at y 14, not 40.
  titleLable_->setFrame({{15, (std::min(size.height, kMyInfoRowHeight) - 20) / 2}, {80, 20}});
  const double width = std::max(0.0, size.width - 100 - 8);
  // The wrapping width has to be set before the height is asked for, since the height depends on
  // where the lines break.
  detailsLabel_->setPreferredMaxLayoutWidth(width);
  const double height = std::max(20.0, detailsLabel_->intrinsicContentSize().height);
  // Centres the value but keeps at least 14 points above it. In a content height of 47 one line of
  // 20 would sit at 13.5 and is moved to 14.
  detailsLabel_->setFrame({{100, std::max(14.0, (size.height - height) / 2)}, {width, height}});
}

double DLNMyInfoCell::fittingHeight(double width) {
  // The value wraps beside the title and the accessory; the row never gets lower than one line.
  const double valueWidth = std::max(0.0, width - 100 - 8 - 34);
  // The width is that of the whole row, so 34 points more come off than in layoutSubviews, which
  // measures the content view. A width of 320 leaves 178 for the value.
  detailsLabel_->setPreferredMaxLayoutWidth(valueWidth);
  const double height = std::max(20.0, detailsLabel_->intrinsicContentSize().height);
  // The 28 points are the gaps of 14 above and below the value: one line of 20 gives 48, and 60
  // points of text give 88.
  return std::max(kMyInfoRowHeight - 1, height + 28);
}

DLNEditAvataCell::DLNEditAvataCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(ui::Font::systemFontOfSize(15));
  titleLabel_->setTextColor(Utils::colorWithHexString("#333333"));
  titleLabel_->setText(kMyInfoTitles[0][0]);
  avataBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  avataBtn_->setCornerRadius(5.0);
  avataBtn_->setClipsToBounds(true);
  // The block is looked up at the time of the tap, so a reused cell runs the one set last, and a
  // tap before any is set does nothing.
  avataBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (clickAvataBlock_) clickAvataBlock_();
  });
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(avataBtn_);
  // The row is not selectable to the eye because the button is what reacts; didSelectRow has no
  // action for this row.
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void DLNEditAvataCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const auto size = contentView()->bounds().size;
  titleLabel_->setFrame({{15, (size.height - 20) / 2}, {80, 20}});
  // A square of 70 points, 15 from the right edge and centred in height: a content width of 320
  // puts it at x 235.
  avataBtn_->setFrame({{size.width - 15 - 70, (size.height - 70) / 2}, {70, 70}});
}

// ---- screen ----

void DLNMyInfoViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  setRightBarButtonWithImage("", std::string(kDoneTitle), kDoneTag, [weak] {
    if (auto self = weak.lock()) self->save();
  });
  buildViews();

  // Asked for on opening so that it is at hand when a picked photo is saved. Until the reply
  // arrives QNToken_ is unset, and save refuses a new photo.
  RKDataHelper::shareInstance().getQNTokenWithSucessedBlock(
      [weak](const std::optional<std::string>& token) {
        if (auto self = weak.lock()) self->QNToken_ = token;
      },
      {});
  // Must come before interestStr_ is worked out below, which needs interestsArr_ to turn the
  // stored codes into names.
  loadBasicData();

  userInfo_ = foundation::Record::fromJson<RKUserInfoModel>(
      myInfoDefaults().objectForKey(UJLoginStore::kUserInfoKey).value("user", Json()));
  // An empty record stands in for a missing one, so the rest of the screen can use userInfo_
  // without a null test.
  if (!userInfo_) userInfo_ = std::make_shared<RKUserInfoModel>();
  // The copy has to be deep: if both pointers shared a record or its nested job, an edit would
  // change the reference too and leaving would never notice it.
  userInfoCopy_ = foundation::Record::deepCopy(*userInfo_);
  // The names are kept beside the record, which holds only the codes. The row and its height both
  // read this text.
  interestStr_ = RKProfileCodes::interestNames(RKProfileCodes::decodeInterests(userInfo_->interests, interestsArr_));

  // A hint above the rows while the profile lacks what answering ads asks for.
  const bool complete = RKProfileCodes::hasAnswerProfile(userInfo_->toDictionary());
  isCompleteView_->setHidden(complete);
  // Hiding the hint does not move the table, so its top edge is set along with it: 0 without the
  // hint, 30 to leave room for it.
  setTopViewConstraint(complete ? 0 : kMyInfoHintHeight);
  // Comes after the record and the lists are set, since filling a row reads userInfo_ directly.
  myInfoTableView_->reloadData();
}

void DLNMyInfoViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  const double width = root->bounds().size.width;
  isCompleteView_ = std::make_shared<ui::View>(ui::Rect{{0, RKAccountForm::kTop}, {width, kMyInfoHintHeight}});
  isCompleteView_->setBackgroundColor(Utils::colorWithHexString("#fff4e5"));
  auto hint = std::make_shared<ui::Label>(ui::Rect{{15, 0}, {width - 30, kMyInfoHintHeight}});
  hint->setFont(ui::Font::systemFontOfSize(12));
  hint->setTextColor(Utils::colorWithHexString("#e37175"));
  hint->setText("完善性别、年龄、月薪和兴趣，答题赚钱更方便");
  isCompleteView_->addSubview(hint);
  root->addSubview(isCompleteView_);

  // The height of 100 is only provisional; setTopViewConstraint gives the table its real frame
  // once it is known whether the hint shows.
  myInfoTableView_ = std::make_shared<ui::TableView>(ui::Rect{{0, RKAccountForm::kTop}, {width, 100}},
                                                     ui::TableViewStyle::Grouped);
  myInfoTableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  myInfoTableView_->registerCell(DLNMyInfoCell::kIdentifier, [] { return std::make_shared<DLNMyInfoCell>(); });
  myInfoTableView_->registerCell(DLNEditAvataCell::kIdentifier, [] { return std::make_shared<DLNEditAvataCell>(); });
  myInfoTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  myInfoTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(myInfoTableView_);
}

// Moves the top edge by the given amount and takes the same amount off the height, so the bottom
// edge stays at the bottom of the view.
void DLNMyInfoViewController::setTopViewConstraint(double constant) {
  topViewConstraint_ = constant;
  const auto size = view()->bounds().size;
  const double top = RKAccountForm::kTop + constant;
  myInfoTableView_->setFrame({{0, top}, {size.width, size.height - top}});
}

void DLNMyInfoViewController::loadBasicData() {
  interestsArr_ = myInfoList(RKAppDelegate::kInterestsKey, &RKInterestsModelWrapper::interests);
  salarysArr_ = myInfoList(RKAppDelegate::kSalarysKey, &RKSalarysModelWrapper::salarys);
  worksArr_ = myInfoList(RKAppDelegate::kWorksKey, &RKWorksModelWrapper::works);
}

// Refuses every gesture recognizer that asks this object for leave to begin.
bool DLNMyInfoViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

std::string DLNMyInfoViewController::rowText(int section, int row) const {
  const auto& user = *userInfo_;
  // Numbers the rows from 0 to 8: section 1, row 2 gives 5, the constellation. The avatar row is 0
  // and falls to the empty default. The editors are also given their starting texts from here.
  switch (section * 3 + row) {
    // The phone number comes from the stored login data and not from the user record.
    case 1: return myInfoDefaults().stringForKey(UJLoginStore::kPhoneKey).value_or("");
    case 2: return user.name.value_or("");
    case 3: return RKProfileCodes::sexText(user.sex);
    case 4: return user.age.value_or("");
    case 5: return RKProfileCodes::constellationName(user.constellation);
    case 6: return RKProfileCodes::salaryText(user.salary, salarysArr_);
    // The job's name sits in a nested object that may be absent, as may the name inside it; both
    // cases show an empty row.
    case 7: return user.work() && user.work()->name ? *user.work()->name : "";
    case 8: return interestStr_;
    default: return "";
  }
}

std::shared_ptr<ui::TableViewCell> DLNMyInfoViewController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  if (indexPath.section == 0 && indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<DLNEditAvataCell>(
        tableView.dequeueReusableCell(DLNEditAvataCell::kIdentifier, indexPath));
    std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
    cell->setClickAvataBlock([weak] {
      if (auto self = weak.lock()) self->showPhotoSheet();
    });
    auto button = cell->avataBtn();
    // Remembered so that photoCropped can change the picture directly, without reloading the row.
    // The reference is weak because the cell owns the button.
    avataBtn_ = button;
    if (headImg_) {
      // A picked photo takes precedence over the stored avatar. The pending download is cancelled
      // first, as it could otherwise finish later and replace the photo.
      net::ImageCache::shared().cancel(*button);
      button->setImage(headImg_);
    } else {
      net::ImageCache::shared().setImage(button, userInfo_->head.value_or(""), ui::ControlStateNormal,
                                         ui::Image::named(kPlaceholderImage));
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<DLNMyInfoCell>(tableView.dequeueReusableCell(DLNMyInfoCell::kIdentifier, indexPath));
  cell->titleLable()->setText(kMyInfoTitles[indexPath.section][indexPath.row]);
  cell->detailsLabel()->setText(rowText(indexPath.section, indexPath.row));
  // The phone row is for display only: it gets no arrow and no highlight, and didSelectRow has no
  // case for it.
  const bool phone = indexPath.section == 0 && indexPath.row == 1;
  cell->setAccessoryType(phone ? ui::TableViewCellAccessoryType::None
                               : ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(phone ? ui::TableViewCellSelectionStyle::None : ui::TableViewCellSelectionStyle::Default);
  // The record carries the phone number the row shows.
  if (phone) userInfo_->mobileNo = myInfoDefaults().stringForKey(UJLoginStore::kPhoneKey);
  return cell;
}

std::optional<double> DLNMyInfoViewController::heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0 && indexPath.row == 0) return kMyInfoAvatarRowHeight;
  if (indexPath.section == 2 && indexPath.row == 2) {
    // Only the interests row is measured, as its text can run over several lines. The measuring
    // cell gets the same text that rowText returns for the row, so height and content agree.
    return tableView.heightForCell(DLNMyInfoCell::kIdentifier, [this](ui::TableViewCell& cell) {
      static_cast<DLNMyInfoCell&>(cell).detailsLabel()->setText(interestStr_);
    }) + 1;
  }
  return kMyInfoRowHeight;
}

void DLNMyInfoViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (!(indexPath.section == 0 && indexPath.row == 0)) tableView.deselectRow(indexPath, true);
  switch (indexPath.section * 3 + indexPath.row) {
    case 2: return pushNameEditor();
    case 3: return showSexSheet();
    // Age and constellation share one editor, because both are handed back together with the
    // birthday.
    case 4:
    case 5: return pushBirthdayEditor();
    case 6: return pushSalaryEditor();
    case 7: return pushJobEditor();
    case 8: return pushInterestChooser();
    default: return;
  }
}

void DLNMyInfoViewController::reloadRow(int section, int row) {
  myInfoTableView_->reloadRows({{section, row}}, ui::TableViewRowAnimation::None);
}

// ---- field editors ----

void DLNMyInfoViewController::pushNameEditor() {
  sdk::Analytics::shared().event("myhome_myinfo_nickname");
  auto editor = std::make_shared<DLNEditUserNameViewController>();
  editor->setCurrentName(rowText(0, 2));
  // Each editor's callback holds this screen weakly, so an editor that outlives it writes nowhere
  // and creates no ownership cycle.
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  editor->setUsernameBlock([weak](const std::string& name) {
    auto self = weak.lock();
    if (!self) return;
    myInfoAssign(self->userInfo_->name, name);
    self->reloadRow(0, 2);
  });
  navigationController()->pushViewController(editor, true);
}

void DLNMyInfoViewController::showSexSheet() {
  sdk::Analytics::shared().event("myhome_myinfo_sex");
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  auto sheet = std::make_shared<ui::ActionSheet>(
      "选择性别", std::string("取消"), std::string("女"), std::vector<std::string>{"男"},
      [weak](ui::ActionSheet& sheet, int index) {
        auto self = weak.lock();
        // Cancelling leaves the stored sex alone, even when none has been set yet.
        if (!self || index == sheet.cancelButtonIndex()) return;
        // The sheet's destructive button is the one titled "女"; with cancel ruled out above, the
        // remaining index can only be "男".
        self->userInfo_->sex = index == sheet.destructiveButtonIndex() ? RKProfileCodes::kSexFemale
                                                                       : RKProfileCodes::kSexMale;
        self->reloadRow(1, 0);
      });
  sheet->showInView(view().get());
}

void DLNMyInfoViewController::pushBirthdayEditor() {
  sdk::Analytics::shared().event("myhome_myinfo_constellation");
  auto editor = std::make_shared<DLNEditAgeViewController>();
  editor->setStrAge(rowText(1, 1));
  editor->setStrXinZuo(rowText(1, 2));
  editor->setBirthday(userInfo_->birthday.value_or(""));
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  editor->setAgeBlock([weak](const std::string& age, const std::string& xinZuo, const std::string& birthday) {
    auto self = weak.lock();
    if (!self) return;
    myInfoAssign(self->userInfo_->age, age);
    myInfoAssign(self->userInfo_->birthday, birthday);
    // A constellation name without a known code leaves the previous code in place, while age and
    // birthday are still taken over.
    if (auto code = RKProfileCodes::constellationCode(xinZuo)) self->userInfo_->constellation = *code;
    // One edit changes two rows, so both are reloaded.
    self->myInfoTableView_->reloadRows({{1, 1}, {1, 2}}, ui::TableViewRowAnimation::None);
  });
  navigationController()->pushViewController(editor, true);
}

void DLNMyInfoViewController::pushSalaryEditor() {
  sdk::Analytics::shared().event("myhome_myinfo_monthly");
  auto editor = std::make_shared<DLNEditSalaryViewController>();
  editor->setSelectedStr(rowText(2, 0));
  editor->setSalaryArr(salarysArr_);
  editor->setSelectedId(userInfo_->salary);
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  // The name handed back is ignored: the record keeps the id, and the row finds its text again
  // through salarysArr_.
  editor->setSalaryBlock([weak](const std::optional<std::string>&, const std::optional<std::string>& id) {
    auto self = weak.lock();
    if (!self) return;
    myInfoAssign(self->userInfo_->salary, id);
    self->reloadRow(2, 0);
  });
  navigationController()->pushViewController(editor, true);
}

void DLNMyInfoViewController::pushJobEditor() {
  sdk::Analytics::shared().event("myhome_myinfo_job");
  auto editor = std::make_shared<DLNEditJobViewController>();
  editor->setSelectedStr(rowText(2, 1));
  editor->setJobArr(worksArr_);
  editor->setSelectedIdStr(userInfo_->workId);
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  editor->setJobBlock([weak](const std::optional<std::string>& name, const std::optional<std::string>& id) {
    auto self = weak.lock();
    if (!self) return;
    // The job is kept in two places: sendPerson sends workId, while the row shows the name in the
    // nested work object. Both are updated here, or the row would show something other than what
    // is sent.
    myInfoAssign(self->userInfo_->workId, id);
    auto& user = *self->userInfo_;
    if (user.work()) {
      myInfoAssign(user.work()->name, name);
    } else if (name && !name->empty()) {
      // The row shows the job through the record's work: one is made for the chosen job.
      auto node = std::make_shared<RKWorksModel>();
      node->id = id;
      node->name = name;
      user.setWork(node);
    }
    self->reloadRow(2, 1);
  });
  navigationController()->pushViewController(editor, true);
}

void DLNMyInfoViewController::pushInterestChooser() {
  sdk::Analytics::shared().event("myhome_myinfo_hobby");
  auto chooser = std::make_shared<DLNEditInterestsViewController>();
  chooser->setSelectedStr(interestStr_);
  chooser->setInterestArr(interestsArr_);
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  chooser->setInterestsBlock([weak](const std::optional<std::string>& names, const std::optional<std::string>& code) {
    auto self = weak.lock();
    if (!self) return;
    // The names are for display and the code below is what gets saved. Both are set before the
    // reload, which reads the new text for the row and its height.
    self->interestStr_ = names.value_or("");
    myInfoAssign(self->userInfo_->interests, code);
    self->reloadRow(2, 2);
  });
  navigationController()->pushViewController(chooser, true);
}

// ---- avatar ----

void DLNMyInfoViewController::showPhotoSheet() {
  sdk::Analytics::shared().event("myhome_myinfo_phone");
  // The picker is made on the first tap and kept in a field, so later taps reuse it.
  if (!photoPicker_) {
    photoPicker_ = RKPhotoCropPicker::forScreen(*this, "从相册获取", RKPhotoCropPicker::CameraButton::Destructive,
                                                &DLNMyInfoViewController::photoCropped);
  }
  photoPicker_->showSourceSheet();
}

void DLNMyInfoViewController::photoCropped(const ui::Image& croppedImage) {
  // Setting this image has two later effects: cellForRow prefers it over the stored avatar, and
  // save uploads it.
  headImg_ = croppedImage;
  // The row may not have been shown or its cell may be gone; the photo is then picked up from
  // headImg_ the next time the row is filled.
  if (auto button = avataBtn_.lock()) {
    net::ImageCache::shared().cancel(*button);
    button->setImage(croppedImage);
  }
}

// ---- saving and leaving ----

void DLNMyInfoViewController::save() {
  // One save at a time: a second tap while one runs (or while the screen closes) does nothing.
  if (saving_) return;
  // Only saveFailed clears this flag. After a success it stays set until the screen has closed.
  saving_ = true;
  showProgressHUD();
  // Only a photo picked here goes to the cloud store; otherwise the stored avatar stays as it is,
  // so a save made before the avatar has downloaded never stores the placeholder.
  if (!headImg_) return sendPerson(userInfo_->head);
  // A new photo without an upload token ends the whole save, so the other fields are not sent
  // without the picture the user chose.
  if (!QNToken_ || QNToken_->empty()) return saveFailed(std::string(kFailedMessage));
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  net::CloudUpload().putData(
      headImg_.jpegData(kMyInfoJpegQuality), std::nullopt, *QNToken_,
      [weak](const net::CloudUpload::ResponseInfo&, const std::optional<std::string>& key, const Json&) {
        auto self = weak.lock();
        if (!self) return;
        // An upload that returns no key counts as failed, and no field is sent.
        if (!key || key->empty()) return self->saveFailed(std::string(kFailedMessage));
        // The key returned by the upload is sent as the avatar in place of the stored one.
        self->sendPerson(key);
      });
}

// The avatar is a separate argument because a fresh upload key is not in userInfo_ at this point.
// If sending fails, the record therefore still names the old avatar.
void DLNMyInfoViewController::sendPerson(const std::optional<std::string>& head) {
  const auto& user = *userInfo_;
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  // Sends the full set of editable fields and not just the changed ones, so unchanged values must
  // still be in the record.
  UJDataHelper::shareInstance().editePersonWithName(
      user.name, head, user.sex, user.birthday, user.constellation, user.workId, user.salary, user.interests,
      [weak](std::shared_ptr<RKUserInfoModel> record) {
        if (auto self = weak.lock()) self->saved(std::move(record));
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) self->saveFailed(message);
      });
}

// Failures of the token check, the upload and the request all end here. Edits and the picked photo
// are kept, and clearing the flag lets the user try again.
void DLNMyInfoViewController::saveFailed(const std::optional<std::string>& message) {
  saving_ = false;
  hideProgressHUD();
  showAlertMessage(message);
}

void DLNMyInfoViewController::saved(std::shared_ptr<RKUserInfoModel> record) {
  // On its way out, the form opens nothing more that the close would then take away instead.
  view()->setUserInteractionEnabled(false);
  hideProgressHUD();
  showAlertMessage(std::string(kSucceededMessage));
  // A reply without a readable user still saved: the edited record stands for it.
  if (record) userInfo_ = foundation::Record::deepCopy(*record);
  // Dropping the picked photo makes the reload below load the avatar named in the record again.
  headImg_ = ui::Image();
  // The phone row puts the stored phone into the record it shows: so that the reload below
  // changes nothing, the record carries it before the reference copy is taken.
  userInfo_->mobileNo = myInfoDefaults().stringForKey(UJLoginStore::kPhoneKey);
  // From here on the record and its reference are equal, so the close at the end of this method
  // goes through without the discard question.
  userInfoCopy_ = foundation::Record::deepCopy(*userInfo_);
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  ui::View::animate(0.25, [weak] {
    if (auto self = weak.lock()) {
      self->setTopViewConstraint(30.0);
      self->isCompleteView_->setHidden(true);
    }
  });
  myInfoTableView_->reloadData();
  // The listener gets the record from the reply, or the edited one when the reply had none.
  if (eidtUserInfoBlock_) eidtUserInfoBlock_(record ? record : userInfo_);
  // Closes by the same path as the back button. The weak reference makes this a no-op if the
  // screen has already gone.
  foundation::after(kCloseDelay, [weak] {
    if (auto self = weak.lock()) self->onReturnBtnClicked();
  });
}

void DLNMyInfoViewController::onReturnBtnClicked() {
  // Compares contents and not a changed flag, so an edit that is undone by hand, from "a" to "b"
  // and back to "a", closes without a question.
  if (userInfo_->toDictionary() == userInfoCopy_->toDictionary()) return RKBaseController::onReturnBtnClicked();
  std::weak_ptr<DLNMyInfoViewController> weak = selfAs<DLNMyInfoViewController>();
  auto alert = std::make_shared<ui::AlertView>(
      kDiscardQuestion, "", ui::AlertView::PlainCancel{"否"}, std::vector<std::string>{"是"}, [weak](ui::AlertView& alert, int index) {
        auto self = weak.lock();
        // Names the base class on purpose: calling this class's own version would find the same
        // difference and show the question again. Any other answer keeps the form open with its
        // edits.
        if (self && index == alert.firstOtherButtonIndex()) self->RKBaseController::onReturnBtnClicked();
      });
  alert->show();
}
