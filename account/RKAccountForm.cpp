/*
 * Builds the widgets of the account forms, each call returning a new one that the caller places
 * and wires up. The caller gives the top edge `y`; horizontal positions come from the constants of
 * a 375-point-wide form, so nothing here adapts to another screen width. No builder adds its
 * widget to a view or attaches an action.
 */
#include "account/RKAccountForm.h"

#include "api/Utils.h"

namespace {

// The code button and the countdown text share this frame, so one can replace the other in place.
// x is 375 - 20 - 100 = 255, and the 7-point offset centres the 30-point height in a 44-point row
// (7 + 30 + 7).
ui::Rect codeFrame(double y) {
  return {{RKAccountForm::kWidth - RKAccountForm::kMargin - 100, y + 7}, {100, 30}};
}

}  // namespace

// At the default width of 335 the field reaches x 355; in a row with the code button, which begins
// at 255, pass at most 235.
std::shared_ptr<ui::TextField> RKAccountForm::field(const std::string& placeholder, double y, double width) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{{kMargin, y}, {width, kFieldHeight}});
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::systemFontOfSize(15));
  return field;
}

std::shared_ptr<ui::ImageView> RKAccountForm::underline(double y) {
  auto line = std::make_shared<ui::ImageView>(ui::Rect{{kMargin, y}, {kFullWidth, 1}});
  line->setBackgroundColor(Utils::colorWithHexString(kLineColor));
  return line;
}

std::shared_ptr<ui::Button> RKAccountForm::submitButton(const std::string& title, double y) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{kMargin, y}, {kFullWidth, 44}});
  button->setTitle(title);
  button->setTitleColor(ui::Color::whiteColor());
  button->setTitleColor(Utils::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  button->setBackgroundColor(Utils::colorWithHexString(kRed));
  // The disabled look needs this image as well as the title colour, since the red background isn't
  // set per state.
  button->setBackgroundImage(ui::Image::named("btn01_disable"), ui::ControlStateDisabled);
  button->setCornerRadius(4);
  button->setEnabled(false);
  return button;
}

std::shared_ptr<ui::Button> RKAccountForm::codeButton(const std::string& title, double y) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, codeFrame(y));
  button->setTitle(title);
  button->setTitleColor(ui::Color::whiteColor());
  button->setTitleColor(Utils::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  button->setBackgroundColor(Utils::colorWithHexString(kRed));
  button->setCornerRadius(3);
  button->setEnabled(false);
  return button;
}

std::shared_ptr<ui::TextField> RKAccountForm::countdownText(double y) {
  auto text = std::make_shared<ui::TextField>(codeFrame(y));
  // A text field used as a label: with interaction off it can't be edited.
  text->setUserInteractionEnabled(false);
  text->setTextAlignment(ui::TextAlignment::Center);
  text->setFont(ui::Font::systemFontOfSize(13));
  text->setTextColor(Utils::colorWithHexString("#999999"));
  text->setHidden(true);
  return text;
}

std::shared_ptr<ui::Button> RKAccountForm::eyeButton(double y) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect{{kWidth - kMargin - 44, y}, {44, kFieldHeight}});
  button->setTitle(std::string("显示"));
  button->setTitle(std::string("隐藏"), ui::ControlStateSelected);
  button->setTitleColor(Utils::colorWithHexString("#999999"));
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  return button;
}

std::shared_ptr<ui::Button> RKAccountForm::link(const std::string& title, double y) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{kMargin, y}, {kFullWidth, 30}});
  button->setTitle(title);
  button->setTitleColor(Utils::colorWithHexString("#4c92cd"));
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  return button;
}
