#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace ui {

// A bitmap to draw into, as the toolkit's image contexts: `size` points at `scale` pixels per
// point, transparent at first (white when opaque), origin at the top left. Transforms apply to
// what is drawn after them.
class BitmapContext {
 public:
  BitmapContext(Size size, double scale = 1.0, bool opaque = false);
  ~BitmapContext();
  BitmapContext(const BitmapContext&) = delete;
  BitmapContext& operator=(const BitmapContext&) = delete;

  Size size() const { return size_; }
  double scale() const { return scale_; }

  void translate(double dx, double dy);
  void rotate(double radians);  // clockwise on screen
  void scaleBy(double sx, double sy);
  void saveState();
  void restoreState();

  void setFillColor(const Color& color);
  void fillRect(const Rect& rect);
  // The path: rectangles added, then filled once (overlaps fill once).
  void addRect(const Rect& rect);
  void fillPath();
  void drawImage(const Image& image, const Rect& rect);
  void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color);

  // What has been drawn so far, as an image of the context's scale.
  Image image() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  Size size_;
  double scale_;
};

}  // namespace ui
