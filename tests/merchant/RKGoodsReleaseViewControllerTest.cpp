// The goods release screen as a merchant fills it, its checks and warnings, the description
// editor, and publishing through the goods preview back to the store home.
#include "browse/mall/RKGoodsDetailController.h"
#include "merchant/RKGoodsReleaseViewController.h"
#include "model/merchant/RKGoodsReleaseModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/merchant/ReleaseTestSupport.h"

namespace goodsreleasetest {

class RKGoodsReleaseViewControllerTest : public releasetest::ReleaseScreenTest {
 protected:
  RKGoodsReleaseViewController& open() {
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKGoodsReleaseViewController",
                                                 Json{{"shopInfo", shop("201", "1")}});
    auto* release = dynamic_cast<RKGoodsReleaseViewController*>(screen.get());
    EXPECT_NE(release, nullptr);
    show(screen);
    return *release;
  }
  void chooseIndustry(RKGoodsReleaseViewController& release, const std::string& name) {
    ASSERT_TRUE(driver->tap(release.industryBtn()));
    driver->settle();
    ASSERT_EQ(topTitle(), "选择行业");
    // The chooser opens one group at a time: the group first, then the industry in it.
    ASSERT_TRUE(driver->tap("美食"));
    driver->settle();
    ASSERT_TRUE(driver->tap("    " + name));
    clock().advance(1);
    driver->settle();
    ASSERT_EQ(driver->topScreen(), static_cast<ui::ViewController*>(&release));
  }
  // Every text of a complete entry; pictures are the caller's.
  void fill(RKGoodsReleaseViewController& release, const std::string& stock = "30") {
    enter(release.goodTitleField(), "手工月饼");
    chooseIndustry(release, "火锅");
    enter(release.originalCostField(), "20");
    enter(release.nowCostField(), "12.5");
    if (!stock.empty()) enter(release.inventoryField(), stock);
  }
  RKGoodsDetailController* preview() { return dynamic_cast<RKGoodsDetailController*>(driver->topScreen()); }
  // Publishes the goods from their preview once its upload token has come; what the one launch
  // sent (null when there was no single launch). The alert that says so stays to be answered.
  Json publish(RKGoodsDetailController& detail) {
    EXPECT_TRUE(waitFor([&] { return !detail.QNToken().empty(); }));
    EXPECT_TRUE(driver->tap(detail.bottomBtn()));
    EXPECT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
    auto launches = service().requests("POST", "/v2/api/commodity/online/launch");
    EXPECT_EQ(launches.size(), 1u);
    auto body = launches.size() == 1 ? launches[0].jsonBody() : std::nullopt;
    EXPECT_TRUE(body);
    return body ? *body : Json();
  }
};

// 预览, or Return in any field (which presses it as a click does), refuses an incomplete entry and
// opens the preview of a complete one.
TEST_F(RKGoodsReleaseViewControllerTest, ThePreviewIsRefusedUntilTheEntryIsComplete) {
  using Key = testsupport::ScreenDriver::Key;
  enum In { kClick = -1, kTitle, kMarketPrice, kPrice, kStock };
  struct Case {
    const char* name;
    bool picture;
    bool industry;
    const char* stock;
    In in;              // the field Return is pressed in, or a click on 预览
    const char* toast;  // none: the preview opens
  };
  const Case cases[] = {
      {"no picture", false, true, "30", kClick, "至少选择一张图片"},
      {"no industry", true, false, "30", kClick, "内容未填写完整"},
      {"empty stock", true, true, "", kClick, "内容未填写完整"},
      {"no picture, Return in the title", false, true, "30", kTitle, "至少选择一张图片"},
      {"empty stock, Return in the price", true, true, "", kPrice, "内容未填写完整"},
      {"Return in the title", true, true, "30", kTitle, nullptr},
      {"Return in the market price", true, true, "30", kMarketPrice, nullptr},
      {"Return in the price", true, true, "30", kPrice, nullptr},
      {"Return in the stock", true, true, "30", kStock, nullptr},
  };
  driver->activate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& release = open();
    if (c.picture) pick(release, 0, 0);
    enter(release.goodTitleField(), "手工月饼");
    if (c.industry) chooseIndustry(release, "火锅");
    enter(release.originalCostField(), "20");
    enter(release.nowCostField(), "12.5");
    if (*c.stock) enter(release.inventoryField(), c.stock);
    clearToasts();
    if (c.in == kClick) {
      ASSERT_TRUE(driver->tap(release.previewBtn()));
    } else {
      const std::shared_ptr<ui::TextField> fields[] = {release.goodTitleField(), release.originalCostField(),
                                                       release.nowCostField(), release.inventoryField()};
      ASSERT_TRUE(driver->click(fields[c.in]));
      driver->pressKey(Key::Return);
      EXPECT_FALSE(fields[c.in]->isEditing());
    }
    driver->settle();
    if (c.toast) {
      EXPECT_EQ(driver->toast(), std::optional<std::string>(c.toast));
      EXPECT_EQ(driver->topScreen(), static_cast<ui::ViewController*>(&release));
    } else {
      ASSERT_NE(preview(), nullptr) << driver->topScreenName() << " " << driver->toast().value_or("");
      EXPECT_EQ(release.releaseData()->title.value_or(""), "手工月饼");
      EXPECT_EQ(release.releaseData()->advicePrice.value_or(""), "12.5");
      EXPECT_EQ(release.releaseData()->stock.value_or(""), "30");
    }
  }
}

TEST_F(RKGoodsReleaseViewControllerTest, PicturesReachThePreviewInSlotOrderAndPublishingReturnsToTheOpener) {
  auto& release = open();
  pick(release, 2, 2);
  pick(release, 0, 0);
  fill(release);
  describe(release, "现做现发");
  EXPECT_EQ(release.goodsDescpLab()->text(), "现做现发");
  EXPECT_FALSE(screenshot("goods-release").empty());
  ASSERT_TRUE(driver->tap(release.previewBtn()));
  driver->settle();
  auto* detail = preview();
  ASSERT_NE(detail, nullptr) << driver->topScreenName();
  ASSERT_EQ(release.imageArr().size(), 2u);
  EXPECT_EQ(release.imageArr()[0], release.pickImageViewArr()[0]->image());
  EXPECT_EQ(release.imageArr()[1], release.pickImageViewArr()[2]->image());
  Json body = publish(*detail);
  ASSERT_TRUE(body.is_object());
  const double quality = RKGoodsDetailController::kJpegQuality;
  EXPECT_EQ(body["images"], Json::array({keyOfPicture(pictures[0], quality), keyOfPicture(pictures[2], quality)}));
  EXPECT_EQ(body["shopId"], "201");
  EXPECT_EQ(body["title"], "手工月饼");
  EXPECT_EQ(body["industryId"], "11");
  EXPECT_EQ(body["marketPrice"], "20");
  EXPECT_EQ(body["advicePrice"], "12.5");
  EXPECT_EQ(body["stock"], "30");
  EXPECT_EQ(body["descp"], "现做现发");
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(topTitle(), "我的");

}

TEST_F(RKGoodsReleaseViewControllerTest, APictureOnlyInTheLastSlotIsEnoughAndADeletedSlotCountsAsEmpty) {
  auto& release = open();
  pick(release, 1, 1);
  ASSERT_TRUE(driver->longPress(release.pickImageViewArr()[1]->imgBtn()));
  ASSERT_TRUE(driver->click(release.pickImageViewArr()[1]->deleteBtn()));
  pick(release, 3, 3);
  fill(release);
  ASSERT_TRUE(driver->tap(release.previewBtn()));
  driver->settle();
  ASSERT_NE(preview(), nullptr) << driver->topScreenName();
  ASSERT_EQ(release.imageArr().size(), 1u);
  EXPECT_EQ(release.imageArr()[0], release.pickImageViewArr()[3]->image());
}

TEST_F(RKGoodsReleaseViewControllerTest, WhileTheIncompleteEntryIsToldTheTitleIsClickedAndTyped) {
  auto& release = open();
  pick(release, 0, 0);
  fill(release);
  release.goodTitleField()->setText("");
  clearToasts();
  ASSERT_TRUE(driver->click(release.previewBtn()));
  ASSERT_EQ(driver->toast(), std::optional<std::string>("内容未填写完整"));
  ASSERT_TRUE(driver->clickAndRetype(release.goodTitleField(), "手工月饼"));
  EXPECT_EQ(release.goodTitleField()->text(), "手工月饼");
  EXPECT_EQ(driver->toast(), std::optional<std::string>("内容未填写完整"));  // all within its two seconds
  ASSERT_TRUE(driver->click(release.previewBtn()));
  driver->settle();
  ASSERT_NE(preview(), nullptr) << driver->topScreenName();
  EXPECT_TRUE(driver->hasText("手工月饼")) << driver->describe();
}

TEST_F(RKGoodsReleaseViewControllerTest, LimitWarningsShowOnLeavingAFieldAndBlockNothing) {
  auto& release = open();
  struct Case {
    std::shared_ptr<ui::TextField> field;
    std::string text;
    std::optional<std::string> toast;
  };
  const std::vector<Case> cases = {
      {release.goodTitleField(), std::string(61, 'a'), "标题不能超过60个字"},
      {release.goodTitleField(), std::string(60, 'a'), std::nullopt},
      {release.nowCostField(), "10000000", "金额输入错误,不能超过9,999,999"},
      {release.nowCostField(), "9999999", std::nullopt},
      {release.originalCostField(), "10000000", "金额输入错误,不能超过9,999,999"},
      {release.inventoryField(), "1000000", "库存量输入错误,不能超过999,999"},
      {release.inventoryField(), "999999", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    clearToasts();
    c.field->setText("");
    enter(c.field, c.text);
    EXPECT_EQ(driver->toast(), c.toast);
  }
  // A long title warns and still previews.
  pick(release, 0, 0);
  fill(release);
  release.goodTitleField()->setText("");
  enter(release.goodTitleField(), std::string(61, 'b'));
  ASSERT_TRUE(driver->tap(release.previewBtn()));
  driver->settle();
  EXPECT_NE(preview(), nullptr) << driver->topScreenName();
}

TEST_F(RKGoodsReleaseViewControllerTest, TheDescriptionEditorHandsBackItsTextOnlyOnFinish) {
  auto& release = open();
  auto* editor = openDescription(release);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->tipLab()->isHidden());
  ASSERT_TRUE(driver->type(*editor->textView(), "新鲜"));
  EXPECT_TRUE(editor->tipLab()->isHidden());
  ASSERT_TRUE(driver->tap("完成"));
  driver->settle();
  EXPECT_EQ(release.goodsDescpLab()->text(), "新鲜");

  // Reopened, it starts from the text; the back button keeps the former one.
  editor = openDescription(release);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->textView()->text(), "新鲜");
  EXPECT_TRUE(editor->tipLab()->isHidden());
  ASSERT_TRUE(driver->type(*editor->textView(), "改了"));
  EXPECT_FALSE(screenshot("goods-description").empty());
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(release.goodsDescpLab()->text(), "新鲜");

  // Everything deleted: the empty text goes back, and is refused at preview.
  editor = openDescription(release);
  ASSERT_NE(editor, nullptr);
  editor->textView()->setText("");
  ASSERT_TRUE(driver->tap("完成"));
  driver->settle();
  EXPECT_EQ(release.goodsDescpLab()->text(), "");
  pick(release, 0, 0);
  fill(release);
  clearToasts();
  ASSERT_TRUE(driver->tap(release.previewBtn()));
  EXPECT_EQ(driver->toast(), std::optional<std::string>("内容未填写完整"));
}

// 描述 clicked and typed on at once, as a desktop user does: the keys typed while the editor
// slides in reach it, all of them and in order, and go after the description it opens on. 完成
// hands the whole text back, and the goods are published with it.
TEST_F(RKGoodsReleaseViewControllerTest, KeysTypedAsTheDescriptionEditorOpensFollowItsText) {
  struct Case {
    const char* what;
    std::string keys;
    double apart;  // seconds between keys
    std::string shown;
  } cases[] = {
      {"ten keys within 0.4 s", "fresh milk", 0.04, "fresh milk"},
      {"fifteen keys 97 ms apart, after the text", "; open 8 to 22.", 0.097, "fresh milk; open 8 to 22."},
      {"at once, after the text", " ok", 0, "fresh milk; open 8 to 22. ok"},
  };
  driver->activate();
  auto& release = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(driver->click(release.goodsDescpBtn()));
    driver->pressKeys(c.keys, c.apart);
    driver->settle();
    auto* editor = dynamic_cast<RKGoodsDescpViewController*>(driver->topScreen());
    ASSERT_NE(editor, nullptr) << driver->topScreenName();
    EXPECT_EQ(editor->textView()->text(), c.shown);
    EXPECT_TRUE(editor->tipLab()->isHidden());
    ASSERT_TRUE(driver->click(driver->button("完成")));
    driver->settle();
    ASSERT_EQ(driver->topScreen(), static_cast<ui::ViewController*>(&release));
    EXPECT_EQ(release.goodsDescpLab()->text(), c.shown);
    EXPECT_TRUE(driver->hasText(c.shown)) << driver->describe();
  }

  pick(release, 0, 0);
  fill(release);
  ASSERT_TRUE(driver->click(release.previewBtn()));
  driver->settle();
  auto* detail = preview();
  ASSERT_NE(detail, nullptr) << driver->topScreenName();
  EXPECT_EQ(publish(*detail)["descp"], "fresh milk; open 8 to 22. ok");
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
}

// A picture picked from the library is scaled once, just enough to cover the slot's 640 x 960
// pixels, and cut from its centre: it keeps its whole extent in the direction that fits and
// loses the same on both sides in the other. The slot, the preview and the upload show the same.
TEST_F(RKGoodsReleaseViewControllerTest, APickedPictureKeepsTheEdgesOfTheDirectionThatFits) {
  const testsupport::EdgedCase cases[] = {
      {"a square keeps its height", 400, 400, {"red", "blue", "white", "white"}},
      {"an upright picture keeps its width", 300, 600, {"white", "white", "green", "yellow"}},
      {"a small wide picture grows to its height", 200, 100, {"red", "blue", "white", "white"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pictures[0] = testsupport::edgedPicture(c.width, c.height);
    auto& release = open();
    pick(release, 0, 0);
    const ui::Image slot = release.pickImageViewArr()[0]->image();
    EXPECT_EQ(slot.size(), (ui::Size{640, 960}));
    EXPECT_EQ(testsupport::edgesOf(slot), c.edges);
    if (c.width == c.height) EXPECT_FALSE(screenshot("goods-release-square-picture").empty());
    fill(release);
    ASSERT_TRUE(driver->tap(release.previewBtn()));
    driver->settle();
    auto* detail = preview();
    ASSERT_NE(detail, nullptr) << driver->topScreenName();
    bool shown = false;
    for (const auto& view : driver->all<ui::ImageView>()) {
      if (view->image().size() != ui::Size{640, 960}) continue;
      shown = true;
      EXPECT_EQ(testsupport::edgesOf(view->image()), c.edges) << "preview";
    }
    EXPECT_TRUE(shown) << "the preview shows the picture";
    ASSERT_TRUE(waitFor([&] { return !detail->QNToken().empty(); }));
    const size_t before = uploadedFiles.size();
    ASSERT_TRUE(driver->tap(detail->bottomBtn()));
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
    ASSERT_EQ(uploadedFiles.size(), before + 1);
    EXPECT_EQ(testsupport::edgesOfBytes(uploadedFiles.back()), c.edges) << "upload";
    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->settle();
  }
}

TEST_F(RKGoodsReleaseViewControllerTest, TheStoreHomeOpensItAndNoSwipeLeavesIt) {
  auto& release = open();
  EXPECT_EQ(release.title(), "发布宝贝");
  EXPECT_EQ(release.shopInfo()->id, std::optional<std::string>("201"));
  EXPECT_EQ(release.releaseData()->shopId, std::optional<std::string>("201"));
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_EQ(driver->topScreen(), static_cast<ui::ViewController*>(&release));
}

}  // namespace goodsreleasetest
