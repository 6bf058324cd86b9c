/*
 * Checks a collection view with a flow layout in two ways: by the exact frames the layout
 * computes, and by tapping and scrolling a grid shown in a window. Both tests use one in-memory
 * source that is data source and delegate at once, so the item counts it gives out and the
 * selections it records sit in the same object.
 */
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

namespace {

class Grid : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  // One entry per section, holding that section's item count: the braces make a single section of
  // five items, where parentheses would make five empty sections.
  std::vector<int> items{5};
  std::vector<ui::IndexPath> selected;
  int numberOfSections(ui::CollectionView&) override { return static_cast<int>(items.size()); }
  int numberOfItems(ui::CollectionView&, int s) override { return items[s]; }
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& cv, const ui::IndexPath& ip) override {
    auto cell = cv.dequeueReusableCell("goods", ip);
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 100, 20));
    label->setText("商品" + std::to_string(ip.row));
    cell->contentView()->addSubview(label);
    return cell;
  }
  std::shared_ptr<ui::View> viewForSupplementaryElement(ui::CollectionView& cv, const std::string& kind,
                                                        const ui::IndexPath& ip) override {
    return cv.dequeueReusableSupplementaryView(kind, "head", ip);
  }
  void didSelectItem(ui::CollectionView&, const ui::IndexPath& ip) override { selected.push_back(ip); }
};

class CollectionViewTest : public testsupport::AppTest {};

TEST_F(CollectionViewTest, FlowLayoutFillsLinesAndSpreadsFullOnes) {
  ui::CollectionViewFlowLayout layout;
  layout.itemSize = {100, 150};
  layout.minimumInteritemSpacing = 10;
  layout.minimumLineSpacing = 12;
  layout.sectionInset = {5, 10, 5, 10};
  // The width of 0 is not used: the header is expected to span the view's 375 points, and only the
  // height of 40 counts.
  layout.headerReferenceSize = {0, 40};
  auto grid = std::make_shared<Grid>();
  auto view = std::make_shared<ui::CollectionView>(ui::Rect(0, 0, 375, 667), layout);
  view->setDataSource(grid);
  view->setDelegate(grid);
  // Three 100-point items fit in 355 points: the first line spreads them (spacing 27.5), the
  // last line keeps the minimum spacing.
  EXPECT_EQ(view->frameForSupplementaryView(ui::CollectionView::SectionHeader, 0), ui::Rect(0, 0, 375, 40));
  // The y of 45 is the header's 40 plus the top inset of 5.
  EXPECT_EQ(view->frameForItem({0, 0}), ui::Rect(10, 45, 100, 150));
  EXPECT_EQ(view->frameForItem({0, 1}), ui::Rect(137.5, 45, 100, 150));
  EXPECT_EQ(view->frameForItem({0, 2}), ui::Rect(265, 45, 100, 150));
  // The second line starts at 45 + 150 + 12 = 207.
  EXPECT_EQ(view->frameForItem({0, 3}), ui::Rect(10, 207, 100, 150));
  EXPECT_EQ(view->frameForItem({0, 4}), ui::Rect(120, 207, 100, 150));
  EXPECT_DOUBLE_EQ(view->contentSize().height, 207 + 150 + 5);
}

TEST_F(CollectionViewTest, ItemsAreTappedThroughTheDriver) {
  ui::Window window;
  window.makeKeyAndVisible();
  testsupport::ScreenDriver driver(window);
  ui::CollectionViewFlowLayout layout;
  layout.itemSize = {170, 200};
  auto grid = std::make_shared<Grid>();
  // At most two 170-point items fit across 375, so item 29 starts at least 14 lines of 200 points
  // down, far below the 667 shown.
  grid->items = {30};
  auto view = std::make_shared<ui::CollectionView>(ui::Rect(0, 0, 375, 667), layout);
  // Registered before the view has its data source, since cellForItem dequeues by this identifier.
  view->registerCell("goods", [] { return std::make_shared<ui::CollectionViewCell>("goods"); });
  view->setDataSource(grid);
  view->setDelegate(grid);
  window.addSubview(view);
  EXPECT_TRUE(driver.hasText("商品3"));
  EXPECT_FALSE(driver.hasText("商品29"));
  ASSERT_TRUE(driver.tap("商品3"));
  // The inner parentheses keep the macro from splitting its arguments at the comma in the index
  // path.
  EXPECT_EQ(grid->selected, std::vector<ui::IndexPath>{(ui::IndexPath{0, 3})});
  view->scrollToItem({0, 29}, false);
  EXPECT_TRUE(driver.hasText("商品29"));
  // An item scrolled out of view has no cell to return.
  EXPECT_EQ(view->cellForItem({0, 0}), nullptr);
}

}  // namespace
