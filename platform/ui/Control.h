#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace ui {

enum class ControlEvent {
  TouchDown,
  TouchUpInside,
  ValueChanged,
  EditingDidBegin,
  EditingChanged,
  EditingDidEnd,
  EditingDidEndOnExit,
};

// Control states, combinable as on the phone: a state's value falls back to Normal when unset.
enum ControlState : unsigned { ControlStateNormal = 0, ControlStateHighlighted = 1, ControlStateDisabled = 2,
                               ControlStateSelected = 4 };

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into events (target-action becomes one callback per event).
class Control : public View {
 public:
  using Action = std::function<void()>;

  Control();
  explicit Control(const Rect& frame);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  unsigned state() const;

  ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a);
  ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a);

  // Adds a callback for an event; returns its id.
  int addAction(ControlEvent event, Action action);
  void removeAction(int id);
  void removeActions(ControlEvent event);
  bool hasActions(ControlEvent event) const;
  // Runs the callbacks of the event, in the order they were added.
  void sendActions(ControlEvent event);

  // A complete tap as a finger makes it (touch down, then touch up inside); nothing when the
  // control is disabled or does not accept user interaction.
  bool tap();

 protected:
  virtual void stateDidChange() { setNeedsLayout(); setNeedsDisplay(); }
  bool mousePressed(Point point) override;
  void mouseMoved(Point point) override;
  void mouseReleased(Point point, bool inside) override;
  bool passesDragsOn(Point) const override { return true; }

 private:
  struct Entry {
    int id;
    ControlEvent event;
    Action action;
  };
  std::vector<Entry> actions_;
  int lastId_ = 0;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
