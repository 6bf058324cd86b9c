#include "platform/ui/Button.h"
#include "tests/support/AppTest.h"
#include "tests/ui/SampleScreens.h"

#include <cmath>

namespace {

using ui::Button;
using ui::EdgeInsets;

class ButtonTest : public testsupport::AppTest {
 protected:
  // A button with a 20 x 20 picture and a bold 15 title, fitted.
  std::shared_ptr<Button> fitted(const std::string& title) {
    auto b = std::make_shared<Button>();
    b->setImage(ui::Image::filled(ui::Color::redColor(), {20, 20}));
    b->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(15));
    b->setTitle(title);
    b->sizeToFit();
    return b;
  }
};

TEST_F(ButtonTest, SizeToFitIsPictureWidthPlusTitleWidthPlusContentInsets) {
  auto b = fitted("设置");
  double title = ui::Font::boldSystemFontOfSize(15).widthOfText("设置");
  EXPECT_DOUBLE_EQ(b->frame().width(), 20 + title);
  EXPECT_DOUBLE_EQ(b->frame().height(), std::max(20.0, ui::Font::boldSystemFontOfSize(15).lineHeight()));
  // Title and image insets do not change the fitted size; content insets do.
  b->setTitleEdgeInsets({0, 30, 0, 0});
  b->sizeToFit();
  EXPECT_DOUBLE_EQ(b->frame().width(), 20 + title);
  b->setContentEdgeInsets({2, 4, 2, 6});
  b->sizeToFit();
  EXPECT_DOUBLE_EQ(b->frame().width(), 30 + title);
  // Without title and picture the background picture sets the size.
  auto plain = std::make_shared<Button>();
  plain->setBackgroundImage(ui::Image::filled(ui::Color::blueColor(), {60, 30}));
  plain->sizeToFit();
  EXPECT_EQ(plain->frame().size, (ui::Size{60, 30}));
}

struct AlignmentCase {
  ui::ContentHorizontalAlignment alignment;
  EdgeInsets imageInsets;
  EdgeInsets titleInsets;
  double imageX;
  double titleXFromImageEnd;  // title x minus (image x + image width) when insets are zero
};

TEST_F(ButtonTest, PictureAndTitleFollowAlignmentAndEdgeInsets) {
  // In a 100-point button: picture 20, title T wide.
  auto b = fitted("设置");
  const double t = b->titleLabel()->sizeThatFits({0, 0}).width;
  b->setFrame({0, 0, 100, 30});
  struct Case {
    ui::ContentHorizontalAlignment alignment;
    EdgeInsets image, title;
    double imageX, titleX;
  } cases[] = {
      {ui::ContentHorizontalAlignment::Left, {}, {}, 0, 20},
      {ui::ContentHorizontalAlignment::Right, {}, {}, 100 - 20 - t, 100 - t},
      {ui::ContentHorizontalAlignment::Center, {}, {}, (100 - 20 - t) / 2, (100 - 20 - t) / 2 + 20},
      // Positive left insets move right, negative ones left.
      {ui::ContentHorizontalAlignment::Left, {0, -12, 0, 0}, {0, 5, 0, 0}, -12, 25},
      {ui::ContentHorizontalAlignment::Left, {0, 80, 0, 0}, {0, -20, 0, 0}, 80, 0},
  };
  for (const auto& c : cases) {
    b->setContentHorizontalAlignment(c.alignment);
    b->setImageEdgeInsets(c.image);
    b->setTitleEdgeInsets(c.title);
    EXPECT_DOUBLE_EQ(b->imageView()->frame().x(), c.imageX) << static_cast<int>(c.alignment) << " " << c.image.left;
    EXPECT_DOUBLE_EQ(b->titleLabel()->frame().x(), c.titleX) << static_cast<int>(c.alignment) << " " << c.title.left;
    EXPECT_DOUBLE_EQ(b->imageView()->frame().midY(), 15);
  }
}

TEST_F(ButtonTest, APictureLargerThanItsRoomIsScaledDownWholeKeepingItsProportions) {
  struct Case {
    ui::Size picture;
    EdgeInsets content;
    ui::Size shown;
  } cases[] = {
      {{20, 20}, {}, {20, 20}},  // smaller: its own size
      {{70, 70}, {}, {70, 70}},
      {{400, 400}, {}, {70, 70}},
      {{300, 100}, {}, {70, 70.0 / 3}},
      {{100, 400}, {}, {17.5, 70}},
      {{400, 200}, {5, 5, 5, 5}, {60, 30}},  // the room is inside the content insets
  };
  for (const auto& c : cases) {
    auto b = std::make_shared<Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 70, 70));
    b->setContentEdgeInsets(c.content);
    b->setImage(ui::Image::filled(ui::Color::redColor(), c.picture));
    const ui::Rect shown = b->imageView()->frame();
    EXPECT_DOUBLE_EQ(shown.width(), c.shown.width) << c.picture.width << " x " << c.picture.height;
    EXPECT_DOUBLE_EQ(shown.height(), c.shown.height) << c.picture.width << " x " << c.picture.height;
    EXPECT_DOUBLE_EQ(shown.midX(), 35);
    EXPECT_DOUBLE_EQ(shown.midY(), 35);
    // Its size to fit stays the picture's own.
    EXPECT_EQ(b->sizeThatFits({}), (ui::Size{c.picture.width + c.content.left + c.content.right,
                                             c.picture.height + c.content.top + c.content.bottom}));
  }
}

TEST_F(ButtonTest, BarButtonLayoutPutsTheTitleLeftAndThePictureAtTheRightEnd) {
  auto b = fitted("设置");
  double w = b->frame().width();
  sample::BaseScreen::layoutBarButton(*b, 3, 70);
  ASSERT_LE(w, 70);
  EXPECT_DOUBLE_EQ(b->frame().width(), w + 5);
  EXPECT_DOUBLE_EQ(b->titleLabel()->frame().x(), 0);
  EXPECT_DOUBLE_EQ(b->imageView()->frame().maxX(), b->frame().width());
  // Wider than the maximum: cut to it.
  auto wide = fitted("一二三四五六七");
  ASSERT_GT(wide->frame().width(), 70);
  sample::BaseScreen::layoutBarButton(*wide, 3, 70);
  EXPECT_DOUBLE_EQ(wide->frame().width(), 70);
  EXPECT_DOUBLE_EQ(wide->imageView()->frame().maxX(), 70);
}

TEST_F(ButtonTest, StateValuesFallBackToNormal) {
  Button b;
  b.setTitle("普通");
  b.setTitle("选中", ui::ControlStateSelected);
  b.setTitleColor(ui::Color::redColor());
  b.setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
  EXPECT_EQ(b.currentTitle(), "普通");
  b.setSelected(true);
  EXPECT_EQ(b.currentTitle(), "选中");
  EXPECT_EQ(b.titleLabel()->text(), "选中");
  EXPECT_EQ(b.currentTitleColor(), ui::Color::redColor());
  b.setEnabled(false);
  EXPECT_EQ(b.currentTitleColor(), ui::Color::grayColor());
  // Selected and disabled: the title of the selected state, the colour of the disabled one.
  EXPECT_EQ(b.currentTitle(), "选中");
  int taps = 0;
  b.addAction(ui::ControlEvent::TouchUpInside, [&] { ++taps; });
  EXPECT_FALSE(b.tap());
  b.setEnabled(true);
  EXPECT_TRUE(b.tap());
  EXPECT_EQ(taps, 1);
}

}  // namespace
