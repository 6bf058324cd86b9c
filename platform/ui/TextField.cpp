#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/RefusalFlash.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <utility>
#include <vector>

namespace ui {

// The Qt editor inside a text field: reports the user's edits and focus to the field.
class LineEdit : public QLineEdit {
 public:
  LineEdit(TextField* owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    QObject::connect(this, &QLineEdit::textEdited, [this](const QString& text) {
      if (owner_) owner_->userEdited(text.toStdString());
    });
  }
  void detach() { owner_ = nullptr; }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    if (owner_ && !owner_->isFirstResponder()) {
      // Only the input being edited holds the caret. The desktop also hands the focus on by itself
      // (a window shown or activated, the focused input hidden); taken, it would leave a caret in
      // a field that is not editing, whose keys and Tab the screen knows nothing of.
      if (event->reason() != Qt::MouseFocusReason) {
        clearFocus();
        return;
      }
      // Qt gives the focus on a press just before the press itself arrives.
      askedForPress_ = true;
      if (!owner_->becomeFirstResponder()) {
        clearFocus();
        return;
      }
    }
    QLineEdit::focusInEvent(event);
  }
  // A click starts editing even where the window has no keyboard focus yet (Qt gives focus on a
  // click only within the active window). One press asks the screen once: a screen that answers
  // by showing a sheet shows one.
  void mousePressEvent(QMouseEvent* event) override {
    const bool asked = std::exchange(askedForPress_, false);
    if (owner_ && event->button() == Qt::LeftButton && !owner_->isFirstResponder() &&
        (asked || !owner_->becomeFirstResponder())) {
      event->accept();
      return;
    }
    QLineEdit::mousePressEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (owner_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      owner_->pressReturn();
      return;
    }
    if (owner_ && !event->text().isEmpty() && event->text().at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      const std::string typed = event->text().toStdString();
      const std::string entered = Keyboard::typedOn(owner_->keyboardType(), owner_->text(), typed);
      // The pad has no key for it: it keeps less than was typed.
      if (entered.size() != typed.size()) {
        owner_->refuseInput();
        return;
      }
      // A key the pad types as another character (the decimal point's ",").
      if (entered != typed) {
        insert(QString::fromStdString(entered));
        return;
      }
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  TextField* owner_;
  bool askedForPress_ = false;
};

TextField::TextField() : TextField(Rect()) {}

TextField::TextField(const Rect& frame) : Control(frame) {
  edit_ = new LineEdit(this, widget());
  edit_->show();
  syncEditor();
  layoutSubviews();
}

TextField::~TextField() {
  if (edit_) edit_->detach();
}

void TextField::syncEditor() {
  syncing_ = true;
  if (edit_->text().toStdString() != text_) edit_->setText(QString::fromStdString(text_));
  edit_->setPlaceholderText(QString::fromStdString(placeholder_));
  edit_->setFont(qt::font(font_));
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Text, qt::color(textColor_));
  palette.setColor(QPalette::PlaceholderText, QColor(199, 199, 205));
  edit_->setPalette(palette);
  Qt::Alignment a = Qt::AlignVCenter;
  a |= alignment_ == TextAlignment::Center ? Qt::AlignHCenter
       : alignment_ == TextAlignment::Right ? Qt::AlignRight
                                            : Qt::AlignLeft;
  edit_->setAlignment(a);
  edit_->setEchoMode(secure_ ? QLineEdit::Password : QLineEdit::Normal);
  edit_->setClearButtonEnabled(clearMode_ != TextFieldViewMode::Never);
  edit_->setReadOnly(!isEnabled());
  syncing_ = false;
}

void TextField::setText(const std::string& text) {
  text_ = text;
  syncEditor();
  setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  syncEditor();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  syncEditor();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  syncEditor();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  syncEditor();
}

void TextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  syncEditor();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  border_ = style;
  if (style == TextBorderStyle::RoundedRect && backgroundColor().isClear()) setBackgroundColor(Color::whiteColor());
  layoutSubviews();
  setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  clearMode_ = mode;
  syncEditor();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  if (leftView_) addSubview(leftView_);
  layoutSubviews();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftMode_ = mode;
  layoutSubviews();
}

void TextField::setRightView(std::shared_ptr<View> view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (rightView_) addSubview(rightView_);
  layoutSubviews();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
  rightMode_ = mode;
  layoutSubviews();
}

bool TextField::shows(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    default: return false;
  }
}

void TextField::layoutSubviews() {
  Rect b = bounds();
  double left = border_ == TextBorderStyle::RoundedRect ? 7 : 0;
  double right = b.width() - left;
  if (leftView_) {
    bool show = shows(leftMode_);
    leftView_->setHidden(!show);
    if (show) {
      Rect f = leftView_->frame();
      leftView_->setFrame({0, (b.height() - f.height()) / 2, f.width(), f.height()});
      left = f.width();
    }
  }
  if (rightView_) {
    bool show = shows(rightMode_);
    rightView_->setHidden(!show);
    if (show) {
      Rect f = rightView_->frame();
      rightView_->setFrame({b.width() - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()});
      right = b.width() - f.width();
    }
  }
  edit_->setGeometry(static_cast<int>(left), 0, std::max(0, static_cast<int>(right - left)),
                     static_cast<int>(b.height()));
}

void TextField::draw(QPainter& painter, const Rect& rect) {
  if (border_ == TextBorderStyle::RoundedRect || border_ == TextBorderStyle::Bezel ||
      border_ == TextBorderStyle::Line) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, border_ == TextBorderStyle::Line ? 255 : 50), 0.5));
    painter.setBrush(Qt::NoBrush);
    double r = border_ == TextBorderStyle::RoundedRect ? 5 : 0;
    painter.drawRoundedRect(QRectF(0.25, 0.25, rect.width() - 0.5, rect.height() - 0.5), r, r);
  }
}

void TextField::stateDidChange() {
  if (edit_) edit_->setReadOnly(!isEnabled());
  Control::stateDidChange();
}

bool TextField::becomeFirstResponder() {
  if (editing_ && isFirstResponder()) return true;
  Window* w = window();
  if (!w || !isEnabled()) return false;
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  if (View* current = w->firstResponderView(); current && current != this) {
    Keyboard::Handover handover;
    if (!current->resignFirstResponder()) return false;
  }
  w->setFirstResponderView(this);
  editing_ = true;
  edit_->setFocus(Qt::OtherFocusReason);
  edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
  layoutSubviews();
  Keyboard::inputBegan(*this, inputView_);
  if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
  sendActions(ControlEvent::EditingDidBegin);
  foundation::NotificationCenter::defaultCenter().postNotification(TextDidBeginEditingNotification,
                                                                   static_cast<const void*>(this));
  return true;
}

bool TextField::resignFirstResponder() {
  if (!editing_) return true;
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldEndEditing(*this)) return false;
  if (Window* w = window(); w && w->firstResponderView() == this) w->setFirstResponderView(nullptr);
  editing_ = false;
  edit_->clearFocus();
  layoutSubviews();
  Keyboard::inputEnded(*this);
  if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
  sendActions(ControlEvent::EditingDidEnd);
  foundation::NotificationCenter::defaultCenter().postNotification(TextDidEndEditingNotification,
                                                                   static_cast<const void*>(this));
  return true;
}

void TextField::userEdited(const std::string& newText) {
  if (syncing_) return;
  auto [range, replacement] = TextRange::difference(text_, newText);
  if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) {
    int cursor = edit_->cursorPosition();
    syncing_ = true;
    edit_->setText(QString::fromStdString(text_));
    edit_->setCursorPosition(std::min<int>(cursor, static_cast<int>(edit_->text().size())));
    syncing_ = false;
    refuseInput();
    return;
  }
  applyEdit(newText);
}

void TextField::applyEdit(const std::string& newText) {
  auto keep = weak_from_this().lock();
  text_ = newText;
  syncEditor();
  sendActions(ControlEvent::EditingChanged);
  foundation::NotificationCenter::defaultCenter().postNotification(TextDidChangeNotification,
                                                                   static_cast<const void*>(this));
}

bool TextField::replaceText(TextRange range, const std::string& replacement) {
  if (!isEnabled()) return false;
  if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) {
    refuseInput();
    return false;
  }
  applyEdit(TextRange::replacing(text_, range, replacement));
  return true;
}

bool TextField::insertText(const std::string& text) {
  std::string typed = Keyboard::typedOn(keyboard_, text_, text);
  if (typed.size() != text.size()) refuseInput();
  if (typed.empty() && !text.empty()) return false;
  return replaceText({TextRange::length16(text_), 0}, typed);
}

void TextField::refuseInput() { RefusalFlash::flash(*this); }

bool TextField::deleteBackward() {
  std::size_t n = TextRange::length16(text_);
  if (n == 0) return false;
  // A surrogate pair goes as one character.
  QString s = QString::fromStdString(text_);
  std::size_t width = s.size() >= 2 && s.at(s.size() - 1).isLowSurrogate() ? 2 : 1;
  return replaceText({n - width, width}, "");
}

void TextField::pressReturn() {
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldReturn(*this)) return;
  sendActions(ControlEvent::EditingDidEndOnExit);
  if (!isFirstResponder()) return;  // the screen has moved on by itself
  if (returnKey_ == ReturnKeyType::Next) {
    if (auto next = nextFieldOfForm(); next && next->becomeFirstResponder()) return;
  }
  auto button = defaultButtonOfForm();
  if (!button) {
    resignFirstResponder();  // a Done key: the keyboard goes
    return;
  }
  // A button a click cannot reach presses nothing: hidden, or under a panel or cover that a click
  // at its place would meet instead. The field goes on editing as it was.
  auto reachable = [&button] {
    const Window* shownIn = button->window();
    return button->isVisibleOnScreen() && shownIn && !shownIn->isCoveredByAnother(*button);
  };
  if (!reachable()) return;
  // The editing ends first, so that what the screen keeps of the field on its end is there for
  // the button (its end may enable it); a field that will not let go submits nothing.
  const int cursor = edit_->cursorPosition();
  const int selectionStart = edit_->selectionStart();
  const int selectionLength = static_cast<int>(edit_->selectedText().size());
  if (!resignFirstResponder()) return;
  if (reachable() && button->tap()) return;
  // Nothing was pressed: the editing comes back where it was, the caret and selection with it,
  // so that what is typed next still reaches the field.
  if (!becomeFirstResponder()) return;
  if (selectionStart >= 0 && selectionLength > 0) {
    edit_->setSelection(selectionStart == cursor ? selectionStart + selectionLength : selectionStart,
                        selectionStart == cursor ? -selectionLength : selectionLength);
  } else {
    edit_->setCursorPosition(cursor);
  }
}

std::shared_ptr<Control> TextField::defaultButtonOfForm() const {
  // The nearest screen around the field that names one (a screen's child pages share it).
  for (const View* v = this; v; v = v->superview()) {
    if (ViewController* screen = v->viewController()) {
      if (auto button = screen->defaultButton()) return button;
    }
  }
  return nullptr;
}

std::shared_ptr<TextField> TextField::nextFieldOfForm() const {
  // The form is the screen the field is on (or, outside a screen, its window).
  const View* form = this;
  while (form->superview() && !form->viewController()) form = form->superview();
  std::vector<std::shared_ptr<TextField>> fields;
  std::vector<const View*> stack{form};
  while (!stack.empty()) {
    const View* v = stack.back();
    stack.pop_back();
    if (auto* f = dynamic_cast<const TextField*>(v); f && f != this && f->isEnabled() && f->isVisibleOnScreen()) {
      fields.push_back(std::static_pointer_cast<TextField>(const_cast<TextField*>(f)->shared_from_this()));
    }
    for (const auto& sub : v->subviews()) stack.push_back(sub.get());
  }
  // Reading order: top to bottom, then left to right.
  auto place = [](const View& v) { return v.convertPoint(v.bounds().origin, nullptr); };
  const Point mine = place(*this);
  std::shared_ptr<TextField> next;
  Point best;
  auto before = [](Point a, Point b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
  for (auto& f : fields) {
    const Point p = place(*f);
    if (before(mine, p) && (!next || before(p, best))) {
      next = f;
      best = p;
    }
  }
  return next;
}

bool TextField::clearText() {
  if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return false;
  if (text_.empty()) return true;
  applyEdit("");
  return true;
}

}  // namespace ui
