// The ad text editor as the ad editor opens it: the 300-character limit, what "完成" hands back
// and what the back button does not.
#include "tests/adpublish/AdPublishScreenTest.h"

namespace ad_content_test {

using adpublishtest::AdPublishScreenTest;

class AdContentTest : public AdPublishScreenTest {
 public:
  RKAdContentViewController& openText(RKAdEditViewController& editor) {
    EXPECT_TRUE(driver->tapRow(*editor.tableView(), {RKAdEditViewController::kDescpSection, 0}));
    driver->settle();
    auto* content = dynamic_cast<RKAdContentViewController*>(driver->topScreen());
    EXPECT_NE(content, nullptr) << driver->topScreenName();
    return *content;
  }
  std::string descpRowText(RKAdEditViewController& editor) {
    auto row = cell<RKAdEditDetailCell>(editor, RKAdEditViewController::kDescpSection, 0);
    return row ? row->contentLab()->text() : "<no row>";
  }
};

TEST_F(AdContentTest, ThreeHundredUnitsAreTheLimit) {
  struct Case {
    std::string text;
    bool delivered;
  } cases[] = {
      {std::string(300, 'a'), true},
      {std::string(301, 'a'), false},
      {std::string(298, 'a') + "😀", true},   // 300 UTF-16 units
      {std::string(299, 'a') + "😀", false},  // 301
      {std::string(100, 'x') + std::string(200, 'y'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    auto& editor = openEditor({{"storeInfo", store()}});
    auto& content = openText(editor);
    ASSERT_TRUE(driver->type(*content.textView(), c.text));
    ASSERT_TRUE(driver->tap(RKAdContentViewController::kDoneTitle));
    driver->settle();
    if (c.delivered) {
      EXPECT_EQ(driver->topScreen(), &editor);
      EXPECT_EQ(editor.adReleaseModel()->descp, c.text);
      EXPECT_EQ(descpRowText(editor), c.text);
    } else {
      EXPECT_EQ(driver->toast(), "活动内容不能大于300个字");
      EXPECT_EQ(driver->topScreen(), &content);
      EXPECT_EQ(content.textView()->text(), c.text);
      EXPECT_EQ(editor.adReleaseModel()->descp, std::nullopt);
    }
  }
}

TEST_F(AdContentTest, TheScreenStartsFromTheTextAndConfirmsAnEmptyOne) {
  auto& editor = openEditor({{"storeInfo", store()}});
  auto& first = openText(editor);
  EXPECT_EQ(first.title(), "活动内容");
  EXPECT_TRUE(first.textView()->isEditing());
  EXPECT_TRUE(first.tipLab()->isHidden() || first.textView()->isEditing());
  ASSERT_TRUE(driver->type(*first.textView(), "到店出示本广告送饮料一杯"));
  screenshot("adcontent");
  ASSERT_TRUE(driver->tap(RKAdContentViewController::kDoneTitle));
  driver->settle();
  EXPECT_EQ(descpRowText(editor), "到店出示本广告送饮料一杯");
  auto row = cell<RKAdEditDetailCell>(editor, RKAdEditViewController::kDescpSection, 0);
  EXPECT_EQ(row->contentLab()->textColor(), ui::Color::blackColor());

  // Opened again: the text is there; emptied and confirmed, the row shows its placeholder.
  auto& second = openText(editor);
  EXPECT_EQ(second.textView()->text(), "到店出示本广告送饮料一杯");
  EXPECT_TRUE(second.tipLab()->isHidden());
  second.textView()->setText("");
  ASSERT_TRUE(driver->tap(RKAdContentViewController::kDoneTitle));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &editor);
  EXPECT_EQ(editor.adReleaseModel()->descp, "");
  EXPECT_EQ(descpRowText(editor), "请输入广告详情");
  EXPECT_EQ(row->contentLab()->textColor(), ui::Color::rgb255(205, 205, 210));
}

// The text row clicked and typed on at once, as a desktop user does: what is typed while the
// text editor slides in reaches it, all of it and in order, after the text it opens on. 完成 hands
// it all back to the row, and 下一步 hands the preview that text.
TEST_F(AdContentTest, KeysTypedAsTheTextEditorOpensFollowItsTextAndAreHandedOn) {
  struct Case {
    const char* what;
    std::string keys;
    double apart;  // seconds between keys
    std::string shown;
  } cases[] = {
      {"ten keys within 0.4 s", "half price", 0.04, "half price"},
      {"fifteen keys 97 ms apart, after the text", " for 3 days 9-5", 0.097, "half price for 3 days 9-5"},
      {"at once, after the text", "!", 0, "half price for 3 days 9-5!"},
  };
  catchPreview();
  driver->activate();
  auto& editor = openEditor({{"storeInfo", store()}});
  typeTitle(editor, "新店开张");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(driver->click(cell<RKAdEditDetailCell>(editor, RKAdEditViewController::kDescpSection, 0)));
    driver->pressKeys(c.keys, c.apart);
    driver->settle();
    auto* content = dynamic_cast<RKAdContentViewController*>(driver->topScreen());
    ASSERT_NE(content, nullptr) << driver->topScreenName();
    EXPECT_EQ(content->textView()->text(), c.shown);
    ASSERT_TRUE(driver->click(driver->button(RKAdContentViewController::kDoneTitle)));
    driver->settle();
    ASSERT_EQ(driver->topScreen(), &editor);
    EXPECT_EQ(descpRowText(editor), c.shown);
    EXPECT_TRUE(driver->hasText(c.shown)) << driver->describe();
  }
  choosePicture(editor, photo());
  tapNext(editor);
  ASSERT_NE(preview(), nullptr) << driver->topScreenName() << " " << driver->toast().value_or("");
  EXPECT_EQ(preview()->adReleaseModel->descp, "half price for 3 days 9-5!");
  EXPECT_EQ(preview()->adReleaseModel->title, "新店开张");
}

TEST_F(AdContentTest, TheBackButtonDeliversNothing) {
  auto& editor = openEditor({{"storeInfo", store()}});
  writeText(editor, "原来的内容");
  auto& content = openText(editor);
  ASSERT_TRUE(driver->type(*content.textView(), "不要了"));
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &editor);
  EXPECT_EQ(editor.adReleaseModel()->descp, "原来的内容");
  EXPECT_EQ(descpRowText(editor), "原来的内容");
  // Nor does the swipe, which this screen refuses.
  auto& again = openText(editor);
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_EQ(driver->topScreen(), &again);
}

TEST_F(AdContentTest, TheHintShowsOverAnEmptyTextOnly) {
  auto& editor = openEditor({{"storeInfo", store()}});
  auto& content = openText(editor);
  // Editing hides the hint and brings the background button, which ends the editing.
  EXPECT_TRUE(content.tipLab()->isHidden());
  EXPECT_FALSE(content.bgBtn()->isHidden());
  content.clickBgBtn();
  EXPECT_FALSE(content.textView()->isEditing());
  EXPECT_FALSE(content.tipLab()->isHidden());
  EXPECT_TRUE(content.bgBtn()->isHidden());
}

}  // namespace ad_content_test
