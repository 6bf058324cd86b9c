// The delivery address editor: filling, the area picker, the completeness check, saving with and
// without the service's id, and a failed save that leaves the opener's address alone.
#include "model/payment/RKUserTradeAddressModel.h"
#include "payment/RKAddressViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/TextField.h"
#include "shell/QPAreaPickerView.h"
#include "tests/payment/PaymentScreenTest.h"

#include <memory>
#include <string>

namespace address_screen_test {

// Each call builds a new model, so a test can hand one to the editor and make a service reply from
// another without the two sharing state.
std::shared_ptr<RKUserTradeAddressModel> saved() {
  return foundation::Record::fromJson<RKUserTradeAddressModel>(
      Json{{"id", "5001"}, {"receiverName", "王小明"}, {"mobileNo", "13800138000"},
           {"district", "上海市 上海市 黄浦区"}, {"detailAddress", "南京东路100号"}, {"postcode", "200001"}});
}

// Each test opens the editor through openEditor() and reads the outcome from `returned`, which
// stays null until the editor hands an address back to its opener.
class AddressScreenTest : public paymenttest::PaymentScreenTest {
 protected:
  // A null address opens the editor for a new one. The block captures the fixture, so what the
  // editor hands back outlives the editor's own screen.
  RKAddressViewController& openEditor(std::shared_ptr<RKUserTradeAddressModel> address) {
    auto& editor = pushAddressEditor("买单", std::move(address));
    editor.setAddressBlock([this](const std::shared_ptr<RKUserTradeAddressModel>& a) { returned = a; });
    return editor;
  }

  // Typing adds to the text already in a field, so this suits an editor opened empty. The area is
  // set directly because tapping its field brings up the picker, not a keyboard.
  void fill(RKAddressViewController& editor) {
    driver->type(*editor.nameField(), "李雷");
    driver->type(*editor.phoneField(), "1");
    editor.addressField()->setText("广东省 深圳市 南山区");
    driver->type(*editor.detailAddressField(), "科技园1号");
    driver->type(*editor.postcodeField(), "5180");
  }

  // Gives nullopt when no save was sent. Callers dereference the result unchecked, so they call it
  // after the save has been answered.
  std::optional<Json> sentBody() {
    auto request = service().lastRequest("/v2/api/usertrade/order/district");
    if (!request) return std::nullopt;
    return request->jsonBody();
  }

  std::shared_ptr<RKUserTradeAddressModel> returned;
};

TEST_F(AddressScreenTest, ANewAddressIsSentWithoutAnIdAndTheServicesComesBack) {
  auto& editor = openEditor(nullptr);
  EXPECT_EQ(editor.title(), "收货地址");
  for (auto* field : {&editor.nameField(), &editor.phoneField(), &editor.addressField(), &editor.detailAddressField(),
                      &editor.postcodeField()}) {
    // The loop holds the address of each accessor's pointer, hence the double dereference.
    EXPECT_EQ((*field)->text(), "");
  }
  Json reply = saved()->toDictionary();
  // This id is in nothing the editor was given or sent, so finding it in `returned` proves the
  // opener gets the service's address and not the filled form.
  reply["id"] = "6006";
  service().route("POST", "/v2/api/usertrade/order/district", devservice::Reply::envelope(reply));
  fill(editor);
  EXPECT_FALSE(screenshot("address-editor").empty());
  ASSERT_TRUE(driver->tap("完成"));
  ASSERT_TRUE(waitFor([&] { return returned != nullptr; }));
  // A phone number and postal code of any form pass.
  EXPECT_EQ(*sentBody(), (Json{{"receiverName", "李雷"}, {"mobileNo", "1"}, {"district", "广东省 深圳市 南山区"},
                               {"detailAddress", "科技园1号"}, {"postcode", "5180"}}));
  EXPECT_EQ(returned->id, "6006");
  // The editor leaves the stack after handing the address over, so the stack is read once the
  // screens have come to rest.
  driver->settle();
  EXPECT_EQ(driver->navigationStack(), std::vector<std::string>{"RKBaseController"});
}

TEST_F(AddressScreenTest, ASavedAddressIsShownAndSentWithItsId) {
  auto& editor = openEditor(saved());
  EXPECT_EQ(editor.nameField()->text(), "王小明");
  EXPECT_EQ(editor.addressField()->text(), "上海市 上海市 黄浦区");
  EXPECT_EQ(editor.postcodeField()->text(), "200001");
  service().route("POST", "/v2/api/usertrade/order/district", devservice::Reply::envelope(saved()->toDictionary()));
  ASSERT_TRUE(driver->tap("完成"));
  ASSERT_TRUE(waitFor([&] { return returned != nullptr; }));
  // The empty default makes a body without an id fail the comparison.
  EXPECT_EQ(sentBody()->value("id", ""), "5001");
}

TEST_F(AddressScreenTest, AnEmptyFieldStopsTheSave) {
  auto& editor = openEditor(saved());
  editor.postcodeField()->setText("");
  ASSERT_TRUE(driver->tap("完成"));
  EXPECT_EQ(driver->toast(), "地址信息未填写完整");
  // Time passes and outstanding answers are awaited before counting, so a request sent late would
  // be counted too.
  clock().advance(1);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order/district"), 0u);
  EXPECT_EQ(driver->topScreenName(), "RKAddressViewController");
}

// The opener's address stays as it was until a save succeeds, and a failure says so.
TEST_F(AddressScreenTest, AFailedSaveKeepsTheOpenersAddressAndSaysSo) {
  // The editor is given this same object, so an edit written straight into the model would show up
  // in `original`.
  auto original = saved();
  auto& editor = openEditor(original);
  driver->type(*editor.detailAddressField(), "8楼");
  // The first reply carries its own message, which is shown as it is; the second carries an empty
  // one, so the editor falls back on its fixed text.
  for (const auto& [reply, message] :
       {std::pair{devservice::Reply::envelope(nullptr, 0, "地址保存失败"), std::string("地址保存失败")},
        std::pair{devservice::Reply::envelope(nullptr, 0, ""), std::string(RKAddressViewController::kSaveFailedMessage)}}) {
    service().route("POST", "/v2/api/usertrade/order/district", reply);
    ASSERT_TRUE(driver->tap("完成"));
    ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
    EXPECT_EQ(driver->toast(), message);
    EXPECT_FALSE(driver->isProgressShowing());
    EXPECT_EQ(driver->topScreenName(), "RKAddressViewController");
    // The typed text survives both failures: "南京东路100号" plus "8楼", added once before the loop.
    EXPECT_EQ(editor.detailAddressField()->text(), "南京东路100号8楼");
    EXPECT_EQ(original->detailAddress, "南京东路100号");
    EXPECT_EQ(returned, nullptr);
    // The next round waits for any toast at all, so one left over from this round would end that
    // wait at once.
    clock().advance(3);
  }
}

TEST_F(AddressScreenTest, TheAreaComesFromThePickerWithoutAKeyboard) {
  auto& editor = openEditor(nullptr);
  EXPECT_FALSE(editor.isPickerShown());
  EXPECT_TRUE(editor.backgroundButton()->isHidden());
  driver->tap(editor.addressField());
  clock().advance(0.3);
  EXPECT_TRUE(editor.isPickerShown());
  // The field must not keep the focus, or a keyboard would come up along with the picker.
  EXPECT_FALSE(editor.addressField()->isFirstResponder());
  EXPECT_FALSE(editor.backgroundButton()->isHidden());
  // Tapping the area again keeps the picker up.
  driver->tap(editor.addressField());
  clock().advance(0.3);
  EXPECT_TRUE(editor.isPickerShown());
  EXPECT_FALSE(screenshot("address-picker").empty());
  // The picker's own place is changed here, standing in for turning its wheels.
  auto place = editor.locatePicker()->locate();
  place->state = "广东省";
  place->city = "深圳市";
  // An empty district still gets its separator: "广东省", a space, "深圳市", a space and nothing give
  // the trailing space expected below.
  place->district = "";
  editor.pickerDidClickDone(*editor.locatePicker());
  clock().advance(0.3);
  EXPECT_EQ(editor.addressField()->text(), "广东省 深圳市 ");
  EXPECT_FALSE(editor.isPickerShown());
  // Another field's editing sends the picker away; the background button ends it all.
  driver->tap(editor.addressField());
  clock().advance(0.3);
  driver->tap(editor.nameField());
  clock().advance(0.3);
  EXPECT_FALSE(editor.isPickerShown());
  editor.clickBackgroundButton();
  // The clock is not advanced first, so the button has to hide within the call itself.
  EXPECT_TRUE(editor.backgroundButton()->isHidden());
}

}  // namespace address_screen_test
