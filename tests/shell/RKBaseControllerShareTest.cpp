// The app-promotion share: texts, link, platforms and the share picture, read from what the
// recording share package received.
#include "api/RKHTTPClient.h"
#include "api/RKServiceHosts.h"
#include "api/UJLoginStore.h"
#include "model/api/RKUrlModel.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/RKBaseController.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/ServiceTest.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// The tests install this as the app host, so the expected links can be built from the same value.
const std::string kBase = "https://app.example.cn";
// The link for user id "42" (Base64 "NDI=").
const std::string kLink42 = kBase + "/app/promotion/promotion_download.html?uid=NDI=";
// Four line breaks stand between the promotion text and its own link, three between the shared
// content and the link that follows it.
const std::string kBreaks4 = "\r\n\r\n\r\n\r\n";
const std::string kBreaks3 = "\r\n\r\n\r\n";

// Puts a screen on the window and stores a phone and a user, so that each test changes only the
// value it is about. No income is stored, which gives the promotion text without earnings.
class ShareTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    auto urls = std::make_shared<RKUrlModel>();
    urls->setApp(kBase);
    RKHTTPClient::shareInstance().setUrlModel(urls);
    sdks.share->setAppKey("0123456789abcdef01234567");
    store(UJLoginStore::kPhoneKey, "13800138000");
    store(UJLoginStore::kUserInfoKey, Json{{"token", "t"}, {"user", {{"id", "42"}}}});
    screen = std::make_shared<RKBaseController>();
    showStack(screen);
  }
  void TearDown() override {
    // A test's fetcher refers to local variables of that test, so it must be dropped before a
    // later share could call it.
    RKBaseController::setShareImageFetcher({});
    // The client is shared by the whole process, so the built-in addresses are put back for the
    // tests that follow.
    RKHTTPClient::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
    screen.reset();
    ShellTest::TearDown();
  }
  static void store(const std::string& key, const Json& value) {
    foundation::UserDefaults::standardUserDefaults().setObject(key, value);
  }
  const sdk::ShareRecord& last() {
    EXPECT_NE(sdks.share->lastRecord(), nullptr);
    return *sdks.share->lastRecord();
  }

  std::shared_ptr<RKBaseController> screen;
};

// The income is counted in hundredths of a yuan and may be stored as text or as a number.
struct IncomeCase {
  const char* name;
  Json income;  // null: nothing stored
  std::string text;
};

class IncomeTest : public ShareTest, public ::testing::WithParamInterface<IncomeCase> {};

// A plain share uses the promotion text, which already ends in the link, as its content and then
// adds the link again. The expected text therefore holds the link twice, after four and after
// three line breaks.
TEST_P(IncomeTest, PromotionTextNamesTheEarningsAboveTwentyYuan) {
  const auto& c = GetParam();
  if (!c.income.is_null()) store(UJLoginStore::kIncomeKey, c.income);
  screen->share();
  const std::string promotion = c.text + kBreaks4 + kLink42;
  EXPECT_EQ(last().shareText, promotion + kBreaks3 + kLink42);
}

// The limit itself is excluded: 2001 is named as 20.01, while 2000 gets the general text. The
// amount has two decimals and no grouping, so 123456 reads 1234.56. Text that is no number counts
// like no income.
INSTANTIATE_TEST_SUITE_P(
    Incomes, IncomeTest,
    ::testing::Values(
        IncomeCase{"TextAbove", "2500", "你的朋友138xxxx8000已经赚了25.00元，快来试试吧。"},
        IncomeCase{"NumberAbove", 123456, "你的朋友138xxxx8000已经赚了1234.56元，快来试试吧。"},
        IncomeCase{"JustAbove", 2001, "你的朋友138xxxx8000已经赚了20.01元，快来试试吧。"},
        IncomeCase{"AtThreshold", "2000", "你的朋友138xxxx8000发现了一个赚钱利器，快来试试吧。"},
        IncomeCase{"Zero", 0, "你的朋友138xxxx8000发现了一个赚钱利器，快来试试吧。"},
        IncomeCase{"NotANumber", "abc", "你的朋友138xxxx8000发现了一个赚钱利器，快来试试吧。"},
        IncomeCase{"Nothing", nullptr, "你的朋友138xxxx8000发现了一个赚钱利器，快来试试吧。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShareTest, ShareOpensTheSheetForFivePlatformsWithTitleAndLink) {
  screen->share();
  const auto& r = last();
  EXPECT_EQ(r.appKey, "0123456789abcdef01234567");
  EXPECT_THAT(r.platforms, ElementsAre("sina", "wxsession", "wxtimeline", "qzone", "qq"));
  // These four carry the same title and link; the fifth platform, checked below, has the link but
  // no title.
  for (const char* platform : {"wxsession", "wxtimeline", "qzone", "qq"}) {
    EXPECT_EQ(r.platformContent.at(platform), (sdk::SharePlatformContent{"看广告就赚钱", kLink42})) << platform;
  }
  EXPECT_EQ(r.platformContent.at("sina"), (sdk::SharePlatformContent{std::nullopt, kLink42}));
  // A share without a picture of its own falls back to the app picture of this name.
  EXPECT_EQ(r.shareImage.name(), "iPhone");
  EXPECT_FALSE(r.shareImage.isNull());
  EXPECT_FALSE(r.hidesNotInstalledPlatforms);
  EXPECT_THAT(sdks.share->presenters(), ElementsAre(screen.get()));
}

struct PhoneCase {
  const char* name;
  Json phone;
  std::string who;
};

class PhoneTest : public ShareTest, public ::testing::WithParamInterface<PhoneCase> {};

// Replaces the phone from the setup and compares only the beginning of the text. When nothing can
// be masked, the sentence simply runs on without a number.
TEST_P(PhoneTest, OnlyAFullPhoneIsMasked) {
  const auto& c = GetParam();
  store(UJLoginStore::kPhoneKey, c.phone);
  screen->share();
  EXPECT_THAT(last().shareText, ::testing::StartsWith("你的朋友" + c.who + "发现了一个赚钱利器"));
}

// The mask keeps characters 1 to 3 and 8 to 11 and drops the rest. In "008613912345678" these are
// "008" and "1234", so the end of a longer number is not shown. Ten digits are one too few, and
// the number is then left out entirely.
INSTANTIATE_TEST_SUITE_P(Phones, PhoneTest,
                         ::testing::Values(PhoneCase{"Mobile", "13912345678", "139xxxx5678"},
                                           PhoneCase{"Longer", "008613912345678", "008xxxx1234"},
                                           PhoneCase{"Missing", nullptr, ""},
                                           PhoneCase{"Empty", "", ""},
                                           PhoneCase{"Short", "1391234", ""},
                                           PhoneCase{"TenDigits", "1391234567", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a user id the whole query is missing, not just its value.
TEST_F(ShareTest, WithoutAStoredUserTheLinkIsThePlainDownloadPage) {
  foundation::UserDefaults::standardUserDefaults().removeObjectForKey(UJLoginStore::kUserInfoKey);
  screen->share();
  EXPECT_EQ(last().platformContent.at("qq").url, kBase + "/app/promotion/promotion_download.html");
}

// The break adds two characters after the first 64, and 16 more follow: 64 + 2 + 16 = 82. The
// expected link keeps the break as it is, without escaping.
TEST_F(ShareTest, LongUserIdBreaksItsBase64AfterSixtyFourCharacters) {
  const std::string id(60, 'a');  // 60 bytes: 80 Base64 characters
  store(UJLoginStore::kUserInfoKey, Json{{"user", {{"id", id}}}});
  screen->share();
  const std::string url = *last().platformContent.at("qq").url;
  const std::string query = url.substr(url.find("uid=") + 4);
  EXPECT_EQ(query.size(), 82u);
  EXPECT_EQ(query.substr(64, 2), "\r\n");
}

// Two links meet in the text: the user's promotion link belongs to the promotion text, and the
// caller's link follows after three breaks. The platforms get only the caller's link. The empty
// picture name leads to the app picture.
TEST_F(ShareTest, EmptyContentSharesThePromotionTextWithTheCallersLink) {
  const std::string link = "https://app.example.cn/ad/share/7";
  screen->shareWithTitle("小店", "", "", link);
  const auto& r = last();
  EXPECT_EQ(r.shareText,
            "你的朋友138xxxx8000发现了一个赚钱利器，快来试试吧。" + kBreaks4 + kLink42 + kBreaks3 + link);
  EXPECT_EQ(r.platformContent.at("wxsession"), (sdk::SharePlatformContent{"小店", link}));
  EXPECT_EQ(r.shareImage.name(), "iPhone");
}

// The three breaks stay even when no link follows them, and the platforms then get no address
// instead of an empty one.
TEST_F(ShareTest, GivenContentAndNoLinkEndInThreeLineBreaks) {
  screen->shareWithTitle("标题", "一家好店", std::nullopt, std::nullopt);
  EXPECT_EQ(last().shareText, "一家好店" + kBreaks3);
  EXPECT_EQ(last().platformContent.at("qq").url, std::nullopt);
}

TEST_F(ShareTest, UnknownBundleNameGivesTheAppPicture) {
  screen->shareWithTitle("标题", "内容", "no_such_picture", "L");
  EXPECT_EQ(last().shareImage.name(), "iPhone");
}

// Picture addresses go to the fetcher; the sheet waits for its answer.
struct FetchCase {
  const char* name;
  std::string img;
  // Whether the fetcher answers with a picture or with an empty image.
  bool loads;
};

class FetchTest : public ShareTest, public ::testing::WithParamInterface<FetchCase> {};

// The fetcher only keeps the callback, so the test can look at the time between question and
// answer: the address was asked for once and no sheet is open yet.
TEST_P(FetchTest, WebPicturesAreFetchedBeforeTheSheetOpens) {
  const auto& c = GetParam();
  std::vector<std::string> asked;
  std::function<void(const ui::Image&)> answer;
  RKBaseController::setShareImageFetcher([&](const std::string& url, auto done) {
    asked.push_back(url);
    answer = done;
  });
  screen->shareWithTitle("店名", "广告", c.img, "L");
  EXPECT_THAT(asked, ElementsAre(c.img));
  EXPECT_TRUE(sdks.share->records().empty());
  const ui::Image picture = ui::Image::filled(ui::Color::redColor(), {10, 10});
  // An empty image stands for a failed fetch. The sheet must open all the same, with the app
  // picture in its place.
  answer(c.loads ? picture : ui::Image());
  ASSERT_EQ(sdks.share->records().size(), 1u);
  if (c.loads) {
    EXPECT_EQ(last().shareImage, picture);
  } else {
    EXPECT_EQ(last().shareImage.name(), "iPhone");
  }
  // The text doesn't depend on whether the picture could be loaded.
  EXPECT_EQ(last().shareText, "广告" + kBreaks3 + "L");
}

INSTANTIATE_TEST_SUITE_P(Addresses, FetchTest,
                         ::testing::Values(FetchCase{"Http", "http://img.example.cn/a.jpg", true},
                                           FetchCase{"Https", "https://img.example.cn/a.jpg", true},
                                           FetchCase{"HttpsFails", "https://img.example.cn/b.jpg", false},
                                           FetchCase{"HttpFails", "http://img.example.cn/b.jpg", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fetch outlives its screen here. The late answer must neither touch the screen that is gone
// nor open a sheet.
TEST_F(ShareTest, ScreenThatWentAwayBeforeThePictureCameOpensNoSheet) {
  std::function<void(const ui::Image&)> answer;
  RKBaseController::setShareImageFetcher([&](const std::string&, auto done) { answer = done; });
  auto pushed = std::make_shared<RKBaseController>();
  auto* nav = window->visibleNavigationController();
  push(*nav, pushed);
  pushed->shareWithTitle("t", "c", "https://img.example.cn/a.jpg", "L");
  // The pop and the reset give up the references held by the navigation stack and the test, and
  // settling lets the removal finish before the answer comes.
  nav->popViewController(false);
  pushed.reset();
  driver->settle();
  answer(ui::Image::filled(ui::Color::redColor(), {10, 10}));
  EXPECT_TRUE(sdks.share->records().empty());
}

}  // namespace

// ---- the share picture through the image cache, from the local service ----

namespace {

// Sets no fetcher of its own, so the picture is really requested from the local service and
// decoded, unlike in the tests above.
class SharePictureTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    sdks = sdk::Services::installScripted();
    window = std::make_unique<ui::Window>();
    screen = std::make_shared<RKBaseController>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
    window->makeKeyAndVisible();
    service().route("GET", "/img/shop.png",
                    devservice::Reply::text(ui::Image::filled(ui::Color::blueColor(), {8, 6}).pngData(), "image/png"));
    service().route("GET", "/img/gone.png", devservice::Reply::text("", "image/png", 404));
  }
  void TearDown() override {
    screen.reset();
    window.reset();
    // The scripted services were installed for the whole process, so the desktop ones are put back
    // here.
    sdk::Services::installDesktop();
    ServiceTest::TearDown();
  }
  // Waits because the download takes its own time. If no sheet opens, the result is null, so
  // callers assert on it before they read it.
  const sdk::ShareRecord* sheetWhenOpen() {
    testsupport::waitUntil([this] { return sdks.share->lastRecord() != nullptr; });
    return sdks.share->lastRecord();
  }

  sdk::Services::Scripted sdks;
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<RKBaseController> screen;
};

TEST_F(SharePictureTest, DownloadedPictureIsShared) {
  screen->shareWithTitle("店名", "广告", url("/img/shop.png"), "L");
  const auto* sheet = sheetWhenOpen();
  ASSERT_NE(sheet, nullptr);
  // The size of 8 by 6 is that of the picture set up on the service, so it shows that the
  // downloaded picture was used and not a fallback.
  EXPECT_EQ(sheet->shareImage.size(), (ui::Size{8, 6}));
  EXPECT_EQ(service().requestCount("GET", "/img/shop.png"), 1u);
}

// The service answers 404 for this address. The sheet must still open, with the app picture.
TEST_F(SharePictureTest, PictureThatCannotBeHadGivesTheAppPicture) {
  screen->shareWithTitle("店名", "广告", url("/img/gone.png"), "L");
  const auto* sheet = sheetWhenOpen();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->shareImage.name(), "iPhone");
}

}  // namespace
