/*
 * Builds the framed and coloured pieces that stand around the shop forms, and writes the name
 * counter and a picked address into their cells. The views are returned without being added to a
 * parent, so the caller attaches them. Their frames are worked out once from the sizes passed in.
 */
#include "merchant/RKShopFormParts.h"

#include "merchant/RKAdressCell.h"
#include "merchant/RKBasicInfoCell.h"
#include "model/api/RKIndustryModelWrapper.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextRange.h"
#include "shell/RKAppDelegate.h"
#include "shell/UIColor+HexString.h"

#include <cstdio>

namespace RKShopFormParts {

// Where the forms start: under the bar, which the screens' views reach under.
constexpr double kFormTop = 64;

std::shared_ptr<ui::TableView> table(ui::View& root, ui::TableViewStyle style, const char* color) {
  root.setBackgroundColor(HexString::colorWithHexString(color));
  const auto bounds = root.bounds();
  // Uses the root's size at the time of the call, so the root should have its final bounds by
  // then: a root of 320 by 568 gives a table 504 high starting at 64.
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, kFormTop, bounds.width(), bounds.height() - kFormTop), style);
  table->setBackgroundColor(HexString::colorWithHexString(color));
  return table;
}

std::shared_ptr<ui::View> noticeHeader(double width, double height, const std::vector<std::string>& notes) {
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, height));
  header->setBackgroundColor(HexString::colorWithHexString("#fff4ba"));
  // Notes start at 10 and follow every 21 points, a 16 point label and a gap of 5. The band's
  // height is not derived from them, so the caller has to pass enough: three notes end at 68.
  double y = 10;
  for (const auto& note : notes) {
    auto label = std::make_shared<ui::Label>(ui::Rect(18, y, width - 36, 16));
    label->setTextColor(HexString::colorWithHexString("#a48700"));
    label->setFont(ui::Font::systemFontOfSize(13));
    label->setText(note);
    header->addSubview(label);
    y += 21;
  }
  return header;
}

std::shared_ptr<ui::View> sectionHeader(double width, const std::string& title) {
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 43));
  header->setBackgroundColor(HexString::colorWithHexString("#ececec"));
  auto label = std::make_shared<ui::Label>(ui::Rect(18, 10, 100, 28));
  label->setTextColor(HexString::colorWithHexString("#999999"));
  label->setFont(ui::Font::systemFontOfSize(13));
  label->setText(title);
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::Button> footerButton(double width, double y, const std::string& title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(18, y, width - 36, 50));
  button->setTitle(title);
  button->setTitleColor(ui::Color::whiteColor());
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  button->setBackgroundImage(ui::Image::named("nextstep_nor"));
  // The button picks this picture by its state, so callers only switch the button between enabled
  // and disabled.
  button->setBackgroundImage(ui::Image::named("nextstep_disable"), ui::ControlStateDisabled);
  return button;
}

bool showNameCount(RKBasicInfoCell& cell, int limit) {
  const auto length = ui::TextRange::length16(cell.shopName()->text());
  char counter[32];
  std::snprintf(counter, sizeof counter, "%ld/%d", static_cast<long>(length), limit);
  cell.shopNameWordCount()->setText(counter);
  // A name exactly at the limit still fits: with a limit of 20, a length of 20 shows "20/20" in
  // grey and returns true, while 21 shows "21/20" in red and returns false. The limit must not be
  // negative, since the cast would turn it into a huge number.
  const bool tooLong = length > static_cast<std::size_t>(limit);
  // Both colours are set on every call, so they go back to grey once the name is shortened.
  cell.shopNameLine()->setBackgroundColor(HexString::colorWithHexString(tooLong ? "#e3383e" : "#e9e9e9"));
  cell.shopNameWordCount()->setTextColor(HexString::colorWithHexString(tooLong ? "#e3383e" : "#757575"));
  return !tooLong;
}

std::vector<std::shared_ptr<RKIndustryModel>> storedIndustries() {
  auto wrapper = foundation::Record::fromJson<RKIndustryModelWrapper>(
      foundation::UserDefaults::standardUserDefaults().objectForKey(RKAppDelegate::kIndustrysKey));
  // A record that cannot be read gives an empty list, so callers need no null check on the result.
  return wrapper ? wrapper->industrys : std::vector<std::shared_ptr<RKIndustryModel>>{};
}

// Changes only the texts of the cell; keeping the picked place itself is up to the caller.
void showPickedAddress(RKAdressCell& cell, const std::string& area, const std::string& street) {
  cell.adress()->setText(area);
  cell.detailAdress()->setText(street);
  cell.mapLocText()->setText(RKAdressCell::kChosenText);
}

std::string coordinateText(double degrees) {
  char text[64];
  // "%f" writes six decimals, so 31.2304 becomes "31.230400".
  std::snprintf(text, sizeof text, "%f", degrees);
  return text;
}

}  // namespace RKShopFormParts
