/*
 * Sets up a bar button's pictures, title and action when it is made, then lets its owner move
 * picture and title apart through edge insets. Both layout operations start from the current frame
 * width, so the button must be sized first, and a repeated call starts from the width the last one
 * left. layoutSubviews has the last word on where the picture is drawn.
 */
#include "shell/RKCustomButton.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"

RKCustomButton::RKCustomButton(const ui::Image& image, const ui::Image& selectedImage, bool isBackgroundImage,
                               const std::optional<std::string>& title, Action action, const ui::Color& titleColor,
                               double fontSize, long textAlignment) {
  setBackgroundColor(ui::Color::clearColor());
  if (isBackgroundImage) {
    setBackgroundImage(image, ui::ControlStateNormal);
    setBackgroundImage(selectedImage, ui::ControlStateHighlighted);
    setBackgroundImage(selectedImage, ui::ControlStateSelected);
  } else {
    setImage(image, ui::ControlStateNormal);
    setImage(selectedImage, ui::ControlStateHighlighted);
    setImage(selectedImage, ui::ControlStateSelected);
  }
  setTitleColor(titleColor, ui::ControlStateNormal);
  titleLabel()->setFont(ui::Font::boldSystemFontOfSize(fontSize));
  // The range is checked before the cast, so a number outside 0 to 2 never reaches the label.
  if (textAlignment >= 0 && textAlignment <= 2) {
    titleLabel()->setTextAlignment(static_cast<ui::TextAlignment>(textAlignment));
  }
  setTitle(title, ui::ControlStateNormal);
  if (action) addAction(ui::ControlEvent::TouchUpInside, std::move(action));
}

void RKCustomButton::setButtonContentEdgeInsetsWith(const ui::Image& image, long imageAlignment, double maxWidth) {
  // With a maxWidth of 70, a fitted width of 60 becomes 65, 68 becomes 73 and 80 becomes 70.
  const double w = frame().width();
  const double i = image.size().width;
  // Deliberately not min(w + 5, maxWidth): a fitted width just under the maximum ends up past it.
  const double width = w > maxWidth ? maxWidth : w + 5;
  setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  if (imageAlignment == kImageAlignmentRight) {
    // At width 65 a picture 20 wide starts at 45 and ends at the right edge; the title moves back
    // over the 20 points the picture held before it.
    setImageEdgeInsets({0, width - i, 0, 0});
    setTitleEdgeInsets({0, -i, 0, 0});
  } else if (imageAlignment == kImageAlignmentLeft) {
    setImageEdgeInsets({0, -12, 0, 0});
    setTitleEdgeInsets({0, 5, 0, 0});
  }
  ui::Rect f = frame();
  setFrame({f.x(), f.y(), width, f.height()});
}

void RKCustomButton::setButtonContentWith(const ui::Image& image, long imageAlignment, double maxWidth,
                                          double leftItemLeftEdgeInset, double leftItemRightEdgeInset) {
  const double w = frame().width();
  const double i = image.size().width;
  const double l = leftItemLeftEdgeInset, r = leftItemRightEdgeInset;
  setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  ui::Rect f = frame();
  if (imageAlignment == kImageAlignmentRight) {
    const double width = w + r > maxWidth ? maxWidth : w + r;
    setImageEdgeInsets({0, width - i + l, 0, 0});
    setTitleEdgeInsets({0, l - i, 0, i - l + r});
    setFrame({f.x(), f.y(), width, f.height()});
  } else if (imageAlignment == kImageAlignmentLeft) {
    const double width = w > maxWidth ? maxWidth : w;
    setImageEdgeInsets({0, l, 0, r});
    setTitleEdgeInsets({0, 0, 0, 0});
    setFrame({f.x(), f.y(), width, f.height()});
  } else {
    // Any other alignment keeps the frame and only gets the left content alignment set above.
    setFrame(f);
  }
}

void RKCustomButton::setAdjustFontSizeWithFactor(double factor) {
  titleLabel()->setAdjustsFontSizeToFitWidth(true);
  titleLabel()->setMinimumScaleFactor(factor);
  titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
}

void RKCustomButton::layoutSubviews() {
  // The base class places the picture from the insets, so the correction has to follow it: an x of
  // -12 becomes 0, with the size kept.
  ui::Button::layoutSubviews();
  ui::Rect f = imageView()->frame();
  if (f.x() < 0) imageView()->setFrame({0, f.y(), f.width(), f.height()});
}
