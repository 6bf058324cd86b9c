/*
 * Fills a picker's wheels from one JSON list and writes the chosen rows' names into a shared
 * QPLocation. Only provinceRow_ and cityRow_ remember the position: cities() and areas() look
 * their lists up from them at each call, so an index has to change before a wheel is reloaded or a
 * name is read. With three wheels, a movement enters at didSelectRow, updates the place through
 * one of the choose methods and then reaches the delegate. Missing or malformed lists become zero
 * rows and empty texts instead of errors.
 */
#include "shell/QPAreaPickerView.h"

#include "api/RKLog.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"

#include <utility>

namespace {

// Static, so that listOf can return a reference even when it finds no list.
const Json& emptyList() {
  static const Json empty = Json::array();
  return empty;
}

// An entry of a list; an empty list's null for a row outside it or a value that is no list.
const Json& entryAt(const Json& list, int row) {
  static const Json none;
  if (!list.is_array() || row < 0 || static_cast<size_t>(row) >= list.size()) return none;
  return list[static_cast<size_t>(row)];
}

// The result refers into `object` itself: it is valid only while that tree is left unchanged.
const Json& listOf(const Json& object, const char* key) {
  if (!object.is_object()) return emptyList();
  auto it = object.find(key);
  return it != object.end() && it->is_array() ? *it : emptyList();
}

// A name as text: a text, or a number's digits; empty for anything else.
std::string textOf(const Json& value) { return foundation::stringValue(value).value_or(""); }
std::string textOf(const Json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  return it == object.end() ? "" : textOf(*it);
}

int countOf(const Json& list) { return list.is_array() ? static_cast<int>(list.size()) : 0; }

}  // namespace

QPAreaPickerView::QPAreaPickerView(Token) : ui::View(ui::Rect(0, 0, ui::Window::screenSize().width, kPanelHeight)) {}

// The layout waits until make_shared has returned: in the constructor weak_from_this() would still
// be empty and the button actions would do nothing. The style has to be set before loadData, which
// chooses its source by it.
std::shared_ptr<QPAreaPickerView> QPAreaPickerView::initWithStyle(int pickerStyle,
                                                                  std::weak_ptr<QPAreaPickerDelegate> delegate,
                                                                  const Json& dataAry) {
  auto panel = std::make_shared<QPAreaPickerView>(Token());
  panel->buildLayout();
  panel->setPickerStyle(pickerStyle);
  panel->setDelegate(std::move(delegate));
  panel->loadData(dataAry);
  panel->locatePicker_->setDataSource(std::shared_ptr<ui::PickerViewDataSource>(panel));
  panel->locatePicker_->setDelegate(std::shared_ptr<ui::PickerViewDelegate>(panel));
  panel->locatePicker_->reloadAllComponents();
  return panel;
}

void QPAreaPickerView::buildLayout() {
  setBackgroundColor(ui::Color::whiteColor());
  const double width = frame().size.width;

  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, width, kBarHeight));
  bar->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  addSubview(bar);

  // The panel owns the buttons and they keep their actions, so a strong pointer captured there
  // would form a cycle that never frees the panel.
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  auto makeButton = [&](const char* title, double x, void (QPAreaPickerView::*action)()) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, 0, 70, kBarHeight));
    button->setTitle(std::string(title));
    button->setTitleColor(ui::Color::systemTint());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
    button->addAction(ui::ControlEvent::TouchUpInside, [weakSelf, action] {
      if (auto self = std::static_pointer_cast<QPAreaPickerView>(weakSelf.lock())) ((*self).*action)();
    });
    bar->addSubview(button);
    return button;
  };
  cancelButton_ = makeButton(kCancelTitle, 0, &QPAreaPickerView::clickCancel);
  // Ends at the right edge: on a panel 375 wide the button starts at 305 and is 70 wide.
  doneButton_ = makeButton(kDoneTitle, width - 70, &QPAreaPickerView::clickDone);
  // Escape and Return answer as 取消 and 完成 do, on every screen that shows the panel.
  setEscapeAction([weakSelf] {
    if (auto self = std::static_pointer_cast<QPAreaPickerView>(weakSelf.lock())) self->clickCancel();
  });
  setReturnAction([weakSelf] {
    if (auto self = std::static_pointer_cast<QPAreaPickerView>(weakSelf.lock())) self->clickDone();
  });

  // The bar takes 44 of the panel's 260, which leaves 216 for the wheels.
  auto wheels = std::make_shared<ui::PickerView>(ui::Rect(0, kBarHeight, width, kPanelHeight - kBarHeight));
  wheels->setFont(ui::Font::systemFontOfSize(15));
  addSubview(wheels);
  setLocatePicker(wheels);
}

void QPAreaPickerView::loadData(const Json& dataAry) {
  // Both rows go back to 0 before anything is read, as cities() and areas() depend on them.
  provinceRow_ = 0;
  cityRow_ = 0;
  auto place = locate();
  if (pickerStyle_ != kStyleAreaList) {
    provinces_ = dataAry.is_array() ? dataAry : Json::array();
    const Json& first = entryAt(provinces_, 0);
    // Here a record's id goes into `state` and its name into `city`; `district` is not touched.
    place->state = textOf(first, "id");
    place->city = textOf(first, "name");
    return;
  }
  std::string error;
  std::optional<Json> list = foundation::PropertyList::fromResource(kAreaListResource, &error);
  if (!list || !list->is_array()) {
    RKLog::write(std::string("area list unreadable: ") + (error.empty() ? "not a list" : error));
    // Also gives an absent optional a value, which the dereference below needs.
    list = Json::array();
  }
  // Has to be stored before the names are read: cities() and areas() search provinces_, not the
  // local list.
  provinces_ = std::move(*list);
  const Json& province = entryAt(provinces_, 0);
  place->state = textOf(province, "state");
  place->city = textOf(entryAt(cities(), 0), "city");
  place->district = textOf(entryAt(areas(), 0));
}

std::shared_ptr<QPLocation> QPAreaPickerView::locate() {
  // Also covers a null passed to setLocate, so callers can use the result unchecked.
  if (!locate_) locate_ = std::make_shared<QPLocation>();
  return locate_;
}

const Json& QPAreaPickerView::cities() const { return listOf(entryAt(provinces_, provinceRow_), "cities"); }

// With provinceRow_ 2 and cityRow_ 1 this is the "areas" list of the third province's second city.
// A row outside its list gives an empty list.
const Json& QPAreaPickerView::areas() const { return listOf(entryAt(cities(), cityRow_), "areas"); }

int QPAreaPickerView::numberOfComponents(ui::PickerView&) { return pickerStyle_ == kStyleAreaList ? 3 : 2; }

int QPAreaPickerView::numberOfRowsInComponent(ui::PickerView&, int component) {
  // Both wheels run over the same records, one with ids and one with names: five records give five
  // rows on each.
  if (pickerStyle_ != kStyleAreaList) return component == 0 || component == 1 ? countOf(provinces_) : 0;
  switch (component) {
    case 0:
      return countOf(provinces_);
    case 1:
      return countOf(cities());
    case 2:
      return countOf(areas());
    default:
      return 0;
  }
}

std::string QPAreaPickerView::titleForRow(ui::PickerView&, int row, int component) {
  if (pickerStyle_ != kStyleAreaList) {
    if (component == 0) return textOf(entryAt(provinces_, row), "id");
    if (component == 1) return textOf(entryAt(provinces_, row), "name");
    return "";
  }
  switch (component) {
    case 0:
      return textOf(entryAt(provinces_, row), "state");
    case 1:
      return textOf(entryAt(cities(), row), "city");
    case 2:
      // A district is the list entry itself, not an object with a name under a key.
      return textOf(entryAt(areas(), row));
    default:
      return "";
  }
}

void QPAreaPickerView::didSelectRow(ui::PickerView&, int row, int component) {
  if (pickerStyle_ == kStyleAreaList) {
    if (component == 0) chooseProvince(row);
    if (component == 1) chooseCity(row);
    if (component == 2) chooseDistrict(row);
  } else if (component == 1) {
    locate()->city = textOf(entryAt(provinces_, row), "name");
  }
  // Comes last, so that a listener reading locate() finds the new choice. The local pointer keeps
  // the listener alive during the call.
  if (auto listener = delegate()) listener->pickerDidChaneStatus(*this);
}

double QPAreaPickerView::widthForComponent(ui::PickerView& pickerView, int component) {
  if (pickerStyle_ != kStyleAreaList) return 0;
  // The shares add up to 1: a picker 375 wide is split into 135, 127.5 and 112.5.
  static constexpr double kShares[] = {0.36, 0.34, 0.30};
  return component >= 0 && component < 3 ? pickerView.frame().width() * kShares[component] : 0;
}

void QPAreaPickerView::chooseProvince(int row) {
  provinceRow_ = row;
  // Without this reset the old city row would be applied to the new province: row 7 in a province
  // of three cities would find no districts.
  cityRow_ = 0;
  locatePicker_->selectRow(0, 1, true);
  locatePicker_->reloadComponent(1);
  locatePicker_->selectRow(0, 2, true);
  locatePicker_->reloadComponent(2);
  auto place = locate();
  // All three names are written again, so nothing of the previous province stays in the place; a
  // province without cities leaves city and district empty.
  place->state = textOf(entryAt(provinces_, row), "state");
  place->city = textOf(entryAt(cities(), 0), "city");
  place->district = textOf(entryAt(areas(), 0));
}

void QPAreaPickerView::chooseCity(int row) {
  // Set before the reload, because the district wheel's rows come from areas(), which follows this
  // index.
  cityRow_ = row;
  locatePicker_->selectRow(0, 2, true);
  locatePicker_->reloadComponent(2);
  auto place = locate();
  place->city = textOf(entryAt(cities(), row), "city");
  place->district = textOf(entryAt(areas(), 0));
}

// No row is remembered here, as no further list depends on the district.
void QPAreaPickerView::chooseDistrict(int row) { locate()->district = textOf(entryAt(areas(), row)); }

void QPAreaPickerView::clickDone() {
  if (auto listener = delegate()) listener->pickerDidClickDone(*this);
}

void QPAreaPickerView::clickCancel() {
  if (auto listener = delegate()) listener->pickerDidClickCancel(*this);
}

void QPAreaPickerView::showInView(ui::View& view) {
  const ui::Size size = frame().size;
  const double height = view.frame().size.height;
  // Starts just below the visible part: in a view 800 high the panel of 260 begins at y 800 and
  // slides up to 540.
  setFrame(ui::Rect(0, height, size.width, size.height));
  view.addSubview(shared_from_this());
  ui::View::animate(kSlideSeconds, [this, height, size] {
    setFrame(ui::Rect(0, height - size.height, size.width, size.height));
  });
}

void QPAreaPickerView::cancelPicker() {
  auto self = shared_from_this();  // kept until it has slid away
  ui::View::animate(
      kSlideSeconds,
      [this] {
        // Moves by the panel's own height from wherever it stands, for example from y 540 to 800.
        ui::Rect moved = frame();
        moved.origin.y += moved.size.height;
        setFrame(moved);
      },
      [self](bool) { self->removeFromSuperview(); });
}
