/*
 * Shows a dark box with an indicator, a title and a detail text over another view, and fades it in
 * and out. Changes to the mode, texts, fonts, offsets, margin or custom view run layoutSubviews,
 * which alone carries them to the subviews and computes the box that draw paints. Each show, and
 * each hide that ends a showing, raises generation_, so a timer or fade that finishes late can
 * tell it has been overtaken. A hide that runs its course ends in done().
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/foundation/Scheduler.h"
#include "platform/ui/QtBridge.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

ProgressHUD::ProgressHUD(const View& view) : View(view.bounds()) {
  // The frame is in the covered view's coordinates, so it starts at 0, 0 whatever origin that
  // view's bounds have.
  View::setFrame({0, 0, view.bounds().width(), view.bounds().height()});
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
  spinner_->setHidesWhenStopped(true);
  label_ = std::make_shared<Label>();
  label_->setTextColor(Color::whiteColor());
  label_->setTextAlignment(TextAlignment::Center);
  label_->setFont(labelFont_);
  details_ = std::make_shared<Label>();
  details_->setTextColor(Color::whiteColor());
  details_->setTextAlignment(TextAlignment::Center);
  details_->setNumberOfLines(0);
  details_->setFont(detailsFont_);
  addSubview(spinner_);
  addSubview(label_);
  addSubview(details_);
  // Starts invisible; show() undoes both the alpha and the hidden flag.
  setAlpha(0);
  setHidden(true);
  layoutSubviews();
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(View& view, bool animated) {
  auto hud = std::make_shared<ProgressHUD>(view);
  hud->setRemoveFromSuperViewOnHide(true);
  view.addSubview(hud);
  hud->show(animated);
  return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::HUDsForView(const View& view) {
  std::vector<std::shared_ptr<ProgressHUD>> out;
  for (auto& s : view.subviews()) {
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(s)) out.push_back(hud);
  }
  return out;
}

std::shared_ptr<ProgressHUD> ProgressHUD::showToast(View& view, const std::string& title,
                                                   const std::string& detail, double seconds) {
  for (auto& earlier : HUDsForView(view)) {
    // Text mode with interaction off is what marks a toast here, so a text indicator that still
    // takes touches is left alone. The loop runs over a separate list, which lets it remove
    // subviews as it goes.
    if (!earlier->isUserInteractionEnabled() && earlier->mode() == ProgressHUDMode::Text) earlier->removeFromSuperview();
  }
  auto toast = std::make_shared<ProgressHUD>(view);
  toast->setUserInteractionEnabled(false);
  toast->setMode(ProgressHUDMode::Text);
  toast->setLabelText(title);
  toast->setDetailsLabelText(detail);
  toast->setRemoveFromSuperViewOnHide(true);
  view.addSubview(toast);
  // show() must come first: it raises generation_, and the delayed hide remembers the value it
  // finds. The other way round, the timer would count as overtaken and the toast would stay.
  toast->show(true);
  toast->hide(true, seconds);
  return toast;
}

bool ProgressHUD::hideHUDForView(View& view, bool animated) {
  auto all = HUDsForView(view);
  if (all.empty()) return false;
  // Set here so that an indicator created without this flag is also removed.
  all.back()->setRemoveFromSuperViewOnHide(true);
  all.back()->hide(animated);
  return true;
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
  mode_ = mode;
  layoutSubviews();
}

void ProgressHUD::setLabelText(const std::string& text) {
  labelText_ = text;
  layoutSubviews();
}

void ProgressHUD::setDetailsLabelText(const std::string& text) {
  detailsText_ = text;
  layoutSubviews();
}

void ProgressHUD::setLabelFont(const Font& font) {
  labelFont_ = font;
  layoutSubviews();
}

void ProgressHUD::setDetailsLabelFont(const Font& font) {
  detailsFont_ = font;
  layoutSubviews();
}

void ProgressHUD::setXOffset(double offset) {
  xOffset_ = offset;
  layoutSubviews();
}

void ProgressHUD::setYOffset(double offset) {
  yOffset_ = offset;
  layoutSubviews();
}

void ProgressHUD::setMargin(double margin) {
  margin_ = margin;
  layoutSubviews();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
  // The old view is detached first; passing null just clears it. The new view's own frame size
  // decides the room it gets in the box.
  if (customView_) customView_->removeFromSuperview();
  customView_ = std::move(view);
  if (customView_) addSubview(customView_);
  layoutSubviews();
}

// Stacks indicator, title and detail around a common centre line. With margin 20, a 40 by 40
// indicator and a 60 by 20 title, the content is 60 by 64 and the box 100 by 104; in a 320 by 480
// view without offsets it lies at 110, 188.
void ProgressHUD::layoutSubviews() {
  Rect b = bounds();
  // Two margins lie inside the box and two outside it: a 320-point view with margin 20 leaves 240
  // for the text.
  double maxWidth = std::max(0.0, b.width() - 4 * margin_);
  label_->setFont(labelFont_);
  label_->setText(labelText_);
  details_->setFont(detailsFont_);
  details_->setText(detailsText_);
  View* indicator = nullptr;
  if (mode_ == ProgressHUDMode::Indeterminate) {
    spinner_->startAnimating();
    indicator = spinner_.get();
  } else {
    spinner_->stopAnimating();
  }
  if (customView_) customView_->setHidden(mode_ != ProgressHUDMode::CustomView);
  // May be null when no custom view is set; the box then holds just the texts.
  if (mode_ == ProgressHUDMode::CustomView) indicator = customView_.get();

  Size ind = indicator ? indicator->frame().size : Size{};
  Size lab = labelText_.empty() ? Size{} : label_->sizeThatFits({maxWidth, 0});
  lab.width = std::min(lab.width, maxWidth);
  Size det = detailsText_.empty() ? Size{} : details_->sizeThatFits({maxWidth, 0});
  const double padding = 4;
  double w = std::max({ind.width, lab.width, det.width});
  double h = ind.height;
  // The 4-point gap is added only when something already stands above.
  if (lab.height > 0) h += (h > 0 ? padding : 0) + lab.height;
  if (det.height > 0) h += (h > 0 ? padding : 0) + det.height;
  double boxW = w + 2 * margin_, boxH = h + 2 * margin_;
  double cx = b.width() / 2 + xOffset_, cy = b.height() / 2 + yOffset_;
  box_ = {cx - boxW / 2, cy - boxH / 2, boxW, boxH};
  double y = box_.y() + margin_;
  if (indicator) {
    indicator->setFrame({cx - ind.width / 2, y, ind.width, ind.height});
    y += ind.height + padding;
  }
  label_->setHidden(labelText_.empty());
  label_->setFrame({cx - lab.width / 2, y, lab.width, lab.height});
  if (lab.height > 0) y += lab.height + padding;
  details_->setHidden(detailsText_.empty());
  details_->setFrame({cx - det.width / 2, y, det.width, det.height});
  setNeedsDisplay();
}

void ProgressHUD::draw(QPainter& painter, const Rect&) {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(qt::rect(box_), 10, 10);
  painter.fillPath(path, QColor(0, 0, 0, 204));
}

void ProgressHUD::show(bool animated) {
  // Overtakes a delayed hide still waiting and a fade-out still running, so neither can end this
  // new showing.
  ++generation_;
  showing_ = true;
  setHidden(false);
  layoutSubviews();
  if (animated) {
    View::animate(0.3, [this] { setAlpha(1); });
  } else {
    setAlpha(1);
  }
}

void ProgressHUD::hide(bool animated) {
  // Already hidden or fading out: no new fade is started, and the view is detached at once if it
  // is to be removed.
  if (!showing_) {
    if (removeOnHide_) removeFromSuperview();
    return;
  }
  showing_ = false;
  // Captured after the increment, so delayed hides queued before this one are overtaken as well.
  unsigned generation = ++generation_;
  if (!animated) {
    setAlpha(0);
    done();
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  View::animate(0.3, [this] { setAlpha(0); }, [weak, generation](bool) {
    auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
    // Shown again meanwhile: that showing stands.
    if (self && self->generation_ == generation) self->done();
  });
}

// Leaves generation_ as it is, so of several waiting hides the first to fire wins. If show() made
// it 1 and is called again before the delay ends, it becomes 2 and this timer does nothing.
void ProgressHUD::hide(bool animated, double delay) {
  std::weak_ptr<View> weak = weak_from_this();
  unsigned generation = generation_;
  foundation::after(delay, [weak, animated, generation] {
    auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
    if (self && self->generation_ == generation) self->hide(animated);
  });
}

void ProgressHUD::done() {
  // Removal from the superview may drop the last reference, yet completion_ is still read
  // afterwards.
  auto keep = weak_from_this().lock();
  setHidden(true);
  if (removeOnHide_) removeFromSuperview();
  if (completion_) {
    // Calls a copy, because the callback may itself replace completion_.
    auto completion = completion_;
    completion();
  }
}

}  // namespace ui
