/*
 * Fills a running service with users who have a history, by sending the requests the app's screens
 * would send. `publishGoods` puts one product on sale, and its id goes to `makeUsers`, whose
 * threads call `makeUser` for one index after another. A user is registered, logged in, given
 * three orders of which one is paid, and then buys the product. Replies of one step supply the ids
 * and amounts of the next, so the order of the steps matters. Failures travel up as a false or
 * empty result with the reason in `error`.
 */
#include "bench/demoscale/DemoScaleWorld.h"

#include "api/UJDataHelper.h"
#include "api/UJDeviceInfo.h"
#include "model/browse/RKAdModel.h"
#include "model/browse/RKShopsModel.h"
#include "model/merchant/RKGoodsReleaseModel.h"
#include "model/payment/RKOrderInfoPrivilegesModel.h"
#include "model/payment/RKUserOrderInfoModel.h"
#include "model/payment/RKUserOrderPaymentResult.h"
#include "model/payment/RKUserOrderStatusDetailModel.h"
#include "model/payment/RKUserProductOrderDetailModel.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace DemoScaleWorld {

namespace {

// The picture sizes the screens ask for: the ad detail (542 high, the window's width twice), the
// bill's shop logo (60 points twice) and the goods pay screen's picture.
constexpr int kAdImageHeight = 542;
constexpr int kAdImageWidth = 750;
constexpr int kBillLogoSide = 120;
constexpr int kGoodsImageSide = 156;
// What each user pays at 老街面馆, typed as the bill screen takes it.
constexpr const char* kBillAmount = "30";
// The state the bill and the goods order reach once paid.
constexpr const char* kBillPaid = "2";
constexpr const char* kGoodsPaid = "6";

// The seller the payment notice names: the trade account of the demo configuration.
std::string worldTradeSeller() {
  // The configuration is read once, on the first call. Initialising a function's static is
  // thread-safe, which matters because the workers of `makeUsers` can arrive here together. A
  // missing or unreadable configuration gives an empty seller.
  static const std::string seller = [] {
    auto text = foundation::Bundle::dataForResource("config.demo.json");
    auto parsed = text ? foundation::parseJson(*text) : std::nullopt;
    if (!parsed || !parsed->is_object()) return std::string();
    const Json account = parsed->value("payment", Json::object()).value("accountB", Json::object());
    return account.is_object() ? account.value("seller", std::string()) : std::string();
  }();
  return seller;
}

// A reply's data read as the screen reads it, or a failure told in `error`.
template <class R>
std::shared_ptr<R> worldRecord(const DemoScaleClient::Reply& reply, const char* what, std::string* error) {
  if (!reply.ok()) {
    if (error) *error = std::string(what) + ": " + reply.describe();
    return nullptr;
  }
  auto record = foundation::Record::fromJson<R>(reply.data());
  // A null result is the failure signal for callers, whether the service refused or its data could
  // not be read as an R; the text in `error` tells the two apart.
  if (!record && error) *error = std::string(what) + ": no readable reply: " + reply.describe();
  return record;
}

// For replies whose data is either not needed or picked apart by hand; `worldRecord` serves those
// that become a model.
bool worldOk(const DemoScaleClient::Reply& reply, const std::string& what, std::string* error) {
  if (reply.ok()) return true;
  if (error) *error = what + ": " + reply.describe();
  return false;
}

// The payment app's part once the payer confirmed: the notice to the order's address (only an
// address on this machine is told, as on the desktop).
bool worldPayThroughApp(DemoScaleClient& client, const std::string& tradeNo, const std::optional<std::string>& notifyUrl,
                        const std::string& amount, const std::string& shopName, const char* what, std::string* error) {
  if (!notifyUrl || notifyUrl->empty()) {
    if (error) *error = std::string(what) + ": the payment names no notice address";
    return false;
  }
  // `total_fee` is the part left for the payment app, as the paying reply stated it, not the full
  // price of the order.
  const Json notice = {{"out_trade_no", tradeNo},
                       {"trade_status", "TRADE_SUCCESS"},
                       {"total_fee", amount},
                       {"subject", shopName},
                       {"seller_id", worldTradeSeller()}};
  const auto reply = client.notice(*notifyUrl, notice);
  // The notice is judged by its HTTP status alone, not by `ok()` as the other replies are.
  if (reply.httpStatus >= 200 && reply.httpStatus < 300) return true;
  if (error) *error = std::string(what) + ": the payment notice: " + reply.describe();
  return false;
}

// Missing text counts as 0, and so does text that does not start with a number, since atof returns
// 0 for it. The callers then take it that nothing is left for the payment app.
double worldAmount(const std::optional<std::string>& text) { return text ? std::atof(text->c_str()) : 0; }

}  // namespace

// The number follows from the index alone, so a later log-in finds the same user without a stored
// list: index 0 gives 15000000001 and index 41 gives 15000000042. An index + 1 of up to eight
// digits keeps the number at eleven.
std::string phoneOf(int index) {
  char phone[16];
  std::snprintf(phone, sizeof phone, "150%08d", index + 1);
  return phone;
}

DemoScaleClient::Reply logIn(DemoScaleClient& client, const std::string& phone, const std::string& password) {
  // UJDataHelper::loginPhoneNum: unsigned, with the device keys.
  const Json parameters = {{"phoneNo", phone},
                           {"password", password},
                           {"appCode", UJDataHelper::kAppCode},
                           {"phoneModel", UJDeviceInfo::phoneModel()},
                           {"phoneOs", UJDeviceInfo::phoneOs()}};
  return client.uj("POST", "/api/user/authentication", parameters, false);
}

// A reply counts as a log-in once it is ok and carries a text token. The token is then stored in
// the client together with the phone, so the client's later calls are made as this user; on
// failure the client keeps the log-in it had.
bool logInAs(DemoScaleClient& client, const std::string& phone, const std::string& password, std::string* error) {
  const auto reply = logIn(client, phone, password);
  const Json data = reply.data();
  if (!reply.ok() || !data.is_object() || !data.value("token", Json()).is_string()) {
    if (error) *error = "log-in of " + phone + ": " + reply.describe();
    return false;
  }
  client.setLogin(phone, data["token"].get<std::string>());
  return true;
}

// Returns the new product's id, or an empty string with the reason in `error` when the service
// refuses or names no id. `makeUser` buys one piece per user, which `stock` has to allow for.
std::string publishGoods(DemoScaleClient& merchant, int stock, std::string* error) {
  // The goods release screen's record, its picture already in the cloud store.
  RKGoodsReleaseModel release;
  release.shopId = kShopId;
  release.title = "老街手工挂面 五斤装";
  release.marketPrice = "39";
  release.advicePrice = "29.9";
  release.stock = std::to_string(stock);
  release.descp = "每日现做，骨汤慢熬。";
  release.industryId = "13";
  release.images = std::vector<std::string>{"upload-demo-scale-noodles"};
  const auto reply = merchant.rk("POST", "/v2/api/commodity/online/launch", release.toDictionary(), true, true);
  const Json data = reply.data();
  if (!reply.ok() || !data.is_object() || !data.contains("id")) {
    if (error) *error = "publishing the goods: " + reply.describe();
    return {};
  }
  return foundation::stringValue(data["id"]).value_or("");
}

// Takes the user from registration to a paid bill and a paid goods order, and stops at the first
// step that fails. Nothing is rolled back then: what the service has accepted stays there.
// `client` ends up logged in as this user.
bool makeUser(DemoScaleClient& client, int index, const std::string& goodsId, std::string* error) {
  const std::string phone = phoneOf(index);
  // The register screen: a code, then the registration, signed by an app that has no log-in yet.
  {
    // `makeUsers` reuses one client for many users, so `client` may still hold the previous user's
    // log-in here. A fresh client keeps that out of the registration.
    DemoScaleClient anonymous(client.baseURL());
    if (!worldOk(anonymous.rk("GET", "/v2/api/validcode/registuser/" + phone + "/0", nullptr, false),
                 "code for " + phone, error)) {
      return false;
    }
    const Json registration = {{"phoneNo", phone},
                               {"recommendPhoneNo", ""},
                               {"password", kUserPassword},
                               {"validcode", "1234"},
                               {"appCode", UJDataHelper::kAppCode},
                               {"phoneModel", UJDeviceInfo::phoneModel()},
                               {"phoneOs", UJDeviceInfo::phoneOs()}};
    if (!worldOk(anonymous.uj("POST", "/api/user/registration", registration, true), "registration of " + phone, error)) {
      return false;
    }
  }
  if (!logInAs(client, phone, kUserPassword, error)) return false;

  // The ad detail of 老街面馆, and three orders from it.
  const Json imageOfAd = {{"imageHeight", kAdImageHeight}, {"imageWidth", kAdImageWidth}};
  auto ad = worldRecord<RKAdModel>(client.rk("GET", std::string("/v2/api/advertising/") + kShopAdId, imageOfAd, true),
                                   "the ad detail", error);
  if (!ad) return false;
  std::vector<std::string> orders;
  // The three orders are alike; the first one is paid below and this function leaves the other two
  // as they are.
  for (int i = 0; i < 3; ++i) {
    const Json order = {{"advertisingID", ad->id.value_or("")},
                        {"descp", ad->descp.value_or("")},
                        {"shopID", ad->shop ? ad->shop->id.value_or("") : std::string()},
                        {"title", ad->title.value_or("")}};
    const auto reply = client.rk("POST", "/v2/api/usertrade/order", order, true, true);
    const Json data = reply.data();
    const auto id = data.is_object() && data.contains("id") ? foundation::stringValue(data["id"]) : std::nullopt;
    if (!reply.ok() || !id || id->empty()) {
      if (error) *error = "order at 老街面馆: " + reply.describe();
      return false;
    }
    orders.push_back(*id);
  }

  // The first bill, paid through the payment app with the shop's privilege the screen offers.
  const Json logo = {{"imageHeight", kBillLogoSide}, {"imageWidth", kBillLogoSide}};
  const std::string& billId = orders.front();
  auto bill = worldRecord<RKUserOrderInfoModel>(
      client.rk("GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/" + billId, logo, true), "the bill", error);
  if (!bill) return false;
  std::string privilege;
  if (bill->privileges) {
    for (const auto& offered : *bill->privileges) {
      // The loop does not stop at a match, so the last privilege of type 0 wins: types 0, 1, 0
      // give the third one's id. Without a match the id stays empty and the bill is paid without a
      // privilege.
      if (offered && offered->privilegeType && std::atoll(offered->privilegeType->c_str()) == 0) {
        privilege = offered->privilegeId.value_or("");
      }
    }
  }
  const Json split = {{"amount", kBillAmount}, {"chosenPrivilegeIds", privilege}, {"balance", "0"}, {"ovbBalance", "0"}};
  // The service works out how the amount is divided, and the payment below sends those shares
  // back. The privilege and the balances have to be the same in both requests for the shares to
  // fit.
  const auto calculated = client.rk("GET", "/v2/api/userpay/order/calculatePayment/" + billId, split, true);
  if (!worldOk(calculated, "the bill's split", error)) return false;
  const Json shares = calculated.data();
  // A share the reply does not name becomes an empty string and is sent as such; it does not fail
  // the step here.
  auto share = [&shares](const char* key) {
    return shares.is_object() && shares.contains(key) ? foundation::stringValue(shares[key]).value_or("") : std::string();
  };
  // The amount goes under `ammout` in this request and under `amount` in the one for the split, so
  // the two objects cannot simply be shared.
  const Json payment = {{"chosenPrivilegeIds", privilege},
                        {"ammout", kBillAmount},
                        {"orderId", bill->orderId.value_or("")},
                        {"balance", "0"},
                        {"ovbBalance", "0"},
                        {"ovbDeduction", share("ovbDeduction")},
                        {"paymentPlatform", "0"},
                        {"thirdPaymentAmount", share("thirdPaymentAmount")},
                        {"userAccountDeduction", share("userAccountDeduction")},
                        {"imageHeight", kBillLogoSide},
                        {"imageWidth", kBillLogoSide}};
  auto paying = worldRecord<RKUserOrderStatusDetailModel>(
      client.rk("POST", "/v2/api/userpay/order/payment", payment, true, true), "paying the bill", error);
  if (!paying) return false;
  // The notice is sent when something is left for the payment app. With "30" the notice goes out
  // with that amount; with "0" it is skipped, and the state read next has to show the bill as paid
  // already.
  if (worldAmount(paying->thirdPaymentAmount) > 0 &&
      !worldPayThroughApp(client, paying->orderNo.value_or(""), paying->paymentNotifyUrl,
                          paying->thirdPaymentAmount.value_or(""), bill->shopName.value_or(""), "the bill", error)) {
    return false;
  }
  // The state is asked for anew, because the reply to the payment was made before the notice and
  // cannot show its effect.
  const Json asked = {{"orderId", billId}, {"imageHeight", kBillLogoSide}, {"imageWidth", kBillLogoSide}};
  auto paid = worldRecord<RKUserOrderStatusDetailModel>(client.rk("GET", "/v2/api/userpay/order/status", asked, true),
                                                        "the bill's state", error);
  if (!paid) return false;
  // A reply without a payment result fails just like one with another state, since the missing
  // state is compared as an empty string.
  if (!paid->orderPaymentResult || paid->orderPaymentResult->orderStatus.value_or("") != kBillPaid) {
    if (error) *error = "the bill of " + phone + " is not paid after the payment app's notice";
    return false;
  }

  // The goods, bought from the goods pay screen: the first purchase saves a delivery address.
  const Json picture = {{"imageHeight", kGoodsImageSide}, {"imageWidth", kGoodsImageSide}};
  auto goods = worldRecord<RKUserProductOrderDetailModel>(
      client.rk("GET", "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/" + goodsId, picture, true),
      "the goods to buy", error);
  if (!goods) return false;
  auto address = goods->userDistrict;
  // An address that came with the goods is reused if it has an id; otherwise one is saved and the
  // service's reply, not the typed record, is kept, because the purchase needs the id given there.
  if (!address || !address->id) {
    RKUserTradeAddressModel typed;
    typed.receiverName = "王小红";
    typed.mobileNo = phone;
    typed.district = "上海市 上海市 黄浦区";
    typed.detailAddress = "南京东路200号";
    typed.postcode = "200001";
    address = worldRecord<RKUserTradeAddressModel>(
        client.rk("POST", "/v2/api/usertrade/order/district", typed.toDictionary(), true, true), "saving the address",
        error);
    if (!address) return false;
    if (!address->id) {
      if (error) *error = "the saved address of " + phone + " has no id";
      return false;
    }
  }
  // Unlike the bill, which is paid with balances of "0", the purchase offers the balance the
  // service reported. The same value goes into the split and the purchase, so that both speak of
  // the same sum.
  const std::string balance = goods->balance.value_or("0");
  const Json goodsSplit = {{"commodityPrice", goods->commodityPrice.value_or("")},
                           {"commodityExpressFee", goods->commodityExpressPrice.value_or("")},
                           {"ovbAmount", goods->ovbAmount.value_or("")},
                           {"ovbBalance", goods->ovbBalance.value_or("")},
                           {"quantity", "1"},
                           {"balance", balance}};
  const auto goodsCalculated =
      client.rk("GET", "/v2/api/userProductPay/product/order/calculatePayment/" + goodsId, goodsSplit, true);
  if (!worldOk(goodsCalculated, "the goods' split", error)) return false;
  const Json goodsShares = goodsCalculated.data();
  // Does for the goods what `share` does for the bill. It holds `goodsShares` by reference, so
  // that object has to outlive its calls.
  auto goodsShare = [&goodsShares](const char* key) {
    return goodsShares.is_object() && goodsShares.contains(key) ? foundation::stringValue(goodsShares[key]).value_or("")
                                                                : std::string();
  };
  // `adId` carries the product's id here. Reading `*address->id` is sound because the branch above
  // returns unless the address has one.
  const Json purchase = {{"adId", goodsId},
                         {"balance", balance},
                         {"imageHeight", kGoodsImageSide},
                         {"imageWidth", kGoodsImageSide},
                         {"ovbBalance", goods->ovbBalance.value_or("")},
                         {"ovbDeduction", goodsShare("ovbDeduction")},
                         {"paymentPlatform", "0"},
                         {"quantity", "1"},
                         {"thirdPaymentAmount", goodsShare("thirdPaymentAmount")},
                         {"userAccountDeduction", goodsShare("userAccountDeduction")},
                         {"userDistrictId", *address->id},
                         {"userMessage", ""}};
  auto bought = worldRecord<RKUserProductOrderPayModel>(
      client.rk("POST", "/v2/api/userProductPay/product/order/payment", purchase, true, true), "buying the goods",
      error);
  if (!bought) return false;
  if (worldAmount(bought->thirdPaymentAmount) > 0 &&
      !worldPayThroughApp(client, bought->orderNo.value_or(""), bought->paymentNotifyUrl,
                          bought->thirdPaymentAmount.value_or(""), goods->shopName.value_or(""), "the goods", error)) {
    return false;
  }
  // The order is read back by the id the purchase returned, not by `goodsId`, which names the
  // product that the users share.
  auto delivered = worldRecord<RKUserProductOrderPayModel>(
      client.rk("GET", "/v2/api/userProductPay/order/detail/" + bought->orderId.value_or(""), picture, true),
      "the goods order", error);
  if (!delivered) return false;
  // A paid goods order shows another state than a paid bill, hence its own constant: "6" here, "2"
  // there.
  if (!delivered->orderPaymentResult || delivered->orderPaymentResult->orderStatus.value_or("") != kGoodsPaid) {
    if (error) *error = "the goods order of " + phone + " is not paid after the payment app's notice";
    return false;
  }
  return true;
}

// Workers draw indexes from a shared counter while the calling thread reports progress, then joins
// them. The first failure ends the whole run: a worker looks at `failed` between users, so one
// that is in the middle of a user finishes that user first. Users made before the failure stay in
// the service.
bool makeUsers(const std::string& baseURL, int count, int threads, const std::string& goodsId, std::string* error) {
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable finished;
  std::string firstError;
  std::vector<std::thread> workers;
  // A thread count of 0 or less still gets one worker; without it the progress loop below would
  // wait for users that nobody makes.
  for (int t = 0; t < std::max(1, threads); ++t) {
    workers.emplace_back([&] {
      // One client per worker, because `makeUser` changes the client's log-in and two threads
      // sharing one would mix up their users.
      DemoScaleClient client(baseURL);
      while (!failed) {
        // The atomic increment hands out an index once, so no two workers make the same user. The
        // counter runs past `count` at the end: with 3 users and 2 workers that both finish, it
        // stops at 5.
        const int index = next++;
        if (index >= count) break;
        std::string why;
        if (!makeUser(client, index, goodsId, &why)) {
          std::lock_guard<std::mutex> lock(mutex);
          // The exchange lets the first failure keep its text, with the user counted from 1; `why`
          // is local, so later failures overwrite nothing.
          if (!failed.exchange(true)) firstError = "user " + std::to_string(index + 1) + ": " + why;
          break;
        }
        ++done;
      }
      // Tells the progress loop that a worker is leaving, which ends its wait early after a
      // failure or the last user. A single finished user does not notify; the one-second timeout
      // picks that up.
      std::lock_guard<std::mutex> lock(mutex);
      finished.notify_all();
    });
  }
  // Progress every few seconds while the workers go on, and at the end.
  const auto begin = std::chrono::steady_clock::now();
  auto told = begin;
  {
    std::unique_lock<std::mutex> lock(mutex);
    // With a `count` of 0 the loop is skipped and nothing is printed.
    while (!failed && done < count) {
      finished.wait_for(lock, std::chrono::seconds(1));
      const auto now = std::chrono::steady_clock::now();
      const int made = done;
      // Lines come at least five seconds apart, except that the last user's is printed at once.
      // `told` starts at `begin`, so a longer run also waits five seconds for its first line.
      if (made < count && now - told < std::chrono::seconds(5)) continue;
      told = now;
      const double seconds = std::chrono::duration<double>(now - begin).count();
      const double rate = seconds > 0 ? made / seconds : 0;
      std::string left;
      // The estimate assumes the average rate so far: 40 of 100 users in 80 s is 0.5 a second, so
      // the other 60 need about 120 s. A rate of 0 would divide by zero and gives no estimate.
      if (rate > 0 && made < count) left = ", about " + std::to_string(static_cast<int>((count - made) / rate)) + " s to go";
      std::fprintf(stderr, "  users made: %d of %d (%.1f a second%s)\n", made, count, rate, left.c_str());
    }
  }
  // The workers use this function's locals by reference, so they have to end before it returns.
  // After the join `firstError` can be read without the mutex.
  for (auto& worker : workers) worker.join();
  if (failed) {
    if (error) *error = firstError;
    return false;
  }
  return true;
}

}  // namespace DemoScaleWorld
