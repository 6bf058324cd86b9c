#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class ButtonType { Custom, System };

// A push button with a title and a picture per state, laid out as the phone toolkit does: picture
// then title, aligned by the content alignment inside the content insets, each moved by its own
// edge insets (positive insets move inwards, negative ones outwards).
class Button : public Control {
 public:
  explicit Button(ButtonType type = ButtonType::Custom);
  Button(ButtonType type, const Rect& frame);

  ButtonType buttonType() const { return type_; }

  void setTitle(const std::optional<std::string>& title, unsigned state = ControlStateNormal);
  std::optional<std::string> titleForState(unsigned state) const;
  void setTitleColor(const std::optional<Color>& color, unsigned state = ControlStateNormal);
  std::optional<Color> titleColorForState(unsigned state) const;
  void setImage(const Image& image, unsigned state = ControlStateNormal);
  Image imageForState(unsigned state) const;
  void setBackgroundImage(const Image& image, unsigned state = ControlStateNormal);
  Image backgroundImageForState(unsigned state) const;

  // What the current state shows.
  std::string currentTitle() const;
  Color currentTitleColor() const;
  Image currentImage() const;
  Image currentBackgroundImage() const;

  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);

  // Picture width plus title width plus the content insets; the background picture's size when
  // that is larger. Title and image insets do not count, as on the phone.
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

 protected:
  void draw(QPainter& painter, const Rect& rect) override;
  void stateDidChange() override;
  void tintColorDidChange() override { stateDidChange(); }

 private:
  template <class T>
  std::optional<T> lookup(const std::map<unsigned, T>& table, unsigned state) const;
  void refresh();

  ButtonType type_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::map<unsigned, std::optional<std::string>> titles_;
  std::map<unsigned, std::optional<Color>> titleColors_;
  std::map<unsigned, Image> images_;
  std::map<unsigned, Image> backgrounds_;
  EdgeInsets contentInsets_;
  EdgeInsets titleInsets_;
  EdgeInsets imageInsets_;
};

}  // namespace ui
