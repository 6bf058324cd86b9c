/*
 * Keeps a view's text in step with a Qt plain text editor placed inside it. Typing reaches
 * userEdited through the editor's textChanged signal, and edits made for the user go through
 * replaceText; both ask the delegate, then end in applyEdit, which stores the text, syncs the
 * editor and announces the change. Starting and ending editing pass through the first responder
 * methods, which keep the window, the Qt focus and the keyboard in step.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"

#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace ui {

class PlainTextEdit : public QPlainTextEdit {
 public:
  PlainTextEdit(TextView* owner, QWidget* parent) : QPlainTextEdit(parent), owner_(owner) {
    setFrameStyle(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    document()->setDocumentMargin(0);
    QObject::connect(this, &QPlainTextEdit::textChanged, [this] {
      if (owner_) owner_->userEdited(toPlainText().toStdString());
    });
  }
  // The view's destructor calls this, so an editor that still exists afterwards no longer calls
  // into its owner on text changes or focus.
  void detach() { owner_ = nullptr; }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    // Focus that comes by anything but a mouse click is given up again, and a click keeps it only
    // if becomeFirstResponder agrees. Focus set by that method passes, as the window already has
    // the view as first responder.
    if (owner_ && !owner_->isFirstResponder()) {
      // As a text field: only the input being edited holds the caret, whatever the desktop does.
      if (event->reason() != Qt::MouseFocusReason || !owner_->becomeFirstResponder()) {
        clearFocus();
        return;
      }
    }
    QPlainTextEdit::focusInEvent(event);
  }

 private:
  TextView* owner_;
};

TextView::TextView() : TextView(Rect()) {}

TextView::TextView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  edit_ = new PlainTextEdit(this, widget());
  edit_->show();
  syncEditor();
  layoutSubviews();
}

TextView::~TextView() {
  if (edit_) edit_->detach();
}

void TextView::syncEditor() {
  syncing_ = true;
  // Setting equal text again would reset the caret. After ordinary typing the editor already holds
  // the new text, so only the font, color and read-only flag are applied.
  if (edit_->toPlainText().toStdString() != text_) {
    edit_->setPlainText(QString::fromStdString(text_));
    // A text given in code, or an edit made for the user, leaves the caret after it, as in a field.
    edit_->moveCursor(QTextCursor::End);
  }
  edit_->setFont(qt::font(font_));
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Text, qt::color(textColor_));
  edit_->setPalette(palette);
  edit_->setReadOnly(!editable_);
  syncing_ = false;
}

void TextView::setText(const std::string& text) {
  text_ = text;
  syncEditor();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  syncEditor();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  syncEditor();
}

void TextView::setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }

void TextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable && editing_) resignFirstResponder();
  syncEditor();
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
  inset_ = inset;
  layoutSubviews();
}

void TextView::layoutSubviews() {
  Rect r = bounds().inset(inset_);
  // Five units stay free on each side: an inset width of 100 gives an editor 90 wide, and a width
  // below 10 gives 0 instead of a negative size.
  edit_->setGeometry(static_cast<int>(r.x()) + 5, static_cast<int>(r.y()), std::max(0, static_cast<int>(r.width()) - 10),
                     static_cast<int>(r.height()));
}

bool TextView::becomeFirstResponder() {
  if (editing_) return true;
  Window* w = window();
  if (!w || !editable_) return false;
  // Where a shared pointer owns the view, this keeps it alive until the method returns, even if a
  // delegate or observer drops the last other reference.
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->textViewShouldBeginEditing(*this)) return false;
  if (View* current = w->firstResponderView(); current && current != this) {
    Keyboard::Handover handover;
    if (!current->resignFirstResponder()) return false;
  }
  // The window must know the view before setFocus runs, because focusInEvent turns away focus that
  // isn't from the mouse while the view isn't first responder.
  w->setFirstResponderView(this);
  editing_ = true;
  edit_->setFocus(Qt::OtherFocusReason);
  Keyboard::inputBegan(*this, nullptr);
  if (auto d = delegate_.lock()) d->textViewDidBeginEditing(*this);
  foundation::NotificationCenter::defaultCenter().postNotification(TextDidBeginEditingNotification,
                                                                   static_cast<const void*>(this));
  return true;
}

bool TextView::resignFirstResponder() {
  if (!editing_) return true;
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->textViewShouldEndEditing(*this)) return false;
  if (Window* w = window(); w && w->firstResponderView() == this) w->setFirstResponderView(nullptr);
  editing_ = false;
  edit_->clearFocus();
  Keyboard::inputEnded(*this);
  if (auto d = delegate_.lock()) d->textViewDidEndEditing(*this);
  foundation::NotificationCenter::defaultCenter().postNotification(TextDidEndEditingNotification,
                                                                   static_cast<const void*>(this));
  return true;
}

void TextView::userEdited(const std::string& newText) {
  if (syncing_ || newText == text_) return;
  auto [range, replacement] = TextRange::difference(text_, newText);
  if (auto d = delegate_.lock(); d && !d->shouldChangeTextInRange(*this, range, replacement)) {
    // A refusal puts the accepted text back and keeps the caret where the edit left it, clipped to
    // the end: typing a third character after "ab" leaves it at 3, which becomes 2.
    syncing_ = true;
    int cursor = edit_->textCursor().position();
    edit_->setPlainText(QString::fromStdString(text_));
    QTextCursor c = edit_->textCursor();
    c.setPosition(std::min<int>(cursor, static_cast<int>(edit_->toPlainText().size())));
    edit_->setTextCursor(c);
    syncing_ = false;
    return;
  }
  applyEdit(newText);
}

void TextView::applyEdit(const std::string& newText) {
  auto keep = weak_from_this().lock();
  text_ = newText;
  syncEditor();
  if (auto d = delegate_.lock()) d->textViewDidChange(*this);
  foundation::NotificationCenter::defaultCenter().postNotification(TextDidChangeNotification,
                                                                   static_cast<const void*>(this));
}

bool TextView::replaceText(TextRange range, const std::string& replacement) {
  if (!editable_) return false;
  if (auto d = delegate_.lock(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
  applyEdit(TextRange::replacing(text_, range, replacement));
  return true;
}

bool TextView::insertText(const std::string& text) { return replaceText({TextRange::length16(text_), 0}, text); }

bool TextView::deleteBackward() {
  std::size_t n = TextRange::length16(text_);
  if (n == 0) return false;
  QString s = QString::fromStdString(text_);
  // A character stored as a surrogate pair is removed whole: with one such character after "a", n
  // is 3 and the range is {1, 2}. Removing one unit would leave half a pair.
  std::size_t width = s.size() >= 2 && s.at(s.size() - 1).isLowSurrogate() ? 2 : 1;
  return replaceText({n - width, width}, "");
}

}  // namespace ui
