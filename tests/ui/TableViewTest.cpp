/*
 * Checks how a table places its rows, asks for cells, reuses them and caches measured heights, by
 * comparing its answers with what a recording data source was asked. The fixture wires one Source
 * to a Plain table as both data source and delegate; a test changes the Source's public fields,
 * then calls the table. When row counts change, the fields must be set before the reload, insert
 * or delete call that tells the table. The request log is cleared between steps so that an
 * expectation covers a single operation.
 */
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using ui::IndexPath;
using ui::TableView;

// Rows per section from a vector; records every cell and height request.
class Source : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::vector<int> rows{2, 3};
  // Holds just the rows with a height of their own; for a missing entry heightForRow returns
  // nothing and the table uses its own row height.
  std::map<IndexPath, double> heights;
  std::optional<double> header, footer;
  std::vector<IndexPath> cellRequests;
  std::vector<IndexPath> selected;

  int numberOfSections(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRows(TableView&, int s) override { return rows[s]; }
  std::shared_ptr<ui::TableViewCell> cellForRow(TableView& t, const IndexPath& ip) override {
    cellRequests.push_back(ip);
    auto cell = t.dequeueReusableCell("cell", ip);
    cell->textLabel()->setText(std::to_string(ip.section) + "-" + std::to_string(ip.row));
    return cell;
  }
  std::optional<double> heightForRow(TableView&, const IndexPath& ip) override {
    auto it = heights.find(ip);
    return it == heights.end() ? std::nullopt : std::optional<double>(it->second);
  }
  std::optional<double> heightForHeader(TableView&, int) override { return header; }
  std::optional<double> heightForFooter(TableView&, int) override { return footer; }
  void didSelectRow(TableView& t, const IndexPath& ip) override {
    selected.push_back(ip);
    t.deselectRow(ip, true);
  }
};

class TableViewTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    source = std::make_shared<Source>();
    table = std::make_shared<TableView>(ui::Rect(0, 0, 375, 667), ui::TableViewStyle::Plain);
    table->registerCell("cell", [] { return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell"); });
    table->setDataSource(source);
    table->setDelegate(source);
  }
  std::shared_ptr<Source> source;
  std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, RowsStackUnderHeadersAndFootersWithTheirHeights) {
  source->heights[{0, 1}] = 100;
  source->header = 30;
  source->footer = 0.01;
  table->setRowHeight(50);
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(table->numberOfRows(1), 3);
  EXPECT_EQ(table->rectForHeader(0), ui::Rect(0, 0, 375, 30));
  EXPECT_EQ(table->rectForRow({0, 0}), ui::Rect(0, 30, 375, 50));
  EXPECT_EQ(table->rectForRow({0, 1}), ui::Rect(0, 80, 375, 100));
  // Section 0 ends at 30 + 50 + 100 + 0.01 = 180.01, where the second header starts.
  EXPECT_DOUBLE_EQ(table->rectForHeader(1).y(), 180.01);
  EXPECT_DOUBLE_EQ(table->contentSize().height, 30 + 150 + 0.01 + 30 + 150 + 0.01);
  // Section 1 has rows 0 to 2; asking past them gives an empty rectangle instead of failing.
  EXPECT_EQ(table->rectForRow({1, 3}), ui::Rect());
}

struct SectionHeightCase {
  ui::TableViewStyle style;
  std::optional<double> asked;
  double expected;
};

class SectionHeightTest : public TableViewTest, public ::testing::WithParamInterface<SectionHeightCase> {};

// A Grouped table turns both no answer and 0 into its default of 10, while Plain gives 0 for
// either. A tiny value such as 0.01 is kept, which is how a Grouped header can take practically no
// room.
TEST_P(SectionHeightTest, ZeroMeansDefaultOnlyInTheGroupedStyle) {
  const auto& c = GetParam();
  auto grouped = std::make_shared<TableView>(ui::Rect(0, 0, 375, 667), c.style);
  grouped->setDataSource(source);
  grouped->setDelegate(source);
  source->header = c.asked;
  EXPECT_DOUBLE_EQ(grouped->rectForHeader(0).height(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SectionHeightTest,
                         ::testing::Values(SectionHeightCase{ui::TableViewStyle::Plain, std::nullopt, 0},
                                           SectionHeightCase{ui::TableViewStyle::Plain, 0, 0},
                                           SectionHeightCase{ui::TableViewStyle::Plain, 12, 12},
                                           SectionHeightCase{ui::TableViewStyle::Grouped, std::nullopt, 10},
                                           SectionHeightCase{ui::TableViewStyle::Grouped, 0, 10},
                                           SectionHeightCase{ui::TableViewStyle::Grouped, 0.01, 0.01}));

TEST_F(TableViewTest, PartialReloadsAskOnlyForTheirRows) {
  table->layoutIfNeeded();
  EXPECT_EQ(source->cellRequests.size(), 5u);
  auto kept = table->cellForRow({0, 0});
  source->cellRequests.clear();

  table->reloadRows({{1, 2}});
  EXPECT_THAT(source->cellRequests, ::testing::ElementsAre(IndexPath{1, 2}));
  EXPECT_EQ(table->cellForRow({0, 0}), kept);
  source->cellRequests.clear();

  table->reloadSections({1});
  EXPECT_THAT(source->cellRequests, ::testing::ElementsAre(IndexPath{1, 0}, IndexPath{1, 1}, IndexPath{1, 2}));
  EXPECT_EQ(table->cellForRow({0, 0}), kept);
  source->cellRequests.clear();

  // A reload that changes the counts falls back to reloading everything.
  source->rows = {1, 3};
  // One row is named, but the source now reports 1 + 3 rows, so four requests show a full reload.
  table->reloadRows({{0, 0}});
  EXPECT_EQ(source->cellRequests.size(), 4u);
}

TEST_F(TableViewTest, InsertAndDeleteKeepTheOtherCells) {
  table->layoutIfNeeded();
  // Held across the edits to prove that the cell object moves with its row rather than being built
  // again.
  auto second = table->cellForRow({1, 1});
  source->cellRequests.clear();
  source->rows = {2, 4};
  table->insertRows({{1, 0}});
  EXPECT_THAT(source->cellRequests, ::testing::ElementsAre(IndexPath{1, 0}));
  EXPECT_EQ(table->cellForRow({1, 2}), second);
  source->cellRequests.clear();
  source->rows = {2, 3};
  table->deleteRows({{1, 0}});
  EXPECT_TRUE(source->cellRequests.empty());
  EXPECT_EQ(table->cellForRow({1, 1}), second);
  // The label was not set anew: its text dates from the first layout and fits again because the
  // row is back at index 1.
  EXPECT_EQ(table->cellForRow({1, 1})->textLabel()->text(), "1-1");
}

TEST_F(TableViewTest, OnlyRowsInViewHaveCellsAndCellsAreReused) {
  source->rows = {40};
  table->reloadData();
  auto visible = table->indexPathsForVisibleRows();
  ASSERT_EQ(visible.size(), 16u);  // 667 / 44 rows in view
  EXPECT_EQ(visible.front(), (IndexPath{0, 0}));
  auto first = table->cellForRow({0, 0});
  // Bottom alignment puts the offset at 1760 - 667 = 1093, so row 24 (from 1056) is the first in
  // view and row 0 has no cell.
  table->scrollToRow({0, 39}, ui::TableViewScrollPosition::Bottom, false);
  EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
  ASSERT_NE(table->cellForRow({0, 39}), nullptr);
  EXPECT_EQ(table->cellForRow({0, 39})->textLabel()->text(), "0-39");
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 40 * 44 - 667);
  // The cell that left the view was handed out again.
  auto cells = table->visibleCells();
  // Compared by identity; `first` keeps the object alive, so a new cell cannot turn up at the same
  // address.
  EXPECT_NE(std::find(cells.begin(), cells.end(), first), cells.end());
}

TEST_F(TableViewTest, TapSelectsThenTheDelegateDeselects) {
  table->layoutIfNeeded();
  EXPECT_TRUE(table->tapRow({1, 2}));
  EXPECT_THAT(source->selected, ::testing::ElementsAre(IndexPath{1, 2}));
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  EXPECT_FALSE(table->tapRow({5, 0}));
  table->setAllowsSelection(false);
  EXPECT_FALSE(table->tapRow({0, 0}));
}

TEST_F(TableViewTest, FittedHeightsComeFromTheSizingCellAndAreCachedUntilReload) {
  class TallCell : public ui::TableViewCell {
   public:
    TallCell() : TableViewCell(ui::TableViewCellStyle::Default, "tall") {
      label = std::make_shared<ui::Label>();
      label->setNumberOfLines(0);
      contentView()->addSubview(label);
    }
    // Gives the label the height its text needs at the cell's width, less 15 points on either
    // side, so a narrower table leads to a taller row.
    void layoutSubviews() override {
      TableViewCell::layoutSubviews();
      double w = bounds().width() - 30;
      label->setFrame({15, 10, w, label->heightForWidth(w)});
    }
    std::shared_ptr<ui::Label> label;
  };
  table->registerCell("tall", [] { return std::make_shared<TallCell>(); });
  int configured = 0;
  // Counts how often a cell is really filled for measuring: a height served from the cache does
  // not run the closure. The text is captured by value because the argument may be a temporary.
  auto configure = [&](const std::string& text) {
    return [&, text](ui::TableViewCell& cell) {
      ++configured;
      static_cast<TallCell&>(cell).label->setText(text);
    };
  };
  double one = table->heightForCell("tall", {0, 0}, configure("一行"));
  double many = table->heightForCell("tall", {0, 1}, configure(std::string(300, 'x') + " 多行文字多行文字多行文字"));
  EXPECT_GT(one, 10);
  EXPECT_GT(many, one * 2);
  // Same index path, so the cached height comes back and the count stays at 2; reloadData drops
  // it, since the row may show something else afterwards.
  EXPECT_DOUBLE_EQ(table->heightForCell("tall", {0, 0}, configure("一行")), one);
  EXPECT_EQ(configured, 2);
  table->reloadData();
  table->heightForCell("tall", {0, 0}, configure("一行"));
  EXPECT_EQ(configured, 3);

  // Heights kept by what the row shows outlive reloads; another width measures again.
  configured = 0;
  const std::string longText = std::string(300, 'x') + " 多行文字多行文字多行文字";
  // These texts were measured by index path above, yet the first call per key measures again: the
  // two caches are separate. The key must change whenever the content that decides the height
  // does, since a reload does not drop the entry.
  EXPECT_DOUBLE_EQ(table->heightForCellByKey("tall", "一行", configure("一行")), one);
  EXPECT_DOUBLE_EQ(table->heightForCellByKey("tall", longText, configure(longText)), many);
  table->reloadData();
  EXPECT_DOUBLE_EQ(table->heightForCellByKey("tall", "一行", configure("一行")), one);
  EXPECT_DOUBLE_EQ(table->heightForCellByKey("tall", longText, configure(longText)), many);
  EXPECT_EQ(configured, 2);
  const ui::Rect frame = table->frame();
  table->setFrame({frame.x(), frame.y(), frame.width() / 2, frame.height()});
  // At 187.5 points the long text wraps into more lines; a height kept from width 375 would be too
  // small.
  EXPECT_GT(table->heightForCellByKey("tall", longText, configure(longText)), many);
  EXPECT_EQ(configured, 3);
}

}  // namespace
