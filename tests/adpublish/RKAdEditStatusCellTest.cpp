// The step row of the publishing screens: which label is red for each step.
#include "adpublish/RKAdEditStatusCell.h"
#include "api/Utils.h"
#include "tests/support/AppTest.h"

#include <gtest/gtest.h>

namespace ad_status_cell_test {

// Gives the cell one step number after another and compares the colours of its three labels with
// those expected.
class AdEditStatusCellTest : public testsupport::AppTest {};

TEST_F(AdEditStatusCellTest, EachStepColoursItsLabels) {
  const ui::Color red = Utils::colorWithHexString("#e3383e");
  const ui::Color black = ui::Color::blackColor();
  // Taken from a cell never given a step. The two asserts below keep the three colours distinct,
  // without which a wrong one could pass.
  const ui::Color idle = RKAdEditStatusCell().editStatusLab()->textColor();
  ASSERT_NE(idle, red);
  ASSERT_NE(idle, black);
  struct Case {
    long step;
    ui::Color edit, preview, parameter;
  } cases[] = {
      {0, red, idle, idle},
      {1, black, red, idle},
      {2, black, black, red},
      {3, idle, idle, idle},
      {-1, idle, idle, idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // A new cell for each case, so unknown steps such as 3 and -1 show the starting colours and
    // not leftovers.
    RKAdEditStatusCell cell;
    cell.setCellWithStatus(c.step);
    EXPECT_EQ(cell.editStatusLab()->textColor(), c.edit);
    EXPECT_EQ(cell.previewStatusLab()->textColor(), c.preview);
    EXPECT_EQ(cell.parameterStatusLab()->textColor(), c.parameter);
  }
}

}  // namespace ad_status_cell_test
