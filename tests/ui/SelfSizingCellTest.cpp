// Fitted row heights make room for what a label's text needs, line spacing included, even where
// the cell's layout gave the label less.
#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <string>
#include <vector>

namespace selfsizingcelltest {

// A title pinned 10 points from the top and bottom, 20 points tall as first laid out: the height
// of the row decides its height, as constraints would.
class TitleCell : public ui::TableViewCell {
 public:
  TitleCell() : TableViewCell(ui::TableViewCellStyle::Default, "title") {
    title = std::make_shared<ui::Label>(ui::Rect(15, 10, 345, 20));
    title->setNumberOfLines(0);
    contentView()->addSubview(title);
  }
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    title->setFrame({15, 10, b.width() - 30, std::max(20.0, b.height() - 20)});
  }
  void setTitle(const std::string& text) {
    ui::AttributedString spaced(text);
    spaced.setLineSpacing(6);
    title->setAttributedText(spaced);
  }
  std::shared_ptr<ui::Label> title;
};

class TitlesSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::vector<std::string> titles{"附近好店", "周末特惠：全场满一百减二十，会员再享九五折，活动截至本月底，详情请咨询店内工作人员，名额有限先到先得"};
  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(titles.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, const ui::IndexPath& ip) override {
    auto cell = std::static_pointer_cast<TitleCell>(t.dequeueReusableCell("title", ip));
    cell->setTitle(titles[static_cast<size_t>(ip.row)]);
    return cell;
  }
  std::optional<double> heightForRow(ui::TableView& t, const ui::IndexPath& ip) override {
    return t.heightForCell("title", ip, [&](ui::TableViewCell& cell) {
      static_cast<TitleCell&>(cell).setTitle(titles[static_cast<size_t>(ip.row)]);
    });
  }
};

class SelfSizingCellTest : public testsupport::AppTest {};

TEST_F(SelfSizingCellTest, RowsFitTheirSpacedTextWithoutClippingIt) {
  ui::Window window;
  testsupport::ScreenDriver driver(window);
  auto screen = std::make_shared<ui::ViewController>();
  auto source = std::make_shared<TitlesSource>();
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 667), ui::TableViewStyle::Plain);
  table->registerCell("title", [] { return std::make_shared<TitleCell>(); });
  table->setDataSource(source);
  table->setDelegate(source);
  screen->view()->addSubview(table);
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  table->layoutIfNeeded();

  for (int row = 0; row < 2; ++row) {
    auto cell = std::static_pointer_cast<TitleCell>(table->cellForRow({0, row}));
    ASSERT_NE(cell, nullptr);
    const ui::Label& title = *cell->title;
    EXPECT_TRUE(driver.hasText(title.text())) << driver.describe();
    // The label shows all its lines: as tall as its text needs at its width, inside its row.
    EXPECT_GE(title.frame().height(), title.heightForWidth(title.frame().width())) << row;
    EXPECT_LE(title.frame().maxY(), cell->bounds().height()) << row;
  }
  // The long title wraps, and its line spacing counts.
  const ui::Label& longTitle = *std::static_pointer_cast<TitleCell>(table->cellForRow({0, 1}))->title;
  const double lineHeight = longTitle.font().lineHeight();
  EXPECT_GE(longTitle.frame().height(), 2 * lineHeight + 6);
  EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).height(), 40);  // one short line: the laid-out height
}

}  // namespace selfsizingcelltest
