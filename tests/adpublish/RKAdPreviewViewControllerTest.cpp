// The ad preview through the screen driver: the default layout's rows and heights, the flyer of
// the big-picture template, a kept old picture, and the way on to the delivery parameters.
#include "tests/adpublish/AdParameterScreenTest.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "shell/GEBAdDetailsInfoCell.h"
#include "shell/RKAdDetailVipCell.h"

#include <gmock/gmock.h>

#include <cmath>

namespace ad_preview_test {

using adpublishtest::AdParameterScreenTest;
using ::testing::Contains;

// The record and screen helpers used below, such as newAd(), record(), photo() and openPreview(),
// are inherited; this class adds only a way to measure rows.
class AdPreviewTest : public AdParameterScreenTest {
 public:
  // Reads the height from the table's layout rather than from a cell, so the same lookup also
  // serves rows that collapse to 0.
  double rowHeight(RKAdPreviewViewController& preview, int row) {
    return preview.tableView()->rectForRow({RKAdPreviewViewController::kAdSection, row}).height();
  }
};

TEST_F(AdPreviewTest, TheDefaultTemplateShowsTheAdAsTheDetailDoes) {
  auto model = record(newAd());
  auto& preview = openPreview(model, photo());
  EXPECT_EQ(preview.title(), "预览广告");
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_advertising_previewad"));
  // The flyer has its own scroll view on the same screen, so exactly one of the two layouts may
  // show; the big-picture test expects the opposite.
  EXPECT_TRUE(preview.DMScrollView()->isHidden());
  EXPECT_TRUE(driver->hasText("全场八折"));
  EXPECT_TRUE(driver->hasText("到店消费9折"));
  EXPECT_TRUE(driver->hasText("O币抵扣10%"));
  EXPECT_EQ(rowHeight(preview, RKAdPreviewViewController::kPicRow), 217);
  // No line count is fixed here: 18 or 36 passes, 20 fails. The remainder alone would also accept
  // 0, so the height is checked to be positive first.
  for (int row : {RKAdPreviewViewController::kPrivilegeRow, RKAdPreviewViewController::kOvbPrivilegeRow}) {
    const double height = rowHeight(preview, row);
    EXPECT_GT(height, 0);
    EXPECT_EQ(std::fmod(height, 18.0), 0) << height;
  }
  // The cast gives null when the row has no cell or a cell of another type, and the ASSERT then
  // ends the test before the labels are read.
  auto info = std::dynamic_pointer_cast<GEBAdDetailsInfoCell>(
      preview.tableView()->cellForRow({RKAdPreviewViewController::kAdSection, RKAdPreviewViewController::kInfoRow}));
  ASSERT_NE(info, nullptr);
  // The promotion's last day, dashed; no like or view counts.
  EXPECT_EQ(info->endDateLab()->text(), Format::formatDate(foundation::now() + 5 * 86400.0, "yyyy-MM-dd"));
  EXPECT_TRUE(info->countView()->isHidden());
  EXPECT_GT(rowHeight(preview, RKAdPreviewViewController::kInfoRow), 40);
  screenshot("adpreview-default");
}

TEST_F(AdPreviewTest, PrivilegesNotChosenTakeNoRoom) {
  Json fields = newAd();
  // The choices are changed in the fields before record() builds the model, so the preview sees
  // them from its first layout.
  fields["isSelectedPrivilege"] = false;
  fields["isSelectedOvbPrivilege"] = false;
  auto& preview = openPreview(record(fields), photo());
  EXPECT_EQ(rowHeight(preview, RKAdPreviewViewController::kPrivilegeRow), 0);
  EXPECT_EQ(rowHeight(preview, RKAdPreviewViewController::kOvbPrivilegeRow), 0);
  // A row of height 0 could still leave its label on the screen, so the text is looked for as
  // well.
  EXPECT_FALSE(driver->hasText("到店消费9折"));
}

TEST_F(AdPreviewTest, TheFlyerHeaderLosesThirtyPointsPerPrivilegeLeftOut) {
  // Both privileges give 124. Leaving out either one gives 124 - 30 = 94 and leaving out both
  // gives 124 - 60 = 64, so the deductions add up and do not depend on which privilege is missing.
  struct Case {
    bool privilege, coin;
    double header;
  } cases[] = {{true, true, 124}, {true, false, 94}, {false, true, 94}, {false, false, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.privilege) + std::to_string(c.coin));
    Json fields = newAd(1);
    fields["isSelectedPrivilege"] = c.privilege;
    fields["isSelectedOvbPrivilege"] = c.coin;
    // A picture of 1000 x 1500 is 1.5 times as high as it is wide, so on a screen 400 wide, for
    // example, it must be laid out 600 high.
    auto& preview = openPreview(record(fields), ui::Image::filled(ui::Color::rgb255(250, 200, 40), {1000, 1500}));
    EXPECT_THAT(sdks.analytics->events(), Contains("myshop_pic_previewad"));
    EXPECT_FALSE(preview.DMScrollView()->isHidden());
    EXPECT_EQ(preview.DMDetailViewHeight(), c.header);
    EXPECT_EQ(preview.DMVipDetailView()->isHidden(), !c.privilege);
    EXPECT_EQ(preview.DMovbVipDetailView()->isHidden(), !c.coin);
    // The whole picture at the screen's width, below the header.
    const double width = ui::Window::screenSize().width;
    const ui::Rect picture = preview.DMImageView()->frame();
    EXPECT_EQ(picture.y(), c.header);
    EXPECT_EQ(picture.width(), width);
    EXPECT_DOUBLE_EQ(picture.height(), 1500 * width / 1000);
    // The content height is a whole number, cut off rather than rounded: with a width of 375 and a
    // header of 124 the sum 124 + 562.5 = 686.5 becomes 686.
    EXPECT_EQ(preview.DMScrollViewContentHeight(), static_cast<long>(c.header + 1500 * width / 1000));
    EXPECT_EQ(preview.DMScrollView()->contentSize().height, preview.DMScrollViewContentHeight());
    EXPECT_EQ(preview.DMTitleLab()->text(), "周末大促");
    EXPECT_EQ(preview.DMOutdateLab()->text(), "截止时间 " + dayFromNow(5));
    if (c.privilege && c.coin) screenshot("adpreview-flyer");
  }
}

TEST_F(AdPreviewTest, AKeptOldPictureIsDownloaded) {
  // The service hands out a picture of a known size, 600 x 300, by which the checks below
  // recognise the download.
  service().route("GET", "/img/old.png",
                  devservice::Reply::text(ui::Image::filled(ui::Color::rgb255(20, 160, 90), {600, 300}).pngData(),
                                          "image/png"));
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    Json fields = newAd(type);
    fields["image"] = url("/img/old.png");
    fields["promotionEndDate"] = "";
    // An empty image stands for an editor where no new picture was picked, which leaves the
    // address in the record as the source.
    auto& preview = openPreview(record(fields), ui::Image());
    if (type == 0) {
      auto pic = std::dynamic_pointer_cast<RKAdPreviewPicCell>(
          preview.tableView()->cellForRow({RKAdPreviewViewController::kAdSection, RKAdPreviewViewController::kPicRow}));
      ASSERT_NE(pic, nullptr);
      EXPECT_FALSE(pic->adImg()->image().isNull());  // the placeholder first
      // Waiting for an image that is not null would end at once on the placeholder, so the wait
      // asks for the size of the served picture.
      ASSERT_TRUE(waitFor([&] { return pic->adImg()->image().size() == ui::Size{600, 300}; }));
    } else {
      const double width = ui::Window::screenSize().width;
      // The frame has no height until the picture's proportions are known, so a positive height
      // marks the end of the download. At 600 x 300 the height is then half the width.
      ASSERT_TRUE(waitFor([&] { return preview.DMImageView()->frame().height() > 0; }));
      EXPECT_DOUBLE_EQ(preview.DMImageView()->frame().height(), width / 2);
      // An empty end date leaves the label's fixed text with nothing after it.
      EXPECT_EQ(preview.DMOutdateLab()->text(), "截止时间 ");
    }
  }
}

TEST_F(AdPreviewTest, ThePromotionEndIsReadInEitherDayForm) {
  const std::string dotted = RKAdPreviewViewController::promotionEndMillis(std::string("2026.01.08"));
  EXPECT_EQ(RKAdPreviewViewController::promotionEndMillis(std::string("2026-01-08")), dotted);
  // The result is a text of milliseconds, the parsed seconds times 1000, in the form
  // std::to_string gives.
  EXPECT_EQ(dotted, std::to_string(*Format::dateFromString("2026.01.08", "yyyy.MM.dd") * 1000));
  // An empty day and an absent one both give zero in the same six-decimal form, so the caller gets
  // a number text in either case.
  EXPECT_EQ(RKAdPreviewViewController::promotionEndMillis(std::string("")), "0.000000");
  EXPECT_EQ(RKAdPreviewViewController::promotionEndMillis(std::nullopt), "0.000000");
}

TEST_F(AdPreviewTest, NextOpensTheDeliveryParametersWithTheSameRecord) {
  auto model = record(newAd());
  auto& preview = openPreview(model, photo());
  ASSERT_TRUE(driver->tap(preview.doneBtn()));
  driver->settle();
  auto* parameters = dynamic_cast<RKAdParameterViewController*>(driver->topScreen());
  ASSERT_NE(parameters, nullptr) << driver->topScreenName();
  // This compares the pointers, not the contents: a copy with equal fields would fail, and edits
  // made on the later screen would be lost to the preview.
  EXPECT_EQ(parameters->adReleaseModel(), model);
  EXPECT_EQ(parameters->adImg().size(), photo().size());
  // Back to the preview and on again: the same record, as the later screen left it.
  model->maxInterestNum = "150";
  ASSERT_TRUE(driver->tap(parameters->leftBarButton()));
  driver->settle();
  // The very same preview object must come back on top, not a new one built from the record.
  EXPECT_EQ(driver->topScreen(), &preview);
  EXPECT_EQ(model->maxInterestNum, "150");
}

}  // namespace ad_preview_test

namespace ad_preview_test {

TEST_F(AdPreviewTest, TheFactoryReadsTheRecordFromItsArguments) {
  freshStack();
  // The record travels as a plain dictionary here, not as a model object, so the screen has to
  // build its model from it.
  Json arguments{{"adReleaseModel", RKAdReleaseModel().toDictionary()}, {"storeInfo", store()}};
  arguments["adReleaseModel"]["title"] = "周末大促";
  arguments["adReleaseModel"]["type"] = 0;
  auto* preview = push<RKAdPreviewViewController>(RKAdPublishStoryboard::kPreviewIdentifier, arguments);
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview->adReleaseModel(), nullptr);
  EXPECT_TRUE(driver->hasText("周末大促"));
  // Arguments without a record still give a screen.
  auto* empty = push<RKAdPreviewViewController>(RKAdPublishStoryboard::kPreviewIdentifier, Json::object());
  ASSERT_NE(empty, nullptr);
  // Even without the key the screen holds a model, so code that reads its fields does not meet a
  // null pointer.
  EXPECT_NE(empty->adReleaseModel(), nullptr);
}

}  // namespace ad_preview_test
