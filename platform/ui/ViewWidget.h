#pragma once

// Platform-internal: the Qt widget that shows one ui::View.

#include <QWidget>

namespace ui {

class View;

class ViewWidget : public QWidget {
 public:
  explicit ViewWidget(View* owner);
  View* owner() const { return owner_; }
  // The view is going away: events no longer reach it.
  void detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  View* owner_;
  bool tracking_ = false;
  bool tapping_ = false;
};

}  // namespace ui
