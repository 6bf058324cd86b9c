/*
 * Draws a row of titles around a resting selection and turns presses, drags and wheel steps into
 * new selections. The row's position comes from two values, the selected item and the drift away
 * from it, and drawing and hit testing share the item frames worked out from them. Moving the
 * mouse changes only the drift; taps, finished drags and whole wheel notches end in selectItem,
 * which clears the drift and tells the delegate. Titles and widths are copies, so a change in the
 * data source shows only after reloadData.
 */
#include "platform/ui/HorizontalPicker.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
const std::string kNoTitle;
constexpr double kPickerPi = 3.14159265358979323846;
}  // namespace

HorizontalPicker::HorizontalPicker() : HorizontalPicker(Rect(0, 0, 320, 30)) {}

HorizontalPicker::HorizontalPicker(const Rect& frame) : View(frame) { setClipsToBounds(true); }

void HorizontalPicker::setDataSource(std::weak_ptr<HorizontalPickerDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

void HorizontalPicker::setDelegate(std::weak_ptr<HorizontalPickerDelegate> delegate) {
  delegate_ = std::move(delegate);
  measure();
}

void HorizontalPicker::reloadData() {
  titles_.clear();
  if (auto source = dataSource()) {
    int n = std::max(0, source->numberOfItems(*this));
    titles_.reserve(n);
    for (int i = 0; i < n; ++i) titles_.push_back(source->titleForItem(*this, i));
  }
  // With items present, the initial -1 becomes 0, so the first load selects the first item. The
  // delegate is not told of a selection changed here.
  selected_ = titles_.empty() ? -1 : std::clamp(selected_, 0, numberOfItems() - 1);
  drift_ = 0;
  measure();
}

// Keeps one width per title, which the position code indexes without checks. The wider of the two
// fonts counts, so the row does not shift when the highlight moves: a 41-point title with a margin
// of 10 takes 61.
void HorizontalPicker::measure() {
  widths_.assign(titles_.size(), 0);
  auto d = delegate();
  for (size_t i = 0; i < titles_.size(); ++i) {
    double w = std::max(font_.widthOfText(titles_[i]), highlightedFont_.widthOfText(titles_[i]));
    Size margin = d ? d->marginForItem(*this, static_cast<int>(i)) : Size{};
    widths_[i] = std::ceil(w) + 2 * std::max(0.0, margin.width);
  }
  setNeedsDisplay();
}

const std::string& HorizontalPicker::titleForItem(int item) const {
  return item >= 0 && item < numberOfItems() ? titles_[item] : kNoTitle;
}

// The item must be a valid index. With widths 40 and 60 and a spacing of 10, the centres lie at 20
// and 80.
double HorizontalPicker::centreOf(int item) const {
  double x = 0;
  for (int i = 0; i < item; ++i) x += widths_[i] + spacing_;
  return x + widths_[item] / 2;
}

// On a tie the earlier item wins, because only a strictly smaller distance replaces the best.
// Without items it returns 0, which is no valid index then.
int HorizontalPicker::itemNearest(double position) const {
  int best = 0;
  double bestDistance = INFINITY;
  for (int i = 0; i < numberOfItems(); ++i) {
    double distance = std::abs(centreOf(i) - position);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// The selected centre is pinned to the middle of the picker: at 320 wide with centres 20 and 80
// and the first item selected, the second is centred at 160 + 80 - 20 = 220. An invalid index
// gives an empty rectangle.
Rect HorizontalPicker::frameOfItem(int item) const {
  if (item < 0 || item >= numberOfItems() || selected_ < 0) return {};
  double centre = bounds().width() / 2 + centreOf(item) - centreOf(selected_) + drift_;
  return {centre - widths_[item] / 2, 0, widths_[item], bounds().height()};
}

// The delegate is told even if the item was already selected. State is updated first, so the
// delegate reads the new selection.
void HorizontalPicker::selectItem(int item, bool) {
  if (titles_.empty()) return;
  selected_ = std::clamp(item, 0, numberOfItems() - 1);
  drift_ = 0;
  setNeedsDisplay();
  // Holds the picker alive through the callback, in case the delegate drops its last owner.
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->didSelectItem(*this, selected_);
}

bool HorizontalPicker::tapItem(int item) {
  if (item < 0 || item >= numberOfItems() || !isUserInteractionEnabled()) return false;
  selectItem(item, true);
  return true;
}

void HorizontalPicker::dragBy(double dx) {
  if (titles_.empty()) return;
  drift_ += dx;
  settle();
}

// With centres 20 and 80 and the first item selected, a drift of -50 looks at position 70 and so
// picks the second.
void HorizontalPicker::settle() {
  // The row moved right by the drift: what rests in the centre lies that far before the selection.
  int nearest = itemNearest(centreOf(selected_) - drift_);
  selectItem(nearest, true);
}

void HorizontalPicker::setFont(const Font& font) {
  font_ = font;
  measure();
}

void HorizontalPicker::setHighlightedFont(const Font& font) {
  highlightedFont_ = font;
  measure();
}

void HorizontalPicker::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void HorizontalPicker::setHighlightedTextColor(const Color& color) {
  highlightedTextColor_ = color;
  setNeedsDisplay();
}

// No new measuring is needed, since spacing is added when positions are worked out and is not part
// of the widths.
void HorizontalPicker::setInteritemSpacing(double spacing) {
  spacing_ = std::max(0.0, spacing);
  setNeedsDisplay();
}

void HorizontalPicker::setFisheyeFactor(double factor) {
  fisheye_ = std::max(0.0, factor);
  setNeedsDisplay();
}

void HorizontalPicker::setPickerViewStyle(HorizontalPickerStyle style) {
  style_ = style;
  setNeedsDisplay();
}

void HorizontalPicker::setMaskDisabled(bool disabled) {
  maskDisabled_ = disabled;
  setNeedsDisplay();
}

void HorizontalPicker::draw(QPainter& painter, const Rect& rect) {
  if (selected_ < 0) return;
  // At least 1, since the distance below is divided by it.
  double half = std::max(rect.width() / 2, 1.0);
  // During a drag the highlight already moves to the item that would be selected on release.
  int resting = drift_ == 0 ? selected_ : itemNearest(centreOf(selected_) - drift_);
  for (int i = 0; i < numberOfItems(); ++i) {
    Rect box = frameOfItem(i);
    if (box.maxX() < 0 || box.minX() > rect.width()) continue;
    double distance = std::clamp((box.midX() - half) / half, -1.0, 1.0);
    double alpha = 1.0;
    double squeeze = 1.0;
    if (style_ == HorizontalPickerStyle::ThreeD) {
      // Turned away on a drum: narrower and paler the further from the centre.
      double angle = distance * kPickerPi / 2 * std::min(1.0, 0.6 + fisheye_ * 400);
      // At the default fisheye factor of 0.0001 an item at the edge turns 0.64 of a right angle,
      // giving a squeeze of about 0.54 and an alpha of about 0.70. The floor of 0.25 keeps titles
      // from shrinking to nothing at stronger factors.
      squeeze = std::max(0.25, std::cos(angle));
      alpha = 0.35 + 0.65 * squeeze;
    }
    // Full strength up to two thirds of the way out, then fading to nothing at the end: a distance
    // of 0.9 leaves 0.3.
    if (!maskDisabled_) alpha *= std::clamp((1 - std::abs(distance)) * 3, 0.0, 1.0);
    if (alpha <= 0.01) continue;
    bool highlighted = i == resting;
    qt::TextStyle style;
    style.font = highlighted ? highlightedFont_ : font_;
    Color colour = highlighted ? highlightedTextColor_ : textColor_;
    style.color = colour.withAlpha(colour.alpha * alpha);
    style.alignment = TextAlignment::Center;
    painter.save();
    // The origin moves to the item's middle so that the squeeze narrows it in place.
    painter.translate(box.midX(), box.midY());
    painter.scale(squeeze, 1.0);
    qt::drawText(painter, titles_[i], style, {-box.width() / 2, -box.height() / 2, box.width(), box.height()});
    painter.restore();
  }
}

bool HorizontalPicker::mousePressed(Point point) {
  if (titles_.empty()) return false;
  pressPoint_ = point;
  dragged_ = false;
  return true;
}

void HorizontalPicker::mouseMoved(Point point) {
  double dx = point.x - pressPoint_.x;
  // Up to 4 points still counts as a tap. Once past that, the gesture stays a drag even if the
  // pointer comes back.
  if (std::abs(dx) > 4) dragged_ = true;
  if (!dragged_) return;
  drift_ = dx;
  setNeedsDisplay();
}

// A tap is matched by x alone; one in the spacing between items or beyond the row selects nothing.
void HorizontalPicker::mouseReleased(Point point, bool) {
  if (dragged_) {
    dragged_ = false;
    settle();
    return;
  }
  for (int i = 0; i < numberOfItems(); ++i) {
    Rect box = frameOfItem(i);
    if (point.x >= box.minX() && point.x < box.maxX()) {
      tapItem(i);
      return;
    }
  }
}

bool HorizontalPicker::wheelScrolled(Point, Point delta) {
  const double d = delta.x != 0 ? delta.x : delta.y;
  if (d == 0 || titles_.empty()) return false;
  // One item per notch, however the notches come: several in one event from a fast turn, or a
  // touchpad's small steps that add up to one.
  wheelTravel_ += d;
  const double notch = wheelNotch();
  // Truncation goes towards zero in both directions, so 2.5 notches move two items and the half
  // left over stays in the travel for the next event.
  const int items = static_cast<int>(wheelTravel_ / notch);
  if (items == 0) return true;
  wheelTravel_ -= items * notch;
  // Turned up (away from the user) it shows the items before.
  selectItem(selected_ - items, true);
  return true;
}

}  // namespace ui
