// Section headers of plain tables stay pinned under the top edge while their section scrolls by.
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <optional>
#include <string>

namespace pinnedheadertest {

// Three sections of 20 rows of 44 points under 30-point titled headers.
class GroupsSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int) override { return 20; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, const ui::IndexPath& ip) override {
    auto cell = t.dequeueReusableCell("row", ip);
    cell->textLabel()->setText("行" + std::to_string(ip.section) + "-" + std::to_string(ip.row));
    return cell;
  }
  std::optional<std::string> titleForHeader(ui::TableView&, int section) override {
    return "第" + std::to_string(section + 1) + "组";
  }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 30; }
};

class PinnedHeaderTest : public testsupport::AppTest {
 protected:
  void show(ui::TableViewStyle style) {
    table = std::make_shared<ui::TableView>(ui::Rect(0, 64, 375, 603), style);
    table->registerCell("row", [] { return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row"); });
    table->setDataSource(source);
    table->setDelegate(source);
    screen->view()->addSubview(table);
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    table->layoutIfNeeded();
  }
  // Scrolls the list so that its content offset becomes `y`, by dragging.
  void scrollTo(double y) {
    driver.drag(*table, {0, table->contentOffset().y - y});
    table->layoutIfNeeded();
    ASSERT_DOUBLE_EQ(table->contentOffset().y, y);
  }
  // Where the header of that title is in the window, if it is on screen.
  std::optional<double> headerTop(const std::string& title) {
    auto label = driver.findByText(title);
    if (!label) return std::nullopt;
    for (ui::View* v = label.get(); v; v = v->superview()) {
      if (v->superview() == table.get()) return v->convertPoint({0, 0}, nullptr).y;
    }
    return std::nullopt;
  }

  std::shared_ptr<GroupsSource> source = std::make_shared<GroupsSource>();
  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::TableView> table;
  ui::Window window;
  testsupport::ScreenDriver driver{window};
};

TEST_F(PinnedHeaderTest, APlainHeaderStaysOnTopUntilTheNextSectionPushesItUp) {
  show(ui::TableViewStyle::Plain);
  EXPECT_EQ(headerTop("第1组"), 64);

  scrollTo(300);  // deep inside the first section
  EXPECT_EQ(headerTop("第1组"), 64) << driver.describe();
  EXPECT_FALSE(driver.hasText("行0-0"));

  scrollTo(900);  // the first section ends 10 points below the top edge (at 910)
  EXPECT_EQ(headerTop("第1组"), 64 - 20);
  EXPECT_EQ(headerTop("第2组"), 64 + 10);

  scrollTo(1000);
  EXPECT_FALSE(driver.hasText("第1组"));
  EXPECT_EQ(headerTop("第2组"), 64);

  scrollTo(200);  // and back down, the first header is pinned again
  EXPECT_EQ(headerTop("第1组"), 64);
  EXPECT_EQ(headerTop("第2组"), std::nullopt);
}

TEST_F(PinnedHeaderTest, GroupedHeadersScrollWithTheirRows) {
  show(ui::TableViewStyle::Grouped);
  scrollTo(300);
  EXPECT_FALSE(driver.hasText("第1组"));
  EXPECT_EQ(table->rectForHeader(0).y(), 0);
}

}  // namespace pinnedheadertest
