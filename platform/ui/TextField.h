#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextRange.h"

#include <memory>
#include <string>

namespace ui {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class LineEdit;

// One line of editable text. A user's edits (typed on the desktop, or made by the screen driver)
// pass the delegate's should-change hook, then send EditingChanged and post
// TextDidChangeNotification with the field as object; setText in code does neither.
class TextField : public Control {
 public:
  static constexpr const char* TextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
  static constexpr const char* TextDidChangeNotification = "UITextFieldTextDidChangeNotification";
  static constexpr const char* TextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

  TextField();
  explicit TextField(const Rect& frame);
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);
  KeyboardType keyboardType() const { return keyboard_; }
  void setKeyboardType(KeyboardType type) { keyboard_ = type; }
  // Shown at the bottom of the window instead of the keyboard while the field edits (a key pad
  // whose keys insert into the field); null: the keyboard.
  const std::shared_ptr<View>& inputView() const { return inputView_; }
  void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
  ReturnKeyType returnKeyType() const { return returnKey_; }
  void setReturnKeyType(ReturnKeyType type) { returnKey_ = type; }
  TextBorderStyle borderStyle() const { return border_; }
  void setBorderStyle(TextBorderStyle style);
  TextFieldViewMode clearButtonMode() const { return clearMode_; }
  void setClearButtonMode(TextFieldViewMode mode);
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view);
  TextFieldViewMode leftViewMode() const { return leftMode_; }
  void setLeftViewMode(TextFieldViewMode mode);
  const std::shared_ptr<View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> view);
  TextFieldViewMode rightViewMode() const { return rightMode_; }
  void setRightViewMode(TextFieldViewMode mode);

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isEditing() const { return editing_; }
  bool canBecomeFirstResponder() const override { return true; }
  // Starts editing (asks should-begin; the field must be in a window and enabled).
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // Edits as a user makes them; each returns whether the text changed hands (the hook agreed).
  // Typing keeps only what the keyboard type has keys for (nothing left: no edit); a refused key
  // or a refused edit shows the refusal.
  bool insertText(const std::string& text);            // at the end, as typing does
  bool deleteBackward();                                // the last character
  bool replaceText(TextRange range, const std::string& replacement);  // a paste over a selection
  // The return key: asks should-return, then sends EditingDidEndOnExit; when the field still
  // edits after that, editing moves to the form's next field (a Next key with a field below) or
  // ends and the screen's default button is pressed, as Return does in a desktop form.
  void pressReturn();
  // Shows that a key or edit was refused (the text stays as it was).
  void refuseInput();
  // The clear button: asks should-clear, then empties the field as an edit would.
  bool clearText();

  void layoutSubviews() override;

 protected:
  void draw(QPainter& painter, const Rect& rect) override;
  void stateDidChange() override;

 private:
  friend class LineEdit;
  void userEdited(const std::string& newText);
  void applyEdit(const std::string& newText);
  void syncEditor();
  bool shows(TextFieldViewMode mode) const;
  // The enabled field on screen that follows this one in reading order, on the same screen.
  std::shared_ptr<TextField> nextFieldOfForm() const;
  // The default button of the screen the field is on, if it names one.
  std::shared_ptr<Control> defaultButtonOfForm() const;

  LineEdit* edit_ = nullptr;
  std::string text_;
  std::string placeholder_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  bool secure_ = false;
  KeyboardType keyboard_ = KeyboardType::Default;
  ReturnKeyType returnKey_ = ReturnKeyType::Default;
  TextBorderStyle border_ = TextBorderStyle::None;
  TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<View> rightView_;
  std::shared_ptr<View> inputView_;
  TextFieldViewMode leftMode_ = TextFieldViewMode::Never;
  TextFieldViewMode rightMode_ = TextFieldViewMode::Never;
  std::weak_ptr<TextFieldDelegate> delegate_;
  bool editing_ = false;
  bool syncing_ = false;
};

}  // namespace ui
