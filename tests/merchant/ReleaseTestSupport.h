#pragma once

#include "api/Utils.h"
#include "merchant/RKGoodsDescpViewController.h"
#include "merchant/RKReleaseBaseController.h"
#include "merchant/RKImgPickView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextField.h"
#include "tests/merchant/MerchantScreenTest.h"
#include "tests/support/EdgedPicture.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace releasetest {

// The release screens as the merchant meets them: the real release screens registered, pictures
// answered from a given list, and a cloud store whose key names the stored picture's bytes.
class ReleaseScreenTest : public merchanttest::MerchantScreenTest {
 protected:
  void SetUp() override {
    MerchantScreenTest::SetUp();
    useRealMerchantScreens();
    defaults().setObject("USERDEFAULTS_BASICDATA_INDUSTRYS", Json{{"industrys",
                               Json::array({Json{{"id", "1"},
                                                 {"name", "美食"},
                                                 {"children", Json::array({Json{{"id", "11"}, {"name", "火锅"}},
                                                                           Json{{"id", "12"}, {"name", "小吃"}}})}}})}});
    service().route("POST", "/", [this](const devservice::RecordedRequest& request) {
      const auto* file = request.part("file");
      const std::string key = keyOf(file ? file->content : std::string());
      std::lock_guard<std::mutex> lock(uploadsMutex);
      uploads.push_back(key);
      uploadedFiles.push_back(file ? file->content : std::string());
      if (failing.count(key) && failing[key]-- > 0) return devservice::Reply::json({{"error", "bad token"}}, 401);
      return devservice::Reply::json({{"key", key}, {"hash", "h"}});
    });
    for (int i = 0; i < 4; ++i) {
      pictures.push_back(ui::Image::filled(ui::Color{0.2 * i, 0.5, 1 - 0.2 * i, 1}, {200.0 + 40 * i, 300.0}));
    }
  }
  void TearDown() override {
    testsupport::ScreenDriver::answerPhotoPickers(std::nullopt);
    MerchantScreenTest::TearDown();
  }

  static std::string keyOf(const std::string& bytes) { return "key-" + std::to_string(std::hash<std::string>()(bytes)); }
  // The key the store gives a picture as the release screen scales and sends it.
  std::string keyOfPicture(const ui::Image& picture, double quality) {
    return keyOf(Utils::scaleImage(picture, ui::Size{320, 480}).jpegData(quality));
  }

  // Puts picture `picture` into slot `slot` through a click on it, the sheet and the library.
  void pick(RKReleaseBaseController& screen, std::size_t slot, std::size_t picture) {
    testsupport::ScreenDriver::answerPhotoPickers(pictures[picture]);
    ASSERT_TRUE(driver->click(screen.pickImageViewArr()[slot]->imgBtn()));
    ASSERT_TRUE(driver->answerActionSheet("从手机相册选择"));
    clock().advance(1);
    driver->settle();
    clock().advance(1);
    ASSERT_TRUE(waitFor([&] { return !screen.pickImageViewArr()[slot]->isDefaultImg(); }));
    driver->settle();
  }
  // Types into a field and leaves it.
  void enter(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    ASSERT_TRUE(driver->tap(field));
    ASSERT_TRUE(driver->type(*field, text));
    driver->tapBackground();
    driver->settle();
  }
  // The description editor, opened from the screen's description row.
  RKGoodsDescpViewController* openDescription(RKReleaseBaseController& screen) {
    EXPECT_TRUE(driver->tap(screen.goodsDescpBtn()));
    driver->settle();
    auto* editor = dynamic_cast<RKGoodsDescpViewController*>(driver->topScreen());
    EXPECT_NE(editor, nullptr) << driver->topScreenName();
    return editor;
  }
  void describe(RKReleaseBaseController& screen, const std::string& text) {
    auto* editor = openDescription(screen);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(driver->type(*editor->textView(), text));
    ASSERT_TRUE(driver->tap("完成"));
    driver->settle();
  }
  // Toasts go after a while; a test that expects none starts from none.
  void clearToasts() {
    clock().advance(5);
    driver->settle();
  }

  std::mutex uploadsMutex;
  std::vector<std::string> uploads;
  // The bytes of each upload, in the order they came.
  std::vector<std::string> uploadedFiles;
  std::map<std::string, int> failing;
  std::vector<ui::Image> pictures;
};

}  // namespace releasetest
