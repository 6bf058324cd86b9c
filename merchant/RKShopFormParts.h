#pragma once

#include <memory>
#include <string>
#include <vector>

class RKAdressCell;
class RKBasicInfoCell;
class RKIndustryModel;
namespace ui {
class Button;
class TableView;
class View;
enum class TableViewStyle;
}  // namespace ui

// What the shop forms (registration steps, store data editor) share around their cells: the
// table under the bar, the yellow notice band, the grey section titles, the footer button, the
// shop-name counter and the address a map pick fills in.
namespace RKShopFormParts {
// The form's table below the bar, filling the rest of `root`; both take `color` as background.
std::shared_ptr<ui::TableView> table(ui::View& root, ui::TableViewStyle style, const char* color);
// The yellow band above a form, its brown notes one a line from the top.
std::shared_ptr<ui::View> noticeHeader(double width, double height, const std::vector<std::string>& notes);
// A grey section title over a group of the registration form (43 high).
std::shared_ptr<ui::View> sectionHeader(double width, const std::string& title);
// The wide button of a registration footer, its picture greyed while disabled.
std::shared_ptr<ui::Button> footerButton(double width, double y, const std::string& title);
// Shows the shop name's length as "n/limit", with the underline and the counter red once the name
// is longer; whether the name fits.
bool showNameCount(RKBasicInfoCell& cell, int limit);
// The industry tree of the stored basic data; empty when missing or unreadable.
std::vector<std::shared_ptr<RKIndustryModel>> storedIndustries();
// What a map pick shows in the address cell.
void showPickedAddress(RKAdressCell& cell, const std::string& area, const std::string& street);
// A coordinate as the service stores it ("%f").
std::string coordinateText(double degrees);
}  // namespace RKShopFormParts
