#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <functional>
#include <optional>
#include <string>

// The navigation-bar button of every screen: white bold title, an optional picture, and the
// layout that puts the picture at the outer end of the bar.
class RKCustomButton : public ui::Button {
 public:
  using Action = std::function<void()>;

  // Image alignments of the layout operations.
  static constexpr long kImageAlignmentLeft = 1;
  static constexpr long kImageAlignmentRight = 3;

  // Pictures as content (or, with isBackgroundImage, as background): `image` for the normal
  // state, `selectedImage` for the highlighted and selected states. The title in the bold system
  // font of fontSize and titleColor; textAlignment 0, 1 or 2 aligns the title label left, centre
  // or right (any other value keeps the default). An empty action leaves the button without one.
  RKCustomButton(const ui::Image& image, const ui::Image& selectedImage, bool isBackgroundImage,
                 const std::optional<std::string>& title, Action action, const ui::Color& titleColor,
                 double fontSize, long textAlignment);

  // On a button already sized to fit: widens it by 5 points, or cuts it to maxWidth when wider,
  // aligns the content left and moves the picture (`image`'s width counts) to the right end
  // (alignment 3) or 12 points out to the left with the title 5 points in (alignment 1).
  void setButtonContentEdgeInsetsWith(const ui::Image& image, long imageAlignment, double maxWidth);
  // A variant with explicit insets for the picture of a left item (L) and the gap after a right
  // one (R).
  void setButtonContentWith(const ui::Image& image, long imageAlignment, double maxWidth,
                            double leftItemLeftEdgeInset, double leftItemRightEdgeInset);
  // The title shrinks to fit its width, down to `factor` of its font size, cut at the tail.
  void setAdjustFontSizeWithFactor(double factor);

  // The platform's views clip what lies outside them, so a picture that the left layout moves
  // past the button's left edge is drawn from that edge instead of vanishing.
  void layoutSubviews() override;
};
