#pragma once

#include "platform/ui/TextRange.h"

#include <string>

namespace ui {

class TextField;

// Asked and told about a text field's editing; every method has the toolkit's default answer.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  // Before a user's edit: `range` of the current text is to be replaced by `replacement`
  // (UTF-16 units; empty replacement: deletion). False refuses the edit.
  virtual bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace ui
