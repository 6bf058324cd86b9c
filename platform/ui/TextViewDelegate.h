#pragma once

#include "platform/ui/TextRange.h"

#include <string>

namespace ui {

class TextView;

// Asked and told about a text view's editing; every method has the toolkit's default answer.
class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidEndEditing(TextView&) {}
  // Before a user's edit of `range` (UTF-16 units) into `replacement`; false refuses it.
  virtual bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& replacement) { return true; }
  virtual void textViewDidChange(TextView&) {}
};

}  // namespace ui
