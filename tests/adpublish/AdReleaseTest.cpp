// Publishing an ad to its end against the local service: the picture upload, the release body,
// the usable count, the return to where publishing started, and the failures on the way.
#include "tests/adpublish/AdParameterScreenTest.h"

#include "model/adpublish/RKAdsModel.h"
#include "tests/support/EdgedPicture.h"

#include <algorithm>

#include <gmock/gmock.h>

namespace ad_release_test {

using adpublishtest::AdParameterScreenTest;
using ::testing::Contains;
using P = RKAdParameterViewController;

// Stands in for the first screen of shop registration, which the return recognises by its name.
class RKShopsClauseController : public RKBaseController {};

// Adds the way in through the template chooser to the helpers for the last two screens. The tests
// share one pattern: set the usable count, reach the parameter screen, tap done, answer the alert,
// then read the requests the service logged.
class AdReleaseTest : public AdParameterScreenTest {
 public:
  // The store home's road for shop 201: the template chooser, then the editor of that template
  // (section 0 the default, 1 the big picture).
  RKAdEditViewController* editorOfTemplate(int section) {
    // Also sets the demo shop's own count, from which the service takes the release. With the
    // default cap of 100, 300 leaves 200.
    storeUsableCount("300");
    freshStack();
    Json shop = store();
    shop["id"] = "201";
    auto* chooser = push<RKAdTemplateViewController>(RKAdPublishStoryboard::kTemplateIdentifier, Json{{"storeInfo", shop}});
    EXPECT_NE(chooser, nullptr);
    // Callers must check for null before using the editor, since an EXPECT does not stop the test.
    if (!chooser) return nullptr;
    EXPECT_TRUE(driver->tapRow(*chooser->tableView(), {section, 0}));
    driver->settle();
    auto* editor = dynamic_cast<RKAdEditViewController*>(driver->topScreen());
    EXPECT_NE(editor, nullptr) << driver->topScreenName();
    return editor;
  }

};

TEST_F(AdReleaseTest, ANewAdIsUploadedReleasedAndListedForAudit) {
  auto* editor = editorOfTemplate(0);
  ASSERT_NE(editor, nullptr);
  typeTitle(*editor, "开业大吉");
  writeText(*editor, "开业前三天全场半价");
  choosePicture(*editor, photo());
  auto& parameters = throughPreview(*editor);
  // The parameter screen fetches the upload token by itself after opening; waiting here means the
  // tap finds one ready.
  ASSERT_TRUE(waitFor([&] { return !parameters.QNToken().empty(); }));
  tapRow(parameters, P::kTargetSection, P::kSexRow);
  ASSERT_TRUE(driver->answerActionSheet("女"));
  driver->settle();
  const auto before = stack().viewControllers().size();
  EXPECT_EQ(before, 5u);

  tapDone(parameters);
  // Return answers the success alert by its one button, as a click does.
  confirmRelease(testsupport::ScreenDriver::Key::Return);
  // Back at the store home, the usable count lowered by the cap.
  EXPECT_EQ(stack().viewControllers().size(), 1u);
  EXPECT_EQ(driver->topScreenName(), "RKBaseController");
  EXPECT_EQ(defaults().stringForKey(P::kUsableCountKey), "200");
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_advertising_ok"));

  auto upload = service().lastRequest("/");
  ASSERT_TRUE(upload.has_value());
  ASSERT_NE(upload->part("token"), nullptr);
  EXPECT_FALSE(upload->part("token")->content.empty());
  // The form names no key: the upload host chooses one, and the release body below carries it as
  // "upload-...".
  EXPECT_EQ(upload->part("key"), nullptr);
  const auto releases = service().requests("POST", "/v2/api/advertising");
  ASSERT_EQ(releases.size(), 1u);
  const Json body = releases[0].jsonBody().value_or(Json());
  // Counts keys without a value too, such as preId, which goes out as null.
  EXPECT_EQ(body.size(), 19u);
  EXPECT_EQ(body["shopId"], "201");
  EXPECT_EQ(body["title"], "开业大吉");
  EXPECT_EQ(body["descp"], "开业前三天全场半价");
  EXPECT_THAT(body["image"].get<std::string>(), ::testing::StartsWith("upload-"));
  EXPECT_EQ(body["startDate"], Format::formatDate(foundation::now(), "yyyy-MM-dd"));
  // 604800 seconds are seven days, so an ad released on the 1st ends on the 8th.
  EXPECT_EQ(body["endDate"], Format::formatDate(foundation::now() + 604800, "yyyy-MM-dd"));
  EXPECT_EQ(body["promotionStartDate"], Format::formatDate(foundation::now(), "yyyy-MM-dd"));
  // No promotion day was picked: the start falls back to today, while the end goes out as an empty
  // text and not as null.
  EXPECT_EQ(body["promotionEndDate"], "");
  EXPECT_EQ(body["matchRange"], "1000");
  EXPECT_EQ(body["maxInterestNum"], "100");
  // The answer "女" given on the action sheet above.
  EXPECT_EQ(body["matchSex"], "1");
  EXPECT_EQ(body["matchInterests"], Json::array());
  EXPECT_EQ(body["preId"], nullptr);
  EXPECT_EQ(body["type"], 0);

  // The service lists it among the shop's ads waiting for audit, first.
  auto ads = auditList("201");
  ASSERT_FALSE(ads.empty());
  EXPECT_EQ(ads.front()->title, "开业大吉");
  EXPECT_EQ(ads.front()->auditStatus, "0");
  // The release sent only the upload's key; the list returns an address that contains it.
  EXPECT_THAT(ads.front()->image.value_or(""), ::testing::HasSubstr("/demo/uploads/upload-"));
}

// An ad's picture goes through the crop editor, which opens on the picture's largest centred
// square: finished as it opens, the picture keeps its whole extent in its shorter direction, in
// the editor's row and in the upload.
TEST_F(AdReleaseTest, APickedPictureKeepsTheEdgesOfItsShorterDirection) {
  // Edges are listed as top, bottom, left, right. From 600 by 400 the centred 400 square cuts 100
  // off the left and right, so those two show the white inside; from 300 by 600 the 300 square
  // cuts 150 off the top and bottom.
  const testsupport::EdgedCase cases[] = {
      {"a wide picture keeps its height", 600, 400, {"red", "blue", "white", "white"}},
      {"an upright picture keeps its width", 300, 600, {"white", "white", "green", "yellow"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts over with a fresh stack and a count of 300, so the second case does not depend on
    // what the first one used up.
    auto* editor = editorOfTemplate(0);
    ASSERT_NE(editor, nullptr);
    typeTitle(*editor, "开业大吉");
    writeText(*editor, "开业前三天全场半价");
    choosePicture(*editor, testsupport::edgedPicture(c.width, c.height));
    const int side = std::min(c.width, c.height);
    EXPECT_EQ(editor->selectImg().size(), (ui::Size{static_cast<double>(side), static_cast<double>(side)}));
    EXPECT_EQ(testsupport::edgesOf(editor->selectImg()), c.edges);
    auto& parameters = throughPreview(*editor);
    ASSERT_TRUE(waitFor([&] { return !parameters.QNToken().empty(); }));
    // The service's log runs on through both cases, hence a difference and not a fixed number.
    const size_t before = service().requestCount("POST", "/");
    tapDone(parameters);
    confirmRelease();
    ASSERT_EQ(service().requestCount("POST", "/"), before + 1);
    auto upload = service().lastRequest("/");
    ASSERT_TRUE(upload && upload->part("file"));
    // Reads the colours from the bytes that were sent, so a second crop between the editor and the
    // upload would show here.
    EXPECT_EQ(testsupport::edgesOfBytes(upload->part("file")->content), c.edges) << "upload";
  }
}

TEST_F(AdReleaseTest, ABigPictureAdGoesOutWithoutAText) {
  auto* editor = editorOfTemplate(1);
  ASSERT_NE(editor, nullptr);
  // This template has no text row at all, which is why writeText is not called.
  EXPECT_EQ(editor->tableView()->numberOfRows(RKAdEditViewController::kDescpSection), 0);
  typeTitle(*editor, "招牌大图");
  choosePicture(*editor, photo());
  auto& parameters = throughPreview(*editor);
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_pic_parameter"));
  // There is no wait for the token: if it is not there at the tap, the screen fetches one before
  // uploading.
  tapDone(parameters);
  // So does Escape.
  confirmRelease(testsupport::ScreenDriver::Key::Escape);
  EXPECT_EQ(stack().viewControllers().size(), 1u);

  const auto releases = service().requests("POST", "/v2/api/advertising");
  ASSERT_EQ(releases.size(), 1u);
  const Json body = releases[0].jsonBody().value_or(Json());
  EXPECT_EQ(body.size(), 19u);
  EXPECT_EQ(body["type"], 1);
  EXPECT_EQ(body["title"], "招牌大图");
  EXPECT_EQ(body["descp"], nullptr) << "every key goes out, an empty one as null";
  EXPECT_THAT(body["image"].get<std::string>(), ::testing::StartsWith("upload-"));
  EXPECT_EQ(body["maxInterestNum"], "100");
  EXPECT_EQ(body["isSelectedPrivilege"], true);
}

TEST_F(AdReleaseTest, ARepublishedAdKeepsItsPictureAndReturnsToTheAdManager) {
  storeUsableCount("300");
  // The old picture is served locally, so the editor can load it like any published one.
  service().route("GET", "/img/old.png", devservice::Reply::text(photo().pngData(), "image/png"));
  // Title, text and picture come from the old ad, so the editor can be left without typing
  // anything.
  Json old{{"id", "77"}, {"title", "春季上新"}, {"descp", "新品到店"}, {"image", url("/img/old.png")},
           {"matchRange", "3000"}, {"maxInterestNum", "200"}, {"type", 0}};
  auto& editor = openEditor({{"storeInfo", store()}, {"adInfo", old}});
  auto& parameters = throughPreview(editor);
  // The range is held in metres and shown in kilometres: "3000" becomes "3公里".
  EXPECT_EQ(rowValue(parameters, P::kBasicSection, P::kRangeRow), "3公里");
  EXPECT_EQ(rowValue(parameters, P::kBasicSection, P::kCapRow), "200");
  tapDone(parameters);
  confirmRelease();
  EXPECT_EQ(stack().viewControllers().size(), 1u);
  // The old ad's cap of 200 is taken from 300, not the default 100.
  EXPECT_EQ(defaults().stringForKey(P::kUsableCountKey), "100");
  // The picture already has an address, so nothing is uploaded and that address goes out
  // unchanged.
  EXPECT_EQ(service().requestCount("POST", "/"), 0u);
  const auto releases = service().requests("POST", "/v2/api/advertising");
  ASSERT_EQ(releases.size(), 1u);
  const Json body = releases[0].jsonBody().value_or(Json());
  EXPECT_EQ(body["image"], url("/img/old.png"));
  // Links the new ad to the one it repeats; for a new ad this field is null.
  EXPECT_EQ(body["preId"], "77");
  EXPECT_EQ(body["maxInterestNum"], "200");
}

TEST_F(AdReleaseTest, AFastSendReturnsToTheScreenBeforeTheRegistration) {
  storeUsableCount("300");
  // Marks the publishing as the one that follows a shop registration, which changes where the
  // return leads.
  defaults().setObject(RKAppDelegate::kStoreIsFastSendKey, "1");
  // From the "mine" tab: the terms page, steps 1 and 2 and the finish screen below the editor.
  auto& stackRef = *freshStack();
  stackRef.pushViewController(std::make_shared<RKShopsClauseController>(), false);
  for (int i = 0; i < 3; ++i) stackRef.pushViewController(std::make_shared<RKBaseController>(), false);
  driver->settle();
  auto* editor = push<RKAdEditViewController>(RKAdPublishStoryboard::kEditIdentifier, Json{{"storeInfo", store()}});
  ASSERT_NE(editor, nullptr);
  typeTitle(*editor, "开业大吉");
  writeText(*editor, "开业前三天全场半价");
  choosePicture(*editor, photo());
  auto& parameters = throughPreview(*editor);
  // Home, the terms page, three plain screens, then the editor, the preview and the parameters.
  EXPECT_EQ(stack().viewControllers().size(), 8u);
  tapDone(parameters);
  confirmRelease();
  // The mark is used up by the release, so a later publishing returns the ordinary way.
  EXPECT_EQ(defaults().stringForKey(RKAppDelegate::kStoreIsFastSendKey), "0");
  EXPECT_EQ(stack().viewControllers().size(), 1u);
}

TEST_F(AdReleaseTest, AMissingTokenIsFetchedAgainBeforeTheUpload) {
  storeUsableCount("300");
  // Routed before the screen opens, because opening it already asks for a token.
  service().route("GET", "/v2/api/configuration/qiniu_token", devservice::Reply::envelope(nullptr, 0, "稍后再试"));
  auto& parameters = openParameters(record(newAd()));
  ASSERT_TRUE(waitFor([&] { return service().requestCount("GET", "/v2/api/configuration/qiniu_token") == 1; }));
  EXPECT_EQ(parameters.QNToken(), "");
  // Still none at the tap: nothing is uploaded with an empty token.
  tapDone(parameters);
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>(P::kUploadFailed); }));
  EXPECT_EQ(service().requestCount("POST", "/"), 0u);
  EXPECT_FALSE(driver->isProgressShowing());
  // The service gives one now, which the upload host takes: the next tap fetches it and goes on.
  service().route("GET", "/v2/api/configuration/qiniu_token",
                  devservice::Reply::envelope(Json{{"_default", "token-2"}}));
  service().route("POST", "/", devservice::Reply::json(Json{{"key", "upload-token-2"}, {"hash", "h"}}));
  tapDone(parameters);
  confirmRelease();
  // One on opening, one at the first tap and one at the second; only the last brought a token.
  EXPECT_EQ(service().requestCount("GET", "/v2/api/configuration/qiniu_token"), 3u);
  ASSERT_TRUE(service().lastRequest("/").has_value());
  EXPECT_EQ(service().lastRequest("/")->part("token")->content, "token-2");
}

TEST_F(AdReleaseTest, FailuresKeepTheScreenAndAnUploadedPictureIsNotSentTwice) {
  storeUsableCount("300");
  service().route("POST", "/", devservice::Reply::json({{"error", "expired token"}}, 401));
  // The test keeps its own hold on the record the screen works on, to see when the picture's key
  // is written into it.
  auto model = record(newAd());
  auto& parameters = openParameters(model);
  ASSERT_TRUE(waitFor([&] { return !parameters.QNToken().empty(); }));
  tapDone(parameters);
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>(P::kUploadFailed); }));
  // A refused upload leaves the image empty, so the next tap uploads again; isReleasing must be
  // false for that tap to count.
  EXPECT_EQ(model->image, "");
  EXPECT_FALSE(parameters.isReleasing());

  service().route("POST", "/", devservice::Reply::json({{"key", "pic-1"}}));
  // The upload now succeeds and the release is refused, with the service's own message as the
  // toast.
  service().route("POST", "/v2/api/advertising", devservice::Reply::envelope(nullptr, 0, "广告审核通道维护中"));
  tapDone(parameters);
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("广告审核通道维护中"); }));
  // The key stays in the record although the release failed; the next tap relies on it to skip the
  // upload.
  EXPECT_EQ(model->image, "pic-1");
  EXPECT_EQ(driver->topScreen(), &parameters);
  // The count goes down only once the service has accepted the ad.
  EXPECT_EQ(defaults().stringForKey(P::kUsableCountKey), "300");

  service().route("POST", "/v2/api/advertising", devservice::Reply::envelope(Json{{"id", "9"}}));
  // Forgets the two earlier uploads, so the counts below belong to the third tap alone.
  service().clearLog();
  tapDone(parameters);
  confirmRelease();
  EXPECT_EQ(service().requestCount("POST", "/"), 0u);
  EXPECT_EQ(service().requests("POST", "/v2/api/advertising").at(0).jsonBody().value_or(Json())["image"], "pic-1");
}

TEST_F(AdReleaseTest, OneReleaseAtATime) {
  storeUsableCount("300");
  Json fields = newAd();
  // A record that already has a picture skips the upload, leaving the release as the only post to
  // watch.
  fields["image"] = "pic-kept";
  auto& parameters = openParameters(record(fields));
  // A held reply stays open until releaseAll, which keeps the first release running while the
  // button is tapped again.
  service().route("POST", "/v2/api/advertising", devservice::Reply::envelope(Json{{"id", "1"}}).held());
  tapDone(parameters);
  // The further taps must come after the first release has reached the service, or they would not
  // test an open one.
  ASSERT_TRUE(waitFor([&] { return service().heldCount("/v2/api/advertising") == 1; }));
  tapDone(parameters);
  tapDone(parameters);
  // Gives a wrongly sent second release the chance to arrive before counting.
  driver->settle();
  EXPECT_EQ(service().heldCount("/v2/api/advertising"), 1u);
  service().releaseAll();
  confirmRelease();
  EXPECT_EQ(service().requestCount("POST", "/v2/api/advertising"), 1u);
  // Lowered once by 100, although done was tapped three times.
  EXPECT_EQ(defaults().stringForKey(P::kUsableCountKey), "200");
}

}  // namespace ad_release_test
