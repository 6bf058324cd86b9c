/*
 * Turns a tap on a view into an action by climbing its superviews to the first one that handles
 * taps: a control, a text view, a view with tap gestures, or a cell inside its grid or table. That
 * one settles the answer, even when it refuses; the result is empty only if the climb passes the
 * top.
 */
#include "platform/ui/Tap.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

bool takesTouches(View* view) {
  for (View* a = view; a; a = a->superview()) {
    if (!a->isUserInteractionEnabled()) return false;
  }
  return true;
}

// The nearest view of kind T above `view`; null when there is none.
template <typename T>
T* enclosing(View* view) {
  for (View* p = view->superview(); p; p = p->superview()) {
    if (auto* found = dynamic_cast<T*>(p)) return found;
  }
  return nullptr;
}

}  // namespace

std::optional<bool> deliverTap(View& view) {
  for (View* v = &view; v; v = v->superview()) {
    if (auto* control = dynamic_cast<Control*>(v)) {
      // A disabled control still ends the climb, so the row behind it is not selected instead.
      if (!takesTouches(v) || !control->isEnabled()) return false;
      // A text field is a Control too, so it must be told apart before the general tap.
      if (auto* field = dynamic_cast<TextField*>(v)) return field->becomeFirstResponder();
      return control->tap();
    }
    if (auto* text = dynamic_cast<TextView*>(v)) return takesTouches(v) && text->becomeFirstResponder();
    if (v->hasTapGestures() && v->isUserInteractionEnabled()) return takesTouches(v) && v->performTapGestures();
    if (auto* cell = dynamic_cast<CollectionViewCell*>(v)) {
      if (auto* grid = enclosing<CollectionView>(cell)) {
        if (!takesTouches(grid)) return false;
        auto item = grid->indexPathForCell(cell);
        return item && grid->tapItem(*item);
      }
    }
    if (auto* cell = dynamic_cast<TableViewCell*>(v)) {
      if (auto* table = enclosing<TableView>(cell)) {
        if (!takesTouches(table)) return false;
        auto row = table->indexPathForCell(cell);
        // A cell the table is not showing has no index path, which answers false.
        return row && table->tapRow(*row);
      }
    }
  }
  return std::nullopt;
}

}  // namespace ui
