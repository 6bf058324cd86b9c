/*
 * Keeps titles, title colours, pictures and backgrounds in maps keyed by control state and shows
 * the ones that fit the current state. Setters and state or tint changes end in refresh, which
 * copies the resolved title, colour and picture into the label and the image view and lays them
 * out at once. The background is not a subview: draw looks it up and paints it. Measuring and
 * layout go through the same lookups, so they work on what is shown.
 */
#include "platform/ui/Button.h"

#include <QPainter>

#include <cmath>

namespace ui {

Button::Button(ButtonType type) : Button(type, Rect()) {}

Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
  // Both subviews must exist before refresh writes to them, and the title is added last so that it
  // lies over the picture.
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFontOfSize(type == ButtonType::System ? 15 : 18));
  imageView_ = std::make_shared<ImageView>();
  imageView_->setContentMode(ContentMode::Center);
  addSubview(imageView_);
  addSubview(titleLabel_);
  refresh();
}

// With selected and highlighted both on and entries only for highlighted and Normal, the
// highlighted entry is returned. An entry that holds nullopt counts as found and ends the search;
// the outer optional is empty only when nothing matched.
template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& table, unsigned state) const {
  auto find = [&](unsigned s) -> std::optional<T> {
    auto it = table.find(s);
    if (it == table.end()) return std::nullopt;
    return it->second;
  };
  if (auto v = find(state)) return v;
  // A combined state falls back to its parts (disabled, then selected, then highlighted), then Normal.
  for (unsigned part : {unsigned(ControlStateDisabled), unsigned(ControlStateSelected),
                        unsigned(ControlStateHighlighted)}) {
    // A state with a single flag equals its part and was already tried above.
    if ((state & part) && state != part) {
      if (auto v = find(part)) return v;
    }
  }
  return find(ControlStateNormal);
}

void Button::setTitle(const std::optional<std::string>& title, unsigned state) {
  titles_[state] = title;
  refresh();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
  auto v = lookup(titles_, state);
  return v ? *v : std::nullopt;
}

void Button::setTitleColor(const std::optional<Color>& color, unsigned state) {
  titleColors_[state] = color;
  refresh();
}

std::optional<Color> Button::titleColorForState(unsigned state) const {
  auto v = lookup(titleColors_, state);
  return v ? *v : std::nullopt;
}

void Button::setImage(const Image& image, unsigned state) {
  images_[state] = image;
  refresh();
}

// A null picture found for the state or for one of its parts leads straight to Normal; the
// remaining parts are not tried.
Image Button::imageForState(unsigned state) const {
  auto v = lookup(images_, state);
  if (v && v->isNull() && state != ControlStateNormal) {
    // An empty picture set for a state counts as unset there.
    auto n = images_.find(ControlStateNormal);
    return n == images_.end() ? Image() : n->second;
  }
  return v.value_or(Image());
}

void Button::setBackgroundImage(const Image& image, unsigned state) {
  backgrounds_[state] = image;
  refresh();
}

Image Button::backgroundImageForState(unsigned state) const {
  auto v = lookup(backgrounds_, state);
  if (v && v->isNull() && state != ControlStateNormal) {
    auto n = backgrounds_.find(ControlStateNormal);
    return n == backgrounds_.end() ? Image() : n->second;
  }
  return v.value_or(Image());
}

std::string Button::currentTitle() const { return titleForState(state()).value_or(""); }

Color Button::currentTitleColor() const {
  // The type's defaults apply only when the lookup gives no colour: for System grey when disabled,
  // otherwise the tint, faded while pressed; for Custom white.
  if (auto c = titleColorForState(state())) return *c;
  if (type_ == ButtonType::System) {
    if (!isEnabled()) return Color::white(0.5, 0.5);
    Color tint = tintColor();
    return isHighlighted() ? tint.withAlpha(0.3) : tint;
  }
  return Color::whiteColor();
}

Image Button::currentImage() const { return imageForState(state()); }
Image Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  contentInsets_ = insets;
  refresh();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleInsets_ = insets;
  refresh();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  refresh();
}

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(currentTitleColor());
  imageView_->setImage(currentImage());
  setNeedsDisplay();
  // Called directly, so the frames already match the new content when a setter returns.
  layoutSubviews();
}

Size Button::sizeThatFits(Size) const {
  Size image = currentImage().size();
  std::string title = currentTitle();
  // The label is measured with the text from the last refresh. A 20 by 20 picture, a 50 by 18
  // title and content insets of 5 all round give 80 by 30.
  Size text = title.empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
  double w = image.width + text.width + contentInsets_.left + contentInsets_.right;
  double h = std::max(image.height, text.height) + contentInsets_.top + contentInsets_.bottom;
  Size bg = currentBackgroundImage().size();
  return {std::max(w, bg.width), std::max(h, bg.height)};
}

namespace {

// A picture larger than the room it has is shown whole, scaled down keeping its proportions, as
// on the phone; a smaller one keeps its own size.
Size fittedImageSize(Size image, Size room) {
  if (image.width <= 0 || image.height <= 0) return {};
  if (image.width <= room.width && image.height <= room.height) return image;
  // The tighter side decides: 100 by 50 in a room of 50 by 50 gives the factor 0.5 and so 50 by
  // 25. Insets can make the room negative, which the lower bound turns into an empty size.
  const double factor = std::max(0.0, std::min(room.width / image.width, room.height / image.height));
  return {image.width * factor, image.height * factor};
}

}  // namespace

void Button::layoutSubviews() {
  Rect content = bounds().inset(contentInsets_);
  const Size natural = currentImage().size();
  // The room is the content rect: the picture's own insets only move it, as icons nudged aside
  // by them keep their size.
  const Size image = fittedImageSize(natural, content.size);
  // A shrunk picture needs a scaling mode, since Center would draw it at its natural size.
  imageView_->setContentMode(image == natural ? ContentMode::Center : ContentMode::ScaleAspectFit);
  bool hasTitle = !currentTitle().empty();
  Size text = hasTitle ? titleLabel_->sizeThatFits({0, 0}) : Size{};
  ContentHorizontalAlignment h = contentHorizontalAlignment();
  ContentVerticalAlignment v = contentVerticalAlignment();

  // The picture: placed as if the title followed it, inside the content rect moved by its insets.
  Rect imageArea = content.inset(imageInsets_);
  // With 100 points of content, no insets, a 20 point picture and a 50 point title, the centred
  // pair starts at 15; the title's own sum below then gives 35, right after the picture.
  double total = image.width + text.width;
  double ix = 0;
  switch (h) {
    case ContentHorizontalAlignment::Left: ix = imageArea.x(); break;
    case ContentHorizontalAlignment::Right: ix = imageArea.maxX() - total; break;
    default: ix = imageArea.x() + (imageArea.width() - total) / 2; break;
  }
  auto vertical = [&](const Rect& area, double height) {
    switch (v) {
      case ContentVerticalAlignment::Top: return area.y();
      case ContentVerticalAlignment::Bottom: return area.maxY() - height;
      default: return area.y() + (area.height() - height) / 2;
    }
  };
  imageView_->setFrame({ix, vertical(imageArea, image.height), image.width, image.height});
  imageView_->setHidden(image.width <= 0);

  // The title: after the picture, inside the content rect moved by its own insets, cut to the room left.
  Rect titleArea = content.inset(titleInsets_);
  // Negative title insets add to the room, and the lower bound covers a picture that takes all of
  // it.
  double room = std::max(0.0, (content.width() - titleInsets_.left - titleInsets_.right) - image.width);
  double tw = std::min(text.width, room);
  double tx = 0;
  switch (h) {
    case ContentHorizontalAlignment::Left: tx = titleArea.x() + image.width; break;
    case ContentHorizontalAlignment::Right: tx = titleArea.maxX() - tw; break;
    default: tx = titleArea.x() + (titleArea.width() - image.width - tw) / 2 + image.width; break;
  }
  // Fill gives the title all the room after the picture, however short its text is.
  if (h == ContentHorizontalAlignment::Fill) {
    tx = titleArea.x() + image.width;
    tw = room;
  }
  double th = std::min(text.height, std::max(titleArea.height(), text.height));
  titleLabel_->setFrame({tx, vertical(titleArea, th), tw, th});
  titleLabel_->setHidden(!hasTitle);
}

void Button::draw(QPainter& painter, const Rect& rect) {
  Image bg = currentBackgroundImage();
  // Stretched over the whole rect; the content insets do not apply to the background.
  if (!bg.isNull()) ImageView::drawImage(painter, bg, rect, ContentMode::ScaleToFill);
  if (isHighlighted() && type_ == ButtonType::Custom && bg.isNull() && !currentImage().isNull()) {
    // The toolkit darkens a pressed picture.
    painter.fillRect(QRectF(0, 0, rect.width(), rect.height()), QColor(0, 0, 0, 40));
  }
}

}  // namespace ui
