// A shop that has not passed its audit (under review, or refused) publishes nothing: the calls
// behind the store home's gated actions are refused with the app's own message and keep nothing.
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/OtherProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace demo_shop_under_review_test {

using demotest::kSeededPhone;
constexpr const char* kMerchant = "13900660001";
constexpr const char* kUnderReview = "您的商家申请正在审核中";
constexpr const char* kRefused = "您的商家申请失败";

class DemoShopUnderReviewTest : public demotest::DemoServiceTest {
 protected:
  void SetUp() override {
    DemoServiceTest::SetUp();
    database_ = std::make_unique<testsupport::OtherProgram>(dataDir() / "demo-service" / "demo.sqlite3");
  }
  void TearDown() override {
    database_.reset();
    DemoServiceTest::TearDown();
  }

  // Moves on each time the service commits a change to the database.
  long long committed() { return database_->number("PRAGMA data_version"); }

  // A new number registers and registers a shop, as the registration screens send them; the
  // shop's id.
  std::string registerShop() {
    EXPECT_FALSE(registerUser(kMerchant).empty());
    const Json made = body(as(kMerchant).Put("/api/shop/registration",
                                             "name=ReviewShop&industry=13&phoneNo=02155550000&registNo=310000000000001"
                                             "&address=x&proposerName=li&proposerPhone=13900660001&logo=upload-a"
                                             "&artificialPerson1=upload-b&artificialPerson2=upload-c&businessLicense=upload-d"
                                             "&shopLongitude=121.47&shopLatitude=31.23",
                                             "application/x-www-form-urlencoded"));
    EXPECT_EQ(made["status"], 1) << made.dump();
    const Json shop = made["data"].is_object() ? made["data"].value("shop", Json()) : Json();
    EXPECT_EQ(shop.value("auditStatus", ""), "0");
    return shop.value("id", "");
  }

  std::unique_ptr<testsupport::OtherProgram> database_;
};

// The six calls behind the store home's gated actions (recharge, ad release, goods release,
// time-limited offer, shop privilege, coin privilege): for a shop under review or refused each is
// refused with the gate's message and keeps nothing; approved (or of a state the app reads as
// approved) each goes through. Another user is answered as for a shop it does not own.
TEST_F(DemoShopUnderReviewTest, TheStoreHomesGatedCallsWaitForTheShopsAudit) {
  const std::string shop = registerShop();
  ASSERT_FALSE(shop.empty());
  struct Call {
    const char* what;
    const char* path;
    Json body;
  };
  const Call calls[] = {
      {"recharge", "/v2/api/trade/order",
       {{"totalFee", "6.00"}, {"ownerId", std::stoll(shop)}, {"title", "t"}, {"paymentPlatform", 0}}},
      {"ad release", "/v2/api/advertising",
       {{"shopId", shop}, {"title", "开业大吉"}, {"image", "upload-abc"}, {"maxInterestNum", "100"}, {"startDate", "2026-12-01"},
        {"endDate", "2026-12-08"}, {"matchInterests", {"1", "4"}}, {"type", 0}}},
      {"goods release", "/v2/api/commodity/online/launch",
       {{"shopId", shop}, {"title", "新品"}, {"images", {"upload-1"}}, {"advicePrice", "9.90"}, {"stock", "5"}}},
      {"time-limited offer", "/v2/api/commodity/o2o/launch",
       {{"shopId", shop}, {"title", "活动"}, {"images", {"upload-1"}}, {"stock", "5"}, {"startDate", "2026-01-01"},
        {"endDate", "2027-01-01"}}},
      {"shop privilege", "/v2/api/privilege",
       {{"shopId", shop}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
        {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}}},
      {"coin privilege", "/v2/api/privilege",
       {{"shopId", shop}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "1"},
        {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}}},
  };
  struct State {
    const char* what;
    std::string audit;
    std::string caller;
    const char* refusal;  // nullptr: the call goes through
  };
  const State states[] = {
      {"under review", "0", kMerchant, kUnderReview},
      {"under review, asked by another user", "0", kSeededPhone, "店铺不存在"},
      {"refused", "2", kMerchant, kRefused},
      {"approved", "1", kMerchant, nullptr},
      {"of no state", "", kMerchant, nullptr},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.what);
    setShopAudit(shop, state.audit);
    for (const Call& call : calls) {
      SCOPED_TRACE(call.what);
      const long long before = committed();
      const Json reply = postAs(state.caller, call.path, call.body);
      if (state.refusal) {
        EXPECT_EQ(reply["status"], 0) << reply.dump();
        EXPECT_EQ(reply["message"], std::string(state.refusal)) << reply.dump();
        EXPECT_EQ(committed(), before) << "a refused call kept something";
      } else {
        EXPECT_EQ(reply["status"], 1) << reply.dump();
      }
    }
  }
}

}  // namespace demo_shop_under_review_test
