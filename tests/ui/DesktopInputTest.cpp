// Keys, clicks and the wheel as a desktop user gives them, through the window: key pads that
// refuse keys visibly, Return and clicks outside that end editing, Return that presses the
// screen's default button, keys typed while a screen's own pad is open, keys typed while a screen
// comes in, the wheel's speed, the wheel over lists on pagers and of a picker column, one sheet
// for one click, and no going back under an alert or sheet.
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/RefusalFlash.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Transition.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <functional>

namespace desktopinput {
namespace {

using ::testing::ElementsAre;

// Twenty rows that record which were chosen.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView&, int) override { return 20; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, const ui::IndexPath& ip) override {
    auto cell = t.dequeueReusableCell("row", ip);
    cell->textLabel()->setText("row " + std::to_string(ip.row));
    return cell;
  }
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 44; }
  void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override { selected.push_back(ip.row); }
  std::vector<int> selected;
};

class DesktopInputTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->view()->setBackgroundColor(ui::Color::whiteColor());
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
  }
  void TearDown() override {
    window->endEditing(true);
    driver.reset();
    screen.reset();
    window.reset();
    AppTest::TearDown();
  }
  std::shared_ptr<ui::TextField> field(double y, const std::string& placeholder,
                                       ui::KeyboardType type = ui::KeyboardType::Default) {
    auto f = std::make_shared<ui::TextField>(ui::Rect(20, y, 300, 40));
    f->setPlaceholder(placeholder);
    f->setKeyboardType(type);
    f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    screen->view()->addSubview(f);
    return f;
  }
  // Two screens titled "first" and "second" in a navigation at the window's root, the second
  // not yet pushed.
  struct TwoScreens {
    std::shared_ptr<ui::ViewController> first;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::ViewController> second;
  };
  TwoScreens twoScreens() {
    auto first = std::make_shared<ui::ViewController>();
    first->setTitle("first");
    auto nav = std::make_shared<ui::NavigationController>(first);
    window->setRootViewController(nav);
    auto second = std::make_shared<ui::ViewController>();
    second->setTitle("second");
    return {first, nav, second};
  }
  bool flashing(const ui::TextField& f) {
    auto flash = ui::RefusalFlash::over(f);
    return flash && flash->isVisibleOnScreen();
  }

  std::unique_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<testsupport::ScreenDriver> driver;
};

TEST_F(DesktopInputTest, AKeyAPadLacksIsRefusedVisiblyAndLeavesTheFieldAsItWas) {
  auto amount = field(100, "amount", ui::KeyboardType::NumberPad);
  ASSERT_TRUE(driver->click(amount));
  ASSERT_TRUE(amount->isEditing());
  int changes = 0;
  amount->addAction(ui::ControlEvent::EditingChanged, [&] { ++changes; });

  driver->pressKeys("12");
  EXPECT_EQ(amount->text(), "12");
  EXPECT_FALSE(flashing(*amount));
  driver->pressKeys(".");
  EXPECT_EQ(amount->text(), "12");
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(flashing(*amount));
  EXPECT_TRUE(driver->hasText("12"));
  // The sign goes by itself; the next refused key shows it again.
  clock().advance(ui::RefusalFlash::kSeconds);
  EXPECT_FALSE(flashing(*amount));
  driver->pressKeys("a");
  EXPECT_TRUE(flashing(*amount));
  driver->pressKeys("3");
  EXPECT_EQ(amount->text(), "123");
}

TEST_F(DesktopInputTest, ADecimalPadTakesAPointAsDotOrCommaOnce) {
  struct Case {
    const char* keys;
    const char* shown;
    bool refused;
  } cases[] = {
      {"100.00", "100.00", false}, {"3,5", "3.5", false}, {",5", ".5", false},
      {"1.2.3", "1.23", true},     {"1,2,3", "1.23", true}, {"4.5,6", "4.56", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    auto amount = field(100, "amount", ui::KeyboardType::DecimalPad);
    ASSERT_TRUE(driver->click(amount));
    driver->pressKeys(c.keys);
    EXPECT_EQ(amount->text(), c.shown);
    EXPECT_EQ(flashing(*amount), c.refused);
    amount->removeFromSuperview();
    clock().advance(ui::RefusalFlash::kSeconds);
  }
}

TEST_F(DesktopInputTest, AnEditTheScreenRefusesIsShownAsRefusedToo) {
  class NoDigits : public ui::TextFieldDelegate {
   public:
    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& s) override {
      return s.find_first_of("0123456789") == std::string::npos;
    }
  };
  auto name = field(100, "name");
  auto rule = std::make_shared<NoDigits>();
  name->setDelegate(rule);
  ASSERT_TRUE(driver->click(name));
  driver->pressKeys("ab");
  EXPECT_FALSE(flashing(*name));
  driver->pressKeys("1");
  EXPECT_EQ(name->text(), "ab");
  EXPECT_TRUE(flashing(*name));
}

TEST_F(DesktopInputTest, ReturnEndsEditingOrMovesToTheFormsNextField) {
  auto name = field(100, "name");
  auto phone = field(160, "phone");
  auto note = field(220, "note");
  name->setReturnKeyType(ui::ReturnKeyType::Next);
  phone->setReturnKeyType(ui::ReturnKeyType::Next);
  std::vector<std::string> ended;
  for (auto& f : {name, phone, note}) {
    f->addAction(ui::ControlEvent::EditingDidEnd, [&ended, f = f.get()] { ended.push_back(f->placeholder()); });
  }

  ASSERT_TRUE(driver->click(name));
  driver->pressKeys("Li");
  driver->pressKey(testsupport::ScreenDriver::Key::Return);
  EXPECT_FALSE(name->isEditing());
  EXPECT_TRUE(phone->isEditing());
  driver->pressKeys("138");
  driver->pressKey(testsupport::ScreenDriver::Key::Return);
  EXPECT_TRUE(note->isEditing());
  // The last field's Return (and a Done key anywhere) ends editing.
  driver->pressKeys("hi");
  driver->pressKey(testsupport::ScreenDriver::Key::Return);
  EXPECT_FALSE(note->isEditing());
  EXPECT_EQ(window->firstResponderView(), nullptr);
  EXPECT_EQ(name->text(), "Li");
  EXPECT_EQ(phone->text(), "138");
  EXPECT_EQ(note->text(), "hi");
  EXPECT_THAT(ended, ElementsAre("name", "phone", "note"));
}

// Return in a field presses the screen's default button as a click would, once the field has
// stopped editing: not a hidden or a disabled button, and not from a field that will not stop
// editing (its screen keeps the caret there until the text is right). A button the field's end
// enables is pressed; one named by the screen around a child page serves the page's fields. Where
// nothing is pressed the field goes on editing as it was, its caret where it stood, so that what
// is typed next still reaches it.
TEST_F(DesktopInputTest, ReturnPressesTheScreensDefaultButtonOnlyAsAClickWould) {
  using Key = testsupport::ScreenDriver::Key;
  class HoldsTheEditing : public ui::TextFieldDelegate {
   public:
    bool textFieldShouldEndEditing(ui::TextField&) override { return !holds; }
    bool holds = false;
  };
  enum class Shown { Enabled, Hidden, Disabled, EnabledByTheFieldsEnd };
  // What lies at the button's place: nothing over it, a panel a click would meet instead, a text
  // that clicks pass through, or nothing since the form scrolled it out of sight.
  enum class Place { Open, UnderAPanel, UnderClickThroughText, ScrolledOut };
  struct Case {
    const char* what;
    Shown button;
    bool fieldHolds;
    bool onChildPage;
    bool pressed;
    Place place = Place::Open;
  } cases[] = {
      {"a button shown and enabled", Shown::Enabled, false, false, true},
      {"a hidden button", Shown::Hidden, false, false, false},
      {"a disabled button", Shown::Disabled, false, false, false},
      {"a button the field's end enables", Shown::EnabledByTheFieldsEnd, false, false, true},
      {"a field that will not stop editing", Shown::Enabled, true, false, false},
      {"a field on a child page, the screen's button", Shown::Enabled, false, true, true},
      {"a field on a child page, the screen's button disabled", Shown::Disabled, false, true, false},
      {"a button a panel lies over", Shown::Enabled, false, false, false, Place::UnderAPanel},
      {"a button a panel lies over, from a child page", Shown::Enabled, false, true, false, Place::UnderAPanel},
      {"a button under a text that clicks pass through", Shown::Enabled, false, false, true,
       Place::UnderClickThroughText},
      {"a button scrolled out of the form's sight", Shown::Enabled, false, false, true, Place::ScrolledOut},
  };
  auto page = std::make_shared<ui::ViewController>();
  page->view()->setFrame({0, 300, 375, 100});
  screen->addChildViewController(page);
  screen->view()->addSubview(page->view());
  auto amount = field(100, "amount");
  auto onPage = std::make_shared<ui::TextField>(ui::Rect(20, 30, 300, 40));
  onPage->setPlaceholder("on the page");
  page->view()->addSubview(onPage);
  auto holds = std::make_shared<HoldsTheEditing>();
  amount->setDelegate(holds);
  // The button at the foot of a form that scrolls.
  auto form = std::make_shared<ui::ScrollView>(ui::Rect(0, 190, 375, 80));
  form->setContentSize({375, 800});
  screen->view()->addSubview(form);
  auto submit = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(20, 10, 300, 44));
  submit->setTitle("提交");
  std::string submitted;
  submit->addAction(ui::ControlEvent::TouchUpInside, [&submitted, &amount, &onPage] {
    submitted = amount->text() + onPage->text();
    std::make_shared<ui::AlertView>("已提交 " + submitted, "", std::string("确定"), std::vector<std::string>{})
        ->show();
  });
  form->addSubview(submit);
  screen->setDefaultButton(submit);
  auto panel = std::make_shared<ui::View>(ui::Rect(0, 180, 375, 100));
  panel->setBackgroundColor(ui::Color::white(0.9));
  screen->view()->addSubview(panel);
  auto text = std::make_shared<ui::Label>(ui::Rect(20, 200, 300, 20));
  text->setText("提交后不可更改");
  screen->view()->addSubview(text);
  Shown shown = Shown::Enabled;
  for (auto& f : {amount, onPage}) {
    f->addAction(ui::ControlEvent::EditingDidEnd, [&] {
      if (shown == Shown::EnabledByTheFieldsEnd) submit->setEnabled(true);
    });
  }
  driver->activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown = c.button;
    panel->setHidden(c.place != Place::UnderAPanel);
    text->setHidden(c.place != Place::UnderClickThroughText);
    form->setContentOffset({0, c.place == Place::ScrolledOut ? 400.0 : 0.0});
    submit->setHidden(c.button == Shown::Hidden);
    submit->setEnabled(c.button == Shown::Enabled || c.button == Shown::Hidden);
    submitted.clear();
    auto typedInto = c.onChildPage ? onPage : amount;
    ASSERT_TRUE(driver->clickAndRetype(typedInto, "124"));
    driver->pressKey(Key::Left);
    holds->holds = c.fieldHolds;
    driver->pressKey(Key::Return);
    driver->settle();
    if (c.pressed) {
      EXPECT_FALSE(typedInto->isEditing());
      ASSERT_NE(driver->alert(), nullptr) << driver->describe();
      EXPECT_EQ(driver->alert()->title(), "已提交 124");
      ASSERT_TRUE(driver->answerAlert("确定"));
    } else {
      EXPECT_EQ(driver->alert(), nullptr) << driver->describe();
      if (driver->alert()) driver->answerAlert("确定");
      EXPECT_TRUE(typedInto->isEditing());
      EXPECT_EQ(window->firstResponderView(), typedInto.get());
      // The caret stayed before the last digit.
      driver->pressKeys("3");
      EXPECT_EQ(typedInto->text(), "1234");
      EXPECT_EQ(submitted, "");
    }
    holds->holds = false;
    window->endEditing(true);
    amount->setText("");
    onPage->setText("");
  }
}

// Tab moves the editing through the inputs a person could type into, in the order they are shown
// (top to bottom, then left to right), from the input edited last; a read-only text beside a field,
// a disabled or hidden field and one off the screen are no stops and never hold the keyboard focus.
TEST_F(DesktopInputTest, TabMovesThroughTheTypableInputsInTheOrderShown) {
  using Key = testsupport::ScreenDriver::Key;
  auto note = field(260, "note");
  auto name = field(100, "name");
  name->setFrame({20, 100, 150, 40});
  auto countdown = field(100, "countdown");  // beside the name, as a countdown text is
  countdown->setFrame({180, 100, 150, 40});
  countdown->setText("等待重试(9)");
  countdown->setUserInteractionEnabled(false);
  auto phone = field(160, "phone");
  auto disabled = field(200, "disabled");
  disabled->setEnabled(false);
  auto hidden = field(230, "hidden");
  hidden->setHidden(true);
  auto below = field(700, "below the window");
  driver->activate();

  auto focusedField = [&]() -> std::string {
    for (const auto& f : {note, name, countdown, phone, disabled, hidden, below}) {
      QWidget* w = ui::qt::widget(*f);
      if (QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())) return f->placeholder();
    }
    return "";
  };
  // Nothing edited yet: Tab starts at the top.
  driver->pressKey(Key::Tab);
  EXPECT_TRUE(name->isEditing());
  for (const char* next : {"phone", "note", "name"}) {
    driver->pressKey(Key::Tab);
    EXPECT_EQ(window->firstResponderView() ? static_cast<ui::TextField*>(window->firstResponderView())->placeholder()
                                           : std::string(),
              next);
    EXPECT_EQ(focusedField(), next);
  }
  driver->pressKey(Key::ShiftTab);
  EXPECT_TRUE(note->isEditing());
  // Return ends the editing; Tab goes on from the note (round to the name), not from the top again.
  ASSERT_TRUE(driver->click(phone));
  driver->pressKeys("138");
  driver->pressKey(Key::Return);
  EXPECT_EQ(window->firstResponderView(), nullptr);
  EXPECT_EQ(focusedField(), "");
  driver->pressKey(Key::Tab);
  EXPECT_TRUE(note->isEditing());
  driver->pressKeys("x");
  EXPECT_EQ(note->text(), "x");
  EXPECT_EQ(phone->text(), "138");
  EXPECT_EQ(countdown->text(), "等待重试(9)");
}

// The desktop hands the keyboard focus on by itself (a window shown or activated, the focused
// input hidden). A field given it so is not being edited and takes no caret: keys typed then reach
// no field, and Tab goes on from the field the person edited last.
TEST_F(DesktopInputTest, AFocusTheDesktopGivesByItselfLeavesNoCaret) {
  using Key = testsupport::ScreenDriver::Key;
  auto name = field(100, "name");
  auto phone = field(160, "phone");
  auto note = field(220, "note");
  driver->activate();
  auto giveFocus = [](const std::shared_ptr<ui::TextField>& f, Qt::FocusReason reason) {
    auto* editor = ui::qt::widget(*f)->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus(reason);
  };
  auto holdsFocus = [](const std::shared_ptr<ui::TextField>& f) {
    QWidget* focused = QApplication::focusWidget();
    return focused && ui::qt::widget(*f)->isAncestorOf(focused);
  };
  for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason, Qt::TabFocusReason}) {
    SCOPED_TRACE(reason);
    giveFocus(name, reason);
    EXPECT_FALSE(name->isEditing());
    EXPECT_FALSE(holdsFocus(name));
    driver->pressKeys("5");
    EXPECT_EQ(name->text(), "");
  }

  ASSERT_TRUE(driver->click(phone));
  driver->pressKeys("138");
  driver->pressKey(Key::Return);
  giveFocus(name, Qt::OtherFocusReason);
  driver->pressKey(Key::Tab);
  EXPECT_TRUE(note->isEditing());
  EXPECT_TRUE(holdsFocus(note));
  driver->pressKeys("x");
  EXPECT_EQ(note->text(), "x");
  EXPECT_EQ(name->text(), "");
  EXPECT_EQ(phone->text(), "138");
}

TEST_F(DesktopInputTest, AScreenThatDeclinesReturnKeepsEditing) {
  class KeepsEditing : public ui::TextFieldDelegate {
   public:
    bool textFieldShouldReturn(ui::TextField&) override { return false; }
  };
  auto search = field(100, "search");
  auto keeps = std::make_shared<KeepsEditing>();
  search->setDelegate(keeps);
  ASSERT_TRUE(driver->click(search));
  driver->pressKey(testsupport::ScreenDriver::Key::Return);
  EXPECT_TRUE(search->isEditing());
}

TEST_F(DesktopInputTest, AClickOutsideTheFieldEndsEditingAndStillActs) {
  auto name = field(20, "name");
  auto other = field(70, "other");
  auto label = std::make_shared<ui::Label>(ui::Rect(20, 120, 300, 30));
  label->setText("a plain label");
  screen->view()->addSubview(label);
  int pressed = 0;
  auto button = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(20, 160, 120, 40));
  button->setTitle("ok");
  button->addAction(ui::ControlEvent::TouchUpInside, [&] { ++pressed; });
  screen->view()->addSubview(button);
  auto rows = std::make_shared<Rows>();
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 220, 375, 300), ui::TableViewStyle::Plain);
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->view()->addSubview(table);
  table->reloadData();

  // A click in the field itself, or in another field, keeps the editing going there.
  ASSERT_TRUE(driver->click(name));
  ASSERT_TRUE(driver->click(name, ui::Point{290, 20}));
  EXPECT_TRUE(name->isEditing());
  ASSERT_TRUE(driver->click(other));
  EXPECT_TRUE(other->isEditing());
  EXPECT_FALSE(name->isEditing());

  struct Case {
    const char* what;
    std::shared_ptr<ui::View> target;
  } cases[] = {{"label", label}, {"button", button}, {"row", driver->findByText("row 1")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(driver->click(name));
    ASSERT_TRUE(name->isEditing());
    ASSERT_TRUE(driver->click(c.target));
    EXPECT_FALSE(name->isEditing());
    EXPECT_EQ(window->firstResponderView(), nullptr);
  }
  // The click went on to what was clicked.
  EXPECT_EQ(pressed, 1);
  EXPECT_THAT(rows->selected, ElementsAre(1));
}

TEST_F(DesktopInputTest, AClickOnTheFieldsKeyPadKeepsItEditing) {
  auto code = field(100, "code", ui::KeyboardType::NumberPad);
  auto pad = std::make_shared<ui::View>(ui::Rect(0, 0, 0, 120));
  pad->setBackgroundColor(ui::Color::whiteColor());
  auto seven = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(20, 20, 60, 60));
  seven->setTitle("7");
  seven->addAction(ui::ControlEvent::TouchUpInside, [code] { code->insertText("7"); });
  pad->addSubview(seven);
  code->setInputView(pad);
  ASSERT_TRUE(driver->click(code));
  ASSERT_TRUE(driver->click(seven));
  ASSERT_TRUE(driver->click(seven));
  EXPECT_TRUE(code->isEditing());
  EXPECT_EQ(code->text(), "77");
}

// A scroll view that reports its offset, with content of `height`.
std::shared_ptr<ui::ScrollView> scroller(ui::View& parent, const ui::Rect& frame, ui::Size content, bool paging) {
  auto view = std::make_shared<ui::ScrollView>(frame);
  view->setContentSize(content);
  view->setPagingEnabled(paging);
  auto page = std::make_shared<ui::View>(ui::Rect({}, content));
  page->setBackgroundColor(ui::Color::white(0.9));
  view->addSubview(page);
  parent.addSubview(view);
  return view;
}

TEST_F(DesktopInputTest, ANotchScrollsThreeLinesAndTurnsAPagerByOnePage) {
  auto list = scroller(*screen->view(), {0, 0, 375, 300}, {375, 3000}, false);
  const double notch = ui::View::wheelNotch();
  EXPECT_DOUBLE_EQ(notch, 60);  // three lines of 20 points
  ASSERT_TRUE(driver->wheelNotches(list, 1));
  EXPECT_DOUBLE_EQ(list->contentOffset().y, notch);
  driver->wheelNotches(list, 4);
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 5 * notch);
  driver->wheelNotches(list, -2);
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 3 * notch);
  // Ten rows of 300 points take fifty notches, not a hundred.
  for (int i = 0; i < 100 && list->contentOffset().y < list->maximumContentOffset().y; ++i) {
    driver->wheelNotches(list, 1);
  }
  EXPECT_DOUBLE_EQ(list->contentOffset().y, list->maximumContentOffset().y);

  auto pager = scroller(*screen->view(), {0, 320, 375, 300}, {4 * 375, 300}, true);
  struct Step {
    int notches;
    bool sideways;
    double page;
  } steps[] = {{1, false, 1}, {1, false, 2}, {-1, false, 1}, {1, true, 2}, {1, false, 3}, {1, false, 3}, {-1, false, 2}, {-1, true, 1}, {-1, false, 0}};
  for (const Step& s : steps) {
    driver->wheelNotches(pager, s.notches, std::nullopt, s.sideways);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, s.page * 375) << s.notches << (s.sideways ? " sideways" : "");
  }
  // A touchpad's small steps add up to a notch before a page turns.
  driver->wheel(pager, {0, -notch / 3});
  driver->wheel(pager, {0, -notch / 3});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);
  driver->wheel(pager, {0, -notch / 3});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 375);
}

TEST_F(DesktopInputTest, TheWheelTurnsThePickerColumnUnderThePointer) {
  auto picker = std::make_shared<ui::DatePicker>(ui::Rect(0, 400, 375, 216));
  screen->view()->addSubview(picker);
  picker->setDate(1465990000);  // mid-June 2016
  std::vector<double> picked;
  picker->addAction(ui::ControlEvent::ValueChanged, [&] { picked.push_back(picker->date()); });
  auto& wheels = *picker->wheels();
  auto titles = [&] {
    std::vector<std::string> out;
    for (int c = 0; c < 3; ++c) out.push_back(wheels.titleForRow(wheels.selectedRowInComponent(c), c));
    return out;
  };
  ASSERT_THAT(titles(), ElementsAre("2016年", "6月", "15日"));
  const auto view = picker->wheels();
  const double middle = view->bounds().height() / 2;
  // Year, month and day columns take 40, 30 and 30 per cent of the width.
  ASSERT_TRUE(driver->wheelNotches(view, 1, ui::Point{375 * 0.55, middle}));
  EXPECT_THAT(titles(), ElementsAre("2016年", "7月", "15日"));
  driver->wheelNotches(view, 2, ui::Point{375 * 0.85, middle});
  EXPECT_THAT(titles(), ElementsAre("2016年", "7月", "17日"));
  driver->wheelNotches(view, -1, ui::Point{375 * 0.2, middle});
  EXPECT_THAT(titles(), ElementsAre("2015年", "7月", "17日"));
  EXPECT_EQ(picked.size(), 3u);
}

// Tab stops only at inputs a person sees: not at a field of a list scrolled up out of the list
// (though still inside the window), nor at one under a panel. A field that answers the ask with a
// choice instead of editing (as 所在地区 opens its picker) is passed on the next Tab.
TEST_F(DesktopInputTest, TabSkipsFieldsClippedOrCoveredAndGoesOnPastAFieldThatAsksWithAChoice) {
  using Key = testsupport::ScreenDriver::Key;
  class AsksWithAChoice : public ui::TextFieldDelegate {
   public:
    bool textFieldShouldBeginEditing(ui::TextField&) override {
      ++asked;
      return false;
    }
    int asked = 0;
  };
  auto list = scroller(*screen->view(), {0, 200, 375, 300}, {375, 1000}, false);
  auto inList = [&](double y, const std::string& placeholder) {
    auto f = std::make_shared<ui::TextField>(ui::Rect(20, y, 300, 40));
    f->setPlaceholder(placeholder);
    list->addSubview(f);
    return f;
  };
  auto top = field(100, "top");
  auto scrolledAway = inList(20, "scrolled away");
  auto shownInList = inList(160, "in the list");
  auto area = inList(220, "area");
  auto last = inList(280, "last");
  auto covered = field(560, "covered");
  auto panel = std::make_shared<ui::View>(ui::Rect(0, 540, 375, 100));
  panel->setBackgroundColor(ui::Color::white(0.8));
  screen->view()->addSubview(panel);
  auto choice = std::make_shared<AsksWithAChoice>();
  area->setDelegate(choice);
  list->setContentOffset({0, 100});  // the first field of the list is above its top now
  driver->activate();

  auto editing = [&]() -> std::string {
    auto* f = dynamic_cast<ui::TextField*>(window->firstResponderView());
    return f ? f->placeholder() : "";
  };
  ASSERT_TRUE(driver->click(top));
  driver->pressKey(Key::Tab);
  EXPECT_EQ(editing(), "in the list");
  driver->pressKey(Key::Tab);  // the area asks with its choice
  EXPECT_EQ(choice->asked, 1);
  EXPECT_EQ(editing(), "in the list");  // the choice took the ask; nothing else began
  driver->pressKey(Key::Tab);
  EXPECT_EQ(editing(), "last");
  driver->pressKeys("x");
  EXPECT_EQ(last->text(), "x");
  driver->pressKey(Key::Tab);
  EXPECT_EQ(editing(), "top");
  driver->pressKey(Key::ShiftTab);
  EXPECT_EQ(editing(), "last");
  EXPECT_EQ(scrolledAway->text(), "");
  EXPECT_EQ(covered->text(), "");
}

// What is typed while an alert lies over the editing field stays with the alert: the field keeps
// its text, and takes keys again once the alert has gone. An alert's own input field still types.
TEST_F(DesktopInputTest, KeysTypedUnderAnAlertDoNotReachTheFieldBelow) {
  auto amount = field(100, "amount", ui::KeyboardType::NumberPad);
  ASSERT_TRUE(driver->click(amount));
  driver->pressKeys("12");
  ASSERT_EQ(amount->text(), "12");

  auto alert = std::make_shared<ui::AlertView>("提示", "请确认", std::string("取消"), std::vector<std::string>{"确定"});
  alert->show();
  driver->pressKeys("4");
  EXPECT_EQ(amount->text(), "12");
  ASSERT_TRUE(driver->answerAlert("取消"));
  driver->pressKeys("3");
  EXPECT_EQ(amount->text(), "123");

  auto asking = std::make_shared<ui::AlertView>("备注", "", std::string("取消"), std::vector<std::string>{"确定"});
  asking->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
  asking->show();
  auto note = asking->textFieldAtIndex(0);
  ASSERT_NE(note, nullptr);
  ASSERT_TRUE(driver->click(note));
  driver->pressKeys("ok");
  EXPECT_EQ(note->text(), "ok");
  EXPECT_EQ(amount->text(), "123");
}


// A pad of keys "1" to "9", "0", "." and "删除" that types into a box of its own, as the screens'
// own pads do: the box, not the field that brought the pad, shows what was typed.
struct BoxPad {
  BoxPad() {
    view->setBackgroundColor(ui::Color::white(0.85));
    box->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    view->addSubview(box);
    const std::vector<std::string> captions{"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "删除"};
    for (std::size_t i = 0; i < captions.size(); ++i) {
      auto key = std::make_shared<ui::Button>(ui::ButtonType::System,
                                              ui::Rect(10 + 60.0 * (i % 6), 50 + 45.0 * (i / 6), 55, 40));
      key->setTitle(captions[i]);
      key->addAction(ui::ControlEvent::TouchUpInside, [this, c = captions[i]] {
        std::string text = box->text();
        if (c != "删除") {
          text += c;
        } else if (!text.empty()) {
          text.pop_back();
        }
        box->setText(text);
      });
      view->addSubview(key);
    }
  }
  std::shared_ptr<ui::View> view = std::make_shared<ui::View>(ui::Rect(0, 0, 0, 150));
  std::shared_ptr<ui::TextField> box = std::make_shared<ui::TextField>(ui::Rect(10, 5, 200, 36));
};

TEST_F(DesktopInputTest, KeysTypedWhileAScreensPadIsOpenPressItsKeysAndLeaveTheFieldBeneath) {
  auto content = field(100, "content");
  content->setText("全场打9.0折");
  BoxPad pad;
  content->setInputView(pad.view);
  ASSERT_TRUE(driver->click(content));
  ASSERT_TRUE(pad.view->isVisibleOnScreen());

  struct Step {
    const char* keys;
    bool backspace;
    const char* box;
    bool refused;
  } steps[] = {
      {"8.5", false, "8.5", false}, {"", true, "8.", false}, {"x", false, "8.", true},
      {"", true, "8", false},      {",2", false, "8.2", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.keys) + (s.backspace ? "<-" : ""));
    clock().advance(ui::RefusalFlash::kSeconds);
    driver->pressKeys(s.keys);
    if (s.backspace) driver->pressKey(testsupport::ScreenDriver::Key::Backspace);
    EXPECT_EQ(pad.box->text(), s.box);
    EXPECT_EQ(content->text(), "全场打9.0折");
    EXPECT_EQ(flashing(*content), s.refused);
    EXPECT_TRUE(content->isEditing());
  }
  // Tab moves nothing out from under the pad: the keys still go to it.
  driver->pressKey(testsupport::ScreenDriver::Key::Tab);
  driver->pressKeys("1");
  EXPECT_EQ(pad.box->text(), "8.21");
  EXPECT_EQ(content->text(), "全场打9.0折");
  // Return still ends the editing, and with it the pad.
  driver->pressKey(testsupport::ScreenDriver::Key::Return);
  EXPECT_FALSE(content->isEditing());
  EXPECT_FALSE(pad.view->isVisibleOnScreen());
  // A field on its own takes the keys again.
  ASSERT_TRUE(driver->click(content));
  content->setInputView(nullptr);
  auto other = field(160, "other");
  ASSERT_TRUE(driver->click(other));
  driver->pressKeys("ok");
  EXPECT_EQ(other->text(), "ok");
  EXPECT_EQ(pad.box->text(), "8.21");
}

// Two lists side by side on a pager under a strip that does not scroll, and a banner pager in a
// list: the up-and-down wheel scrolls the list under the pointer (nothing once it is at its end)
// and turns a pager only where no list would take it; the sideways wheel turns the pager.
TEST_F(DesktopInputTest, TheWheelOverAListOnAPagerScrollsThatListOnly) {
  auto pager = scroller(*screen->view(), {0, 0, 375, 500}, {3 * 375, 500}, true);
  std::vector<std::shared_ptr<ui::ScrollView>> lists;
  for (int i = 0; i < 2; ++i) lists.push_back(scroller(*pager, {375.0 * i, 100, 375, 400}, {375, 1000}, false));
  const double notch = ui::View::wheelNotch();
  const int toTheEnd = static_cast<int>(600 / notch) + 3;

  struct Step {
    const char* what;
    std::shared_ptr<ui::View> over;
    int notches;
    bool sideways;
    double page;
    double listOffset;  // of the list on the page shown
  };
  const ui::Point strip{187, 50};
  const Step steps[] = {
      {"down the list past its end", lists[0], toTheEnd, false, 0, 600},
      {"up the list past its top", lists[0], -toTheEnd, false, 0, 0},
      {"sideways over the list", lists[0], 1, true, 1, 0},
      {"down the second list", lists[1], toTheEnd, false, 1, 600},
      {"sideways back", lists[1], -1, true, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    for (int i = 0; i < std::abs(s.notches); ++i) {
      ASSERT_TRUE(driver->wheelNotches(s.over, s.notches > 0 ? 1 : -1, std::nullopt, s.sideways));
    }
    const int page = static_cast<int>(s.page);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, s.page * 375);
    EXPECT_DOUBLE_EQ(lists[static_cast<std::size_t>(page)]->contentOffset().y, s.listOffset);
  }
  // Over the strip nothing else scrolls up and down: a notch turns the pager there.
  ASSERT_TRUE(driver->wheelNotches(pager, 1, strip));
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 375);

  // A banner pager inside a list: the up-and-down wheel scrolls the list, the sideways one the banner.
  pager->removeFromSuperview();
  auto feed = scroller(*screen->view(), {0, 0, 375, 600}, {375, 2000}, false);
  auto banner = scroller(*feed, {0, 200, 375, 150}, {3 * 375, 150}, true);
  driver->wheelNotches(banner, 2);
  EXPECT_DOUBLE_EQ(feed->contentOffset().y, 2 * notch);
  EXPECT_DOUBLE_EQ(banner->contentOffset().x, 0);
  driver->wheelNotches(banner, 1, std::nullopt, true);
  EXPECT_DOUBLE_EQ(banner->contentOffset().x, 375);
  EXPECT_DOUBLE_EQ(feed->contentOffset().y, 2 * notch);
}

// A field that answers its click with a sheet (a choice instead of a keyboard) shows one sheet;
// once it is answered nothing of it is left to take the next click.
TEST_F(DesktopInputTest, OneClickOnAFieldThatAsksWithASheetShowsOneSheet) {
  class AsksWithASheet : public ui::TextFieldDelegate {
   public:
    explicit AsksWithASheet(ui::View& view) : view_(view) {}
    bool textFieldShouldBeginEditing(ui::TextField& field) override {
      ++asked;
      auto sheet = std::make_shared<ui::ActionSheet>(
          "是否开启", std::string("取消"), std::nullopt, std::vector<std::string>{"开启", "关闭"},
          [&field](ui::ActionSheet& s, int index) {
            if (index != s.cancelButtonIndex()) field.setText(s.buttonTitleAtIndex(index));
          });
      sheet->showInView(&view_);
      return false;
    }
    int asked = 0;

   private:
    ui::View& view_;
  };
  // In the active window a click gives the keyboard focus as well, which asks the field too.
  driver->activate();
  auto choice = field(100, "是否开启");
  auto asks = std::make_shared<AsksWithASheet>(*screen->view());
  choice->setDelegate(asks);
  int previews = 0;
  // Where the sheet's cancel button shows.
  auto preview = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(0, 600, 375, 60));
  preview->setTitle("预览");
  preview->addAction(ui::ControlEvent::TouchUpInside, [&] { ++previews; });
  screen->view()->addSubview(preview);

  ASSERT_TRUE(driver->click(choice));
  EXPECT_EQ(asks->asked, 1);
  ASSERT_EQ(driver->all<ui::ActionSheet>().size(), 1u);
  ASSERT_TRUE(driver->click(driver->button("开启")));
  EXPECT_EQ(choice->text(), "开启");
  EXPECT_EQ(driver->actionSheet(), nullptr);
  clock().advance(2);
  ASSERT_TRUE(driver->click(preview));
  EXPECT_EQ(previews, 1);
}

// Alt+Left and a drag from the left edge go back, but not while an alert or sheet is shown: its
// buttons answer for the screen under it (the drag may start on its dimmed background).
TEST_F(DesktopInputTest, BackGesturesDoNothingWhileAnAlertOrSheetIsShown) {
  const auto [first, nav, second] = twoScreens();
  using Key = testsupport::ScreenDriver::Key;
  enum class Over { Alert, Sheet };
  struct Case {
    const char* what;
    Over over;
    bool drag;
  } cases[] = {
      {"alert, Alt+Left", Over::Alert, false},
      {"alert, drag across it", Over::Alert, true},
      {"sheet, Alt+Left", Over::Sheet, false},
      {"sheet, drag across it", Over::Sheet, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nav->pushViewController(second, false);
    second->view()->setBackgroundColor(ui::Color::whiteColor());
    driver->settle();
    std::shared_ptr<ui::View> shown;
    if (c.over == Over::Alert) {
      auto alert = std::make_shared<ui::AlertView>("提示", "清除成功", std::nullopt, std::vector<std::string>{"确定"});
      alert->show();
      shown = alert;
    } else {
      auto sheet = std::make_shared<ui::ActionSheet>("清除缓存", std::string("取消"), std::nullopt,
                                                     std::vector<std::string>{"确定"});
      sheet->showInView(second->view().get());
      shown = sheet;
    }
    auto back = [&] {
      if (c.drag) {
        ASSERT_TRUE(driver->mouseDrag(shown, {200, 0}, ui::Point{4, 200}));
      } else {
        driver->pressKey(Key::AltLeft);
      }
      driver->settle();
    };
    back();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(driver->topScreen(), second.get());
    ASSERT_TRUE(driver->answerAlert(c.over == Over::Alert ? "确定" : "取消"));
    // With the alert or sheet gone the same gesture goes back.
    shown = second->view();
    back();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(driver->topScreen(), first.get());
  }
}

// Alt+Left does what a click on the back arrow of the screen in view would do, through the arrow's
// own handler, also on a screen that keeps the swipe back from going: the bar's back button pops,
// a screen's own arrow that asks first asks. Where a view the screen laid over its navigation
// covers the arrow, the click reaches that view (it closes) and the screen stays. Where no arrow
// shows (a left item that is no arrow, an arrow hidden, or no bar at all) it does nothing, not even
// to what lies where an arrow would be; the edge drag still goes back as the screen's veto allows.
TEST_F(DesktopInputTest, AltLeftPressesTheBackArrowOfTheScreenInView) {
  using Key = testsupport::ScreenDriver::Key;
  class Veto : public ui::GestureRecognizerDelegate {
   public:
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return allows; }
    bool allows = false;
  };
  enum class Arrow { BarsOwn, AsksFirst, NotABackItem, Hidden, BarHidden, Covered, BarHiddenOverACover };
  struct Case {
    const char* what;
    Arrow arrow;
    bool swipeAllowed;
    bool wentBack;
    bool asked;
    bool coverClicked;
  } cases[] = {
      {"the bar's back button, swipe vetoed", Arrow::BarsOwn, false, true, false, false},
      {"an arrow of the screen's own that asks first, swipe vetoed", Arrow::AsksFirst, false, false, true, false},
      {"a left item that is no back arrow, swipe allowed", Arrow::NotABackItem, true, false, false, false},
      {"an arrow of the screen's own, hidden over a view of the screen's, swipe allowed", Arrow::Hidden, true, false,
       false, false},
      {"no bar shown, swipe allowed", Arrow::BarHidden, true, false, false, false},
      {"no bar shown, swipe vetoed", Arrow::BarHidden, false, false, false, false},
      {"the bar's back button under a view of the screen's, swipe vetoed", Arrow::Covered, false, false, false, true},
      {"no bar shown, the screen hid it to show a view that a click closes", Arrow::BarHiddenOverACover, false, false,
       false, true},
  };
  driver->activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [first, nav, second] = twoScreens();
    int asked = 0;
    if (c.arrow == Arrow::AsksFirst || c.arrow == Arrow::NotABackItem || c.arrow == Arrow::Hidden) {
      auto item = std::make_shared<ui::BarButtonItem>(c.arrow == Arrow::NotABackItem ? "排行榜" : "‹", [&asked] {
        ++asked;
        std::make_shared<ui::AlertView>("提示", "放弃编辑？", std::string("取消"), std::vector<std::string>{"确定"})->show();
      });
      item->setGoesBack(c.arrow != Arrow::NotABackItem);
      second->navigationItem().setLeftBarButtonItem(item);
    }
    nav->pushViewController(second, false);
    nav->setNavigationBarHidden(c.arrow == Arrow::BarHidden || c.arrow == Arrow::BarHiddenOverACover);
    auto veto = std::make_shared<Veto>();
    veto->allows = c.swipeAllowed;
    nav->interactivePopGestureRecognizer().setDelegate(veto);
    driver->settle();
    // A view of the screen's over the bar's left end, where the arrow is; a click closes it.
    int coverClicks = 0;
    if (c.arrow == Arrow::Hidden || c.arrow == Arrow::Covered) {
      auto cover = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 375, 300));
      cover->setBackgroundColor(ui::Color::blackColor());
      cover->addAction(ui::ControlEvent::TouchUpInside, [&coverClicks, c = cover.get()] {
        ++coverClicks;
        c->removeFromSuperview();
      });
      second->layOverNavigation(cover);
    }
    // A picture shown whole in the screen's own view, the bar hidden meanwhile; a click closes it
    // and shows the bar again.
    if (c.arrow == Arrow::BarHiddenOverACover) {
      auto cover = std::make_shared<ui::Button>(ui::ButtonType::Custom, second->view()->bounds());
      cover->setBackgroundColor(ui::Color::blackColor());
      cover->addAction(ui::ControlEvent::TouchUpInside, [&coverClicks, c = cover.get(), nav = nav.get()] {
        ++coverClicks;
        c->removeFromSuperview();
        nav->setNavigationBarHidden(false);
      });
      second->view()->addSubview(cover);
      auto picture = std::make_shared<ui::ImageView>(second->view()->bounds());
      picture->setImage(ui::Image::filled(ui::Color::rgb255(30, 144, 255), {375, 300}));
      second->view()->addSubview(picture);
    }
    if (c.arrow == Arrow::Hidden) second->navigationItem().leftBarButtonItem()->customView()->setHidden(true);

    driver->pressKey(Key::AltLeft);
    driver->settle();
    EXPECT_EQ(driver->topScreen(), c.wentBack ? first.get() : second.get());
    EXPECT_EQ(asked, c.asked ? 1 : 0);
    EXPECT_EQ(driver->alert() != nullptr, c.asked);
    EXPECT_EQ(coverClicks, c.coverClicked ? 1 : 0);
    if (c.asked) {
      // Asked again under its own alert, nothing more happens.
      driver->pressKey(Key::AltLeft);
      EXPECT_EQ(asked, 1);
      ASSERT_TRUE(driver->answerAlert("取消"));
    }
    if (c.coverClicked) {
      // The cover gone, the arrow is in reach again.
      driver->pressKey(Key::AltLeft);
      driver->settle();
      EXPECT_EQ(coverClicks, 1);
      EXPECT_EQ(driver->topScreen(), first.get());
      continue;
    }
    if (!c.wentBack) {
      ASSERT_TRUE(driver->mouseDrag(window->visibleViewController()->view(), {200, 0}, ui::Point{4, 400}));
      driver->settle();
      EXPECT_EQ(driver->topScreen(), c.swipeAllowed ? first.get() : second.get());
    }
  }
}

// Escape only dismisses an alert: it presses the cancel button when that button does nothing
// but close, and leaves an alert whose cancel acts, or that has no cancel, where it is.
TEST_F(DesktopInputTest, EscapePressesOnlyACancelThatDoesNothingButClose) {
  using Key = testsupport::ScreenDriver::Key;
  struct Case {
    const char* name;
    bool plain;         // built with a plain cancel
    bool handler;       // with a handler
    bool cancel;        // with a cancel button at all
    bool closes;        // Escape closes it
  } cases[] = {
      {"a plain cancel beside a confirm", true, true, true, true},
      {"no handler: every button only closes", false, false, true, true},
      {"a cancel that acts (settings, ending the app)", false, true, true, false},
      {"no cancel button", false, true, false, false},
  };
  driver->activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> answered;
    ui::AlertView::Handler handler;
    if (c.handler) handler = [&answered](ui::AlertView&, int index) { answered.push_back(index); };
    std::shared_ptr<ui::AlertView> alert;
    if (c.plain) {
      alert = std::make_shared<ui::AlertView>("提示", "", ui::AlertView::PlainCancel{"取消"},
                                              std::vector<std::string>{"确定"}, handler);
    } else if (c.cancel) {
      alert = std::make_shared<ui::AlertView>("提示", "", std::string("设置"), std::vector<std::string>{"取消"}, handler);
    } else {
      alert = std::make_shared<ui::AlertView>("提示", "", std::nullopt, std::vector<std::string>{"否", "是"}, handler);
    }
    alert->show();
    driver->pressKey(Key::Escape);
    EXPECT_EQ(driver->alert() == nullptr, c.closes);
    // No handler ran for what Escape did: a plain cancel never reaches it.
    EXPECT_TRUE(answered.empty());
    if (driver->alert()) {
      ASSERT_TRUE(driver->click(driver->button(alert->buttonTitleAtIndex(1))));
      EXPECT_EQ(driver->alert(), nullptr);
      if (c.handler) EXPECT_THAT(answered, ElementsAre(1));
    }
  }
  // A plain cancel clicked by hand does not reach the handler either; the others do.
  std::vector<int> answered;
  auto alert = std::make_shared<ui::AlertView>("提示", "", ui::AlertView::PlainCancel{"取消"},
                                               std::vector<std::string>{"确定"},
                                               [&answered](ui::AlertView&, int index) { answered.push_back(index); });
  alert->show();
  ASSERT_TRUE(driver->click(driver->button("取消")));
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_TRUE(answered.empty());
}

// Return and Escape answer an alert of one button by that button, as its click does, whatever
// the button does (a cancel that acts, a confirm, a close); of several buttons the choice stays a
// click's: Return leaves the alert open, and Escape presses only a cancel that does nothing but
// close.
TEST_F(DesktopInputTest, ReturnAndEscapeAnswerAOneButtonAlertByItsButton) {
  using Key = testsupport::ScreenDriver::Key;
  enum class Kind { ActingCancel, Confirm, NoHandler, PlainCancelBesideConfirm, ActingCancelBesideOther, NoCancel };
  struct Case {
    const char* name;
    Kind kind;
    Key key;
    bool closes;
    std::vector<int> answered;  // what the handler heard
  } cases[] = {
      {"one cancel that acts (广告提交成功), Return", Kind::ActingCancel, Key::Return, true, {0}},
      {"one cancel that acts, Escape", Kind::ActingCancel, Key::Escape, true, {0}},
      {"one confirm, Return", Kind::Confirm, Key::Return, true, {0}},
      {"one confirm, Escape", Kind::Confirm, Key::Escape, true, {0}},
      {"one button without a handler, Return", Kind::NoHandler, Key::Return, true, {}},
      {"one button without a handler, Escape", Kind::NoHandler, Key::Escape, true, {}},
      {"a plain cancel beside a confirm, Return", Kind::PlainCancelBesideConfirm, Key::Return, false, {}},
      {"a plain cancel beside a confirm, Escape", Kind::PlainCancelBesideConfirm, Key::Escape, true, {}},
      {"a cancel that acts beside another, Return", Kind::ActingCancelBesideOther, Key::Return, false, {}},
      {"a cancel that acts beside another, Escape", Kind::ActingCancelBesideOther, Key::Escape, false, {}},
      {"two buttons without a cancel, Return", Kind::NoCancel, Key::Return, false, {}},
  };
  driver->activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> answered;
    ui::AlertView::Handler handler = [&answered](ui::AlertView&, int index) { answered.push_back(index); };
    const std::vector<std::string> none;
    std::shared_ptr<ui::AlertView> alert;
    switch (c.kind) {
      case Kind::ActingCancel:
        alert = std::make_shared<ui::AlertView>("广告提交成功", "请等待审核", std::string("确定"), none, handler);
        break;
      case Kind::Confirm:
        alert = std::make_shared<ui::AlertView>("提示", "清除成功", std::nullopt, std::vector<std::string>{"确定"}, handler);
        break;
      case Kind::NoHandler:
        alert = std::make_shared<ui::AlertView>("提示", "清除成功", std::string("知道了"), none);
        break;
      case Kind::PlainCancelBesideConfirm:
        alert = std::make_shared<ui::AlertView>("提示", "", ui::AlertView::PlainCancel{"取消"},
                                                std::vector<std::string>{"确定"}, handler);
        break;
      case Kind::ActingCancelBesideOther:
        alert = std::make_shared<ui::AlertView>("提示", "", std::string("设置"), std::vector<std::string>{"取消"}, handler);
        break;
      case Kind::NoCancel:
        alert = std::make_shared<ui::AlertView>("提示", "", std::nullopt, std::vector<std::string>{"否", "是"}, handler);
        break;
    }
    alert->show();
    driver->pressKey(c.key);
    EXPECT_EQ(driver->alert() == nullptr, c.closes);
    EXPECT_EQ(answered, c.answered);
    if (driver->alert()) {
      // Still answered by a click.
      ASSERT_TRUE(driver->click(driver->button(alert->buttonTitleAtIndex(alert->numberOfButtons() - 1))));
      EXPECT_EQ(driver->alert(), nullptr);
    }
  }

  // Over a field being edited, Return goes to the one-button alert, not to the field.
  auto amount = field(100, "amount", ui::KeyboardType::NumberPad);
  ASSERT_TRUE(driver->click(amount));
  driver->pressKeys("12");
  std::vector<int> answered;
  auto alert = std::make_shared<ui::AlertView>("提示", "金额已保存", std::string("确定"), std::vector<std::string>{},
                                               [&answered](ui::AlertView&, int index) { answered.push_back(index); });
  alert->show();
  driver->pressKey(Key::Return);
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_THAT(answered, ElementsAre(0));
  EXPECT_EQ(amount->text(), "12");
}

// A panel risen over the screen takes Return before a field being edited beneath it, which goes on
// editing and never sends its form past the panel. An input in front keeps its Return: a one-button
// alert whose own field is being edited, or a panel whose own field is, stays while Return ends the
// editing; the next Return, with nothing edited, answers it.
TEST_F(DesktopInputTest, ARisenPanelTakesReturnBeforeAFieldBeneathItAndAFieldInFrontKeepsIt) {
  using Key = testsupport::ScreenDriver::Key;
  enum class Field { OnTheAlert, OnThePanel, BeneathThePanel };
  driver->activate();
  for (const Field where : {Field::OnTheAlert, Field::OnThePanel, Field::BeneathThePanel}) {
    SCOPED_TRACE(where == Field::OnTheAlert   ? "the alert's own field"
                 : where == Field::OnThePanel ? "a field on the open panel"
                                              : "a field beneath the open panel");
    std::shared_ptr<ui::View> shown;
    std::shared_ptr<ui::TextField> edited;
    int answered = 0;
    // The form's own button, which Return from the field beneath must not reach past the panel.
    auto send = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(20, 560, 300, 44));
    send->setTitle("确定");
    int sent = 0;
    send->addAction(ui::ControlEvent::TouchUpInside, [&sent] { ++sent; });
    screen->view()->addSubview(send);
    screen->setDefaultButton(where == Field::OnThePanel ? nullptr : send);
    if (where == Field::OnTheAlert) {
      auto alert = std::make_shared<ui::AlertView>("备注", "", std::string("确定"), std::vector<std::string>{},
                                                   [&answered](ui::AlertView&, int) { ++answered; });
      alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
      alert->show();
      shown = alert;
      edited = alert->textFieldAtIndex(0);
    } else {
      edited = field(100, "note");
      auto panel = std::make_shared<ui::View>(ui::Rect(0, 400, 375, 267));
      panel->setBackgroundColor(ui::Color::white(0.9));
      panel->setReturnAction([&answered, p = panel.get()] {
        ++answered;
        p->setHidden(true);
      });
      screen->view()->addSubview(panel);
      if (where == Field::OnThePanel) {
        edited->removeFromSuperview();
        edited->setFrame({20, 20, 300, 40});
        panel->addSubview(edited);
      }
      shown = panel;
    }
    ASSERT_NE(edited, nullptr);
    ASSERT_TRUE(driver->click(edited));
    driver->pressKeys("ok");
    driver->pressKey(Key::Return);
    if (where == Field::BeneathThePanel) {
      // The panel answers; the field goes on editing, and the keys typed next reach it.
      EXPECT_FALSE(shown->isVisibleOnScreen());
      EXPECT_EQ(answered, 1);
      EXPECT_TRUE(edited->isEditing());
      driver->pressKeys("!");
      EXPECT_EQ(edited->text(), "ok!");
      EXPECT_EQ(sent, 0);
      // Then Return sends the form, as from any field.
      driver->pressKey(Key::Return);
      EXPECT_EQ(sent, 1);
    } else {
      EXPECT_FALSE(edited->isEditing());
      EXPECT_TRUE(shown->isVisibleOnScreen());
      EXPECT_EQ(answered, 0);
      EXPECT_EQ(edited->text(), "ok");
      driver->pressKey(Key::Return);
      EXPECT_FALSE(shown->isVisibleOnScreen());
      EXPECT_EQ(answered, 1);
      EXPECT_EQ(sent, 0);
    }
    window->endEditing(true);
    edited->removeFromSuperview();
    send->removeFromSuperview();
  }
}

// Escape closes the front-most panel open on the screen as its own close does; a panel slid out
// of the window, or hidden, is not open.
TEST_F(DesktopInputTest, EscapeClosesTheFrontMostOpenPanelOfTheScreen) {
  using Key = testsupport::ScreenDriver::Key;
  std::vector<std::string> closed;
  auto backPanel = std::make_shared<ui::View>(ui::Rect(0, 300, 375, 200));
  backPanel->setEscapeAction([&] {
    closed.push_back("back");
    backPanel->setHidden(true);
  });
  auto frontPanel = std::make_shared<ui::View>(ui::Rect(0, 400, 375, 200));
  auto close = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(300, 0, 60, 40));
  close->setTitle(std::string("关闭"));
  // Slides out below the window, as the date panels do.
  close->setEscapeAction([&] {
    closed.push_back("front");
    frontPanel->setFrame({0, 667, 375, 200});
  });
  frontPanel->addSubview(close);
  screen->view()->addSubview(backPanel);
  screen->view()->addSubview(frontPanel);
  driver->activate();
  driver->pressKey(Key::Escape);
  EXPECT_THAT(closed, ElementsAre("front"));
  driver->pressKey(Key::Escape);
  EXPECT_THAT(closed, ElementsAre("front", "back"));
  driver->pressKey(Key::Escape);
  EXPECT_THAT(closed, ElementsAre("front", "back"));
}

std::string textOfInput(const ui::View& input) {
  if (auto* field = dynamic_cast<const ui::TextField*>(&input)) return field->text();
  if (auto* text = dynamic_cast<const ui::TextView*>(&input)) return text->text();
  return "<no input>";
}

// A text given to an input being edited, in code or as an edit made for the user, leaves the
// caret after it, in a text view as in a field: the next key follows it.
TEST_F(DesktopInputTest, TextGivenToAnEditingInputLeavesTheCaretAfterIt) {
  auto line = field(100, "line");
  auto text = std::make_shared<ui::TextView>(ui::Rect(20, 200, 300, 120));
  screen->view()->addSubview(text);
  driver->activate();
  struct Case {
    const char* what;
    std::shared_ptr<ui::View> input;
    std::function<void(const std::string&)> setText;
    std::function<bool(const std::string&)> insert;
  } cases[] = {
      {"a field", line, [&](const std::string& t) { line->setText(t); },
       [&](const std::string& t) { return driver->type(*line, t); }},
      {"a text view", text, [&](const std::string& t) { text->setText(t); },
       [&](const std::string& t) { return driver->type(*text, t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(driver->click(c.input));
    ASSERT_TRUE(c.input->isFirstResponder());
    driver->pressKeys("ab");
    c.setText("xyz");
    driver->pressKeys("1");
    EXPECT_EQ(textOfInput(*c.input), "xyz1");
    ASSERT_TRUE(c.insert("2"));
    driver->pressKeys("3");
    EXPECT_EQ(textOfInput(*c.input), "xyz123");
  }
}

// A screen of two inputs, the first of which takes the caret once the screen has appeared (or
// none does), as the app's editors do; a button on the first screen pushes it, animated.
class TypedAheadScreen : public ui::ViewController {
 public:
  TypedAheadScreen(std::shared_ptr<ui::View> first, bool takesCaret) : takesCaret_(takesCaret) {
    inputs.push_back(std::move(first));
    second->setPlaceholder("second");
    second->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    inputs.push_back(second);
  }
  void viewDidLoad() override {
    view()->setBackgroundColor(ui::Color::whiteColor());
    double y = 120;
    for (auto& input : inputs) {
      input->setFrame({20, y, 300, 40});
      view()->addSubview(input);
      y += 60;
    }
  }
  void viewDidAppear(bool animated) override {
    ui::ViewController::viewDidAppear(animated);
    if (takesCaret_) inputs.front()->becomeFirstResponder();
  }
  std::vector<std::shared_ptr<ui::View>> inputs;
  std::shared_ptr<ui::TextField> second = std::make_shared<ui::TextField>();

 private:
  bool takesCaret_;
};

class TypeAheadTest : public DesktopInputTest {
 protected:
  // The first screen, with a field of its own and the button that pushes `next`.
  struct Below {
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Button> open;
  };
  Below below(const std::shared_ptr<ui::ViewController>& next) {
    auto first = std::make_shared<ui::ViewController>();
    first->setTitle("first");
    first->view()->setBackgroundColor(ui::Color::whiteColor());
    auto nav = std::make_shared<ui::NavigationController>(first);
    window->setRootViewController(nav);
    auto f = std::make_shared<ui::TextField>(ui::Rect(20, 120, 300, 40));
    f->setPlaceholder("below");
    f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    first->view()->addSubview(f);
    auto open = std::make_shared<ui::Button>(ui::ButtonType::System, ui::Rect(20, 300, 300, 44));
    open->setTitle(std::string("open"));
    open->addAction(ui::ControlEvent::TouchUpInside,
                    [nav = nav.get(), next] { nav->pushViewController(next, true); });
    first->view()->addSubview(open);
    driver->settle();
    driver->activate();
    return {nav, f, open};
  }
  // Each character a key: "\b" Backspace, "\r" Return, "\t" Tab; `apart` seconds between keys
  // on the clock.
  void typeKeys(const std::string& keys, double apart) {
    using Key = testsupport::ScreenDriver::Key;
    for (char c : keys) {
      if (c == '\b') {
        driver->pressKey(Key::Backspace);
      } else if (c == '\r') {
        driver->pressKey(Key::Return);
      } else if (c == '\t') {
        driver->pressKey(Key::Tab);
      } else {
        driver->pressKeys(std::string(1, c));
      }
      if (apart > 0) clock().advance(apart);
    }
  }
};

// Keys typed from the click that pushes an editor on, while the screen slides in and before its
// input takes the caret on appearing, all reach that input once it has it, in the order typed and
// after the text it opens on, Backspace, Return and Tab included; keys typed after it is in
// follow them. Only so many are held while a screen comes in.
TEST_F(TypeAheadTest, KeysTypedWhileAScreenComesInReachTheInputThatTakesTheCaret) {
  enum class Input { Field, Text };
  struct Case {
    const char* what;
    Input input;
    const char* opensOn;
    std::string keys;
    double apart;
    std::string first;
    const char* second;
  } cases[] = {
      {"a field, at once", Input::Field, "ab", "cd\bef", 0, "abcef", ""},
      {"a text view, at once", Input::Text, "ab", "cd\bef", 0, "abcef", ""},
      {"ten keys within 0.4 s", Input::Text, "", "fresh milk", 0.04, "fresh milk", ""},
      {"fifteen keys 97 ms apart", Input::Text, "ab", "cdefghijklmnopq", 0.097, "abcdefghijklmnopq", ""},
      {"a field's Return goes on to the next field", Input::Field, "", "Li\r138", 0, "Li", "138"},
      {"Tab goes on to the next field", Input::Field, "", "Li\t138", 0.097, "Li", "138"},
      {"a text view's Return is a new line", Input::Text, "ab", "c\rd", 0, "abc\nd", ""},
      {"a thousand keys at once", Input::Text, "", std::string(1000, 'k'), 0, std::string(ui::TypeAhead::kLimit, 'k'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<ui::View> input;
    if (c.input == Input::Field) {
      auto f = std::make_shared<ui::TextField>();
      f->setText(c.opensOn);
      f->setReturnKeyType(ui::ReturnKeyType::Next);
      input = f;
    } else {
      auto t = std::make_shared<ui::TextView>();
      t->setText(c.opensOn);
      input = t;
    }
    auto editor = std::make_shared<TypedAheadScreen>(input, true);
    const Below first = below(editor);
    ASSERT_TRUE(driver->click(first.open));
    ASSERT_TRUE(ui::Transition::isRunning());
    typeKeys(c.keys, c.apart);
    driver->settle();
    EXPECT_EQ(driver->topScreen(), editor.get());
    EXPECT_EQ(textOfInput(*input), c.first);
    EXPECT_EQ(editor->second->text(), c.second);
    EXPECT_EQ(first.field->text(), "");
  }
}

// Keys typed while a screen comes in that gives no input the caret reach no field: not one of its
// own clicked later, nor the screen's below when it is left, and keys typed while it is left do
// not reach the screen below either. A field of the screen coming in that a click gave the caret
// takes keys at once, though behind any keys held before the click. Alt+Left typed after keys on an
// editor still coming in goes back, the keys having gone to the editor, not below.
TEST_F(TypeAheadTest, KeysTypedAheadOfNoCaretReachNoFieldLaterNorTheScreenBelow) {
  using Key = testsupport::ScreenDriver::Key;
  auto plain = std::make_shared<TypedAheadScreen>(std::make_shared<ui::TextField>(), false);
  const Below first = below(plain);
  ASSERT_TRUE(driver->click(first.field));
  driver->pressKeys("keep");
  ASSERT_TRUE(driver->click(first.open));
  typeKeys("lost", 0.05);
  driver->settle();
  EXPECT_EQ(driver->topScreen(), plain.get());
  EXPECT_EQ(window->firstResponderView(), nullptr);
  clock().advance(5);
  ASSERT_TRUE(driver->click(plain->second));
  EXPECT_TRUE(plain->second->isEditing());
  EXPECT_EQ(plain->second->text(), "");
  driver->pressKey(Key::AltLeft);
  typeKeys("gone", 0.05);
  driver->settle();
  EXPECT_EQ(driver->topScreen(), first.nav->viewControllers().front().get());
  EXPECT_EQ(first.field->text(), "keep");
  ASSERT_TRUE(driver->click(first.field));
  EXPECT_EQ(first.field->text(), "keep");
  EXPECT_EQ(textOfInput(*plain->inputs.front()), "");

  // A field of the screen coming in clicked before any key takes keys at once.
  ASSERT_TRUE(driver->click(first.open));
  ASSERT_TRUE(ui::Transition::isRunning());
  ASSERT_TRUE(driver->click(plain->second));
  driver->pressKeys("now");
  EXPECT_EQ(plain->second->text(), "now");
  driver->settle();
  EXPECT_EQ(plain->second->text(), "now");
  EXPECT_EQ(first.field->text(), "keep");

  auto text = std::make_shared<ui::TextView>();
  auto editor = std::make_shared<TypedAheadScreen>(text, true);
  const Below again = below(editor);
  ASSERT_TRUE(driver->click(again.field));
  driver->pressKeys("keep");
  ASSERT_TRUE(driver->click(again.open));
  typeKeys("ab", 0);
  driver->pressKey(Key::AltLeft);
  driver->settle();
  EXPECT_EQ(driver->topScreen(), again.nav->viewControllers().front().get());
  EXPECT_EQ(text->text(), "ab");
  EXPECT_EQ(again.field->text(), "keep");

  // Keys held before a click gives a field of the screen coming in the caret still come first:
  // those typed after the click wait their turn behind them.
  auto late = std::make_shared<TypedAheadScreen>(std::make_shared<ui::TextField>(), false);
  const Below third = below(late);
  ASSERT_TRUE(driver->click(third.open));
  ASSERT_TRUE(ui::Transition::isRunning());
  typeKeys("ab", 0);
  ASSERT_TRUE(driver->click(late->second));
  driver->pressKeys("cd");
  driver->settle();
  EXPECT_EQ(late->second->text(), "abcd");
}

}  // namespace
}  // namespace desktopinput
