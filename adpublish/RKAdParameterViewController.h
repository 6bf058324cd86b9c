#pragma once

#include "adpublish/RKAdFormViews.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RKAdReleaseModel;
class RKAdsModel;
class RKInterestsModel;
class RKRangeModel;
class RKSalarysModel;
class RKAdInterestCell;

namespace ui {
class Button;
class DatePicker;
class TableView;
class TextField;
}  // namespace ui

// The last step of publishing an ad: where (the distance range around the shop), when (the
// delivery days), how many answers it may collect (the cap, paid from the shop's usable count)
// and whom it targets (sex, age band, salary, interests). "完成" checks the entries, uploads the
// picture to the cloud store unless the record already names a stored one, sends the release
// and, once the service has taken it, lowers the usable count and returns to where publishing
// started.
class RKAdParameterViewController : public RKBaseController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "投放参数设置";
  static constexpr const char* kDoneTitle = "完成";
  static constexpr const char* kDayFormat = "yyyy.MM.dd";
  static constexpr const char* kUsableCountKey = "USERDEFAULTS_STORE_USABLE_COUNT";
  static constexpr const char* kCapPlaceholder = "不低于100次";
  static constexpr const char* kDefaultCap = "100";
  static constexpr long long kLeastCap = 100;
  static constexpr const char* kAnyChoice = "不限";
  static constexpr const char* kCapNotNumber = "评价上限只能填写数字";
  static constexpr const char* kCapOverUsable = "可用评价次数不足";
  static constexpr const char* kCapTooLow = "评价次数不能低于100";
  static constexpr const char* kDatesOutOfOrder = "开始时间不能大于结束时间";
  static constexpr const char* kUploadFailed = "网络错误,数据提交失败";
  static constexpr const char* kReleasedTitle = "广告提交成功";
  static constexpr const char* kReleasedMessage = "待审核完成，您就可以在上线广告找到";
  static constexpr double kWeekSeconds = 604800;
  static constexpr double kPickerAnimation = RKAdDatePickerPanel::kAnimation;
  static constexpr double kPickerHeight = RKAdDatePickerPanel::kHeight;
  static constexpr double kJpegQuality = 0.0001;

  enum Section { kStatusSection = 0, kBasicSection = 1, kTargetSection = 2 };
  enum BasicRow { kRangeRow = 0, kStartRow = 1, kEndRow = 2, kCapRow = 3 };
  enum TargetRow { kSexRow = 0, kAgeRow = 1, kSalaryRow = 2, kInterestRow = 3 };
  enum SheetTag { kSexSheet = 1, kAgeSheet = 2 };

  RKAdParameterViewController();
  ~RKAdParameterViewController() override;

  // ---- inputs ----
  const std::shared_ptr<RKAdReleaseModel>& adReleaseModel() const { return adReleaseModel_; }
  void setAdReleaseModel(std::shared_ptr<RKAdReleaseModel> model) { adReleaseModel_ = std::move(model); }
  const ui::Image& adImg() const { return adImg_; }
  void setAdImg(const ui::Image& image) { adImg_ = image; }
  const std::shared_ptr<RKAdsModel>& adInfo() const { return adInfo_; }
  void setAdInfo(std::shared_ptr<RKAdsModel> adInfo) { adInfo_ = std::move(adInfo); }

  // ---- state ----
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::DatePicker>& datePick() const { return datePanel_.picker(); }
  const std::shared_ptr<ui::Button>& bgBtn() const { return datePanel_.background(); }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }
  bool isExpandDatePick() const { return datePanel_.isExpanded(); }
  const std::string& interestStr() const { return interestStr_; }
  const std::string& QNToken() const { return QNToken_; }
  const std::string& pullOnAdvertisingNum() const { return pullOnAdvertisingNum_; }
  const std::vector<std::shared_ptr<RKSalarysModel>>& salarysArr() const { return salarysArr_; }
  bool isReleasing() const { return releasing_; }
  // The header line of the targeting section for a stored usable count.
  static std::string usableCountLine(const std::string& storedCount);

  // ---- screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;

  // ---- table ----
  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  // ---- actions ----
  void datePickValueChanged();
  // Takes the typed cap and closes the date picker (also on every keyboard hide).
  void clickBgBtn();
  // The checks, then the upload (when needed) and the release.
  void clickDoneBtn();

 private:
  void setUI();
  void buildViews();
  void layoutViews();
  // The cap as typed in its row, when the row is on screen.
  void takeCap();
  void getQNtoken(std::function<void()> then = {});
  // The sex and age sheets' answers.
  void answerSheet(int tag, int index, const std::string& title);
  void openRangeChooser();
  void openSalaryChooser();
  void openInterestsChooser();
  std::string rowText(const ui::IndexPath& indexPath) const;
  std::shared_ptr<ui::TextField> valueField(const ui::IndexPath& indexPath) const;
  std::string sexText() const;
  std::string ageText() const;
  std::string salaryText() const;

  // ---- upload and release ----
  bool checkImgUploadResult() const;
  void uploadPic();
  void qiNiuUploadWithImg(const ui::Image& image, int tag);
  void uploadAdReleaseData();
  void releaseFailed(const std::optional<std::string>& message);
  void released();
  void goBackToShop();

  std::shared_ptr<RKAdReleaseModel> adReleaseModel_;
  ui::Image adImg_;
  std::shared_ptr<RKAdsModel> adInfo_;

  std::vector<std::vector<std::string>> dataArr_;
  std::optional<ui::IndexPath> selectIndex_;
  std::string interestStr_;
  std::string QNToken_;
  std::vector<std::shared_ptr<RKRangeModel>> rangeArr_;
  std::vector<std::shared_ptr<RKSalarysModel>> salarysArr_;
  std::vector<std::shared_ptr<RKInterestsModel>> interestsArr_;
  std::string pullOnAdvertisingNum_;
  bool releasing_ = false;

  std::shared_ptr<ui::TableView> tableView_;
  RKAdDatePickerPanel datePanel_;
  std::shared_ptr<ui::Button> doneBtn_;
  std::optional<foundation::NotificationCenter::ObserverToken> keyboardObserver_;
  // The interest row's sizing cell: the screen's own, so that it goes with it, while the
  // application object still exists.
  std::shared_ptr<RKAdInterestCell> interestSizingCell_;
};
