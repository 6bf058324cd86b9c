#pragma once

// Platform-internal: the Qt widget that shows one ui::View.

#include <QPointF>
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
  bool tapping_ = false;  // the press went to the view's tap or long-press gestures
  QPointF pressAt_;
  bool pressMoved_ = false;  // too far for a tap
  // A press the gestures let go of (it moved, or no tap takes it) goes on to the nearest
  // ancestor that takes it, as a finger's pan goes to the scroll view under a tappable view;
  // when `followsOn`, the ancestor's widget gets the rest of the press.
  View* handOver(QPointF position, bool followsOn);
  void takeOverPress(QPointF at);
  // A move or release of a press another widget follows goes to that one; false when this
  // widget follows it (or none does).
  bool passOnToHolder(QMouseEvent* event);
};

}  // namespace ui
