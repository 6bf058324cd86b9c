// The colour and date categories and the multi-line label.
#include "api/Utils.h"
#include "platform/ui/TableView.h"
#include "shell/DLNLabel.h"
#include "shell/NSDate+Format.h"
#include "shell/UIColor+HexString.h"
#include "tests/shell/ShellTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ---- colours ----

struct HexCase {
  // The text as given to the parser, with any blanks and prefixes.
  std::string text;
  ui::Color color;
};

const ui::Color kAppRed = ui::Color::rgb255(0xe3, 0x38, 0x3e);
// Doubles as the answer for unreadable text, so a failed parse cannot be told from "#ff0000" by
// its result.
const ui::Color kRed = ui::Color::rgba(1, 0, 0, 1);

class HexStringTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexStringTest, ReadsSixHexDigitsAndGivesRedForAnythingElse) {
  const auto& c = GetParam();
  const ui::Color got = HexString::colorWithHexString(c.text);
  // Channels are fractions of 255, for example 0xe3 is 227 / 255, about 0.890196, so they are
  // compared with a tolerance. Alpha is exactly 1 even for unreadable text.
  EXPECT_NEAR(got.red, c.color.red, 1e-6) << c.text;
  EXPECT_NEAR(got.green, c.color.green, 1e-6) << c.text;
  EXPECT_NEAR(got.blue, c.color.blue, 1e-6) << c.text;
  EXPECT_EQ(got.alpha, 1.0) << c.text;
  // The service layer's helper gives the same colour for every text.
  EXPECT_EQ(got, Utils::colorWithHexString(c.text)) << c.text;
}

// Blanks and line ends around the text are dropped, then one 0x or 0X, then one #, and exactly six
// hex digits must remain. "0X#e3383e" leaves e3383e and is read. "#0x00ff00" has its prefixes in
// the other order and gives red, as do a second #, the short form #fff and eight digits with an
// alpha.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexStringTest,
    ::testing::Values(HexCase{"#e3383e", kAppRed}, HexCase{"E3383E", kAppRed}, HexCase{"0xe3383e", kAppRed},
                      HexCase{"0X#e3383e", kAppRed}, HexCase{"  #E3383E \n", kAppRed},
                      HexCase{"\t#e3383e\r\n", kAppRed}, HexCase{"0x#a48700", ui::Color::rgb255(0xa4, 0x87, 0x00)},
                      HexCase{"#000000", ui::Color::blackColor()}, HexCase{"#FFFFFF", ui::Color::whiteColor()},
                      HexCase{"#fff", kRed}, HexCase{"e3383e80", kRed}, HexCase{"##e3383e", kRed},
                      HexCase{"#e3383", kRed}, HexCase{"", kRed}, HexCase{"     ", kRed},
                      HexCase{"#0x00ff00", kRed}));

// ---- dates ----

class DateFormatTest : public shelltest::ShellTest {};  // pins the UTC+8 zone

struct FormatCase {
  // Seconds since 1970 in UTC; the expected text is in UTC+8.
  double seconds;
  const char* pattern;
  const char* text;
};

TEST_F(DateFormatTest, TimestampsAreWrittenInTheDeviceZone) {
  // 2015-06-09 21:05:07 in Beijing.
  const double t = 1433855107;
  // At second 0 it is midnight in UTC, so the text reads 08:00. The value t is 13:05:07 UTC,
  // written as 21:05:07.
  const FormatCase cases[] = {
      {0, "yyyy-MM-dd HH:mm", "1970-01-01 08:00"},
      {t, "yyyy-MM-dd", "2015-06-09"},
      {t, "yyyy-MM-dd HH:mm", "2015-06-09 21:05"},
      {t, "yyyy-MM-dd HH:mm:ss", "2015-06-09 21:05:07"},
      {t, "yyyy.MM.dd", "2015.06.09"},
      {t, "MM-dd HH:mm", "06-09 21:05"},
      {t, "MM-dd", "06-09"},
      {t, "HH:mm", "21:05"},
      {t, "yyyy", "2015"},
      {t + 0.999, "HH:mm:ss", "21:05:07"},  // the fraction does not round up
      {1433865600, "yyyy-MM-dd", "2015-06-10"},  // 16:00 UTC is already the next day here
  };
  // Both functions take the same seconds and pattern and must agree on every row.
  for (const auto& c : cases) {
    EXPECT_EQ(Format::formatTimeStamp(c.seconds, c.pattern), c.text) << c.pattern;
    EXPECT_EQ(Format::formatDate(c.seconds, c.pattern), c.text) << c.pattern;
  }
}

TEST_F(DateFormatTest, TextsAreReadInTheDeviceZone) {
  EXPECT_EQ(Format::dateFromString("1970-01-01 08:00", "yyyy-MM-dd HH:mm"), 0.0);
  // Midnight in UTC+8, which is 16:00 UTC on the day before; a pattern without a time gives the
  // start of the local day.
  EXPECT_EQ(Format::dateFromString("2015-06-09", "yyyy-MM-dd"), 1433779200.0);
  EXPECT_EQ(Format::dateFromString("abcd-ef-gh", "yyyy-MM-dd"), std::nullopt);
  // Month 13 is refused, not carried over into January. Failure is nullopt, because 0.0 is a valid
  // result, as the first check shows.
  EXPECT_EQ(Format::dateFromString("2015-13-01", "yyyy-MM-dd"), std::nullopt);
  EXPECT_EQ(Format::dateFromString("", "yyyy-MM-dd"), std::nullopt);
}

TEST_F(DateFormatTest, ShiftedDateAddsTheZoneOffset) {
  // The result is a shifted number, no longer a true timestamp. Passing this 28800 to formatDate
  // would add the zone a second time and read 16:00 in place of 08:00.
  EXPECT_EQ(Format::getNowDateFromatAnDate(0), 8 * 3600.0);
  EXPECT_EQ(Format::getNowDateFromatAnDate(1433855107.5), 1433855107.5 + 8 * 3600);
}

// ---- multi-line label ----

class DLNLabelTest : public ::testing::Test {
 protected:
  // A label laid out 300 points wide inside a cell's content.
  std::shared_ptr<DLNLabel> labelWithLines(int lines) {
    // Kept in the fixture so that the label's parent view outlives this call.
    cell = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 200));
    auto label = std::make_shared<DLNLabel>(ui::Rect(10, 10, 300, 20));
    label->setNumberOfLines(lines);
    label->setText("这是一段很长的说明文字，用来检查标签在固定宽度下换行之后报告的自然高度是否正确。");
    cell->addSubview(label);
    // The label takes its wrapping width from its frame during layout, so without this pass the
    // tests would read a width not yet set.
    label->layoutIfNeeded();
    return label;
  }
  std::shared_ptr<ui::View> cell;
};

TEST_F(DLNLabelTest, UnlimitedLabelWrapsAtItsWidthAndAsksOnePointMore) {
  auto label = labelWithLines(0);
  EXPECT_EQ(label->preferredMaxLayoutWidth(), 300);
  // The height of 0 does not cap the answer: the label reports what the text needs at 300 points
  // wide.
  const ui::Size platform = label->sizeThatFits({300, 0});
  // More than one and a half line heights means at least two lines. Without this guard the next
  // check could pass on text that never wrapped.
  ASSERT_GT(platform.height, label->font().lineHeight() * 1.5);  // it did wrap
  EXPECT_EQ(label->intrinsicContentSize().height, platform.height + 1);
}

TEST_F(DLNLabelTest, LabelWithALineLimitIsLeftAlone) {
  auto label = labelWithLines(2);
  // With a limit of two lines the layout sets no wrapping width, and the natural size gets no
  // extra point.
  EXPECT_EQ(label->preferredMaxLayoutWidth(), 0);
  EXPECT_EQ(label->intrinsicContentSize(), label->sizeThatFits({0, 0}));
}

TEST_F(DLNLabelTest, AFittedRowGivesTheWrappedTextItsPointMore) {
  // A cell whose description label keeps the 20 points it was first laid out with.
  class DescriptionCell : public ui::TableViewCell {
   public:
    explicit DescriptionCell(std::shared_ptr<ui::Label> label)
        : TableViewCell(ui::TableViewCellStyle::Default, "description"), label(std::move(label)) {
      // The parameter has the member's name and was moved from above, so a plain "label" here
      // would be the emptied pointer.
      contentView()->addSubview(this->label);
    }
    void layoutSubviews() override {
      TableViewCell::layoutSubviews();
      // Comes after the base layout because it reads the content view's width: 320 - 20 gives 300.
      // The height stays 20 however much text there is, so the row height cannot come from this
      // frame.
      label->setFrame({10, 10, contentView()->bounds().width() - 20, 20});
    }
    std::shared_ptr<ui::Label> label;
  };
  const std::string text = "这是一段很长的说明文字，用来检查标签在固定宽度下换行之后报告的自然高度是否正确。";
  ui::TableView table(ui::Rect(0, 0, 320, 480), ui::TableViewStyle::Plain);
  auto plain = std::make_shared<ui::Label>();
  auto multiLine = std::make_shared<DLNLabel>();
  // The cast gives both entries the same pointer type, which the braced list needs.
  for (const auto& label : {plain, std::static_pointer_cast<ui::Label>(multiLine)}) {
    label->setNumberOfLines(0);
    label->setText(text);
  }
  // The factories hand the same label to any cell they make, so the test can measure that label
  // directly afterwards.
  table.registerCell("plain", [plain] { return std::make_shared<DescriptionCell>(plain); });
  table.registerCell("multi", [multiLine] { return std::make_shared<DescriptionCell>(multiLine); });
  const double plainHeight = table.heightForCell("plain", {});
  // The row is the label's top offset of 10 plus the text's height at 300 wide, with nothing added
  // below.
  EXPECT_DOUBLE_EQ(plainHeight, 10 + plain->sizeThatFits({300, 0}).height);
  // At least two lines under the offset, with one point allowed for rounding.
  EXPECT_GT(plainHeight, 10 + 2 * plain->font().lineHeight() - 1);  // wrapped, though laid out 20 tall
  EXPECT_DOUBLE_EQ(table.heightForCell("multi", {}), plainHeight + 1);
}

TEST_F(DLNLabelTest, NewWidthIsTakenAtTheNextLayout) {
  auto label = labelWithLines(0);
  // Setting the frame is followed by a layout pass, which is where the wrapping width moves from
  // 300 to 150.
  label->setFrame({10, 10, 150, 20});
  label->layoutIfNeeded();
  EXPECT_EQ(label->preferredMaxLayoutWidth(), 150);
  EXPECT_EQ(label->intrinsicContentSize().height, label->sizeThatFits({150, 0}).height + 1);
}

}  // namespace
