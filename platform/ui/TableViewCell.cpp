/*
 * Lays out, measures and paints a table row, and also supplies the reusable view for a section's
 * header or footer. Labels and the image view are made when first asked for, and layoutSubviews
 * places whichever exist. Setters store a value, then lay out again or ask for a redraw, since
 * draw paints the selection, accessory marks and separator itself. Fitting a height runs the same
 * layout at trial heights, so a subclass's override is measured too.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), reuseIdentifier_(std::move(reuseIdentifier)), style_(style) {
  setBackgroundColor(Color::whiteColor());
  contentView_ = std::make_shared<View>(Rect(0, 0, 320, 44));
  addSubview(contentView_);
}

// Merely asking adds the label to the cell. The layout runs at once so that the new label has a
// frame, and being virtual it may enter a subclass's override.
const std::shared_ptr<Label>& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::Subtitle ? 17 : 18));
    contentView_->addSubview(textLabel_);
    layoutSubviews();
  }
  return textLabel_;
}

const std::shared_ptr<Label>& TableViewCell::detailTextLabel() {
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setFont(Font::systemFontOfSize(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
    detailTextLabel_->setTextColor(style_ == TableViewCellStyle::Value1 ? Color::white(0.56) : Color::blackColor());
    // Outside Subtitle both labels get the same rectangle, so this alignment is what keeps the
    // value apart from the title.
    if (style_ == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
    contentView_->addSubview(detailTextLabel_);
    layoutSubviews();
  }
  return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    layoutSubviews();
  }
  return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessory_ = type;
  layoutSubviews();
  setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  // Goes on the cell rather than in contentView, which layoutSubviews narrows to make room for it.
  if (accessoryView_) addSubview(accessoryView_);
  layoutSubviews();
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void TableViewCell::setSeparator(bool shown, const Color& color) {
  separator_ = shown;
  separatorColor_ = color;
  setNeedsDisplay();
}

void TableViewCell::layoutSubviews() {
  Rect b = bounds();
  double accessoryWidth = 0;
  if (accessoryView_) {
    Rect f = accessoryView_->frame();
    // Keeps the view's own size: 20 by 20 in a 320 by 44 row lands at x 285, y 12, and contentView
    // is left 285 wide.
    accessoryView_->setFrame({b.width() - 15 - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()});
    accessoryWidth = f.width() + 15;
  } else if (accessory_ != TableViewCellAccessoryType::None) {
    accessoryWidth = 33;
  }
  contentView_->setFrame({0, 0, b.width() - accessoryWidth, b.height()});
  double x = 15;
  if (imageView_ && !imageView_->image().isNull()) {
    Size s = imageView_->image().size();
    imageView_->setFrame({15, (b.height() - s.height) / 2, s.width, s.height});
    x = 15 + s.width + 15;
  }
  // With a 40 wide image in a 320 wide row and no accessory, x is 70 and w is 235.
  double w = contentView_->frame().width() - x - 15;
  if (textLabel_ && !(detailTextLabel_ && style_ == TableViewCellStyle::Subtitle)) {
    textLabel_->setFrame({x, 0, w, b.height()});
  }
  if (detailTextLabel_) {
    if (style_ == TableViewCellStyle::Subtitle) {
      double th = textLabel_ ? textLabel_->font().lineHeight() : 0;
      double dh = detailTextLabel_->font().lineHeight();
      // Centres both lines as one block: line heights of 20 and 14 in a row of 44 put the title at
      // 5 and the detail at 25.
      double top = (b.height() - th - dh) / 2;
      if (textLabel_) textLabel_->setFrame({x, top, w, th});
      detailTextLabel_->setFrame({x, top + th, w, dh});
    } else {
      detailTextLabel_->setFrame({x, 0, w, b.height()});
    }
  }
}

// Leaves the cell at `width` and height 0, so its frame must be set again before it is shown.
double TableViewCell::fittingHeight(double width) {
  // Laid out at two tall heights, then compressed (height 0): a subview whose bottom follows the
  // cell's is pinned to it by a margin, which the fitted height keeps below what its content needs.
  constexpr double kTall = 10000;
  auto layoutAt = [&](double height) {
    setFrame({frame().x(), frame().y(), width, height});
    layoutSubviews();
    contentView_->layoutSubviews();
    for (auto& s : contentView_->subviews()) s->layoutIfNeeded();  // labels take their new widths
    std::vector<Rect> frames;
    for (auto& s : contentView_->subviews()) frames.push_back(s->frame());
    return frames;
  };
  const std::vector<Rect> tall = layoutAt(kTall);
  const std::vector<Rect> taller = layoutAt(2 * kTall);
  const std::vector<Rect> compressed = layoutAt(0);
  const auto& subviews = contentView_->subviews();
  double bottom = 0;
  // A layout pass may add or remove subviews, so only indexes present in all the lists are
  // compared.
  const std::size_t count = std::min({subviews.size(), tall.size(), taller.size(), compressed.size()});
  for (std::size_t i = 0; i < count; ++i) {
    if (subviews[i]->isHidden()) continue;
    // A subview ending 10 above the bottom has maxY 9990, then 19990: it moved by the full kTall,
    // so it is pinned with margin 10. One held at the top moves 0 and a centred one 5000, so
    // neither counts.
    const bool pinned = std::abs(taller[i].maxY() - tall[i].maxY() - kTall) < 0.5;
    const double margin = pinned ? kTall - tall[i].maxY() : 0;
    // Height 0 can crush a stretched subview, so its intrinsic height is the floor: y 10, content
    // 18 and margin 10 give 38.
    const double height = std::max(compressed[i].height(), subviews[i]->intrinsicContentSize().height);
    bottom = std::max(bottom, compressed[i].y() + height + margin);
  }
  return bottom;
}

void TableViewCell::draw(QPainter& painter, const Rect& rect) {
  // Filled first, so that the accessory mark and separator stay visible on top.
  if ((selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None) {
    painter.fillRect(qt::rect(rect), QColor(217, 217, 217));
  }
  if (accessory_ == TableViewCellAccessoryType::DisclosureIndicator && !accessoryView_) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(199, 199, 204), 2);
    painter.setPen(pen);
    double x = rect.width() - 22, y = rect.height() / 2;
    painter.drawLine(QPointF(x, y - 6), QPointF(x + 6, y));
    painter.drawLine(QPointF(x + 6, y), QPointF(x, y + 6));
  } else if (accessory_ == TableViewCellAccessoryType::Checkmark && !accessoryView_) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(qt::color(tintColor()), 2));
    double x = rect.width() - 28, y = rect.height() / 2;
    painter.drawLine(QPointF(x, y), QPointF(x + 4, y + 5));
    painter.drawLine(QPointF(x + 4, y + 5), QPointF(x + 13, y - 6));
  }
  if (separator_) {
    double left = separatorInset_.left;
    painter.fillRect(QRectF(left, rect.height() - 0.5, rect.width() - left - separatorInset_.right, 0.5),
                     qt::color(separatorColor_));
  }
}

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {
  contentView_ = std::make_shared<View>();
  addSubview(contentView_);
}

// Unlike the cell's getter this runs no layout, so a new label gets its frame at the next
// layoutSubviews.
const std::shared_ptr<Label>& TableViewHeaderFooterView::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFontOfSize(14));
    textLabel_->setTextColor(Color::white(0.43));
    contentView_->addSubview(textLabel_);
  }
  return textLabel_;
}

void TableViewHeaderFooterView::layoutSubviews() {
  contentView_->setFrame(bounds());
  if (textLabel_) textLabel_->setFrame({15, 0, bounds().width() - 30, bounds().height()});
}

}  // namespace ui
