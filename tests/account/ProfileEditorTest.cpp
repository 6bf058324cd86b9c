// The profile editor and its field editors through the screen driver, against the demo service
// that keeps what the demo user saved.
#include "account/DLNEditAgeViewController.h"
#include "account/DLNEditInterestsViewController.h"
#include "account/DLNEditJobViewController.h"
#include "account/DLNEditSalaryViewController.h"
#include "account/DLNEditUserNameViewController.h"
#include "account/DLNMyInfoViewController.h"
#include "api/UJLoginStore.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Image.h"
#include "platform/ui/PhotoCropViewController.h"
#include "platform/ui/Snapshot.h"
#include "shell/DLNLabel.h"
#include "shell/RKProfileCodes.h"
#include "tests/account/ProfileScreenTest.h"
#include "tests/support/EdgedPicture.h"

#include <gmock/gmock.h>

namespace profile_editor_test {

using devservice::Reply;
using ::testing::Contains;
using ::testing::ElementsAre;

// The test replaces this route when it needs the upload token held back; the picture itself goes
// by POST to "/", and the edited record by PUT to kPersonPath.
constexpr const char* kTokenPath = "/v2/api/configuration/qiniu_token";
constexpr const char* kPersonPath = "/api/user/person";

// openEditor must run before the other helpers, because they reach the rows through the editor
// member without checking it for null. A typical test opens the editor, changes rows through their
// field editors, taps done, and then compares three things: the rows, the request the service
// logged and the stored record.
class ProfileEditorTest : public profiletest::ProfileScreenTest {
 protected:
  // The editor as the "mine" tab opens it, with the upload token arrived.
  DLNMyInfoViewController& openEditor(bool waitForToken = true) {
    // Each call pushes a fresh editor and replaces the member, so a loop or a second visit reads
    // the record as it stands at that moment. Changes to the defaults must therefore be made
    // before this call.
    editor = push<DLNMyInfoViewController>("DLNMyInfoViewController");
    editor->setEidtUserInfoBlock([this](std::shared_ptr<RKUserInfoModel> user) { handedBack.push_back(user); });
    if (waitForToken) {
      // A picked photo cannot be uploaded without the token, so tests wait for it here; passing
      // false is for the case in which the token's reply is held and would never arrive.
      EXPECT_TRUE(waitFor([&] { return editor->QNToken().has_value(); }));
    }
    return *editor;
  }

  // The text the row shows.
  std::string row(int section, int item) {
    // A missing cell, or one of another type, comes back as "<no row>", so a failed comparison
    // prints that text instead of crashing on a null pointer.
    auto cell = std::dynamic_pointer_cast<DLNMyInfoCell>(editor->myInfoTableView()->cellForRow({section, item}));
    return cell ? cell->detailsLabel()->text() : "<no row>";
  }

  // The result tells only whether the tap landed. Settling afterwards lets the pushed editor or
  // the action sheet appear before the caller looks for it.
  bool tapRow(int section, int item) {
    bool tapped = driver->tapRow(*editor->myInfoTableView(), {section, item});
    driver->settle();
    return tapped;
  }

  // Gives null when another kind of screen is on top, which is how the tests check where they are.
  // The pointer owns nothing, so it should not be used once that screen has been left.
  template <class T>
  T* top() {
    return dynamic_cast<T*>(driver->topScreen());
  }

  // The header button of a group of the job editor.
  std::shared_ptr<ui::Button> groupButton(DLNEditJobViewController& jobs, int section) {
    // The button is the first ui::Button among the header's subviews. It is looked up anew for
    // each tap, so no test holds a header across the opening and closing of groups.
    auto header = jobs.jobTableView()->headerViewForSection(section);
    if (!header) return nullptr;
    for (auto& view : header->subviews()) {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) return button;
    }
    return nullptr;
  }

  // True means that the button was tapped, not that the record was saved. The request is answered
  // later, so callers wait for the toast before they check the outcome.
  bool save() {
    bool tapped = driver->tap(DLNMyInfoViewController::kDoneTitle);
    driver->settle();
    return tapped;
  }

  // The avatar row's button.
  std::shared_ptr<ui::Button> avatarButton() {
    auto avatar = std::dynamic_pointer_cast<DLNEditAvataCell>(editor->myInfoTableView()->cellForRow({0, 0}));
    return avatar ? avatar->avataBtn() : nullptr;
  }

  // Picks a photo from the library and finishes its crop.
  void pickPhoto(const ui::Image& photo) {
    // The answer is set up before the tap, so that it is already there when the picker opens.
    testsupport::ScreenDriver::answerPhotoPickers(photo);
    auto button = avatarButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(driver->tap(button));
    ASSERT_NE(driver->actionSheet(), nullptr);
    EXPECT_EQ(driver->actionSheet()->buttonTitleAtIndex(0), "拍照");
    ASSERT_TRUE(driver->answerActionSheet("从相册获取"));
    // The pick arrives on a later turn; the crop editor follows the picker's dismissal.
    ASSERT_TRUE(waitFor([&] {
      // Each poll settles the driver first, because both the pick and the picker's dismissal need
      // further turns before the crop editor can be on top.
      driver->settle();
      return top<ui::PhotoCropViewController>() != nullptr;
    })) << driver->topScreenName();
    auto* crop = top<ui::PhotoCropViewController>();
    ASSERT_NE(crop, nullptr) << driver->topScreenName();
    // The crop starts as the largest centred square.
    EXPECT_EQ(crop->cropRect().size.width, crop->cropRect().size.height);
    // The crop editor is on top here, so this button ends the crop; the profile is saved only by a
    // later call of save().
    ASSERT_TRUE(driver->tap("完成"));
    driver->settle();
  }

  // Shared ownership keeps the last opened editor alive after it has left the navigation stack, so
  // comparing with editor.get() stays valid once the screen has closed.
  std::shared_ptr<DLNMyInfoViewController> editor;
  // One entry for each call of the editor's block, in order, so a test can check both that a save
  // reports once and which user it reports.
  std::vector<std::shared_ptr<RKUserInfoModel>> handedBack;
};

TEST_F(ProfileEditorTest, ShowsTheStoredRecordAndLeavesWithoutAskingWhenNothingChanged) {
  auto& screen = openEditor();
  EXPECT_EQ(screen.title(), "编辑个人资料");
  EXPECT_EQ(row(0, 1), "13800138000");
  EXPECT_EQ(row(0, 2), "王小明");
  EXPECT_EQ(row(1, 0), "男");
  // The age the demo's log-in gave: the birthday's (1990-01-01) on the tests' day.
  EXPECT_EQ(row(1, 1), "36");
  EXPECT_EQ(row(1, 2), "摩羯座");
  EXPECT_EQ(row(2, 0), "5000-8000");
  EXPECT_EQ(row(2, 1), "教师");
  EXPECT_EQ(row(2, 2), "美食，电影");
  EXPECT_FALSE(screenshot("profile-editor").empty());

  EXPECT_TRUE(tapBack());
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_NE(driver->topScreenName(), "DLNMyInfoViewController");
}

// Each field editor hands its value back to the profile editor and nothing is sent until done is
// tapped, so a single PUT carries all the edits. The test follows the values from the rows to the
// form, then to the stored record and to a second visit.
TEST_F(ProfileEditorTest, EveryEditorFeedsOneSaveWithoutUploadAndTheReplyBecomesTheStoredRecord) {
  openEditor();

  ASSERT_TRUE(tapRow(0, 2));
  auto* name = top<DLNEditUserNameViewController>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->usernameTextField()->text(), "王小明");
  EXPECT_TRUE(name->usernameTextField()->isFirstResponder());
  driver->paste(*name->usernameTextField(), "小红");
  // The swipe is refused here; the name is handed back by way of the back button.
  EXPECT_FALSE(driver->swipeBack());
  ASSERT_TRUE(tapBack());

  ASSERT_TRUE(tapRow(1, 0));
  ASSERT_NE(driver->actionSheet(), nullptr);
  EXPECT_EQ(driver->actionSheet()->title(), "选择性别");
  ASSERT_TRUE(driver->answerActionSheet("女"));

  ASSERT_TRUE(tapRow(1, 1));
  auto* age = top<DLNEditAgeViewController>();
  ASSERT_NE(age, nullptr);
  // 25 December 1995 changes the age but still falls under 摩羯座, so the constellation row keeps its
  // text while the birthday behind it is new.
  const double christmas = *RKProfileCodes::birthdayDate(std::string("1995-12-25"));
  ASSERT_TRUE(driver->pickDate(*age->datePicker(), christmas));
  // The expected age is worked out from the same clock the app reads, so the check does not depend
  // on the day the test runs.
  const std::string ageText = RKProfileCodes::ageText(christmas, foundation::now()) + "岁";
  EXPECT_TRUE(driver->hasText(ageText));
  EXPECT_TRUE(driver->hasText("摩羯座"));
  ASSERT_TRUE(tapBack());

  ASSERT_TRUE(tapRow(2, 0));
  ASSERT_NE(top<DLNEditSalaryViewController>(), nullptr);
  // A tap on a range returns to the profile editor by itself, as a tap on a job does below, so
  // neither is followed by tapBack.
  ASSERT_TRUE(driver->tap("8000-20000"));
  driver->settle();

  ASSERT_TRUE(tapRow(2, 1));
  auto* jobs = top<DLNEditJobViewController>();
  ASSERT_NE(jobs, nullptr);
  // Jobs are listed only while their group is open, so the header has to be tapped first. The
  // job's text in the list carries four leading spaces, which the profile row does not show.
  ASSERT_TRUE(driver->tap(groupButton(*jobs, 0)));
  ASSERT_TRUE(driver->tap("    产品经理"));
  driver->settle();

  ASSERT_TRUE(tapRow(2, 2));
  ASSERT_NE(top<DLNEditInterestsViewController>(), nullptr);
  // 美食 was already chosen, so this tap takes it out, and the next one adds 摄影: "美食，电影" becomes
  // "电影，摄影".
  ASSERT_TRUE(driver->tap("美食"));
  ASSERT_TRUE(driver->tap("摄影"));
  ASSERT_TRUE(tapBack());

  ASSERT_EQ(top<DLNMyInfoViewController>(), editor.get());
  EXPECT_EQ(row(0, 2), "小红");
  EXPECT_EQ(row(1, 0), "女");
  // An edited age shows with 岁 at its end, while the age from the stored record was the bare "36".
  EXPECT_EQ(row(1, 1), ageText);
  EXPECT_EQ(row(1, 2), "摩羯座");
  EXPECT_EQ(row(2, 0), "8000-20000");
  EXPECT_EQ(row(2, 1), "产品经理");
  EXPECT_EQ(row(2, 2), "电影，摄影");
  EXPECT_FALSE(screenshot("profile-editor-edited").empty());

  ASSERT_TRUE(save());
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "资料修改成功");
  // This has to be an ASSERT, since the next line dereferences the last request, which exists only
  // if one was sent.
  ASSERT_EQ(service().requestCount("PUT", kPersonPath), 1u);
  auto request = *service().lastRequest(kPersonPath);
  EXPECT_TRUE(request.header("signature").has_value());
  // The unchanged avatar is no field of the demo user (empty), so no "head"; no upload at all.
  EXPECT_EQ(formOf(request), (std::map<std::string, std::string>{{"name", "小红"},
                                                                 {"sex", "1"},
                                                                 {"birthday", "1995-12-25"},
                                                                 {"constellation", "10"},
                                                                 {"work", "102"},
                                                                 {"salary", "4"},
                                                                 {"interests", "132"}}));
  // Pictures are uploaded by POST to "/", so a count of zero shows that the save went straight to
  // the record.
  EXPECT_EQ(service().requestCount("POST", "/"), 0u);

  Json user = storedUser();
  EXPECT_EQ(user["name"], "小红");
  EXPECT_EQ(user["sex"], "1");
  EXPECT_EQ(user["birthday"], "1995-12-25");
  EXPECT_EQ(user["salary"], "4");
  // The form sent only the code, as "work". The stored record holds it as workId and also has the
  // job's name under work, which shows that it was taken from the reply and not copied from the
  // form.
  EXPECT_EQ(user["workId"], "102");
  EXPECT_EQ(user["work"]["name"], "产品经理");
  EXPECT_EQ(user["interests"], "132");
  ASSERT_EQ(handedBack.size(), 1u);
  EXPECT_EQ(handedBack[0]->name, "小红");

  // The screen closes by itself 1.5 seconds later, without asking.
  clock().advance(1.4);
  // After 1.4 seconds the 1.5 second delay has not run out, so the editor is still on top; the
  // further 0.2 brings the clock to 1.6 and closes it.
  EXPECT_EQ(top<DLNMyInfoViewController>(), editor.get());
  clock().advance(0.2);
  driver->settle();
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_NE(driver->topScreenName(), "DLNMyInfoViewController");

  // The next visit starts from the saved record.
  openEditor();
  EXPECT_EQ(row(0, 2), "小红");
  EXPECT_EQ(row(2, 2), "电影，摄影");
}

TEST_F(ProfileEditorTest, APickedPhotoIsUploadedAndItsKeyIsTheNewAvatar) {
  openEditor();
  // The photo is deliberately not square: the largest centred square of 300 by 200 is 200 by 200,
  // so equal sides below can only come from the crop.
  pickPhoto(ui::Image::filled(ui::Color::redColor(), {300, 200}));
  ASSERT_TRUE(editor->headImg());
  EXPECT_EQ(editor->headImg().size().width, editor->headImg().size().height);
  EXPECT_FALSE(screenshot("profile-editor-photo").empty());
  ASSERT_TRUE(save());
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "资料修改成功");

  ASSERT_EQ(service().requestCount("POST", "/"), 1u);
  auto upload = *service().lastRequest("/");
  ASSERT_NE(upload.part("token"), nullptr);
  // The upload token the service gave the signed user.
  EXPECT_EQ(upload.part("token")->content.rfind("demo-upload-13800138000-", 0), 0u) << upload.part("token")->content;
  ASSERT_NE(upload.part("file"), nullptr);
  // The demo service names an upload by the MD5 of its bytes, so the test can work out the
  // expected key from the logged file part, without reading it from the reply.
  const std::string key = "upload-" + foundation::Crypto::md5Hex(upload.part("file")->content);
  auto person = *service().lastRequest(kPersonPath);
  // The record is sent with the bare key, whereas the stored record below holds a full address
  // built from it. The key must come from the upload's reply, so the upload has to finish before
  // this request is sent.
  EXPECT_EQ(person.formValue("head"), key);
  // The service names the stored avatar by its address, which the editor then shows.
  const std::string head = storedUser().value("head", "");
  EXPECT_EQ(head, baseURL() + "/demo/uploads/" + key);
  EXPECT_EQ(editor->userInfo()->head, head);
}

// The avatar's 70-point slot shows the cropped photo whole, large or not, and so it shows the
// avatar downloaded when the editor opens again after the save. The square crop of a tall
// photo keeps its side bands only.
TEST_F(ProfileEditorTest, TheAvatarSlotShowsTheWholeCroppedPhotoAndLaterTheWholeDownload) {
  // The first two edges are top and bottom, the last two the sides. A 3000 by 4000 photo is
  // cropped to 3000 by 3000, losing 500 at the top and 500 at the bottom, so the red and blue
  // bands go and white shows there. The 400 by 400 photo loses nothing and keeps all four colours.
  const testsupport::EdgedCase cases[] = {
      {"large", 3000, 4000, {"white", "white", "green", "yellow"}},
      {"mid-sized", 400, 400, {"red", "blue", "green", "yellow"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openEditor();
    pickPhoto(testsupport::edgedPicture(c.width, c.height));
    auto slot = avatarButton();
    ASSERT_TRUE(slot);
    ASSERT_EQ(slot->frame().size, (ui::Size{70, 70}));
    EXPECT_EQ(testsupport::edgesOf(ui::Snapshot::of(*slot)), c.edges);
    screenshot(std::string("profile-editor-avatar-") + c.name);

    ASSERT_TRUE(save());
    ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("资料修改成功"); }));
    clock().advance(DLNMyInfoViewController::kCloseDelay);
    driver->settle();
    ASSERT_NE(driver->topScreenName(), "DLNMyInfoViewController");

    const std::string head = storedUser().value("head", "");
    openEditor();
    slot = avatarButton();
    ASSERT_TRUE(slot);
    // The download arrives after the editor has opened. Waiting for an image wider than 100 keeps
    // the snapshot from being taken of what the slot shows before that.
    ASSERT_TRUE(waitFor([&] { return slot->currentImage().size().width > 100; })) << head;
    driver->settle();
    EXPECT_EQ(testsupport::edgesOf(ui::Snapshot::of(*slot)), c.edges) << head;
    ASSERT_TRUE(tapBack());
    // If leaving asks, the answer drops the edits, so that the next case does not start with this
    // editor still open.
    if (driver->alert()) driver->answerAlert("是");
  }
}

TEST_F(ProfileEditorTest, AnUnpickedAvatarGoesBackAsStoredWithoutUpload) {
  Json data = defaults().objectForKey("USERDEFAULTS_USERINFO");
  // The address is put into the record before the editor opens, because the editor takes its user
  // from there. Unlike a picked photo, it must go back exactly as stored, not as an upload key.
  data["user"]["head"] = baseURL() + "/demo/uploads/upload-stored";
  defaults().setObject("USERDEFAULTS_USERINFO", data);
  openEditor();
  ASSERT_TRUE(save());
  // The reply is handled before the test ends, so that it lands in this test's stored record.
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("资料修改成功"); }));
  EXPECT_EQ(service().lastRequest(kPersonPath)->formValue("head"), baseURL() + "/demo/uploads/upload-stored");
  EXPECT_EQ(service().requestCount("POST", "/"), 0u);
}

TEST_F(ProfileEditorTest, FailedSavesSayWhyAndKeepTheEdits) {
  // The first three cases fail before the record is sent, so they expect no PUT and the general
  // failure text. In the last one the service itself refuses, so one PUT is logged and the
  // service's own message is shown.
  struct Case {
    const char* name;
    bool pickPhoto;
    bool holdToken;
    std::optional<Reply> upload;
    std::optional<Reply> person;
    const char* toast;
    size_t persons;
  } cases[] = {
      {"no token yet", true, true, std::nullopt, std::nullopt, "资料修改失败", 0},
      {"upload without key", true, false, Reply::json({{"hash", "h"}}), std::nullopt, "资料修改失败", 0},
      {"upload refused", true, false, Reply::json({{"error", "expired token"}}, 401), std::nullopt, "资料修改失败", 0},
      {"service refuses", false, false, std::nullopt, Reply::envelope(nullptr, 0, "昵称含有敏感词"), "昵称含有敏感词", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied for each case, so the number of PUT requests checked below belongs to
    // this case alone.
    service().clearLog();
    // A held reply leaves the editor without a token for the whole case, so a save with a picked
    // photo has nothing to upload with.
    if (c.holdToken) service().route("GET", kTokenPath, Reply::envelope({{"_default", "t"}}).held());
    if (c.upload) service().route("POST", "/", *c.upload);
    if (c.person) service().route("PUT", kPersonPath, *c.person);
    openEditor(!c.holdToken);
    if (c.pickPhoto) pickPhoto(ui::Image::filled(ui::Color::blueColor(), {64, 64}));
    ASSERT_TRUE(tapRow(1, 0));
    ASSERT_TRUE(driver->answerActionSheet("女"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
    EXPECT_EQ(driver->toast(), c.toast);
    EXPECT_FALSE(driver->isProgressShowing());
    EXPECT_EQ(service().requestCount("PUT", kPersonPath), c.persons);
    EXPECT_EQ(row(1, 0), "女");
    // The row shows the edit while the record keeps the old value "0": a failed save must change
    // neither.
    EXPECT_EQ(storedUser()["sex"], "0");
    EXPECT_FALSE(editor->isSaving());
    // Still on the screen, which asks before dropping the edits.
    clock().advance(3);
    // Three seconds are twice the closing delay, so an editor still on top shows that a failed
    // save does not start the closing.
    EXPECT_EQ(top<DLNMyInfoViewController>(), editor.get());
    ASSERT_TRUE(tapBack());
    ASSERT_NE(driver->alert(), nullptr);
    EXPECT_EQ(driver->alert()->title(), "是否放弃本次修改？");
    ASSERT_TRUE(driver->answerAlert("是"));
    driver->settle();
    // The held reply is let go and the scripted routes are removed before the demo's routes are
    // installed again, so that no case inherits the failure of the one before.
    service().releaseAll();
    service().clearRoutes();
    std::string error;
    ASSERT_TRUE(service().installDemo(&error)) << error;
  }
}

// After a successful save the screen closes by itself 1.5 s later, whatever phone the reply's
// user carries; a success that brings no user leaves the stored record as it was.
TEST_F(ProfileEditorTest, ASuccessfulSaveClosesTheEditorAndOnlyAUserReplacesTheStoredRecord) {
  const Json stored = defaults().objectForKey("USERDEFAULTS_USERINFO");
  Json withoutPhone = stored;
  withoutPhone["user"].erase("mobileNo");
  // The sex differs from the stored "0" and equals what the sheet picks below. The handed back
  // user must therefore have "1" whether it comes from the reply or, when the reply brings no
  // user, from the edits.
  withoutPhone["user"]["sex"] = "1";
  Json otherPhone = withoutPhone;
  otherPhone["user"]["mobileNo"] = "13900000000";
  struct Case {
    const char* name;
    Json data;
    bool storesTheReply;
  };
  const Case cases[] = {{"a user without mobileNo", withoutPhone, true},
                        {"a user with another mobileNo", otherPhone, true},
                        {"data null", nullptr, false},
                        {"data a text", "ok", false},
                        {"data without a user", Json{{"token", "x"}}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The earlier cases may have replaced the record with their reply, so each case starts by
    // putting the original back.
    defaults().setObject("USERDEFAULTS_USERINFO", stored);
    service().route("PUT", kPersonPath, Reply::envelope(c.data, 1, "保存成功"));
    handedBack.clear();
    openEditor();
    ASSERT_TRUE(tapRow(1, 0));
    ASSERT_TRUE(driver->answerActionSheet("女"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("资料修改成功"); }));
    ASSERT_EQ(handedBack.size(), 1u);
    EXPECT_EQ(handedBack[0]->sex, "1");
    clock().advance(1.5);
    driver->settle();
    // The message is evaluated only when the check fails, which means when there is an alert, so
    // the title is not read from a null pointer.
    EXPECT_EQ(driver->alert(), nullptr) << driver->alert()->title();
    EXPECT_NE(driver->topScreenName(), "DLNMyInfoViewController");
    if (c.storesTheReply) {
      // The reply's data replaces the record as a whole and is not merged into it: the first
      // case's record ends up without mobileNo, although the old one had it.
      EXPECT_EQ(defaults().objectForKey("USERDEFAULTS_USERINFO"), c.data);
    } else {
      EXPECT_EQ(defaults().objectForKey("USERDEFAULTS_USERINFO"), stored);
    }
    // Whatever phone the reply carries, or none, the user stays logged in.
    EXPECT_TRUE(defaults().hasKey(UJLoginStore::kTokenKey));
    if (driver->alert()) driver->answerAlert("是");
  }
}

// Done is tapped once more while the request is in flight and again after the success but before
// the editor closes; neither tap may send a second PUT. Holding the reply makes sure that the
// second tap falls within the request.
TEST_F(ProfileEditorTest, ADoubleTapOnDoneSavesOnce) {
  service().route("PUT", kPersonPath,
                  Reply::envelope(defaults().objectForKey("USERDEFAULTS_USERINFO"), 1, "保存成功").held());
  openEditor();
  ASSERT_TRUE(save());
  ASSERT_TRUE(waitForHeld(1, kPersonPath));
  EXPECT_TRUE(driver->isProgressShowing());
  save();
  service().releaseAll();
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("资料修改成功"); }));
  // Half a second is less than the 1.5 second delay, so the third tap meets an editor that has
  // been saved but is still on screen.
  clock().advance(0.5);
  save();
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("PUT", kPersonPath), 1u);
}

TEST_F(ProfileEditorTest, WhileTheSavedEditorClosesClicksSendNothingMoreAndOpenNothing) {
  openEditor();
  // The stack without its top entry is what has to be left after the closing. A second pop, or a
  // screen opened by the clicks, would make the two lists differ.
  std::vector<std::string> below = driver->navigationStack();
  below.pop_back();
  ASSERT_TRUE(driver->click(driver->button(DLNMyInfoViewController::kDoneTitle)));
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("资料修改成功"); }));
  // The editor is on its way out: "完成" again sends nothing, the name row opens nothing.
  ASSERT_TRUE(driver->click(driver->button(DLNMyInfoViewController::kDoneTitle)));
  ASSERT_TRUE(driver->click(driver->findByText("王小明")));
  driver->settle();
  EXPECT_EQ(top<DLNMyInfoViewController>(), editor.get());
  // Counted before the editor closes, so that the wait below can tell the reload caused by the
  // closing from earlier ones.
  const size_t reloads = service().requestCount("*", "/v2/api/user/myself");
  clock().advance(DLNMyInfoViewController::kCloseDelay);
  driver->settle();
  EXPECT_EQ(driver->navigationStack(), below);
  // The "mine" screen reloads the user after anything the clicks could have sent.
  ASSERT_TRUE(waitForRequests("*", "/v2/api/user/myself", reloads + 1));
  EXPECT_EQ(service().requestCount("PUT", kPersonPath), 1u);
}

TEST_F(ProfileEditorTest, LeavingAsksOnlyWhenSomethingChanged) {
  openEditor();
  // A sex chosen and chosen back is no change.
  ASSERT_TRUE(tapRow(1, 0));
  ASSERT_TRUE(driver->answerActionSheet("女"));
  ASSERT_TRUE(tapRow(1, 0));
  ASSERT_TRUE(driver->answerActionSheet("男"));
  // Cancelling the sheet changes nothing either.
  ASSERT_TRUE(tapRow(1, 0));
  ASSERT_TRUE(driver->answerActionSheet("取消"));
  // Looking at the name without changing it is no change.
  ASSERT_TRUE(tapRow(0, 2));
  ASSERT_TRUE(tapBack());
  // The swipe is refused even when nothing has changed, so the only way out tested here is the
  // back button, where the question is asked.
  EXPECT_FALSE(driver->swipeBack());

  ASSERT_TRUE(tapRow(1, 0));
  ASSERT_TRUE(driver->answerActionSheet("女"));
  ASSERT_TRUE(tapBack());
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "是否放弃本次修改？");
  // 否 keeps both the screen and its edits, which is why the next back asks again; only 是 leaves.
  ASSERT_TRUE(driver->answerAlert("否"));
  driver->settle();
  EXPECT_EQ(top<DLNMyInfoViewController>(), editor.get());
  ASSERT_TRUE(tapBack());
  ASSERT_TRUE(driver->answerAlert("是"));
  driver->settle();
  EXPECT_NE(driver->topScreenName(), "DLNMyInfoViewController");
  EXPECT_EQ(service().requestCount("PUT", kPersonPath), 0u);
  EXPECT_EQ(storedUser()["sex"], "0");
}

TEST_F(ProfileEditorTest, TheJobAccordionOpensOneGroupAtATime) {
  openEditor();
  ASSERT_TRUE(tapRow(2, 1));
  auto* jobs = top<DLNEditJobViewController>();
  ASSERT_NE(jobs, nullptr);
  EXPECT_EQ(jobs->title(), "职业");
  auto& table = *jobs->jobTableView();
  EXPECT_EQ(table.numberOfSections(), 3);
  // All groups start closed, and a closed group reports no rows, whatever it holds.
  EXPECT_EQ(table.numberOfRows(0) + table.numberOfRows(1) + table.numberOfRows(2), 0);

  ASSERT_TRUE(driver->tap(groupButton(*jobs, 1)));
  EXPECT_EQ(jobs->selectedSection(), 1);
  EXPECT_EQ(table.numberOfRows(1), 1);
  // The current job is marked.
  auto teacher = table.cellForRow({1, 0});
  ASSERT_NE(teacher, nullptr);
  EXPECT_NE(teacher->accessoryView(), nullptr);
  EXPECT_EQ(table.headerViewForSection(1)->backgroundColor(), Utils::colorWithHexString("#eaeaea"));
  EXPECT_FALSE(screenshot("profile-job-editor").empty());

  // Opening a group closes the one that was open: its rows go to zero and its header turns white
  // again.
  ASSERT_TRUE(driver->tap(groupButton(*jobs, 0)));
  EXPECT_EQ(jobs->selectedSection(), 0);
  EXPECT_EQ(table.numberOfRows(0), 2);
  EXPECT_EQ(table.numberOfRows(1), 0);
  EXPECT_EQ(table.headerViewForSection(1)->backgroundColor(), ui::Color::whiteColor());

  // A tap on the open group closes it and leaves none open, which the selected section shows as
  // -1.
  ASSERT_TRUE(driver->tap(groupButton(*jobs, 0)));
  EXPECT_FALSE(jobs->isExpand());
  EXPECT_EQ(jobs->selectedSection(), -1);
  EXPECT_EQ(table.numberOfRows(0), 0);

  // A group without jobs opens with nothing in it.
  ASSERT_TRUE(driver->tap(groupButton(*jobs, 2)));
  EXPECT_EQ(jobs->selectedSection(), 2);
  EXPECT_EQ(table.numberOfRows(2), 0);

  // Back without a choice hands back the job it was given.
  ASSERT_TRUE(tapBack());
  EXPECT_EQ(row(2, 1), "教师");
  // The groups were opened and closed, but no job was tapped, so the code must still be the
  // teacher's.
  EXPECT_EQ(editor->userInfo()->workId, "201");
}

TEST_F(ProfileEditorTest, TheSalaryEditorMarksTheCurrentRangeAndReturnsOnATap) {
  openEditor();
  ASSERT_TRUE(tapRow(2, 0));
  auto* salary = top<DLNEditSalaryViewController>();
  ASSERT_NE(salary, nullptr);
  EXPECT_EQ(salary->title(), "月薪");
  auto& table = *salary->salaryTableView();
  ASSERT_EQ(table.numberOfRows(0), 5);
  // Only the row of the stored range, the third, has an accessory view; the loop also checks that
  // the other four have none.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table.cellForRow({0, i})->accessoryView() != nullptr, i == 2) << i;
  ASSERT_TRUE(driver->tap("3000以下"));
  driver->settle();
  EXPECT_EQ(top<DLNMyInfoViewController>(), editor.get());
  EXPECT_EQ(row(2, 0), "3000以下");
  EXPECT_EQ(editor->userInfo()->salary, "1");
}

// The record loses its birthday but keeps its age and constellation, so the rows still have text.
// Opening the picker and going back must not turn the date it happens to show into a birthday, nor
// count as a change.
TEST_F(ProfileEditorTest, TheBirthdayEditorHandsBackWhatItWasGivenUntilThePickerMoves) {
  Json data = defaults().objectForKey("USERDEFAULTS_USERINFO");
  data["user"].erase("birthday");
  defaults().setObject("USERDEFAULTS_USERINFO", data);
  openEditor();
  ASSERT_TRUE(tapRow(1, 2));
  auto* age = top<DLNEditAgeViewController>();
  ASSERT_NE(age, nullptr);
  EXPECT_EQ(age->title(), "选择出生日期");
  // The latest day is the moment the editor loaded.
  ASSERT_TRUE(age->datePicker()->maximumDate().has_value());
  EXPECT_LE(*age->datePicker()->maximumDate(), foundation::now());
  // Together with the check above, this leaves a window of five seconds, since the clock may move
  // on between the editor's loading and this line.
  EXPECT_GT(*age->datePicker()->maximumDate(), foundation::now() - 5);
  ASSERT_TRUE(tapBack());
  EXPECT_EQ(row(1, 1), "36");
  EXPECT_EQ(row(1, 2), "摩羯座");
  EXPECT_FALSE(editor->userInfo()->birthday.has_value());
  ASSERT_TRUE(tapBack());
  EXPECT_EQ(driver->alert(), nullptr);
}

TEST_F(ProfileEditorTest, TheInterestChooserServesBothOpeners) {
  // The profile editor's road: the stored interests start chosen; nothing chosen gives no code.
  openEditor();
  ASSERT_TRUE(tapRow(2, 2));
  auto* chooser = top<DLNEditInterestsViewController>();
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(chooser->tagButtons().size(), 8u);
  EXPECT_TRUE(chooser->tagButtons()[0]->isSelected());
  EXPECT_TRUE(chooser->tagButtons()[2]->isSelected());
  // Four columns: the fifth tag starts the second row.
  EXPECT_EQ(chooser->tagButtons()[4]->frame().origin.y, 74 + 35);
  EXPECT_EQ(chooser->tagButtons()[4]->frame().origin.x, 10);
  EXPECT_FALSE(screenshot("profile-interest-chooser").empty());
  ASSERT_TRUE(driver->tap("美食"));
  ASSERT_TRUE(driver->tap("电影"));
  ASSERT_TRUE(tapBack());
  EXPECT_EQ(row(2, 2), "");
  // With nothing chosen, the field is absent and not an empty text, so the form sent below has no
  // "interests" at all.
  EXPECT_FALSE(editor->userInfo()->interests.has_value());
  ASSERT_TRUE(save());
  // The reply is handled before the test ends, so that it lands in this test's stored record.
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("资料修改成功"); }));
  EXPECT_FALSE(service().lastRequest(kPersonPath)->formValue("interests").has_value());

  // The ad-targeting road, through the factory: names and the chosen ids, in the order chosen.
  Json arguments = {{"selectedStr", "旅游，不存在"},
                    {"interestArr", Json::array({{{"id", "2"}, {"name", "旅游"}}, {{"id", "8"}, {"name", "运动"}},
                                                 {{"id", "16"}, {"name", "购物"}}})}};
  // "不存在" matches none of the three tags, so it is dropped; 旅游 matches and starts out chosen.
  auto ad = std::dynamic_pointer_cast<DLNEditInterestsViewController>(
      ui::ScreenFactory::instantiate("RKAccount", "DLNEditInterestsViewController", arguments));
  ASSERT_NE(ad, nullptr);
  std::vector<std::optional<std::string>> names;
  std::vector<std::vector<std::string>> ids;
  ad->setEditedForAdBlock([&](const std::optional<std::string>& n, const std::vector<std::string>& i) {
    names.push_back(n);
    ids.push_back(i);
  });
  mineStack().pushViewController(ad, true);
  driver->settle();
  ASSERT_EQ(ad->tagButtons().size(), 3u);
  EXPECT_TRUE(ad->tagButtons()[0]->isSelected());
  ASSERT_TRUE(driver->tap("购物"));
  ASSERT_TRUE(driver->tap("运动"));
  ASSERT_TRUE(tapBack());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "旅游，购物，运动");
  // 购物 was tapped before 运动, so the ids are 2, 16, 8 and not the 2, 8, 16 of the list. Names and
  // ids must keep the same order, as the caller gets them side by side.
  EXPECT_THAT(ids[0], ElementsAre("2", "16", "8"));
}

TEST_F(ProfileEditorTest, AClearedNicknameIsNotSent) {
  openEditor();
  ASSERT_TRUE(tapRow(0, 2));
  auto* name = top<DLNEditUserNameViewController>();
  ASSERT_NE(name, nullptr);
  driver->paste(*name->usernameTextField(), "");
  ASSERT_TRUE(tapBack());
  EXPECT_EQ(row(0, 2), "");
  ASSERT_TRUE(save());
  // The reply is handled before the test ends, so that it lands in this test's stored record.
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("资料修改成功"); }));
  auto form = formOf(*service().lastRequest(kPersonPath));
  EXPECT_EQ(form.count("name"), 0u);
  // The sex was not touched and is sent all the same: a save carries the fields that have a value,
  // not just the changed ones. The cleared name has none, so it is left out.
  EXPECT_EQ(form["sex"], "0");
}

TEST_F(ProfileEditorTest, ARecordWithAnotherPhoneCountsAsChangedOnceThePhoneRowShows) {
  Json data = defaults().objectForKey("USERDEFAULTS_USERINFO");
  data["user"]["mobileNo"] = "13900000000";
  data["user"].erase("sex");
  defaults().setObject("USERDEFAULTS_USERINFO", data);
  auto& screen = openEditor();
  EXPECT_EQ(row(0, 1), "13800138000");
  // Showing the row also puts the demo user's number into the edited user. That user then differs
  // from the record, which has 13900000000, so going back asks although nobody edited anything.
  EXPECT_EQ(screen.userInfo()->mobileNo, "13800138000");
  // The profile lacks what answering asks for: the hint shows above the rows.
  EXPECT_FALSE(screen.isCompleteView()->isHidden());
  EXPECT_EQ(row(1, 0), "");
  EXPECT_FALSE(screenshot("profile-editor-incomplete").empty());
  ASSERT_TRUE(tapBack());
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "是否放弃本次修改？");
}

}  // namespace profile_editor_test
