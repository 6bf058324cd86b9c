/*
 * Fills one shared bar from a single navigation item at a time and paints its background.
 * display() switches the bar to an item and hooks that item's observer, so a later change to the
 * item runs rebuild(), which swaps the subviews and lays them out again. Layout also settles
 * whether the back button shows, which is why the arrow lookup runs it before reading that state.
 * The bar keeps a bare pointer to the item, so it must be given another item or null before the
 * current one is destroyed.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>

namespace ui {

NavigationBar::NavigationBar() : View(Rect(0, 0, 375, height)) {
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setTextAlignment(TextAlignment::Center);
  backButton_ = std::make_shared<Button>(ButtonType::System);
  backButton_->titleLabel()->setFont(Font::systemFontOfSize(17));
  backButton_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
  addSubview(titleLabel_);
  addSubview(backButton_);
  backButton_->setHidden(true);
  // Comes last because it ends in a layout pass, which uses both the label and the button.
  setTitleTextAttributes({});
}

void NavigationBar::setBarTintColor(const std::optional<Color>& color) {
  barTint_ = color;
  setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool translucent) {
  translucent_ = translucent;
  setNeedsDisplay();
}

void NavigationBar::setTitleTextAttributes(const TextAttributes& attributes) {
  titleAttributes_ = attributes;
  titleLabel_->setFont(attributes.font.value_or(Font::boldSystemFontOfSize(17)));
  titleLabel_->setTextColor(attributes.foregroundColor.value_or(Color::blackColor()));
  layoutSubviews();
}

void NavigationBar::setBackgroundOverlayColor(const std::optional<Color>& color) {
  overlay_ = color;
  setNeedsDisplay();
}

void NavigationBar::display(NavigationItem* item, bool showBack, const std::string& backTitle,
                            std::function<void()> back) {
  // The old item must stop calling a bar that no longer shows it. It is dereferenced here, so it
  // has to be still alive.
  if (item_ && item_ != item) item_->setObserver(nullptr);
  item_ = item;
  showBack_ = showBack;
  // The button is reused for each screen; without this, old handlers would pile up and one press
  // would go back several times.
  backButton_->removeActions(ControlEvent::TouchUpInside);
  if (back) backButton_->addAction(ControlEvent::TouchUpInside, std::move(back));
  backButton_->setTitle("\u2039 " + (backTitle.empty() ? std::string("返回") : backTitle));
  if (item_) {
    // The item can outlive the bar, so the observer checks the weak pointer before it touches
    // `this`.
    std::weak_ptr<View> weak = weak_from_this();
    item_->setObserver([this, weak] {
      if (weak.lock()) rebuild();
    });
  }
  rebuild();
}

Control* NavigationBar::backArrow() { return isVisibleOnScreen() ? arrowOfItem() : nullptr; }

Control* NavigationBar::arrowOfItem() {
  if (!window()) return nullptr;
  layoutSubviews();  // whether the bar's own back button shows
  if (!backButton_->isHidden()) return backButton_.get();
  if (!item_) return nullptr;
  // The first left item that goes back decides: if its view is not a control, sits elsewhere or
  // cannot be seen, the answer is null and later items are not tried.
  for (const auto& item : item_->leftBarButtonItems()) {
    if (!item->goesBack()) continue;
    auto* arrow = dynamic_cast<Control*>(item->customView().get());
    return arrow && arrow->superview() == this && !arrow->isHidden() && arrow->alpha() > 0.01 ? arrow : nullptr;
  }
  return nullptr;
}

bool NavigationBar::pressBack() {
  Control* arrow = backArrow();
  return arrow && arrow->tap();
}

void NavigationBar::rebuild() {
  for (auto& v : shown_) {
    // A view that has meanwhile moved to another parent is left there.
    if (v->superview() == this) v->removeFromSuperview();
  }
  shown_.clear();
  titleLabel_->setText(item_ ? item_->title() : "");
  if (item_) {
    if (item_->titleView()) shown_.push_back(item_->titleView());
    for (auto& i : item_->leftBarButtonItems()) shown_.push_back(i->customView());
    for (auto& i : item_->rightBarButtonItems()) shown_.push_back(i->customView());
  }
  for (auto& v : shown_) {
    if (v) addSubview(v);
  }
  layoutSubviews();
}

void NavigationBar::layoutSubviews() {
  const double w = bounds().width();
  const double barTop = statusBarHeight, barHeight = bounds().height() - statusBarHeight;
  // Centres within the bar below the status area: on a 64-point bar a view 30 high gets y = 20 +
  // (44 - 30) / 2 = 27.
  auto centreY = [&](double h) { return barTop + (barHeight - h) / 2; };
  double left = itemMargin, right = w - itemMargin;

  // Any left item takes the place of the bar's own back button.
  bool back = item_ && showBack_ && !item_->hidesBackButton() && item_->leftBarButtonItems().empty();
  backButton_->setHidden(!back);
  if (back) {
    backButton_->sizeToFit();
    Rect f = backButton_->frame();
    backButton_->setFrame({8, centreY(f.height()), std::min(f.width(), 120.0), f.height()});
    left = 8 + backButton_->frame().width() + 6;
  }
  if (item_) {
    for (auto& i : item_->leftBarButtonItems()) {
      auto& v = i->customView();
      if (!v) continue;
      Rect f = v->frame();
      v->setFrame({left, centreY(f.height()), f.width(), f.height()});
      left += f.width() + 8;
    }
    for (auto& i : item_->rightBarButtonItems()) {
      auto& v = i->customView();
      if (!v) continue;
      Rect f = v->frame();
      right -= f.width();
      v->setFrame({right, centreY(f.height()), f.width(), f.height()});
      right -= 8;
    }
  }
  // The title is centred on the bar and kept clear of the items.
  double half = std::max(0.0, std::min(w / 2 - left, right - w / 2) - 4);
  // Half the title's width is set by the tighter side, so the title stays centred. With a bar 375
  // wide, left = 74 and right = 359, the sides leave 113.5 and 171.5; less the 4-point gap that is
  // 109.5, so the title gets at most 219.
  if (item_ && item_->titleView()) {
    auto& tv = item_->titleView();
    Rect f = tv->frame();
    double tw = std::min(f.width(), half * 2);
    tv->setFrame({w / 2 - tw / 2, centreY(f.height()), tw, f.height()});
    titleLabel_->setHidden(true);
  } else {
    titleLabel_->setHidden(false);
    Size s = titleLabel_->sizeThatFits({0, 0});
    double tw = std::min(s.width, half * 2);
    titleLabel_->setFrame({w / 2 - tw / 2, centreY(s.height), tw, s.height});
  }
}

void NavigationBar::draw(QPainter& painter, const Rect& rect) {
  // An overlay replaces the tint and the shadow line alike; a clear one paints nothing at all.
  if (overlay_) {
    if (!overlay_->isClear()) painter.fillRect(qt::rect(rect), qt::color(*overlay_));
    return;
  }
  Color bg = barTint_.value_or(Color::white(0.97));
  // Only nearly opaque colours are changed: alpha 1 becomes 0.96, while a tint with alpha 0.5
  // keeps it.
  if (translucent_ && bg.alpha > 0.85) bg = bg.withAlpha(0.96);
  painter.fillRect(qt::rect(rect), qt::color(bg));
  painter.fillRect(QRectF(0, rect.height() - 0.5, rect.width(), 0.5), QColor(0, 0, 0, 77));
}

}  // namespace ui
