/*
 * Builds a bottom sheet of buttons over a dimmed, screen-sized view and reports the chosen
 * button's index to the handler. The constructor fixes the titles and their indexes, showInView()
 * places the sheet over a window, and both a tap and the escape gesture end in
 * dismissWithClickedButtonIndex(). The sheet must be owned by a shared_ptr, as showing and
 * dismissing call shared_from_this().
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Window.h"

#include <QDebug>

namespace ui {

ActionSheet::ActionSheet(std::string title, std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles,
                         Handler handler)
    : View(Rect({}, Window::screenSize())), title_(std::move(title)), handler_(std::move(handler)) {
  setBackgroundColor(Color::white(0, 0.4));
  // Indexes follow the order of adding: a destructive button, two others and cancel get 0, 1, 2
  // and 3, with firstOther_ at 1.
  if (destructiveButtonTitle) {
    destructive_ = static_cast<int>(titles_.size());
    titles_.push_back(*destructiveButtonTitle);
  }
  if (!otherButtonTitles.empty()) firstOther_ = static_cast<int>(titles_.size());
  for (auto& t : otherButtonTitles) titles_.push_back(t);
  if (cancelButtonTitle) {
    cancel_ = static_cast<int>(titles_.size());
    titles_.push_back(*cancelButtonTitle);
  }
  panel_ = std::make_shared<View>();
  addSubview(panel_);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFontOfSize(13));
  titleLabel_->setTextColor(Color::white(0.56));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setText(title_);
  titleLabel_->setBackgroundColor(Color::white(0.97));
  panel_->addSubview(titleLabel_);
  // The buttons belong to the sheet, so their actions hold a plain pointer; a shared one would
  // form a cycle and keep the sheet alive.
  ActionSheet* self = this;
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    auto b = std::make_shared<Button>(ButtonType::System);
    b->setTitle(titles_[i]);
    b->setBackgroundColor(Color::white(0.97));
    int index = static_cast<int>(i);
    if (index == destructive_) b->setTitleColor(Color::rgb255(255, 59, 48));
    b->titleLabel()->setFont(index == cancel_ ? Font::boldSystemFontOfSize(20) : Font::systemFontOfSize(20));
    b->addAction(ControlEvent::TouchUpInside, [self, index] { self->dismissWithClickedButtonIndex(index, true); });
    panel_->addSubview(b);
    buttons_.push_back(b);
  }
  layoutSubviews();
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(titles_.size())) return {};
  return titles_[static_cast<std::size_t>(index)];
}

void ActionSheet::layoutSubviews() {
  Rect b = bounds();
  const double margin = 8, w = b.width() - 2 * margin, rowH = 57;
  double y = 0;
  if (!title_.empty()) {
    double h = titleLabel_->heightForWidth(w - 32) + 28;
    titleLabel_->setFrame({0, 0, w, h});
    y = h + 0.5;
  }
  titleLabel_->setHidden(title_.empty());
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // Cancel is skipped here and placed last, apart from the other rows.
    if (static_cast<int>(i) == cancel_) continue;
    buttons_[i]->setFrame({0, y, w, rowH});
    y += rowH + 0.5;
  }
  if (cancel_ >= 0) {
    y += margin;
    buttons_[static_cast<std::size_t>(cancel_)]->setFrame({0, y, w, rowH});
    y += rowH;
  }
  // y is now the panel's full height. Without a title, two rows and cancel give 57.5 + 57.5 + 8 +
  // 57 = 180, so the panel starts 188 above the bottom edge.
  panel_->setFrame({margin, b.height() - y - margin, w, y});
}

void ActionSheet::showInView(View* view) {
  // A null view, or one not in a window, falls back to the key window.
  Window* window = view && view->window() ? view->window() : Window::keyWindow();
  if (!window) {
    qWarning() << "ui: an action sheet needs a window";
    return;
  }
  setFrame(window->bounds());
  window->addOverlay(shared_from_this());
  // Laid out again because the window's size may differ from the screen size used in the
  // constructor.
  layoutSubviews();
}

bool ActionSheet::accessibilityPerformEscape() {
  // Without a cancel button there is no index to report, so escape is left unhandled.
  if (cancel_ < 0 || !isVisible()) return false;
  dismissWithClickedButtonIndex(cancel_, true);
  return true;
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
  // Keeps the sheet alive to the end of this method, as the handler or the removal may drop the
  // last other reference.
  auto keep = shared_from_this();
  if (handler_) handler_(*this, index);
  removeFromSuperview();
}

}  // namespace ui
