/*
 * Fills the banner row with one carousel, as wide as the screen is when the cell is built; this
 * code sets no pictures.
 */
#include "browse/RKHomeActivitiesCell.h"

#include "browse/RKAutoScrollView.h"
#include "platform/ui/Window.h"

RKHomeActivitiesCell::RKHomeActivitiesCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setClipsToBounds(true);
  autoScrollView_ = RKAutoScrollView::create({0, 0, ui::Window::screenSize().width, kHeight});
  contentView()->addSubview(autoScrollView_);
}
