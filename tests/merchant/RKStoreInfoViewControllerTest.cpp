// The store data editor through the screen driver, against the demo shops: what it shows for each
// audit state, the form it saves, which pictures it uploads, and the map position picker.
#include "merchant/RKAdressCell.h"
#include "merchant/RKApplicantInfoCell.h"
#include "merchant/RKBasicInfoCell.h"
#include "merchant/RKImgPickView.h"
#include "merchant/RKIndustryController.h"
#include "merchant/RKQualificationCell.h"
#include "merchant/RKShopDistricts.h"
#include "merchant/RKShopLoctionController.h"
#include "merchant/RKStoreInfoViewController.h"
#include "merchant/RKStoreViewController.h"
#include "api/UJDataHelper.h"
#include "model/api/RKDistrictsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/sdk/ScriptedGeoCodeSearch.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/PhotoCropViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/UIColor+HexString.h"
#include "tests/merchant/MerchantScreenTest.h"
#include "tests/support/EdgedPicture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace storeinfotest {

using merchanttest::MerchantScreenTest;

// Fixture for the tests that drive the editor. open() puts the screen in `editor`, and the cell
// accessors and reveal() dereference that member, so one of them may run only after open() or
// after a test has set `editor` itself. Tests that enter through the store home work on the
// pointer they get back instead.
class RKStoreInfoViewControllerTest : public MerchantScreenTest {
 protected:
  void SetUp() override {
    MerchantScreenTest::SetUp();
    // The editor itself, not the stand-in the merchant fixture records.
    useRealMerchantScreens();
    // Saving sets this flag, and the refused-save test checks that it has no value, so a flag left
    // over from an earlier test would make that check fail.
    defaults().removeObjectForKey(RKStoreInfoViewController::kRefreshListKey);
  }

  // The shop as the demo service sends it.
  Json demoShop(const std::string& id) {
    Json shop;
    // Both callbacks set `done`, so the wait ends on failure too. A failed fetch and a success
    // without a record look the same to the caller: a null Json.
    bool done = false;
    UJDataHelper::shareInstance().getManagerStoreInfoWithId(
        id, [&](std::shared_ptr<RKManagerStoreModel> record) { shop = record ? record->toDictionary() : Json(); done = true; },
        [&](const std::optional<std::string>&) { done = true; });
    EXPECT_TRUE(waitFor([&] { return done; }));
    return shop;
  }

  // Opens the editor as the store home does, on `record`, and waits for the upload token.
  RKStoreInfoViewController& open(const Json& record) {
    // The record travels as the `storeInfo` parameter, so a test can add, change or erase keys in
    // the Json beforehand and see the editor handle a shop the demo service would not send.
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKStoreInfoViewController", Json{{"storeInfo", record}});
    editor = std::dynamic_pointer_cast<RKStoreInfoViewController>(screen);
    // EXPECT and not ASSERT, because the fatal assertions of gtest return without a value and so
    // fit only functions that return void.
    EXPECT_NE(editor, nullptr);
    show(screen);
    // Tests press save soon after this returns, and some of those saves upload pictures. Waiting
    // for the token here spares each of them the same wait.
    EXPECT_TRUE(waitFor([&] { return editor->QNToken().has_value(); }));
    driver->settle();
    return *editor;
  }

  // Scrolls the form so that a section's cell shows whole.
  void reveal(int section) {
    // The sections used in these tests are 0 for the basic data with the logo, 1 for the address
    // with the map button, and 3 for the qualifications. Scroll there before typing, pressing or
    // clicking in a cell further down.
    editor->tableView()->scrollToRow({section, 0}, ui::TableViewScrollPosition::Bottom, false);
    driver->settle();
  }

  RKBasicInfoCell& basic() { return *editor->basicInfoCell(); }
  RKAdressCell& adress() { return *editor->adressCell(); }
  RKApplicantInfoCell& applicant() { return *editor->applicantInfoCell(); }
  RKQualificationCell& qualification() { return *editor->qualificationCell(); }

  // Holds the saves recorded so far, not just the latest one. A test that saves more than once
  // compares against an earlier count or reads back() for the newest form.
  std::vector<devservice::RecordedRequest> updates(const std::string& id = "201") {
    return service().requests("PUT", "/api/shop/detail/" + id);
  }
  // Pictures are posted to the root path. Refused uploads count as well: two that fail and two
  // that succeed afterwards make 4.
  size_t uploads() { return service().requests("POST", "/").size(); }

  void tapDone() {
    driver->tap(RKStoreInfoViewController::kDoneTitle);
    driver->settle();
  }

  // Empties a slot (long press, delete) and fills it from the library through the crop editor.
  void replacePicture(const std::shared_ptr<RKImgPickView>& slot, const ui::Image& photo) {
    // The slot must already show a picture, which is why callers wait for a late one to load
    // first. An ASSERT that fails in this helper only leaves the helper; the calling test goes on.
    ASSERT_TRUE(driver->longPress(slot->imgBtn()));
    ASSERT_TRUE(slot->isDeleteMode());
    ASSERT_TRUE(driver->click(slot->deleteBtn()));
    EXPECT_TRUE(slot->isDefaultImg());
    // The photo is handed over before the slot is clicked, so that it is ready when the library
    // choice further down asks for one.
    testsupport::ScreenDriver::answerPhotoPickers(photo);
    ASSERT_TRUE(driver->click(slot->imgBtn()));
    ASSERT_NE(driver->actionSheet(), nullptr);
    EXPECT_EQ(driver->actionSheet()->buttonTitleAtIndex(driver->actionSheet()->firstOtherButtonIndex()), "拍照");
    ASSERT_TRUE(driver->answerActionSheet("从手机相册选择"));
    // The crop editor must be on top before the next tap. The form's own save button is also found
    // by its title, so a tap that came too early could save the form instead of finishing the
    // crop.
    ASSERT_TRUE(waitFor([&] {
      driver->settle();
      return dynamic_cast<ui::PhotoCropViewController*>(driver->topScreen()) != nullptr;
    })) << driver->topScreenName();
    ASSERT_TRUE(driver->tap("完成"));
    driver->settle();
    EXPECT_FALSE(slot->isDefaultImg());
  }

  // Opens the location picker from the address cell; its first answer is `first`.
  RKShopLoctionController& openPicker(const sdk::ScriptedGeoCodeSearch::Answer& first) {
    // The answer is queued before the tap so that the picker's very first search finds it. A test
    // that needs another answer scripts it afterwards, before it moves the map.
    sdks.geoCode->script(first);
    driver->tap(adress().mapLocBtn());
    driver->settle();
    auto* picker = dynamic_cast<RKShopLoctionController*>(driver->topScreen());
    EXPECT_NE(picker, nullptr) << driver->topScreenName();
    // Callers read the picker's address as soon as this returns, so the clock moves on a second
    // and the screen settles once more before the picker is handed out.
    clock().advance(1);
    driver->settle();
    return *picker;
  }

  // Shared ownership keeps the editor alive after it has left the navigation stack. Comparing the
  // top screen with editor.get() after a close therefore never compares against a freed address.
  std::shared_ptr<RKStoreInfoViewController> editor;
};

TEST_F(RKStoreInfoViewControllerTest, ShowsTheApprovedShopWithItsIndustryAndMunicipalityArea) {
  auto& screen = open(demoShop("201"));
  EXPECT_EQ(screen.title(), "编辑商家资料");
  EXPECT_EQ(basic().shopName()->text(), "老街面馆");
  EXPECT_EQ(basic().industryName()->text(), "小吃快餐");
  EXPECT_EQ(basic().shopPhone()->text(), "02162345678");
  // The counter counts characters and not bytes: the four characters of 老街面馆 take 12 bytes in
  // UTF-8 but show as 4.
  EXPECT_EQ(basic().shopNameWordCount()->text(), "4/36");
  // The demo shop's district is the second level of a municipality.
  EXPECT_EQ(adress().adress()->text(), "上海市 黄浦区");
  EXPECT_EQ(adress().detailAdress()->text(), "南京东路100号");
  EXPECT_EQ(adress().mapLocText()->text(), "已选择");
  EXPECT_EQ(applicant().applicant()->text(), "王小明");
  EXPECT_EQ(qualification().registerNum()->text(), "310105000123456");
  EXPECT_TRUE(qualification().registerNum()->isEnabled());
  EXPECT_EQ(basic().shopName()->textColor(), ui::Color::rgb255(0, 133, 202));
  EXPECT_FALSE(driver->hasText(RKStoreInfoViewController::kReviewingText));
  // The pictures arrive from the demo service.
  EXPECT_TRUE(waitFor([&] {
    // Each turn of the wait settles the screen, so a picture that has arrived is also put into its
    // view before the condition looks at it.
    driver->settle();
    return static_cast<bool>(basic().headIcon()->image()) && static_cast<bool>(qualification().shopLicense()->image());
  }));
  EXPECT_FALSE(screenshot("store-info-editor").empty());
}

TEST_F(RKStoreInfoViewControllerTest, AuditStateDecidesTheHeaderAndWhetherTheFormTakesTouches) {
  struct Case {
    const char* status;
    std::vector<std::string> header;
    bool editable;
  };
  // State 0 shows the reviewing text and locks the form; state 2 shows the reason and leaves the
  // form open for corrections; state 1 and an empty state show no header and stay editable.
  const std::vector<Case> cases = {
      {"0", {"目前商家资料正在审核中，无法修改。"}, false},
      {"2", {"资料审核失败原因:", "营业执照模糊"}, true},
      {"1", {}, true},
      {"", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    Json record = demoShop("201");
    record["auditStatus"] = c.status;
    // The reason is set for every case, not only for the refused one. Cases 1 and empty thereby
    // show that a reason alone brings up no header; the state decides.
    record["auditDescp"] = "营业执照模糊";
    open(record);
    for (const auto& line : c.header) EXPECT_TRUE(driver->hasText(line)) << line;
    EXPECT_EQ(editor->tableView()->tableHeaderView() != nullptr, !c.header.empty());
    EXPECT_EQ(basic().isUserInteractionEnabled(), c.editable);
    EXPECT_EQ(basic().shopName()->textColor(), c.editable ? ui::Color::rgb255(0, 133, 202) : ui::Color::blackColor());
    // Under review the save button does nothing visible: no message, no progress and no request.
    // The check for no updates can look at the whole list because no case in this loop gets a save
    // through.
    if (std::string(c.status) == "0") {
      EXPECT_FALSE(screenshot("store-info-reviewing").empty());
      tapDone();
      EXPECT_FALSE(driver->toast().has_value());
      EXPECT_FALSE(driver->isProgressShowing());
      EXPECT_TRUE(updates().empty());
    }
    if (std::string(c.status) == "2") {
      EXPECT_FALSE(screenshot("store-info-refused").empty());
    }
  }
}

TEST_F(RKStoreInfoViewControllerTest, EditsReachTheFormAndSuccessClosesAfterTwoSecondsWithTheRefreshFlag) {
  open(demoShop("201"));
  // The driver's type() appends to what the field holds, so the old name is cleared first. Without
  // this the form would carry both names run together.
  basic().shopName()->setText("");
  ASSERT_TRUE(driver->type(*basic().shopName(), "新街面馆"));
  applicant().applicantPhone()->setText("");
  // Any phone passes: only emptiness is checked.
  ASSERT_TRUE(driver->type(*applicant().applicantPhone(), "12"));
  qualification().registerNum()->setText("");
  reveal(3);
  ASSERT_TRUE(driver->type(*qualification().registerNum(), "310105000999999"));
  tapDone();
  ASSERT_TRUE(waitFor([&] { return !updates().empty(); }));
  EXPECT_EQ(uploads(), 0u) << "every key was on the record";
  const auto form = updates().front();
  // Edited fields sit next to untouched ones, so the list also proves that a save sends the whole
  // form. Industry and district go out as ids, not as the names on screen, and the position as
  // text with six decimals.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"name", "新街面馆"},          {"logo", "demo-logo-201"},       {"registNo", "310105000999999"},
      {"artificialPerson1", "demo-id-front"}, {"artificialPerson2", "demo-id-back"},
      {"businessLicense", "demo-licence"},    {"industry", "12"},      {"phoneNo", "02162345678"},
      {"district", "310101"},        {"address", "南京东路100号"},    {"shopLongitude", "121.480000"},
      {"shopLatitude", "31.230000"}, {"contacts", "王小明"},          {"contactPhone", "12"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(form.formValue(key).value_or("<none>"), value) << key;
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast().value_or(""), "资料修改成功");
  EXPECT_EQ(defaults().stringForKey(RKStoreInfoViewController::kRefreshListKey).value_or(""), "1");
  // Settling runs the clock on by 0.35 s: 1.6 + 0.35 stays short of the 2 s.
  clock().advance(1.6);
  driver->settle();
  EXPECT_EQ(driver->topScreen(), editor.get());
  // The clock stood at 1.95 s after the first settle. This step makes it 2.05 s, just past the
  // delay, so the two checks together pin the close to the 2 s mark.
  clock().advance(0.1);
  driver->settle();
  EXPECT_NE(driver->topScreen(), editor.get());

  // The demo service keeps the edit: the shop reads back with the new name.
  EXPECT_EQ(demoShop("201").value("name", ""), "新街面馆");
}

TEST_F(RKStoreInfoViewControllerTest, WhileTheSavedEditorClosesClicksSendNothingMoreAndItClosesOnce) {
  // Both rounds share one service and its recorded requests, so the counts are taken at the start
  // of each round and only the difference is checked.
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "the back button" : "完成 again and the industry row");
    auto* screen = editFromStoreHome("201");
    ASSERT_NE(screen, nullptr) << driver->topScreenName();
    // The stack without the editor is what must remain. Comparing whole stacks also catches a
    // close that runs twice and takes the store home away with it.
    std::vector<std::string> below = driver->navigationStack();
    below.pop_back();
    const size_t sent = updates().size();
    ASSERT_TRUE(driver->click(driver->button(RKStoreInfoViewController::kDoneTitle)));
    ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("资料修改成功"); }));
    // Read while the editor is still open, because closing it makes the store home load its shop
    // again. Taken later, the count could already include that reload.
    const size_t reloads = service().requestCount("GET", "/api/shop/detail/201");
    if (back) {
      ASSERT_TRUE(driver->click(driver->findByTag(RKBaseController::kBackButtonTag)));
      driver->settle();
      EXPECT_EQ(driver->navigationStack(), below);
    } else {
      // The editor is on its way out: nothing is sent again and nothing opens.
      ASSERT_TRUE(driver->click(driver->button(RKStoreInfoViewController::kDoneTitle)));
      ASSERT_TRUE(driver->click(screen->basicInfoCell()->industryBgBtn()));
      driver->settle();
      EXPECT_EQ(driver->topScreen(), static_cast<ui::ViewController*>(screen));
    }
    // In the back-button round the editor is already gone when the delay runs out. The pending
    // close must then leave the stack as it is, which the next check confirms.
    clock().advance(RKStoreInfoViewController::kCloseDelay);
    driver->settle();
    EXPECT_EQ(driver->navigationStack(), below);
    // The store home reloads its shop after anything the clicks could have sent.
    ASSERT_TRUE(waitForRequests("GET", "/api/shop/detail/201", reloads + 1));
    EXPECT_EQ(updates().size(), sent + 1);
  }
}

TEST_F(RKStoreInfoViewControllerTest, OnlyRepickedPicturesAreUploadedAndTheirKeysSent) {
  open(demoShop("201"));
  // replacePicture() long-presses a slot to empty it, so the slot has to hold its downloaded
  // picture first.
  ASSERT_TRUE(waitFor([&] {
    driver->settle();
    return static_cast<bool>(qualification().IdCardB()->image());
  }));
  replacePicture(basic().headIcon(), ui::Image::filled(ui::Color::redColor(), {300, 200}));
  EXPECT_FALSE(editor->storeInfo()->logoKey.has_value()) << "an emptied slot loses its key";
  reveal(3);
  replacePicture(qualification().IdCardB(), ui::Image::filled(ui::Color::blueColor(), {200, 300}));
  tapDone();
  ASSERT_TRUE(waitFor([&] { return !updates().empty(); }));
  // Only the logo and the second identity picture were picked again. The other two slots still
  // have the keys from the record, so their form values stay the same and cost no upload.
  EXPECT_EQ(uploads(), 2u);
  const auto form = updates().front();
  EXPECT_THAT(form.formValue("logo").value_or(""), testing::StartsWith("upload-"));
  EXPECT_THAT(form.formValue("artificialPerson2").value_or(""), testing::StartsWith("upload-"));
  EXPECT_EQ(form.formValue("artificialPerson1").value_or(""), "demo-id-front");
  EXPECT_EQ(form.formValue("businessLicense").value_or(""), "demo-licence");
}

// A picture picked for a slot goes through the crop editor on its largest centred square:
// finished as it opens, an upright picture keeps its sides, in the slot and in the upload.
TEST_F(RKStoreInfoViewControllerTest, APickedPictureKeepsTheEdgesOfItsShorterDirection) {
  // The largest centred square of a 300 by 600 picture is 300 by 300, which cuts (600 - 300) / 2 =
  // 150 off the top and the bottom. Those two edges then read white, while the coloured left and
  // right edges survive.
  const testsupport::Edges edges{"white", "white", "green", "yellow"};
  open(demoShop("201"));
  ASSERT_TRUE(waitFor([&] {
    driver->settle();
    return static_cast<bool>(qualification().IdCardB()->image());
  }));
  replacePicture(basic().headIcon(), testsupport::edgedPicture(300, 600));
  EXPECT_EQ(testsupport::edgesOf(basic().headIcon()->image()), edges);
  tapDone();
  ASSERT_TRUE(waitFor([&] { return !updates().empty(); }));
  auto upload = service().lastRequest("/");
  ASSERT_TRUE(upload && upload->part("file"));
  // The bytes that were sent are checked apart from the picture in the slot, so an upload made
  // from the uncropped photo would fail here even if the screen looked right.
  EXPECT_EQ(testsupport::edgesOfBytes(upload->part("file")->content), edges);
}

TEST_F(RKStoreInfoViewControllerTest, FailedUploadsSendNothingAndTheNextSaveUploadsOnlyWhatIsMissing) {
  Json record = demoShop("201");
  // Without their keys these two pictures still show, but the form has nothing to send for them.
  // The save therefore has to upload them first.
  record.erase("artificialPerson1Key");
  record.erase("businessLicenseKey");
  open(record);
  // The upload is made from the picture in the slot, so both must have loaded before the save is
  // pressed.
  ASSERT_TRUE(waitFor([&] {
    driver->settle();
    return qualification().IdCardA()->image() && qualification().shopLicense()->image();
  }));
  service().route("POST", "/", devservice::Reply::json(Json{{"error", "bad token"}}, 401));
  tapDone();
  // Waits for both uploads as well as for the message, because the first refusal can raise the
  // message while the second upload is still on its way.
  ASSERT_TRUE(waitFor([&] { return uploads() == 2 && driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast().value_or(""), "网络错误,数据提交失败");
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_TRUE(updates().empty());

  service().route("POST", "/", devservice::Reply::json(Json{{"key", "k-new"}}));
  tapDone();
  ASSERT_TRUE(waitFor([&] { return !updates().empty(); }));
  // Two refused uploads and two repeated ones. The logo and the second identity picture had their
  // keys throughout and were sent in neither round.
  EXPECT_EQ(uploads(), 4u);
  EXPECT_EQ(updates().back().formValue("artificialPerson1").value_or(""), "k-new");
  EXPECT_EQ(updates().back().formValue("logo").value_or(""), "demo-logo-201");
}

// The first save: one upload fails while the other is still out. The second save uploads both
// again; the first save's late completion must neither send nor close anything.
TEST_F(RKStoreInfoViewControllerTest, ASecondSaveAfterAFailedUploadSendsOnceAndClosesOnce) {
  Json record = demoShop("201");
  record.erase("artificialPerson1Key");
  record.erase("businessLicenseKey");
  // This test enters through the store home, which fetches the shop itself, so the missing keys
  // have to come from the service and not from a record handed to the editor.
  routeShop(record);
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  // The gate and the counter are shared with the route handler, which the service keeps and may
  // call from its own threads. Shared ownership lets them outlive the test body, and the counter
  // is atomic because uploads can arrive together.
  auto gate = std::make_shared<Gate>();
  auto count = std::make_shared<std::atomic<int>>(0);
  // Behaviour follows the order of arrival: upload 1 is refused at once, upload 2 is held until
  // release(), and uploads 3 and 4 wait at the gate and then answer k-3 and k-4. The distinct keys
  // show later which save a form was built from.
  service().route("POST", "/", [count, gate](const devservice::RecordedRequest&) {
    const int n = ++*count;
    if (n == 1) return devservice::Reply::json(Json{{"error", "refused"}}, 401);
    if (n == 2) return devservice::Reply::json(Json{{"key", "k-late"}}).held();
    // The second save's uploads wait until the test lets them answer.
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->opened.wait(lock, [&] { return gate->open; });
    return devservice::Reply::json(Json{{"key", "k-" + std::to_string(n)}});
  });
  auto openGate = [gate] {
    {
      // The flag changes under the mutex, so a handler cannot test it, find it false and then miss
      // the notification before it starts to wait.
      std::lock_guard<std::mutex> lock(gate->mutex);
      gate->open = true;
    }
    gate->opened.notify_all();
  };
  // However the test ends, the held uploads may answer, so that the service can stop.
  struct GateOpener {
    std::function<void()> open;
    // Runs on the early return of a failed ASSERT too. After the test has opened the gate itself,
    // this merely sets the flag to true again.
    ~GateOpener() { open(); }
  } opener{openGate};

  auto home = ui::ScreenFactory::instantiate("RKMerchant", "RKStoreViewController", Json{{"storeId", "201"}});
  auto* store = dynamic_cast<RKStoreViewController*>(home.get());
  ASSERT_NE(store, nullptr);
  auto& nav = show(home);
  ASSERT_TRUE(waitFor([&] { return store->storeInfo() != nullptr; }));
  driver->settle();
  ASSERT_TRUE(driver->click(store->rightBarButton()));
  driver->settle();
  // Set by hand because this test does not go through open(); the cell accessors below depend on
  // it.
  editor = std::dynamic_pointer_cast<RKStoreInfoViewController>(nav.viewControllers().back());
  ASSERT_NE(editor, nullptr) << driver->topScreenName();
  // The token and the pictures answered first: settling moves the clock on which a request times out.
  ASSERT_TRUE(waitForAnswers());
  ASSERT_TRUE(waitFor([&] {
    driver->settle();
    return editor->QNToken().has_value() && qualification().IdCardA()->image() &&
           qualification().shopLicense()->image();
  }));

  ASSERT_TRUE(driver->click(editor->rightBarButton()));
  // Both halves matter: the message shows that the first upload was refused, and the held count
  // that the second one is still unanswered. Only then does the next click make an overlapping
  // save.
  ASSERT_TRUE(waitFor([&] { return service().heldCount("/") == 1 && driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast().value_or(""), "网络错误,数据提交失败");
  // "完成" again while the first save's other upload is still out.
  ASSERT_TRUE(driver->click(editor->rightBarButton()));
  // Uploads count when they reach the service, not when they are answered, so 4 is reached while
  // the last two still stand at the gate.
  ASSERT_TRUE(waitFor([&] { return uploads() == 4; }));
  // The late completion of the first save arrives before the second save's uploads answer.
  service().release("/");
  // The turns count only once nothing is held any more, so the wait goes on for 21 polls after the
  // release. That gives the late answer time to reach the editor before the check that nothing was
  // sent.
  ASSERT_TRUE(waitFor([&, turns = 0]() mutable { return service().heldCount("/") == 0 && ++turns > 20; }));
  EXPECT_TRUE(updates().empty());
  openGate();
  ASSERT_TRUE(waitFor([&] { return driver->toast().value_or("") == "资料修改成功"; }));
  // Goes past the delay with room to spare and settles several times, so that a second close, if
  // one were pending, would happen before the stack is checked.
  clock().advance(RKStoreInfoViewController::kCloseDelay + 0.5);
  for (int i = 0; i < 4; ++i) driver->settle();

  ASSERT_EQ(updates().size(), 1u);
  const auto form = updates().front();
  EXPECT_THAT(form.formValue("artificialPerson1").value_or(""), testing::StartsWith("k-"));
  // The keys must come from the second save, so k-3 and k-4 are both fine in either field; which
  // upload arrives first is not fixed.
  EXPECT_NE(form.formValue("artificialPerson1").value_or(""), "k-late");
  EXPECT_NE(form.formValue("businessLicense").value_or(""), "k-late");
  EXPECT_EQ(driver->topScreen(), store) << driver->topScreenName();
  // The store home and the screen beneath it remain. A second close would have left one.
  EXPECT_EQ(nav.viewControllers().size(), 2u);
}

TEST_F(RKStoreInfoViewControllerTest, IncompleteFormsAndRefusedUpdatesSayWhy) {
  open(demoShop("201"));
  applicant().applicant()->setText("");
  tapDone();
  EXPECT_EQ(driver->toast().value_or(""), "资料未填写完整");
  EXPECT_TRUE(updates().empty());

  applicant().applicant()->setText("王五");
  // The service answers this save with an envelope that carries a message, and the editor is
  // expected to show that very text instead of a general one.
  service().route("PUT", "/api/shop/detail/201", devservice::Reply::envelope(Json(), 0, "店铺名称已存在"));
  tapDone();
  ASSERT_TRUE(waitFor([&] { return driver->toast().value_or("") == "店铺名称已存在"; }));
  EXPECT_FALSE(driver->isProgressShowing());
  // Three seconds are more than the 2 s after which a successful save closes, so a close started
  // by mistake would show here.
  clock().advance(3);
  driver->settle();
  EXPECT_EQ(driver->topScreen(), editor.get()) << "a refused save stays";
  EXPECT_FALSE(defaults().stringForKey(RKStoreInfoViewController::kRefreshListKey).has_value());
}

TEST_F(RKStoreInfoViewControllerTest, TheThirtySeventhCharacterTurnsTheCounterRedAndDisablesDone) {
  open(demoShop("201"));
  basic().shopName()->setText("");
  ASSERT_TRUE(driver->type(*basic().shopName(), std::string(36, 'a')));
  EXPECT_EQ(basic().shopNameWordCount()->text(), "36/36");
  // The limit itself is still allowed: 36 of 36 keeps the button enabled, and only character 37
  // disables it.
  EXPECT_TRUE(editor->rightBarButton()->isEnabled());
  ASSERT_TRUE(driver->type(*basic().shopName(), "b"));
  EXPECT_EQ(basic().shopNameWordCount()->text(), "37/36");
  EXPECT_EQ(basic().shopNameWordCount()->textColor(), HexString::colorWithHexString("#e3383e"));
  EXPECT_EQ(basic().shopNameLine()->backgroundColor(), HexString::colorWithHexString("#e3383e"));
  EXPECT_FALSE(editor->rightBarButton()->isEnabled());
  EXPECT_FALSE(screenshot("store-info-name-too-long").empty());
  // One deletion brings the name back to 36, which must undo both colours and the disabled button,
  // so the state follows the current length and does not stick.
  ASSERT_TRUE(driver->deleteBackward(*basic().shopName()));
  EXPECT_EQ(basic().shopNameWordCount()->textColor(), HexString::colorWithHexString("#757575"));
  EXPECT_EQ(basic().shopNameLine()->backgroundColor(), HexString::colorWithHexString("#e9e9e9"));
  EXPECT_TRUE(editor->rightBarButton()->isEnabled());
}

TEST_F(RKStoreInfoViewControllerTest, QualificationsLockedUnlessModifiable) {
  Json record = demoShop("201");
  record["qualificationModifiable"] = "0";
  open(record);
  // The lock is tested on a filled slot, so the test waits for the picture before it presses.
  ASSERT_TRUE(waitFor([&] {
    driver->settle();
    return static_cast<bool>(qualification().IdCardA()->image());
  }));
  EXPECT_FALSE(qualification().registerNum()->isEnabled());
  reveal(3);
  // The results of the press and the click are ignored on purpose; what counts is that the slot
  // does not enter delete mode and that no sheet opens.
  driver->longPress(qualification().IdCardA()->imgBtn());
  EXPECT_FALSE(qualification().IdCardA()->isDeleteMode());
  driver->click(qualification().IdCardA()->imgBtn());
  EXPECT_EQ(driver->actionSheet(), nullptr) << "a filled slot offers nothing";
  // The logo can still be replaced.
  reveal(0);
  driver->longPress(basic().headIcon()->imgBtn());
  EXPECT_TRUE(basic().headIcon()->isDeleteMode());
}

TEST_F(RKStoreInfoViewControllerTest, IndustryPickChangesTheRecordAndCreatesTheMissingIndustry) {
  Json record = demoShop("201");
  // With no industry on the record there is no object to change, so the pick has to create one as
  // well as show its name.
  record.erase("industry");
  open(record);
  EXPECT_EQ(basic().industryName()->text(), "");
  driver->tap(basic().industryBgBtn());
  driver->settle();
  auto* chooser = dynamic_cast<RKIndustryController*>(driver->topScreen());
  ASSERT_NE(chooser, nullptr) << driver->topScreenName();
  EXPECT_EQ(chooser->title(), "选择行业");
  EXPECT_FALSE(screenshot("store-industry-chooser").empty());
  ASSERT_TRUE(driver->tap("休闲娱乐"));
  driver->settle();
  // The entry's title in the list is indented with four spaces, and the tap looks it up by that
  // text. The form then shows the name without them.
  ASSERT_TRUE(driver->tap("    KTV"));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), editor.get());
  EXPECT_EQ(basic().industryName()->text(), "KTV");
  ASSERT_NE(editor->storeInfo()->industry, nullptr);
  EXPECT_EQ(editor->storeInfo()->industry->id.value_or(""), "22");
}

TEST_F(RKStoreInfoViewControllerTest, MapPickFillsTheAddressAndTheDistrictEvenWithoutOne) {
  Json record = demoShop("201");
  record.erase("district");
  open(record);
  EXPECT_EQ(adress().adress()->text(), "");
  auto& picker = openPicker(sdk::ScriptedGeoCodeSearch::place("广东省", "广州市", "天河区", "天河路", "385号"));
  EXPECT_EQ(picker.title(), "地理定位");
  EXPECT_TRUE(driver->hasText(RKShopLoctionController::kTip));
  // The map opens on the shop's own position.
  EXPECT_NEAR(picker.mapView()->centerCoordinate().latitude, 31.23, 1e-4);
  EXPECT_EQ(picker.currentAdress(), "广东省 广州市 天河区");
  EXPECT_EQ(picker.currentStreet(), "天河路385号");
  EXPECT_FALSE(screenshot("store-location-picker").empty());
  // Read before the tap, because confirming closes the picker and the reference to it should not
  // be used afterwards.
  const auto centre = picker.mapView()->centerCoordinate();
  ASSERT_TRUE(driver->tap(picker.sureBtn()));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), editor.get());
  EXPECT_EQ(adress().adress()->text(), "广东省 广州市 天河区");
  EXPECT_EQ(adress().detailAdress()->text(), "天河路385号");
  ASSERT_NE(editor->storeInfo()->district, nullptr);
  // The picker hands over the area as text, while the record needs the id of the deepest level:
  // 天河区 is 440106.
  EXPECT_EQ(editor->storeInfo()->district->id.value_or(""), "440106");
  char latitude[32];
  // The record keeps the position as text with six decimals, so the expected value is formatted
  // the same way and compared as a string.
  std::snprintf(latitude, sizeof latitude, "%f", centre.latitude);
  EXPECT_EQ(editor->storeInfo()->latitude.value_or(""), latitude);
}

TEST_F(RKStoreInfoViewControllerTest, PickerKeepsTheLastGoodAddressAndConfirmsTheCentreAtTheTap) {
  open(demoShop("201"));
  auto& picker = openPicker(sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "黄浦区", "南京东路", "100号"));
  // Province and city are both 上海市 in the scripted answer, and the name appears once in the
  // result.
  EXPECT_EQ(picker.currentAdress(), "上海市 黄浦区") << "a municipality names city and district";
  EXPECT_FALSE(driver->isProgressShowing());

  // A drag whose search fails leaves the address of the last good answer.
  sdk::ScriptedGeoCodeSearch::Answer failed;
  failed.errorCode = sdk::kSearchNetworkError;
  sdks.geoCode->script(failed);
  // The count is taken before the map moves, so that the check below proves the move itself caused
  // exactly one new search.
  const size_t asked = sdks.geoCode->requests().size();
  picker.mapView()->setCenterCoordinate({31.24, 121.49});
  driver->settle();
  clock().advance(1);
  driver->settle();
  EXPECT_EQ(sdks.geoCode->requests().size(), asked + 1);
  EXPECT_EQ(picker.currentAdress(), "上海市 黄浦区");
  EXPECT_EQ(picker.currentStreet(), "南京东路100号");
  EXPECT_TRUE(driver->hasText(picker.addressLab()->text()));

  std::string area;
  double latitude = 0, longitude = 0;
  // Replaces the callback so that the test sees the values exactly as the picker hands them over,
  // without the editor in between.
  picker.setShopAdressSelectBlock([&](const std::string& a, const std::string&, double lat, double lon) {
    area = a;
    latitude = lat;
    longitude = lon;
  });
  ASSERT_TRUE(driver->tap(picker.sureBtn()));
  EXPECT_EQ(area, "上海市 黄浦区");
  // The position is the centre after the move, while the area still comes from the last search
  // that succeeded. The two are kept separately, and a failed search changes only the first.
  EXPECT_NEAR(latitude, 31.24, 1e-6);
  EXPECT_NEAR(longitude, 121.49, 1e-6);
}

TEST_F(RKStoreInfoViewControllerTest, TheStoreHomeEditButtonOpensTheEditorOnItsShop) {
  auto* screen = editFromStoreHome("201");
  ASSERT_NE(screen, nullptr) << driver->topScreenName();
  EXPECT_EQ(screen->basicInfoCell()->shopName()->text(), "老街面馆");
  EXPECT_EQ(screen->storeInfo()->id.value_or(""), "201");
}

// 甜品小站 -> ✎ -> 地图定位 as the demo runs it: the picker opens on the shop, reads the shop's own
// address, and a drag reads the place under the pin where the drag stops.
TEST_F(RKStoreInfoViewControllerTest, ThePickerOpensOnTheShopAndReadsWhatLiesUnderThePin) {
  useDemoPlaces();
  auto* screen = editFromStoreHome("203");
  ASSERT_NE(screen, nullptr) << driver->topScreenName();
  RKAdressCell& cell = *screen->adressCell();
  EXPECT_EQ(cell.detailAdress()->text(), "河南中路5号");

  // openPicker() is no use here: it scripts an answer and goes through `editor`, which this test
  // leaves unset. The lambda lets the demo places answer, and it returns a pointer so that the
  // test can stop on null.
  auto openPickerOnDemo = [&]() -> RKShopLoctionController* {
    screen->tableView()->scrollToRow({1, 0}, ui::TableViewScrollPosition::Bottom, false);
    driver->settle();
    EXPECT_TRUE(driver->tap(cell.mapLocBtn()));
    driver->settle();
    clock().advance(1);
    driver->settle();
    auto* picker = dynamic_cast<RKShopLoctionController*>(driver->topScreen());
    EXPECT_NE(picker, nullptr) << driver->topScreenName();
    return picker;
  };

  RKShopLoctionController* picker = openPickerOnDemo();
  ASSERT_NE(picker, nullptr);
  // The record's position read as single-precision numbers.
  EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, 31.236, 1e-5);
  // Near 121 neighbouring single-precision numbers lie about 7.6e-6 apart, so rounding moves the
  // value by at most about 3.8e-6, which the tolerance of 1e-5 covers.
  EXPECT_NEAR(picker->mapView()->centerCoordinate().longitude, 121.484, 1e-5);
  EXPECT_TRUE(driver->hasText("上海市黄浦区河南中路5号")) << driver->describe();
  ASSERT_TRUE(driver->tap(picker->sureBtn()));
  driver->settle();
  ASSERT_EQ(driver->topScreen(), screen);
  EXPECT_EQ(cell.detailAdress()->text(), "河南中路5号");
  EXPECT_EQ(cell.adress()->text(), "上海市 黄浦区");
  EXPECT_NEAR(std::stod(screen->storeInfo()->latitude.value_or("0")), 31.236, 1e-5);
  EXPECT_NEAR(std::stod(screen->storeInfo()->longitude.value_or("0")), 121.484, 1e-5);

  // Dragged until another demo place (川味坊's, 南京东路88号) lies under the pin.
  picker = openPickerOnDemo();
  ASSERT_NE(picker, nullptr);
  ui::MapView& map = *picker->mapView();
  const ui::Point shop = map.pointForCoordinate(map.centerCoordinate());
  const ui::Point other = map.pointForCoordinate({31.235, 121.48});
  // The map follows the mouse, so bringing the other place under the pin takes a drag from it to
  // the centre, which is shop - other. That place lies to the west, at 121.48 against 121.484, so
  // the drag goes to the right.
  ASSERT_TRUE(driver->mouseDrag(picker->mapView(), shop - other));
  driver->settle();
  clock().advance(1);
  driver->settle();
  EXPECT_NEAR(map.centerCoordinate().latitude, 31.235, 1e-4);
  EXPECT_NEAR(map.centerCoordinate().longitude, 121.48, 1e-4);
  EXPECT_TRUE(driver->hasText("上海市黄浦区南京东路88号")) << driver->describe();
  // The old address must be gone as well; otherwise the check above could pass with both texts on
  // screen.
  EXPECT_FALSE(driver->hasText("上海市黄浦区河南中路5号"));
  ASSERT_TRUE(driver->tap(picker->sureBtn()));
  driver->settle();
  EXPECT_EQ(cell.detailAdress()->text(), "南京东路88号");
}

TEST(RKShopDistrictsTest, AreaTextAndDistrictIdAgreeAtEveryLevel) {
  // Builds one district with a short and a full name. A leaf leaves the children field as the
  // model creates it instead of setting an empty list.
  auto node = [](const std::string& id, const std::string& shortName, const std::string& name,
                 std::vector<std::shared_ptr<RKDistrictsModel>> children = {}) {
    auto n = std::make_shared<RKDistrictsModel>();
    n->id = id;
    n->districtName = shortName;
    n->name = name;
    if (!children.empty()) n->children = children;
    return n;
  };
  // One municipality with two levels and one province with three, so both depths go through the
  // same lookups.
  const RKShopDistricts::Tree tree = {
      node("310000", "上海市", "上海市", {node("310101", "黄浦", "黄浦区")}),
      node("440000", "广东", "广东省", {node("440100", "广州", "广州市", {node("440106", "天河", "天河区")})}),
  };
  struct Case {
    std::string id, text;
  };
  // The text joins the short names from the top down to the id, so 440106 gives 广东 广州 天河 and the
  // city 440100 stops after two names. An unknown or empty id gives an empty text.
  for (const Case& c : std::vector<Case>{{"310101", "上海市 黄浦"},
                                         {"440106", "广东 广州 天河"},
                                         {"440100", "广东 广州"},
                                         {"999", ""},
                                         {"", ""}}) {
    EXPECT_EQ(RKShopDistricts::areaText(tree, c.id), c.text) << c.id;
  }
  struct Pick {
    std::string text;
    std::optional<std::string> id;
  };
  // The way back accepts full names as well as short ones. An area whose last name is unknown
  // gives no id, not that of the city above it, and a lone top-level name gives none either.
  for (const Pick& p : std::vector<Pick>{{"上海市 黄浦区", "310101"},
                                         {"广东省 广州市 天河区", "440106"},
                                         {"广东 广州 天河", "440106"},
                                         {"广东省 广州市 越秀区", std::nullopt},
                                         {"上海市", std::nullopt},
                                         {"", std::nullopt}}) {
    EXPECT_EQ(RKShopDistricts::districtIdForArea(tree, p.text), p.id) << p.text;
  }
}

}  // namespace storeinfotest
