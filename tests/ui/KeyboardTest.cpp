// Key pads that keep what they have no keys for out of a field, a field's own key pad shown in
// place of the keyboard, and the keyboard's will-show and will-hide notices.
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <gmock/gmock.h>

namespace keyboardtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fixture that turns each will-show or will-hide notice into one entry in notices, heights and
// tops. The three grow together, so the same index in each describes the same notice, and a test
// reads the order of events and the keyboard's end frame from them.
class KeyboardTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    auto& center = foundation::NotificationCenter::defaultCenter();
    for (const char* name : {ui::Keyboard::WillShowNotification, ui::Keyboard::WillHideNotification}) {
      // Both observers are registered under `this`, so the single removeObserver call in TearDown
      // drops them together. The callback writes to members and must not outlive the fixture.
      center.addObserver(this, name, [this](const foundation::Notification& n) {
        notices.push_back(n.name == ui::Keyboard::WillShowNotification ? "show" : "hide");
        heights.push_back(n.userInfo[ui::Keyboard::FrameEndUserInfoKey]["height"].get<double>());
        tops.push_back(n.userInfo[ui::Keyboard::FrameEndUserInfoKey]["y"].get<double>());
      });
    }
  }
  void TearDown() override {
    // Editing stops first, while the window and its fields still exist. The driver was built on a
    // reference to the window and therefore goes before it.
    window->endEditing(true);
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    driver.reset();
    window.reset();
    AppTest::TearDown();
  }
  std::shared_ptr<ui::TextField> field(double y, const std::string& placeholder) {
    auto f = std::make_shared<ui::TextField>(ui::Rect(20, y, 300, 40));
    f->setPlaceholder(placeholder);
    window->addSubview(f);
    return f;
  }

  std::unique_ptr<ui::Window> window;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  std::vector<std::string> notices;
  std::vector<double> heights;
  std::vector<double> tops;
};

TEST_F(KeyboardTest, KeyPadsKeepOutWhatTheyHaveNoKeysFor) {
  struct Case {
    ui::KeyboardType type;
    const char* typed;
    const char* shown;
  };
  // Filtering depends on what the field already holds. In "12.5.0x" the first point is taken, the
  // second is refused because one is there, 0 is taken and x has no key, which leaves "12.50". A
  // leading point is accepted, so ".5." gives ".5".
  const Case cases[] = {
      {ui::KeyboardType::Default, "a1.+#", "a1.+#"},
      {ui::KeyboardType::NumberPad, "a1.2-3 ", "123"},
      {ui::KeyboardType::DecimalPad, "12.5.0x", "12.50"},
      {ui::KeyboardType::DecimalPad, ".5.", ".5"},
      {ui::KeyboardType::PhonePad, "+86 138-0013*#a", "+861380013*#"},
  };
  for (const Case& c : cases) {
    auto f = field(100, "pad");
    f->setKeyboardType(c.type);
    EXPECT_TRUE(driver->type(*f, c.typed));
    EXPECT_EQ(f->text(), c.shown) << c.typed;
    EXPECT_TRUE(driver->hasText(c.shown));
    // The next case puts its field at the same place, so this one has to leave the window first.
    f->removeFromSuperview();
  }
}

TEST_F(KeyboardTest, ARefusedKeyIsNoEdit) {
  auto f = field(100, "amount");
  f->setKeyboardType(ui::KeyboardType::DecimalPad);
  int changes = 0;
  f->addAction(ui::ControlEvent::EditingChanged, [&] { ++changes; });
  driver->type(*f, "3.");
  EXPECT_FALSE(f->insertText("."));
  EXPECT_FALSE(f->insertText("x"));
  EXPECT_EQ(f->text(), "3.");
  EXPECT_EQ(changes, 2);
  // A paste is not typing: the screen's own hook decides.
  EXPECT_TRUE(driver->paste(*f, "1,000"));
  EXPECT_EQ(f->text(), "1,000");
}

TEST_F(KeyboardTest, WillShowAndWillHideFollowTheFirstResponder) {
  auto name = field(100, "name");
  auto phone = field(160, "phone");
  auto note = std::make_shared<ui::TextView>(ui::Rect(20, 220, 300, 100));
  window->addSubview(note);
  // End frames are measured from here: a shown keyboard has its top kHeight above this line, a
  // hidden one exactly on it.
  const double bottom = window->bounds().height();

  ASSERT_TRUE(driver->tap(name));
  EXPECT_THAT(notices, ElementsAre("show"));
  EXPECT_THAT(tops, ElementsAre(bottom - ui::Keyboard::kHeight));
  EXPECT_TRUE(ui::Keyboard::isShown());

  // Moving to another input keeps the keyboard up: no hide in between.
  ASSERT_TRUE(driver->tap(phone));
  ASSERT_TRUE(driver->type(*note, "hi"));
  EXPECT_THAT(notices, ElementsAre("show", "show", "show"));

  window->endEditing(true);
  EXPECT_THAT(notices, ElementsAre("show", "show", "show", "hide"));
  EXPECT_EQ(tops.back(), bottom);  // it slides below the screen
  EXPECT_FALSE(ui::Keyboard::isShown());
  window->endEditing(true);  // nothing is editing: no second hide
  EXPECT_EQ(notices.size(), 4u);
}

TEST_F(KeyboardTest, AFieldsKeyPadShowsInsteadOfTheKeyboardAndTypesIntoIt) {
  auto code = field(100, "code");
  code->setKeyboardType(ui::KeyboardType::NumberPad);
  // Only the height of 180 counts: the width of 0 is replaced by the window's when the pad is
  // shown at the bottom edge.
  auto pad = std::make_shared<ui::View>(ui::Rect(0, 0, 0, 180));
  pad->setBackgroundColor(ui::Color::whiteColor());
  for (int digit = 0; digit < 3; ++digit) {
    auto key = std::make_shared<ui::Button>();
    key->setFrame({20.0 + digit * 60, 20, 50, 50});
    key->setTitle(std::to_string(digit + 7));
    // The digit is captured by value because the loop is over before a key is tapped. Digit 1
    // gives the key titled 8 at x = 80.
    key->addAction(ui::ControlEvent::TouchUpInside, [code, digit] { code->insertText(std::to_string(digit + 7)); });
    pad->addSubview(key);
  }
  code->setInputView(pad);
  EXPECT_FALSE(driver->button("8"));  // the pad shows only while the field edits

  ASSERT_TRUE(driver->tap(code));
  EXPECT_THAT(heights, ElementsAre(180));
  EXPECT_EQ(pad->frame(), ui::Rect(0, window->bounds().height() - 180, window->bounds().width(), 180));
  ASSERT_TRUE(driver->tap("8"));
  ASSERT_TRUE(driver->tap("7"));
  ASSERT_TRUE(driver->tap("9"));
  EXPECT_EQ(code->text(), "879");
  EXPECT_TRUE(driver->hasText("879"));

  code->resignFirstResponder();
  EXPECT_FALSE(driver->button("8"));
  EXPECT_THAT(notices, ElementsAre("show", "hide"));
}

TEST_F(KeyboardTest, FieldsSharingAKeyPadKeepItUpAndAFieldOnThePadEdits) {
  auto content = field(100, "content");
  auto pad = std::make_shared<ui::View>(ui::Rect(0, 0, 0, 120));
  auto onPad = std::make_shared<ui::TextField>(ui::Rect(20, 10, 200, 40));
  onPad->setPlaceholder("amount");
  pad->addSubview(onPad);
  content->setInputView(pad);
  // Both fields name the same pad, so moving the editing from one to the other posts a second show
  // and no hide. The content field has to bring the pad up first, since onPad lies on it.
  onPad->setInputView(pad);

  ASSERT_TRUE(driver->tap(content));
  ASSERT_TRUE(driver->tap(onPad));
  EXPECT_TRUE(onPad->isEditing());
  EXPECT_FALSE(content->isEditing());
  EXPECT_TRUE(pad->isVisibleOnScreen());
  onPad->resignFirstResponder();
  EXPECT_FALSE(pad->isVisibleOnScreen());
  EXPECT_THAT(notices, ElementsAre("show", "show", "hide"));
  // The pad holds onPad as a subview while onPad names the pad as its input view; cutting this
  // link ends the circle between them.
  onPad->setInputView(nullptr);
}

}  // namespace
}  // namespace keyboardtest
