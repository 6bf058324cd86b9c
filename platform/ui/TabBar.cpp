/*
 * Draws a row of equally wide tab buttons and keeps them in step with the items they show.
 * setItems builds one button per item and hangs an observer on the item, so a changed item leads
 * to refresh, which shows the items again and lays out the row. Items are borrowed pointers, and
 * buttons_[i] belongs to items_[i]. A tap only calls the given function; the highlight moves when
 * setSelectedIndex is called.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>

namespace ui {

TabBarButton::TabBarButton() {
  image_ = std::make_shared<ImageView>();
  image_->setContentMode(ContentMode::Center);
  title_ = std::make_shared<Label>();
  title_->setFont(Font::systemFontOfSize(10));
  title_->setTextAlignment(TextAlignment::Center);
  badge_ = std::make_shared<Label>();
  badge_->setFont(Font::systemFontOfSize(12));
  badge_->setTextAlignment(TextAlignment::Center);
  badge_->setTextColor(Color::whiteColor());
  badge_->setBackgroundColor(Color::rgb255(255, 59, 48));
  badge_->setClipsToBounds(true);
  addSubview(image_);
  addSubview(title_);
  addSubview(badge_);
}

void TabBarButton::show(const TabBarItem& item, bool selected, const Color& tint) {
  Image picture = selected && !item.selectedImage().isNull() ? item.selectedImage() : item.image();
  image_->setImage(picture);
  title_->setText(item.title());
  title_->setTextColor(selected ? tint : Color::white(0.57));
  badge_->setHidden(!item.badgeValue());
  badge_->setText(item.badgeValue().value_or(""));
  setSelected(selected);
  // The badge's size depends on the text just set, so the layout runs here at once.
  layoutSubviews();
}

void TabBarButton::layoutSubviews() {
  Rect b = bounds();
  image_->setFrame({0, 4, b.width(), 30});
  title_->setFrame({0, 34, b.width(), 12});
  Size s = badge_->sizeThatFits({0, 0});
  // A text 14 wide gives a 24 x 18 pill, one 5 wide is held at 18 x 18, and an empty text gives a
  // 10 x 10 dot.
  double w = badge_->text().empty() ? 10 : std::max(18.0, s.width + 10);
  double h = badge_->text().empty() ? 10 : 18;
  badge_->setFrame({b.width() / 2 + 8, 2, w, h});
  badge_->setCornerRadius(h / 2);
}

TabBar::TabBar() : View(Rect(0, 0, 375, height)) {}

void TabBar::setSelectedTintColor(const Color& color) {
  selectedTint_ = color;
  refresh();
}

void TabBar::setBarTintColor(const std::optional<Color>& color) {
  barTint_ = color;
  setNeedsDisplay();
}

void TabBar::setItems(std::vector<TabBarItem*> items, std::function<void(int)> tapped) {
  for (auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  for (auto* item : items_) item->setObserver(nullptr);
  items_ = std::move(items);
  std::weak_ptr<View> weak = weak_from_this();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto button = std::make_shared<TabBarButton>();
    int index = static_cast<int>(i);
    button->addAction(ControlEvent::TouchUpInside, [tapped, index] {
      if (tapped) tapped(index);
    });
    buttons_.push_back(button);
    addSubview(button);
    // The item may outlive the bar, so `this` is used only if the weak pointer still locks.
    items_[i]->setObserver([this, weak] {
      if (weak.lock()) refresh();
    });
  }
  refresh();
}

void TabBar::setSelectedIndex(int index) {
  selected_ = index;
  refresh();
}

void TabBar::refresh() {
  Color tint = selectedTint_.value_or(tintColor());
  // A selected_ of -1 matches no button, so no tab is highlighted.
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->show(*items_[i], static_cast<int>(i) == selected_, tint);
  }
  layoutSubviews();
}

void TabBar::layoutSubviews() {
  if (buttons_.empty()) return;
  // A bar 375 wide with five tabs gives each 75.
  double w = bounds().width() / static_cast<double>(buttons_.size());
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setFrame({w * static_cast<double>(i), 0, w, bounds().height()});
  }
}

void TabBar::draw(QPainter& painter, const Rect& rect) {
  painter.fillRect(qt::rect(rect), qt::color(barTint_.value_or(Color::white(0.97))));
  painter.fillRect(QRectF(0, 0, rect.width(), 0.5), QColor(0, 0, 0, 77));
}

}  // namespace ui
