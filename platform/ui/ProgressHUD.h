#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class ProgressHUDMode { Indeterminate, Text, CustomView };

// The progress and toast indicator: a rounded dark box in the middle of the view it covers, with
// a spinner and/or a title and a multi-line detail text. It covers its superview's bounds and is
// recognised among a view's subviews by its type (see HUDsForView).
class ProgressHUD : public View {
 public:
  // Covers `view`'s bounds (it is not added: call view.addSubview).
  explicit ProgressHUD(const View& view);

  // Makes one, adds it to `view` and shows it.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(View& view, bool animated);
  // Hides (and removes) the topmost indicator of `view`; false when there is none.
  static bool hideHUDForView(View& view, bool animated);
  // The indicators among the direct subviews of `view`, bottom first.
  static std::vector<std::shared_ptr<ProgressHUD>> HUDsForView(const View& view);
  // A text toast over `view` that goes by itself after `seconds` and lets touches through to
  // what lies below (an earlier toast of this kind on `view` goes at once).
  static std::shared_ptr<ProgressHUD> showToast(View& view, const std::string& title, const std::string& detail,
                                                double seconds = 2.0);

  ProgressHUDMode mode() const { return mode_; }
  void setMode(ProgressHUDMode mode);
  const std::string& labelText() const { return labelText_; }
  void setLabelText(const std::string& text);
  const std::string& detailsLabelText() const { return detailsText_; }
  void setDetailsLabelText(const std::string& text);
  const Font& labelFont() const { return labelFont_; }
  void setLabelFont(const Font& font);
  const Font& detailsLabelFont() const { return detailsFont_; }
  void setDetailsLabelFont(const Font& font);
  double xOffset() const { return xOffset_; }
  void setXOffset(double offset);
  // Moves the box's centre down (positive) or up (negative) from the middle.
  double yOffset() const { return yOffset_; }
  void setYOffset(double offset);
  double margin() const { return margin_; }
  void setMargin(double margin);
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view);
  bool removeFromSuperViewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }
  void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

  // Shown: not hidden, fading in or at full strength (hiding started: false).
  bool isShowing() const { return showing_; }
  // Animated showing and hiding fade over 0.3 seconds.
  void show(bool animated);
  void hide(bool animated);
  // Hides after `delay` seconds on the main queue; harmless if the indicator is gone by then.
  void hide(bool animated, double delay);

  // The box's frame in the indicator's coordinates.
  Rect boxFrame() const { return box_; }
  void layoutSubviews() override;

 protected:
  void draw(QPainter& painter, const Rect& rect) override;
  bool mousePressed(Point) override { return true; }  // the indicator holds touches while shown

 private:
  void done();
  ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
  std::string labelText_;
  std::string detailsText_;
  Font labelFont_ = Font::boldSystemFontOfSize(16);
  Font detailsFont_ = Font::boldSystemFontOfSize(12);
  double xOffset_ = 0;
  double yOffset_ = 0;
  double margin_ = 20;
  bool removeOnHide_ = false;
  bool showing_ = false;
  unsigned generation_ = 0;
  std::function<void()> completion_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<Label> details_;
  std::shared_ptr<View> customView_;
  Rect box_;
};

}  // namespace ui
