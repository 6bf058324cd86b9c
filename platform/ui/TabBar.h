#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// One tab's button in the tab bar: picture, title and badge.
class TabBarButton : public Control {
 public:
  TabBarButton();
  void show(const TabBarItem& item, bool selected, const Color& tint);
  const std::shared_ptr<Label>& titleLabel() const { return title_; }
  const std::shared_ptr<Label>& badgeLabel() const { return badge_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ImageView> image_;
  std::shared_ptr<Label> title_;
  std::shared_ptr<Label> badge_;
};

// The bar of tabs at the bottom of a tab bar controller, 49 points high.
class TabBar : public View {
 public:
  static constexpr double height = 49;

  TabBar();

  // Colour of the selected tab's title and picture.
  void setSelectedTintColor(const Color& color);
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(const std::optional<Color>& color);

  const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }
  // Shows the items; a tap on a tab calls `tapped` with its index.
  void setItems(std::vector<TabBarItem*> items, std::function<void(int)> tapped);
  const std::vector<TabBarItem*>& items() const { return items_; }
  void setSelectedIndex(int index);
  void refresh();
  void layoutSubviews() override;

 protected:
  void draw(QPainter& painter, const Rect& rect) override;

 private:
  std::vector<TabBarItem*> items_;
  std::vector<std::shared_ptr<TabBarButton>> buttons_;
  int selected_ = -1;
  std::optional<Color> barTint_;
  std::optional<Color> selectedTint_;
};

}  // namespace ui
