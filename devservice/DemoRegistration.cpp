// Shop registration: a registration with its pictures' keys, address and applicant becomes a new
// shop of the user who signed it (DemoShops.cpp), waiting for its audit, listed with that user's
// managed shops and answered by its detail.
#include "devservice/DemoBody.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/DemoShops.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"

#include <string>

namespace devservice {

namespace {


// Keys of this service's upload host: letters, digits and "-" only.
bool demoRegistrationIsUploadKey(const std::string& key) {
  return key.rfind("upload-", 0) == 0 && demoIsUploadKey(key);
}

// A phone as the registration screens take one: 11 digits (a mobile) or 12 (a fixed line with its
// area code), and nothing else.
bool demoRegistrationIsPhone(const std::string& phone) {
  return (phone.size() == 11 || phone.size() == 12) && phone.find_first_not_of("0123456789") == std::string::npos;
}

Reply demoRegistrationRegister(LocalService& service, const RecordedRequest& request, const std::string& phone) {
  // The sixteen keys of the registration form; the phones are the digits the screens let through,
  // the name within the 36 characters its counter allows, the place the map pick's degrees, the
  // industry and district their ids.
  const auto body = DemoBody::readOrEmpty(
      request, DemoBody::Kind::form,
      {demoLongest(demoText("name"), kDemoShopNameLongest), demoText("logo"), demoDigits("industry"), demoDigits("phoneNo"),
       demoText("registNo"), demoText("artificialPerson1"), demoText("artificialPerson2"), demoText("businessLicense"),
       demoDigits("district"), demoText("address"), demoLongitude("shopLongitude"), demoLatitude("shopLatitude"),
       demoDigits("proposer"), demoText("proposerName"), demoDigits("proposerPhone"), demoDigits("recommendPhoneNo")});
  if (!body) return demoUnreadBodyReply();
  // A body that names none of them (or is no form) has nothing filled in, as it was always answered.
  auto form = [&body](const char* key) { return body->text(key); };
  auto refused = [](const char* message) { return Reply::envelope(Json(), 0, message); };
  // What the first step checks, in its order, then what the second does.
  for (const char* key : {"name", "industry", "phoneNo", "registNo"}) {
    if (form(key).empty()) return refused("资料未填写完整");
  }
  for (const char* key : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    if (form(key).empty()) return refused("请上传商家资质图片");
  }
  if (!demoRegistrationIsPhone(form("phoneNo"))) return refused("联系电话不正确,座机请加区号");
  const std::size_t registNo = demoUtf16Length(form("registNo"));
  if (registNo > 18) return refused("注册号不能超过18位");
  if (registNo < 12) return refused("注册号不能少于12位");
  for (const char* key : {"address", "proposerName", "proposerPhone"}) {
    if (form(key).empty()) return refused("请完善地址信息和申请人信息");
  }
  if (!demoRegistrationIsPhone(form("proposerPhone"))) return refused("联系电话不正确,座机请加区号");
  // The industry and the district are ids the basic data gives (the district none before a place is picked).
  if (!demoIsIndustryId(form("industry"))) return refused("所属行业不存在");
  if (!form("district").empty() && !demoIsDistrictId(form("district"))) return refused("所在地区不存在");
  Json shop = Json::object();
  for (const char* key : {"name", "phoneNo", "registNo", "address", "proposerName", "proposerPhone"}) shop[key] = form(key);
  shop["contacts"] = form("proposerName");
  shop["contactPhone"] = form("proposerPhone");
  shop["longitude"] = form("shopLongitude");
  shop["latitude"] = form("shopLatitude");
  shop["industry"] = Json{{"id", form("industry")}};
  if (!form("district").empty()) shop["district"] = Json{{"id", form("district")}};
  for (const char* field : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    const std::string key = form(field);
    shop[std::string(field) + "Key"] = key;
    // A picture uploaded here is served from here; any other key has no address yet.
    shop[field] = demoRegistrationIsUploadKey(key) ? "/demo/uploads/" + key : "";
  }
  shop["auditStatus"] = "0";
  shop["auditDescp"] = "";
  shop["level"] = "1";
  shop["qualificationModifiable"] = "1";
  for (const char* count : {"favoritedNum", "pullOnAdvertisingNum", "orderCount", "goodsOnlineCount", "likeToShopNum",
                            "consumeToShopNum", "shopTradeBalance", "shopTradeTotalIncome"}) {
    shop[count] = "0";
  }
  shop["preferentialPolicy"] = "";
  shop["id"] = demoShopRegister(service, phone, shop);
  // Pictures the demo uploaded are addressed on the host the client reached.
  const std::string host = "http://" + request.header("Host").value_or("127.0.0.1");
  for (const char* field : {"logo", "artificialPerson1", "artificialPerson2", "businessLicense"}) {
    const std::string stored = shop.value(field, "");
    if (stored.rfind("/demo/", 0) == 0) shop[field] = host + stored;
  }
  return Reply::envelope(Json{{"shop", shop}});
}

}  // namespace

void installDemoRegistration(LocalService& service) {
  installDemoStore(service);
  demoRouteForUser(service, "PUT", "/api/shop/registration", [&service](const RecordedRequest& request, const std::string& phone) {
    return demoRegistrationRegister(service, request, phone);
  });
}

}  // namespace devservice
