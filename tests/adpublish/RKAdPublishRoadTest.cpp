// Where leaving the editor returns: one screen back, or, for an ad published straight from shop
// registration, the screen that opened the registration terms; and a launch that forgets a mark
// an earlier run left behind.
#include "tests/adpublish/AdPublishScreenTest.h"

namespace ad_publish_road_test {

using adpublishtest::AdPublishScreenTest;

// Stands in for the first screen of shop registration, which the road recognises by its name.
class RKShopsClauseController : public RKBaseController {};

class AdPublishRoadTest : public AdPublishScreenTest {
 public:
  // The registration road from the "mine" tab: terms, step 1, step 2, the finish screen, then the
  // editor on top.
  RKAdEditViewController& openFromRegistration() {
    auto stack = freshStack();
    stack->pushViewController(std::make_shared<RKShopsClauseController>(), false);
    for (int i = 0; i < 3; ++i) stack->pushViewController(std::make_shared<RKBaseController>(), false);
    driver->settle();
    auto* editor = push<RKAdEditViewController>(RKAdPublishStoryboard::kEditIdentifier, {{"storeInfo", store()}});
    EXPECT_NE(editor, nullptr);
    return *editor;
  }
  std::optional<std::string> mark() { return defaults().stringForKey(RKAppDelegate::kStoreIsFastSendKey); }
};

TEST_F(AdPublishRoadTest, AFastSendReturnsPastTheRegistrationScreens) {
  defaults().setObject(RKAppDelegate::kStoreIsFastSendKey, "1");
  openFromRegistration();
  ASSERT_EQ(stack().viewControllers().size(), 6u);
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(stack().viewControllers().size(), 1u);
  EXPECT_EQ(driver->topScreen()->title(), "店铺主页");
  EXPECT_EQ(mark(), "0");

  // The same after the question when something was entered.
  defaults().setObject(RKAppDelegate::kStoreIsFastSendKey, "1");
  auto& editor = openFromRegistration();
  typeTitle(editor, "开业");
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(stack().viewControllers().size(), 1u);
  EXPECT_EQ(mark(), "0");
}

TEST_F(AdPublishRoadTest, AStaleMarkWithoutTheRegistrationScreensPopsOne) {
  // The store home's road: store home, chooser, editor.
  defaults().setObject(RKAppDelegate::kStoreIsFastSendKey, "1");
  freshStack();
  push<RKAdTemplateViewController>(RKAdPublishStoryboard::kTemplateIdentifier, {{"storeInfo", store()}});
  push<RKAdEditViewController>(RKAdPublishStoryboard::kEditIdentifier, {{"storeInfo", store()}});
  ASSERT_EQ(stack().viewControllers().size(), 3u);
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKAdTemplateViewController");
  EXPECT_EQ(mark(), "0");

  // Without a mark the registration screens below do not matter either.
  defaults().removeObjectForKey(RKAppDelegate::kStoreIsFastSendKey);
  openFromRegistration();
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(stack().viewControllers().size(), 5u);
  EXPECT_EQ(mark(), std::nullopt);
}

TEST_F(AdPublishRoadTest, ALaunchForgetsTheMarkOfAnEarlierRun) {
  defaults().setObject(RKAppDelegate::kStoreIsFastSendKey, "1");
  ASSERT_TRUE(delegate->didFinishLaunchingWithOptions(Json::object()));
  driver->settle();
  EXPECT_EQ(mark(), "0");
}

}  // namespace ad_publish_road_test
