/*
 * Declares the text view as a front for an embedded Qt editor: its fields hold the accepted text
 * and look, and syncEditor copies them into the widget. The getters read those fields, not the
 * widget. Typing, which comes in through the friend PlainTextEdit, and the public edit calls ask
 * the same delegate hook and end in the same private step.
 */
#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class PlainTextEdit;

// Several lines of editable text. A user's edits pass shouldChangeTextInRange, then the delegate's
// textViewDidChange and TextDidChangeNotification (object: the view); setText in code does neither.
class TextView : public View {
 public:
  static constexpr const char* TextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
  static constexpr const char* TextDidChangeNotification = "UITextViewTextDidChangeNotification";
  static constexpr const char* TextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

  TextView();
  explicit TextView(const Rect& frame);
  ~TextView() override;

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  EdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(const EdgeInsets& inset);

  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
  // Held weakly, so the view doesn't keep its delegate alive; once the delegate is gone its hooks
  // are skipped and edits go through unasked.
  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isEditing() const { return editing_; }
  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // Edits as a user makes them; each returns whether the delegate let it through.
  bool insertText(const std::string& text);
  // Also returns false when the text is empty, without asking the delegate.
  bool deleteBackward();
  bool replaceText(TextRange range, const std::string& replacement);

  void layoutSubviews() override;

 private:
  friend class PlainTextEdit;
  void userEdited(const std::string& newText);
  void applyEdit(const std::string& newText);
  void syncEditor();

  // Created in the constructor as a child of the view's widget, which owns it by Qt's parent rule,
  // so it isn't deleted here.
  PlainTextEdit* edit_ = nullptr;
  std::string text_;
  Font font_ = Font::systemFontOfSize(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  EdgeInsets inset_{8, 0, 8, 0};
  std::weak_ptr<TextViewDelegate> delegate_;
  bool editing_ = false;
  // True while code rewrites the editor: setPlainText fires textChanged too, and userEdited must
  // not take that for typing.
  bool syncing_ = false;
};

}  // namespace ui
