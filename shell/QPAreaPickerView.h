#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"
#include "shell/QPAreaPickerDelegate.h"
#include "shell/QPLocation.h"

#include <memory>
#include <string>

// A panel with three wheels (province, a city of it, a district of that city) and a done and a
// cancel button, fed by the province list "area.plist" among the app's resources. The chosen place
// follows every wheel movement and is complete whenever the delegate hears of it. The buttons only
// report to the delegate: the screens that use the panel place, show, hide and read it themselves.
// The desktop's Escape and Return press 取消 and 完成 while the panel is in view.
class QPAreaPickerView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  // The province list of the app's resources, on three wheels.
  static constexpr int kStyleAreaList = 1;
  static constexpr const char* kAreaListResource = "area.plist";
  static constexpr double kBarHeight = 44;
  static constexpr double kPanelHeight = kBarHeight + 216;
  static constexpr const char* kDoneTitle = "完成";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr double kSlideSeconds = 0.3;

  // Builds the panel with its layout, makes it the wheels' data source and delegate, loads the
  // data and sets the first place. Style 1 reads the province list of the resources; any other
  // style shows `dataAry`, a list of districts {"id", "name"}, on two wheels (ids, names).
  // A missing or unreadable list gives empty wheels and an empty place.
  static std::shared_ptr<QPAreaPickerView> initWithStyle(int pickerStyle,
                                                         std::weak_ptr<QPAreaPickerDelegate> delegate,
                                                         const Json& dataAry = Json());

  // The chosen place; created empty on first access.
  std::shared_ptr<QPLocation> locate();
  void setLocate(std::shared_ptr<QPLocation> locate) { locate_ = std::move(locate); }
  const std::shared_ptr<ui::PickerView>& locatePicker() const { return locatePicker_; }
  void setLocatePicker(std::shared_ptr<ui::PickerView> locatePicker) { locatePicker_ = std::move(locatePicker); }
  // Not owned.
  std::shared_ptr<QPAreaPickerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QPAreaPickerDelegate> delegate) { delegate_ = std::move(delegate); }
  int pickerStyle() const { return pickerStyle_; }
  void setPickerStyle(int pickerStyle) { pickerStyle_ = pickerStyle; }

  // ---- the wheels' data source and delegate ----
  int numberOfComponents(ui::PickerView& pickerView) override;
  int numberOfRowsInComponent(ui::PickerView& pickerView, int component) override;
  std::string titleForRow(ui::PickerView& pickerView, int row, int component) override;
  // The cascade: a province resets the city and district wheels to their first rows, a city the
  // district wheel; then the delegate hears of the change.
  void didSelectRow(ui::PickerView& pickerView, int row, int component) override;
  // Province names are the longest: their wheel gets a little more of the width.
  double widthForComponent(ui::PickerView& pickerView, int component) override;

  // The buttons' actions: each only tells the delegate.
  void clickDone();
  void clickCancel();

  // Slides the panel in at the bottom of `view`, over 0.3 seconds.
  void showInView(ui::View& view);
  // Slides the panel down out of sight and removes it.
  void cancelPicker();

  const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

  // Use initWithStyle: the wheels need the panel to be shared already.
  struct Token {
   private:
    friend class QPAreaPickerView;
    Token() = default;
  };
  explicit QPAreaPickerView(Token);

 private:
  // The layout: a bar with the two buttons over the wheels.
  void buildLayout();
  void loadData(const Json& dataAry);
  // The chosen province's "cities" and the chosen city's "areas": parts of the province list.
  const Json& cities() const;
  const Json& areas() const;
  void chooseProvince(int row);
  void chooseCity(int row);
  void chooseDistrict(int row);

  int pickerStyle_ = kStyleAreaList;
  std::weak_ptr<QPAreaPickerDelegate> delegate_;
  std::shared_ptr<QPLocation> locate_;
  std::shared_ptr<ui::PickerView> locatePicker_;
  std::shared_ptr<ui::Button> doneButton_;
  std::shared_ptr<ui::Button> cancelButton_;
  // Style 1: the province list; other styles: the district records.
  Json provinces_ = Json::array();
  int provinceRow_ = 0;
  int cityRow_ = 0;
};
