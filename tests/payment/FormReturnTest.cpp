// Return typed in a one-line field of any form presses the button that sends the form, as a click
// on it does, with the same checks: the button's own refusal, or what the service receives and the
// screen that follows. Where that button would not press (off until the form is complete, or still
// waiting for a calculation), the field goes on editing as it was and takes the keys typed next.
#include "account/DLNEditPwdViewController.h"
#include "account/DLNEditUserNameViewController.h"
#include "account/DLNMyInfoViewController.h"
#include "account/RKAccountRules.h"
#include "account/RKGetBackPwdViewController.h"
#include "account/RKLoginViewController.h"
#include "account/RKRealNameViewController.h"
#include "account/RKRegisterViewController.h"
#include "account/RKSetNewPwdController.h"
#include "adpublish/RKAdEditCells.h"
#include "adpublish/RKAdEditViewController.h"
#include "adpublish/RKAdParameterCells.h"
#include "adpublish/RKAdParameterViewController.h"
#include "api/UJLoginStore.h"
#include "merchant/RKAdressCell.h"
#include "merchant/RKApplicantInfoCell.h"
#include "merchant/RKBasicInfoCell.h"
#include "merchant/RKGoodsReleaseViewController.h"
#include "merchant/RKGoodsSendOutViewController.h"
#include "merchant/RKShopsClauseController.h"
#include "merchant/RKShopsRegisterController.h"
#include "merchant/RKShopsRegisterNextStepController.h"
#include "merchant/RKStoreInfoViewController.h"
#include "merchant/RKStoreViewController.h"
#include "merchant/RKTimeLimitViewController.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/merchant/RKShopsRegisterModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "payment/RKAddressViewController.h"
#include "payment/RKGetCashViewController.h"
#include "payment/RKRechargeCell.h"
#include "payment/RKStorePaymentViewController.h"
#include "payment/RKTimeLimitPayCells.h"
#include "payment/RKTimeLimitPayViewController.h"
#include "platform/foundation/Record.h"
#include "platform/ui/TextField.h"
#include "tests/payment/BillScreenTest.h"
#include "tests/support/screen/NewAdParameters.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace form_return_test {

using billtest::BillScreenTest;
using Key = testsupport::ScreenDriver::Key;
using Field = std::shared_ptr<ui::TextField>;

class FormReturnTest : public BillScreenTest {
 protected:
  // `screen` pushed over a plain first screen titled `below`, as the screen that opens it pushes it.
  template <class T>
  T& push(std::shared_ptr<ui::ViewController> screen, const char* below = "我的") {
    auto opener = std::make_shared<RKBaseController>();
    opener->setTitle(below);
    auto nav = std::make_shared<ui::NavigationController>(opener);
    window->setRootViewController(nav);
    driver->settle();
    nav->pushViewController(std::move(screen), false);
    driver->settle();
    auto* shown = top<T>();
    EXPECT_NE(shown, nullptr) << driver->topScreenName();
    return *shown;
  }

  // Scrolls a form's table so that the row shows whole, ready for a click.
  void showRow(ui::TableView& table, int section, int row = 0) {
    table.scrollToRow({section, row}, ui::TableViewScrollPosition::Middle, false);
    driver->settle();
  }

  // Clicks a field and types `text` over what it holds.
  void enter(const Field& field, const std::string& text) { ASSERT_TRUE(driver->clickAndRetype(field, text)); }

  // Toasts of the opening go before the keys come.
  void letToastsGo() {
    clock().advance(RKBaseController::kToastSeconds + 1);
    driver->settle();
  }

  // ---- account ----

  // The login entry, as the login check shows it without a stored login.
  RKLoginViewController& openLogin() {
    window->setRootViewController(ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister"));
    driver->settle();
    auto* login = top<RKLoginViewController>();
    EXPECT_NE(login, nullptr) << driver->topScreenName();
    return *login;
  }
  template <class T>
  T& fromLogin(const char* title) {
    openLogin();
    EXPECT_TRUE(driver->tap(title));
    driver->settle();
    auto* screen = top<T>();
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    return *screen;
  }
  RKRealNameViewController& openRealName() {
    return push<RKRealNameViewController>(ui::ScreenFactory::instantiate("RKAccount", "RKRealNameViewController"));
  }
  // 设置密码, as 找回密码's 确定 opens it.
  RKSetNewPwdController& openNewPassword() {
    auto& recovery = fromLogin<RKGetBackPwdViewController>(RKLoginViewController::kForgotTitle);
    enter(recovery.phoneNum(), "13800138000");
    enter(recovery.authCode(), "1234");
    EXPECT_TRUE(driver->click(recovery.doneBtn()));
    EXPECT_TRUE(waitFor([&] { return driver->topScreenName() == "RKSetNewPwdController"; })) << driver->describe();
    driver->settle();
    return *top<RKSetNewPwdController>();
  }
  // 昵称, from the row of the profile editor that the "mine" tab opens.
  DLNEditUserNameViewController& openNameEditor() {
    loginCheck();
    EXPECT_TRUE(driver->tapTab("我的"));
    driver->settle();
    auto profile = std::dynamic_pointer_cast<DLNMyInfoViewController>(
        ui::ScreenFactory::instantiate("RKAccount", "DLNMyInfoViewController"));
    EXPECT_NE(profile, nullptr);
    driver->topScreen()->navigationController()->pushViewController(profile, false);
    driver->settle();
    EXPECT_TRUE(driver->tapRow(*profile->myInfoTableView(), {0, 2}));
    driver->settle();
    auto* name = top<DLNEditUserNameViewController>();
    EXPECT_NE(name, nullptr) << driver->topScreenName();
    return *name;
  }
  // What the profile editor's row shows.
  static std::string profileRow(DLNMyInfoViewController& profile, int section, int row) {
    auto cell = std::dynamic_pointer_cast<DLNMyInfoCell>(profile.myInfoTableView()->cellForRow({section, row}));
    return cell ? cell->detailsLabel()->text() : "<no row>";
  }

  // ---- ads ----

  // The shop 201 of the demo as the publishing screens get it.
  static Json shop201() { return Json{{"id", "201"}, {"name", "老街面馆"}}; }

  // 编辑广告 for a new ad, or for `adInfo` published again, with the shop's two privileges to attach
  // as the store home hands them over.
  RKAdEditViewController& openAdEditor(const Json& adInfo = Json()) {
    Json store = shop201();
    store["preferentialPolicy"] = "满100.00元减20.00元";
    store["ovbPreferentialPolicy"] = "满50.00元减5.00元";
    Json arguments{{"storeInfo", store}};
    if (!adInfo.is_null()) arguments["adInfo"] = adInfo;
    return push<RKAdEditViewController>(
        ui::ScreenFactory::instantiate("RKAdPublish", "RKAdEditViewController", arguments));
  }
  static Field adTitleField(RKAdEditViewController& editor) {
    auto cell = std::dynamic_pointer_cast<RKAdEditBasicCell>(
        editor.tableView()->cellForRow({RKAdEditViewController::kBasicSection, RKAdEditViewController::kTitleRow}));
    return cell ? cell->detailText() : nullptr;
  }
  // Whether the view lies wholly within the visible part of the table.
  static bool inTableView(ui::View& view, ui::TableView& table) {
    const ui::Rect shown = table.convertRect(table.bounds(), nullptr);
    const ui::Rect place = view.convertRect(view.bounds(), nullptr);
    return place.minY() >= shown.minY() && place.maxY() <= shown.maxY();
  }

  // 投放参数设置 of a new ad of shop 201, as the preview's 下一步 opens it.
  RKAdParameterViewController& openAdParameters() {
    defaults().setObject(RKAdParameterViewController::kUsableCountKey, "150");
    return push<RKAdParameterViewController>(testsupport::newAdParameters());
  }
  Field capField(RKAdParameterViewController& screen) {
    showRow(*screen.tableView(), RKAdParameterViewController::kBasicSection, RKAdParameterViewController::kCapRow);
    auto cell = std::dynamic_pointer_cast<RKAdParameterCell>(screen.tableView()->cellForRow(
        {RKAdParameterViewController::kBasicSection, RKAdParameterViewController::kCapRow}));
    return cell ? cell->detailText() : nullptr;
  }

  // ---- merchant ----

  // The first registration step, past its terms.
  RKShopsRegisterController& openRegistration() {
    push<RKShopsClauseController>(ui::ScreenFactory::instantiate("RKMerchant", "RKShopsClauseController"));
    EXPECT_TRUE(driver->tap(RKShopsClauseController::kSureTitle));
    driver->settle();
    auto* step = top<RKShopsRegisterController>();
    EXPECT_NE(step, nullptr) << driver->topScreenName();
    return *step;
  }
  // The second step, as the first one's 下一步 opens it with a filled record.
  RKShopsRegisterNextStepController& openRegistrationStepTwo() {
    auto record = std::make_shared<RKShopsRegisterModel>();
    record->name = "街角咖啡";
    record->phoneNo = "13912345678";
    const ui::Image picture = ui::Image::filled(ui::Color::rgb255(60, 60, 200), {120, 80});
    return push<RKShopsRegisterNextStepController>(
        std::make_shared<RKShopsRegisterNextStepController>(record, picture, picture, picture, picture));
  }
  // 编辑商家资料 of shop 201, from its store home's edit button, with the upload token arrived.
  RKStoreInfoViewController& openStoreData() {
    auto& home = push<RKStoreViewController>(
        ui::ScreenFactory::instantiate("RKMerchant", "RKStoreViewController", Json{{"storeId", "201"}}));
    EXPECT_TRUE(waitFor([&] { return home.storeInfo() != nullptr; }));
    driver->settle();
    EXPECT_TRUE(driver->tapTag(RKStoreViewController::kEditButtonTag));
    driver->settle();
    auto* editor = top<RKStoreInfoViewController>();
    EXPECT_NE(editor, nullptr) << driver->topScreenName();
    if (editor) {
      EXPECT_TRUE(waitFor([&] { return editor->QNToken().has_value(); }));
    }
    return *editor;
  }
  // 发货 of the demo's paid order 8801 of shop 201, as its detail opens it.
  RKGoodsSendOutViewController& openSendOut() {
    auto screen = std::make_shared<RKGoodsSendOutViewController>();
    screen->setOrderId("8801");
    screen->setReceiver("王小明");
    screen->setPhone("13800138000");
    screen->setAddress("上海市黄浦区南京东路100号");
    return push<RKGoodsSendOutViewController>(screen, "订单详情");
  }

  // ---- payment ----

  RKGetCashViewController& openWithdrawal() {
    auto stack = storeHomeStack();
    stack->pushViewController(ui::ScreenFactory::instantiate("RKPayment", "RKGetCashViewController",
                                                             Json{{"availableCash", 25634}, {"isFromShop", false}}),
                              false);
    driver->settle();
    auto* screen = top<RKGetCashViewController>();
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    // The last account arrives on its own: typed over only once it is there.
    EXPECT_TRUE(waitFor([&] { return !screen->alipayAccountText()->text().empty(); }));
    return *screen;
  }

  // The editor as the purchase opens it, with the address it holds (the area comes from there).
  RKAddressViewController& openAddress() {
    return pushAddressEditor("确认订单", foundation::Record::fromJson<RKUserTradeAddressModel>(
                                            Json{{"id", "5001"}, {"district", "上海市 上海市 黄浦区"}}));
  }

  // The deposit as the store home pushes it for the demo shop.
  RKStorePaymentViewController& openDeposit() {
    auto stack = storeHomeStack();
    stack->pushViewController(ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard,
                                                             RKPaymentStoryboard::kStorePaymentIdentifier,
                                                             Json{{"storeId", "201"}, {"storeName", "老街面馆"},
                                                                  {"residueNum", "120"}}),
                              false);
    driver->settle();
    auto* screen = top<RKStorePaymentViewController>();
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    return *screen;
  }

  // The purchase of the demo's 有机红枣 (goods 303), as the goods detail's 立即享福利 opens it, once
  // its calculation has ended.
  RKTimeLimitPayViewController& openPurchase() {
    auto& purchase = push<RKTimeLimitPayViewController>(
        ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard, RKPaymentStoryboard::kTimeLimitPayIdentifier,
                                       Json{{"adId", "303"}}),
        "宝贝详情");
    EXPECT_TRUE(waitFor([&] {
      return service().requestCount("GET", "/v2/api/userProductPay/product/order/calculatePayment/303") > 0 &&
             !driver->isProgressShowing();
    })) << driver->describe();
    driver->settle();
    return purchase;
  }
  Field messageField(RKTimeLimitPayViewController& purchase) {
    showRow(*purchase.tableView(), 1);
    return purchase.infoCell()->leaveMessageTextField();
  }

  // Whether what the service got since the log was cleared is reads alone.
  bool onlyReads() {
    for (const auto& request : service().requests()) {
      if (request.method != "GET") return false;
    }
    return true;
  }
};

// One form: how a person reaches it and fills what the case needs but the field that takes Return,
// that field, what is typed into it after a click, and what a click on the form's button does. No
// such check: the button would not press, and the keys `next` typed after Return go on into the
// field, which shows `kept` (what was typed, unless the form's own end of editing changes it).
struct FormCase {
  std::string name;
  std::function<void()> open;
  std::function<Field()> field;
  std::string typed;
  std::function<void()> sent;
  std::string next = "";
  std::optional<std::string> kept = std::nullopt;
};

TEST_F(FormReturnTest, ReturnInAnyFieldOfEveryFormPressesItsButton) {
  RKLoginViewController* login = nullptr;
  RKRegisterViewController* registration = nullptr;
  RKGetBackPwdViewController* recovery = nullptr;
  RKSetNewPwdController* newPassword = nullptr;
  DLNEditPwdViewController* change = nullptr;
  RKRealNameViewController* realName = nullptr;
  DLNEditUserNameViewController* nameEditor = nullptr;
  RKAdEditViewController* adEditor = nullptr;
  RKAdParameterViewController* adParameters = nullptr;
  RKGoodsReleaseViewController* goodsRelease = nullptr;
  RKTimeLimitViewController* offerRelease = nullptr;
  RKGoodsSendOutViewController* sendOut = nullptr;
  RKShopsRegisterController* stepOne = nullptr;
  RKShopsRegisterNextStepController* stepTwo = nullptr;
  RKStoreInfoViewController* storeData = nullptr;
  RKPayTheBillViewController* bill = nullptr;
  RKGetCashViewController* withdrawal = nullptr;
  RKAddressViewController* address = nullptr;
  RKStorePaymentViewController* deposit = nullptr;
  RKTimeLimitPayViewController* purchase = nullptr;
  // Orders handed to the payment app before the Return.
  std::size_t handedToPay = 0;

  // The button's refusal, the form still in front.
  auto refused = [&](const std::string& toast) {
    return [&, toast] {
      ui::ViewController* const form = driver->topScreen();
      ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); })) << driver->describe();
      EXPECT_EQ(driver->toast(), toast);
      ASSERT_TRUE(waitForAnswers());
      EXPECT_TRUE(onlyReads());
      EXPECT_EQ(driver->topScreen(), form);
    };
  };
  // A shop name of 37 characters, one past what 完成 and 下一步 take.
  std::string name37;
  for (int i = 0; i < 37; ++i) name37 += "店";

  const std::string withdrawalPath = "/api/user/withdrawal";
  const std::string addressPath = "/v2/api/usertrade/order/district";
  const std::string tradePath = "/v2/api/trade/order";
  const std::string paymentPath = "/v2/api/userProductPay/product/order/payment";

  auto fillWithdrawal = [&](const char* amount, const char* account, const char* holder) {
    withdrawal = &openWithdrawal();
    enter(withdrawal->cashText(), amount);
    enter(withdrawal->alipayAccountText(), account);
    enter(withdrawal->realNameText(), holder);
  };
  auto withdrawn = [&] {
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->describe();
    EXPECT_EQ(driver->alert()->title(), RKGetCashViewController::kSubmitted);
    auto request = service().lastRequest(withdrawalPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->formValue("amount"), "20000");
    EXPECT_EQ(request->formValue("account"), "pay@example.com");
    EXPECT_EQ(request->formValue("name"), "李四");
    ASSERT_TRUE(driver->answerAlert("确定"));
  };
  auto fillAddress = [&](const char* receiver, const char* phone, const char* street, const char* postcode) {
    address = &openAddress();
    enter(address->nameField(), receiver);
    enter(address->phoneField(), phone);
    enter(address->detailAddressField(), street);
    enter(address->postcodeField(), postcode);
  };
  auto addressSaved = [&] {
    ASSERT_TRUE(waitForRequests("POST", addressPath));
    EXPECT_EQ(*service().lastRequest(addressPath)->jsonBody(),
              (Json{{"id", "5001"}, {"receiverName", "李雷"}, {"mobileNo", "13900001111"},
                    {"district", "上海市 上海市 黄浦区"}, {"detailAddress", "科技园1号"}, {"postcode", "518000"}}));
    // Answered before settling, which moves the clock the request times out on.
    ASSERT_TRUE(waitForAnswers());
    ASSERT_TRUE(waitFor([&] {
      driver->settle();
      return driver->topScreen() != address;
    }));
  };
  auto addressRefused = [&] {
    refused(RKAddressViewController::kIncompleteMessage)();
    EXPECT_EQ(service().requestCount("POST", addressPath), 0u);
  };

  // 编辑商家资料 saved, `key` of its form holding `value`.
  auto storeDataSaved = [&](const std::string& key, const std::string& value) {
    return [&, key, value] {
      ASSERT_TRUE(waitForRequests("PUT", "/api/shop/detail/201")) << driver->toast().value_or("");
      EXPECT_EQ(service().lastRequest("/api/shop/detail/201")->formValue(key), value);
      ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("资料修改成功"); }));
    };
  };

  const std::vector<FormCase> cases = {
      // ---- payment: the bill first, while its order still waits ----
      {"买单: the amount", [&] { bill = &openBill(); }, [&] { return bill->payableCell()->payableField(); }, "50",
       [&] {
         // The split of the amount is asked for first; the payment follows with it.
         ASSERT_TRUE(waitForRequests("POST", "/v2/api/userpay/order/payment")) << driver->describe();
         EXPECT_EQ(service().lastRequest("/v2/api/userpay/order/payment")->jsonBody()->value("ammout", ""), "50");
       }},
      // A zero is no amount: 确认买单 stays off, and the field empties as its editing begins again.
      {"买单: a zero amount", [&] { bill = &openBill(); }, [&] { return bill->payableCell()->payableField(); }, "0",
       nullptr, "50", ""},
      {"提现: the amount", [&] { fillWithdrawal("", "pay@example.com", "李四"); },
       [&] { return withdrawal->cashText(); }, "200", withdrawn},
      {"提现: the account", [&] { fillWithdrawal("200", "", "李四"); },
       [&] { return withdrawal->alipayAccountText(); }, "pay@example.com", withdrawn},
      {"提现: the name", [&] { fillWithdrawal("200", "pay@example.com", ""); },
       [&] { return withdrawal->realNameText(); }, "李四", withdrawn},
      {"提现: an amount not in hundreds", [&] { fillWithdrawal("150", "pay@example.com", ""); },
       [&] { return withdrawal->realNameText(); }, "李四",
       [&] {
         refused(RKGetCashViewController::kNotHundreds)();
         EXPECT_EQ(service().requestCount("PUT", withdrawalPath), 0u);
       }},
      {"提现: no account yet", [&] { fillWithdrawal("", "", "李四"); }, [&] { return withdrawal->cashText(); }, "200",
       nullptr, "0"},
      {"收货地址: the receiver", [&] { fillAddress("", "13900001111", "科技园1号", "518000"); },
       [&] { return address->nameField(); }, "李雷", addressSaved},
      {"收货地址: the phone", [&] { fillAddress("李雷", "", "科技园1号", "518000"); },
       [&] { return address->phoneField(); }, "13900001111", addressSaved},
      {"收货地址: the street", [&] { fillAddress("李雷", "13900001111", "", "518000"); },
       [&] { return address->detailAddressField(); }, "科技园1号", addressSaved},
      {"收货地址: the postcode", [&] { fillAddress("李雷", "13900001111", "科技园1号", ""); },
       [&] { return address->postcodeField(); }, "518000", addressSaved},
      {"收货地址: the postcode, no street", [&] { fillAddress("李雷", "13900001111", "", ""); },
       [&] { return address->postcodeField(); }, "518000", addressRefused},
      {"店铺充值: no count above zero", [&] { deposit = &openDeposit(); },
       [&] { return deposit->countCell()->contentField(); }, "0",
       [&] {
         refused(RKStorePaymentViewController::kBadCountMessage)();
         EXPECT_EQ(service().requestCount("POST", tradePath), 0u);
       }},
      {"店铺充值: the count", [&] { deposit = &openDeposit(); }, [&] { return deposit->countCell()->contentField(); },
       "100",
       [&] {
         // The trade order is made for the count, then handed to the payment app.
         ASSERT_TRUE(waitFor([&] { return sdks.payment->orders().size() > handedToPay; })) << driver->describe();
         auto request = service().lastRequest(tradePath);
         ASSERT_TRUE(request);
         EXPECT_EQ(request->jsonBody()->value("title", ""), "购买100次-老街面馆");
         EXPECT_EQ(request->jsonBody()->value("totalFee", ""), "6.00");
       }},
      {"店铺充值: nothing typed yet", [&] { deposit = &openDeposit(); },
       [&] { return deposit->countCell()->contentField(); }, "", nullptr, "100"},
      {"有机红枣的买单: the message to the seller", [&] { purchase = &openPurchase(); },
       [&] { return messageField(*purchase); }, "周末前发货",
       [&] {
         ASSERT_TRUE(waitForRequests("POST", paymentPath)) << driver->describe();
         const Json body = service().lastRequest(paymentPath)->jsonBody().value_or(Json());
         EXPECT_EQ(body.value("userMessage", ""), "周末前发货");
       }},
      {"有机红枣的买单: the message while a failed calculation holds the button",
       [&] {
         service().route("GET", "/v2/api/userProductPay/product/order/calculatePayment/303",
                         devservice::Reply::envelope(nullptr, 0, "计算失败"));
         purchase = &openPurchase();
         letToastsGo();
       },
       [&] { return messageField(*purchase); }, "周末前", nullptr, "发货"},

      // ---- ads ----
      {"编辑广告, a new ad: the title, then 下一步's check of the text",
       [&] {
         adEditor = &openAdEditor();
         // 下一步 lies at the foot of the table, below what it shows: Return presses it all the same.
         EXPECT_FALSE(inTableView(*adEditor->doneBtn(), *adEditor->tableView()));
       },
       [&] { return adTitleField(*adEditor); }, "周末大促", refused(RKAdEditViewController::kDescpEmpty)},
      {"编辑广告, an ad published again: the title, then the preview",
       [&] {
         adEditor = &openAdEditor(Json{{"id", "9001"},
                                       {"title", "旧标题"},
                                       {"descp", "全场八折"},
                                       {"image", url("/demo/images/goods-3.png")},
                                       {"type", 0}});
       },
       [&] { return adTitleField(*adEditor); }, "周末大促",
       [&] {
         driver->settle();
         ASSERT_EQ(driver->topScreenName(), "RKAdPreviewViewController") << driver->toast().value_or("");
         EXPECT_EQ(adEditor->adReleaseModel()->title, "周末大促");
         EXPECT_EQ(adEditor->adReleaseModel()->preId, "9001");
       }},
      {"投放参数设置: the answer cap", [&] { adParameters = &openAdParameters(); },
       [&] { return capField(*adParameters); }, "99", refused("评价次数不能低于100")},

      // ---- merchant ----
      {"发布商品: the title",
       [&] {
         goodsRelease = &push<RKGoodsReleaseViewController>(ui::ScreenFactory::instantiate(
             "RKMerchant", "RKGoodsReleaseViewController", Json{{"shopInfo", shop201()}}));
       },
       [&] { return goodsRelease->goodTitleField(); }, "手工月饼", refused("内容未填写完整")},
      {"发布活动: the count",
       [&] {
         offerRelease = &push<RKTimeLimitViewController>(ui::ScreenFactory::instantiate(
             "RKMerchant", "RKTimeLimitViewController", Json{{"shopInfo", shop201()}}));
       },
       [&] { return offerRelease->inventoryField(); }, "50", refused("内容未填写完整")},
      {"发货: the company, no number", [&] { sendOut = &openSendOut(); },
       [&] { return sendOut->logisticsNameField(); }, "圆通快递",
       refused(RKGoodsSendOutViewController::kIncompleteMessage)},
      {"注册成为商家, step 1: the name alone", [&] { stepOne = &openRegistration(); },
       [&] { return stepOne->basicInfoCell()->shopName(); }, "街角咖啡",
       refused(RKShopsRegisterController::kIncompleteMessage)},
      {"注册成为商家, step 1: a name one past its limit turns 下一步 off", [&] { stepOne = &openRegistration(); },
       [&] { return stepOne->basicInfoCell()->shopName(); }, name37, nullptr, "店"},
      {"注册成为商家, step 2: the applicant alone", [&] { stepTwo = &openRegistrationStepTwo(); },
       [&] {
         showRow(*stepTwo->tableView(), 1);
         return stepTwo->applicantInfoCell()->applicant();
       },
       "张三", refused(RKShopsRegisterNextStepController::kIncompleteMessage)},
      {"编辑商家资料: the applicant",
       [&] { storeData = &openStoreData(); },
       [&] {
         showRow(*storeData->tableView(), 2);
         return storeData->applicantInfoCell()->applicant();
       },
       "李四",
       storeDataSaved("contacts", "李四")},
      {"编辑商家资料: the street",
       [&] { storeData = &openStoreData(); },
       [&] {
         showRow(*storeData->tableView(), 1);
         return storeData->adressCell()->detailAdress();
       },
       "南京东路 200 号",
       storeDataSaved("address", "南京东路 200 号")},
      {"编辑商家资料: a name one past its limit turns 完成 off", [&] { storeData = &openStoreData(); },
       [&] { return storeData->basicInfoCell()->shopName(); }, name37, nullptr, "店"},

      // ---- account: the user's own screens, then those of a new user, who has no login ----
      {"实名认证: a refused name, in the number",
       [&] {
         realName = &openRealName();
         enter(realName->nameField(), "王a");
       },
       [&] { return realName->idCardNumField(); }, "11010119900307451X",
       refused(RKRealNameViewController::kNameMessage)},
      {"实名认证: no number, in the name",
       [&] { realName = &openRealName(); },
       [&] { return realName->nameField(); }, "王", nullptr, "五"},
      {"昵称: the nickname goes back to the profile", [&] { nameEditor = &openNameEditor(); },
       [&] { return nameEditor->usernameTextField(); }, "小红",
       [&] {
         driver->settle();
         ASSERT_EQ(driver->topScreenName(), "DLNMyInfoViewController");
         EXPECT_EQ(profileRow(*top<DLNMyInfoViewController>(), 0, 2), "小红");
       }},
      {"密码修改: a second password that differs",
       [&] {
         change = &push<DLNEditPwdViewController>(std::make_shared<DLNEditPwdViewController>(), "设置");
         enter(change->oldPwdField(), "demo1234");
         enter(change->pwd0TextField(), "abc123");
       },
       [&] { return change->pwd1TextField(); }, "abc124",
       [&] {
         ASSERT_NE(driver->alert(), nullptr) << driver->describe();
         EXPECT_EQ(driver->alert()->title(), DLNEditPwdViewController::kMismatchMessage);
         ASSERT_TRUE(driver->answerAlert(driver->alert()->buttonTitleAtIndex(0)));
         ASSERT_TRUE(waitForAnswers());
         EXPECT_TRUE(onlyReads());
       }},
      {"密码修改: no old password yet",
       [&] { change = &push<DLNEditPwdViewController>(std::make_shared<DLNEditPwdViewController>(), "设置"); },
       [&] { return change->pwd0TextField(); }, "abc123", nullptr, "4"},
      {"注册: a code too short",
       [&] {
         registration = &fromLogin<RKRegisterViewController>(RKLoginViewController::kRegisterTitle);
         enter(registration->phoneNum(), "13900139016");
         enter(registration->authCode(), "12");
       },
       [&] { return registration->pwd(); }, "abc123", refused(RKAccountRules::kCodeMessage)},
      {"注册: no code yet",
       [&] {
         registration = &fromLogin<RKRegisterViewController>(RKLoginViewController::kRegisterTitle);
         enter(registration->phoneNum(), "13900139016");
       },
       [&] { return registration->pwd(); }, "abc123", nullptr, "4"},
      {"找回密码: the code, then 设置密码",
       [&] {
         recovery = &fromLogin<RKGetBackPwdViewController>(RKLoginViewController::kForgotTitle);
         enter(recovery->phoneNum(), "13800138000");
       },
       [&] { return recovery->authCode(); }, "1234",
       [&] {
         ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKSetNewPwdController"; })) << driver->describe();
         EXPECT_EQ(service().requests("POST", "/v2/api/validcode/forgetpw/13800138000").size(), 1u);
       }},
      {"找回密码: no code yet",
       [&] { recovery = &fromLogin<RKGetBackPwdViewController>(RKLoginViewController::kForgotTitle); },
       [&] { return recovery->phoneNum(); }, "1380013800", nullptr, "0"},
      {"设置密码: the second password",
       [&] {
         // Refused, so that the demo user keeps its password for the log-in below.
         service().route("PUT", "/api/user/forgetpw", devservice::Reply::envelope(nullptr, 0, "验证码已失效"));
         newPassword = &openNewPassword();
         enter(newPassword->pwd(), "abc123");
       },
       [&] { return newPassword->reInputPwd(); }, "abc123",
       [&] {
         ASSERT_TRUE(waitForRequests("PUT", "/api/user/forgetpw"));
         EXPECT_EQ(service().requests("PUT", "/api/user/forgetpw")[0].formValue("password"), "abc123");
         ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("验证码已失效"); }));
       }},
      {"设置密码: a password the rule refuses", [&] { newPassword = &openNewPassword(); },
       [&] { return newPassword->pwd(); }, "abc", nullptr, "123"},
      {"登录: no password yet",
       [&] {
         login = &openLogin();
         enter(login->password(), "");
       },
       [&] { return login->phoneNum(); }, "1380013800", nullptr, "0"},
      // Last: the demo user logs in again.
      {"登录: the password",
       [&] {
         login = &openLogin();
         enter(login->phoneNum(), "13800138000");
       },
       [&] { return login->password(); }, "demo1234",
       [&] {
         ASSERT_TRUE(waitFor([&] { return tabBar() != nullptr; })) << driver->describe();
         auto requests = service().requests("POST", "/api/user/authentication");
         ASSERT_EQ(requests.size(), 1u);
         EXPECT_EQ(requests[0].formValue("phoneNo"), "13800138000");
         EXPECT_EQ(requests[0].formValue("password"), "demo1234");
       }},
  };

  service().route("POST", addressPath, devservice::Reply::envelope(Json{{"id", "5001"}, {"receiverName", "李雷"}}));
  driver->activate();
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    [&] {  // a row that fails ends there, and the next goes on
      ASSERT_NO_FATAL_FAILURE(c.open());
      const Field field = c.field();
      ASSERT_NE(field, nullptr) << driver->describe();
      ASSERT_TRUE(driver->clickAndRetype(field, c.typed)) << driver->describe();
      ASSERT_EQ(field->text(), c.typed);
      ui::ViewController* const form = driver->topScreen();
      service().clearLog();
      handedToPay = sdks.payment->orders().size();
      driver->pressKey(Key::Return);
      if (c.sent) {
        EXPECT_FALSE(field->isEditing());
        ASSERT_NO_FATAL_FAILURE(c.sent());
        ASSERT_TRUE(waitForAnswers());
        return;
      }
      // Nothing pressed: the field edits on, and what is typed next goes on into it.
      EXPECT_TRUE(field->isEditing());
      EXPECT_EQ(field->text(), c.kept.value_or(c.typed));
      driver->pressKeys(c.next);
      EXPECT_EQ(field->text(), c.kept.value_or(c.typed) + c.next);
      EXPECT_EQ(driver->toast(), std::nullopt);
      EXPECT_EQ(driver->alert(), nullptr);
      EXPECT_EQ(driver->topScreen(), form);
      ASSERT_TRUE(waitForAnswers());
      EXPECT_TRUE(onlyReads());
    }();
    clock().advance(3);
    driver->settle();
  }
}

}  // namespace form_return_test
