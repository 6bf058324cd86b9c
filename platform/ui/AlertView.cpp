/*
 * Builds a dimmed, screen-sized view with a centred box of title, message, optional input field
 * and buttons. titles_ is the source for the buttons: rebuildButtons() remakes their views from
 * it, and layoutSubviews() stacks everything downwards to find the box height. show() lays the
 * alert over the key window. Taps, Escape and Return all end in dismissWithClickedButtonIndex(),
 * which tells the handler, removes the alert and then runs the did-dismiss callback.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Window.h"

#include <QDebug>

namespace ui {

namespace {
const Color kLine = Color::rgb255(219, 219, 223);
}

AlertView::AlertView(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles, Handler handler)
    : View(Rect({}, Window::screenSize())),
      title_(std::move(title)),
      message_(std::move(message)),
      cancel_(cancelButtonTitle.has_value()),
      handler_(std::move(handler)) {
  setBackgroundColor(Color::white(0, 0.4));
  // The cancel title must go in first: cancelButtonIndex(), the bold font and the stacked layout
  // all take index 0 as the cancel button.
  if (cancelButtonTitle) titles_.push_back(*cancelButtonTitle);
  for (auto& t : otherButtonTitles) titles_.push_back(t);
  otherCount_ = static_cast<int>(otherButtonTitles.size());
  box_ = std::make_shared<View>();
  box_->setBackgroundColor(Color::white(0.97));
  box_->setCornerRadius(7);
  box_->setClipsToBounds(true);
  addSubview(box_);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::boldSystemFontOfSize(17));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setText(title_);
  messageLabel_ = std::make_shared<Label>();
  messageLabel_->setFont(Font::systemFontOfSize(13));
  messageLabel_->setTextAlignment(TextAlignment::Center);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setText(message_);
  box_->addSubview(titleLabel_);
  box_->addSubview(messageLabel_);
  rebuildButtons();
}

AlertView::AlertView(std::string title, std::string message, PlainCancel cancel,
                     std::vector<std::string> otherButtonTitles, Handler handler)
    : AlertView(std::move(title), std::move(message), std::move(cancel.title), std::move(otherButtonTitles),
                std::move(handler)) {
  // Set after the delegated constructor has run, which is soon enough because only a dismissal or
  // Escape reads it.
  plainCancel_ = true;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(titles_.size())) return {};
  return titles_[static_cast<std::size_t>(index)];
}

int AlertView::addButtonWithTitle(const std::string& title) {
  titles_.push_back(title);
  ++otherCount_;
  // A third button also turns the side-by-side pair into a stack, so the whole set is made and
  // laid out again.
  rebuildButtons();
  return static_cast<int>(titles_.size()) - 1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  if (style == AlertViewStyle::Default) {
    if (field_) field_->removeFromSuperview();
    // A later switch back to a text style starts with a new field.
    field_.reset();
  } else {
    if (!field_) {
      field_ = std::make_shared<TextField>();
      field_->setBorderStyle(TextBorderStyle::RoundedRect);
      field_->setFont(Font::systemFontOfSize(13));
      box_->addSubview(field_);
    }
    // Switching between the two text styles keeps the same field and changes only its secure
    // entry.
    field_->setSecureTextEntry(style == AlertViewStyle::SecureTextInput);
  }
  layoutSubviews();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const { return index == 0 ? field_ : nullptr; }

void AlertView::rebuildButtons() {
  for (auto& b : buttons_) b->removeFromSuperview();
  for (auto& l : lines_) l->removeFromSuperview();
  buttons_.clear();
  lines_.clear();
  std::weak_ptr<View> weak = weak_from_this();
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    auto b = std::make_shared<Button>(ButtonType::System);
    b->setTitle(titles_[i]);
    b->titleLabel()->setFont(cancel_ && i == 0 ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
    int index = static_cast<int>(i);
    // A raw pointer, since the alert owns the button that holds this lambda: a shared one would
    // form a cycle, and none exists yet while the constructor runs.
    AlertView* self = this;
    b->addAction(ControlEvent::TouchUpInside, [self, index] { self->dismissWithClickedButtonIndex(index, true); });
    box_->addSubview(b);
    buttons_.push_back(b);
    auto line = std::make_shared<View>();
    line->setBackgroundColor(kLine);
    box_->addSubview(line);
    lines_.push_back(line);
  }
  layoutSubviews();
}

void AlertView::layoutSubviews() {
  const double w = 270, pad = 16;
  // y is the running bottom edge of the content and ends as the height of the box.
  double y = 20;
  if (!title_.empty()) {
    double h = titleLabel_->heightForWidth(w - 2 * pad);
    titleLabel_->setFrame({pad, y, w - 2 * pad, h});
    y += h + 4;
  }
  titleLabel_->setHidden(title_.empty());
  if (!message_.empty()) {
    double h = messageLabel_->heightForWidth(w - 2 * pad);
    messageLabel_->setFrame({pad, y, w - 2 * pad, h});
    y += h + 4;
  }
  messageLabel_->setHidden(message_.empty());
  if (field_) {
    field_->setFrame({pad, y + 4, w - 2 * pad, 26});
    // 4 above the field, its 26, and 4 below.
    y += 34;
  }
  y += 16;
  // Two buttons side by side (cancel on the left), otherwise one per row.
  if (buttons_.size() == 2) {
    for (std::size_t i = 0; i < 2; ++i) {
      buttons_[i]->setFrame({w / 2 * static_cast<double>(i), y, w / 2, 44});
      // The first line runs across the top of both buttons; the second is the upright divider
      // between them at x = 135.
      lines_[i]->setFrame(i == 0 ? Rect(0, y, w, 0.5) : Rect(w / 2, y, 0.5, 44));
    }
    y += 44;
  } else {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      // The cancel button goes last when buttons are stacked.
      std::size_t row = cancel_ ? (i == 0 ? buttons_.size() - 1 : i - 1) : i;
      // With a cancel and two others, indexes 0, 1, 2 land on rows 2, 0, 1.
      double by = y + 44 * static_cast<double>(row);
      buttons_[i]->setFrame({0, by, w, 44});
      lines_[i]->setFrame({0, by, w, 0.5});
    }
    y += 44 * static_cast<double>(buttons_.size());
  }
  Rect b = bounds();
  box_->setFrame({(b.width() - w) / 2, (b.height() - y) / 2, w, y});
}

void AlertView::show() {
  Window* window = Window::keyWindow();
  if (!window) {
    qWarning() << "ui: an alert needs a key window";
    return;
  }
  // The frame comes before the layout, which centres the box in bounds().
  setFrame(window->bounds());
  window->addOverlay(shared_from_this());
  layoutSubviews();
}

bool AlertView::accessibilityPerformEscape() {
  if (accessibilityActivate()) return true;
  // A lone button was handled above, so only a choice of several gets this far.
  if (!cancelButtonOnlyCloses() || titles_.size() < 2 || !isVisible()) return false;
  dismissWithClickedButtonIndex(cancelButtonIndex(), true);
  return true;
}

bool AlertView::accessibilityActivate() {
  if (titles_.size() != 1 || !isVisible()) return false;
  dismissWithClickedButtonIndex(0, true);
  return true;
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
  // Removal may drop the last other reference, and didDismiss_ still needs the alert.
  auto keep = shared_from_this();
  // The handler runs while the alert is still in the window. A plain cancel skips it, but
  // didDismiss_ hears of that tap too.
  if (handler_ && !(plainCancel_ && index == cancelButtonIndex())) handler_(*this, index);
  removeFromSuperview();
  if (didDismiss_) didDismiss_(*this, index);
}

}  // namespace ui
