#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>

class QImage;

namespace ui {

// Shows one picture, fitted by the content mode (scale to fill by default). No picture: nothing.
class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  explicit ImageView(const Image& image);  // frame of the picture's size
  ~ImageView() override;

  const Image& image() const { return image_; }
  void setImage(const Image& image);
  const Image& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(const Image& image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

  Size sizeThatFits(Size size) const override;

  // Draws `image` into `rect` as `mode` places it (shared with the button's pictures).
  static void drawImage(QPainter& painter, const Image& image, const Rect& rect, ContentMode mode);

 protected:
  void draw(QPainter& painter, const Rect& rect) override;
  bool drawsOpaqueContent() const override;

 private:
  struct Reduced;
  // A bundle picture drawn smaller than its bitmap is decoded at the drawn size for this view;
  // the full bitmap is then never made.
  const QImage* reducedFor(const Image& image, const Rect& target, double pixelRatio);

  Image image_;
  std::unique_ptr<Reduced> reduced_;
  Image highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace ui
