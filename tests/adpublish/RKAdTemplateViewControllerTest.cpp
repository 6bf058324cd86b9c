// The template chooser opened as the store home opens it, through the screen factory with the
// managed store's dictionary.
#include "tests/adpublish/AdPublishScreenTest.h"

#include <gmock/gmock.h>

namespace ad_template_test {

using adpublishtest::AdPublishScreenTest;
using ::testing::ElementsAre;

class AdTemplateTest : public AdPublishScreenTest {};

TEST_F(AdTemplateTest, EachTemplateOpensAFreshEditorForIt) {
  freshStack();
  auto* chooser =
      push<RKAdTemplateViewController>(RKAdPublishStoryboard::kTemplateIdentifier, {{"storeInfo", store()}});
  ASSERT_NE(chooser, nullptr) << driver->topScreenName();
  EXPECT_EQ(chooser->title(), "选择广告模板");
  for (const char* text : {"默认模板", "适合常规发布广告模式", "大图模板", "适合有DM单的模式"}) {
    EXPECT_TRUE(driver->hasText(text)) << text;
  }
  EXPECT_EQ(chooser->tableView()->rectForRow({0, 0}).height(), 150);
  EXPECT_EQ(chooser->tableView()->rectForRow({1, 0}).height(), 150);
  screenshot("adtemplate");
  // ElementsAre below demands the exact list of events, so whatever opening the chooser recorded
  // has to go first.
  sdks.analytics->clear();

  // The section tapped decides the ad type. The third case repeats the first, to show that a
  // template used before still starts with a new record.
  struct Case {
    int section;
    int type;
    const char* templateEvent;
    const char* editEvent;
  } cases[] = {{0, 0, "myshop_model_default", "myshop_advertising_editad"},
               {1, 1, "myshop_model_pic", "myshop_pic_editad"},
               {0, 0, "myshop_model_default", "myshop_advertising_editad"}};
  // Holding the pointer keeps the previous record alive after its editor is gone. Its address
  // therefore cannot be reused, and the comparison below really tells a new record from the old
  // one.
  std::shared_ptr<RKAdReleaseModel> earlier;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    ASSERT_TRUE(driver->tapRow(*chooser->tableView(), {c.section, 0}));
    driver->settle();
    auto* editor = dynamic_cast<RKAdEditViewController*>(driver->topScreen());
    ASSERT_NE(editor, nullptr) << driver->topScreenName();
    EXPECT_EQ(editor->adReleaseModel()->type, c.type);
    EXPECT_EQ(editor->adReleaseModel()->shopId, "201");
    EXPECT_EQ(editor->storeInfo(), chooser->storeInfo());
    // Only the default template asks for a description; for the big-picture template the section
    // stays but has no rows.
    EXPECT_EQ(editor->tableView()->numberOfRows(RKAdEditViewController::kDescpSection), c.type == 0 ? 1 : 0);
    // Exactly these two events in this order: the choice of the template, then the opening of the
    // editor.
    EXPECT_THAT(sdks.analytics->events(), ElementsAre(c.templateEvent, c.editEvent));
    EXPECT_NE(editor->adReleaseModel(), earlier);
    earlier = editor->adReleaseModel();
    sdks.analytics->clear();
    // Nothing entered: back without a question.
    ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
    driver->settle();
    // The next turn taps the table of this chooser, so the same object has to be on top again;
    // ASSERT ends the test if it is not.
    ASSERT_EQ(driver->topScreen(), chooser);
  }
}

TEST_F(AdTemplateTest, TheStoreArrivesUnderEitherKey) {
  for (const char* key : {"storeInfo", "storeModel"}) {
    SCOPED_TRACE(key);
    // Each key starts from a new stack, so the chooser found on top cannot be the one left by the
    // other key.
    freshStack();
    auto* chooser = push<RKAdTemplateViewController>(RKAdPublishStoryboard::kTemplateIdentifier, {{key, store()}});
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(chooser->storeInfo(), nullptr);
    EXPECT_EQ(chooser->storeInfo()->id, "201");
    EXPECT_EQ(chooser->storeInfo()->preferentialPolicy, "到店消费9折");
  }
  // Without a store the screens still open; the ad has no shop and no privileges.
  freshStack();
  auto* chooser = push<RKAdTemplateViewController>(RKAdPublishStoryboard::kTemplateIdentifier, Json::object());
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(driver->tapRow(*chooser->tableView(), {0, 0}));
  driver->settle();
  auto* editor = dynamic_cast<RKAdEditViewController*>(driver->topScreen());
  ASSERT_NE(editor, nullptr);
  // The shop id is absent, not an empty text, and the privilege is switched off because there is
  // no store to take a policy from.
  EXPECT_EQ(editor->adReleaseModel()->shopId, std::nullopt);
  EXPECT_EQ(editor->adReleaseModel()->isSelectedPrivilege, false);
}

}  // namespace ad_template_test
