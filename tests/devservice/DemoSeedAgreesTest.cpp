// The seed agrees with itself where a person looks, on a database seeded now and on one seeded
// before: 川味坊's on-line ad shows one picture and one last day to consumers and to its merchant;
// 川味坊 passed its audit, as a shop consumers see and pay at has; the nameless user among an ad's
// interested users has a number the app masks; 王小明 earned what his cash, his withdrawals and his
// bills add up to, which his trading records show, as they show the coins his goods orders hold;
// and his withdrawals went to his whole account.
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <vector>

namespace demo_seed_agrees_test {

using demotest::kSeededPhone;

class DemoSeedAgreesTest : public demotest::DemoServiceTest {
 protected:
  // The colour a picture of this service shows on average; black when it is none.
  QColor colourOf(const std::string& address) {
    const std::string host = "http://127.0.0.1:" + std::to_string(port());
    const std::string path = address.rfind(host, 0) == 0 ? address.substr(host.size()) : address;
    auto reply = unsignedClient().Get(path);
    if (!reply || reply->status != 200) return QColor(0, 0, 0);
    const QImage picture = QImage::fromData(QByteArray::fromStdString(reply->body));
    if (picture.isNull()) return QColor(0, 0, 0);
    return picture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
  }
  // The record of the ad `id` in a paged list of ads.
  Json listed(const std::string& path, const std::string& id) {
    for (int page = 1; page < 20; ++page) {
      const Json rows = data(path + "pageNumber=" + std::to_string(page) + "&pageSize=10")["content"];
      if (!rows.is_array() || rows.empty()) break;
      for (const auto& row : rows) {
        if (row.value("id", "") == id) return row;
      }
    }
    return Json();
  }
  // The day the ad page shows as its 截止时间: its end plus a minute, in the zone the app shows.
  static std::string endDayShown(const Json& ad) {
    const double end = std::strtod(ad.value("promotionEndDate", "0").c_str(), nullptr);
    return foundation::DateFormat::format(end / 1000 + 60, "yyyy-MM-dd");
  }
  static long long fen(const std::string& yuan) { return std::llround(std::stod(yuan) * 100); }

  void expectTheSeedAgrees() {
    // 川味坊's on-line ad: the red template wherever it shows, to consumers and to its merchant.
    const Json page = data("/v2/api/advertising/102");
    const Json merchant = data("/api/shop/advertisings/pull_on?shop=202&p=1&ps=10")["ads"];
    ASSERT_TRUE(merchant.is_array() && merchant.size() == 1u) << merchant.dump();
    const std::map<std::string, std::string> pictures = {
        {"the feed card", listed("/v2/api/advertising/?", "102").value("image", "")},
        {"its store page", listed("/v2/api/advertising/selected_shop?shopId=8&", "102").value("image", "")},
        {"the viewing history", listed("/v2/api/advertising/viewed?", "102").value("image", "")},
        {"its ad page", page.value("image", "")},
        {"its merchant's list", merchant[0].value("imageForList", "")},
        {"its merchant's ad", merchant[0].value("image", "")},
    };
    for (const auto& [where, address] : pictures) {
      const QColor colour = colourOf(address);
      EXPECT_GT(colour.red(), colour.green() + 60) << where << ": " << address;
    }
    // Its last day is the one its merchant set, on the ad page in China and west of it.
    {
      demotest::ProcessZone zone;
      for (const char* name : {"Asia/Shanghai", "UTC", "America/Los_Angeles"}) {
        zone.set(name);
        EXPECT_EQ(endDayShown(data("/v2/api/advertising/102")), merchant[0].value("endDate", "")) << name;
        EXPECT_EQ(endDayShown(data("/v2/api/advertising/103")), "2027-12-31") << name << ": an ad no merchant of the demo lists";
      }
    }

    // 川味坊 passed its audit: its merchant reads it so, and consumers see it and pay there.
    EXPECT_EQ(data("/api/shop/detail/202")["shop"]["auditStatus"], "1");
    const Json managed = data("/api/shop/managed")["shops"];
    for (const auto& shop : managed) EXPECT_EQ(shop["auditStatus"], "1") << shop["name"];
    EXPECT_EQ(get("/v2/api/shops/8")["status"], 1);

    // The nameless interested user of 午市套餐八折 has a number the app masks as any other.
    Json nameless;
    for (int page = 1; page < 10 && nameless.is_null(); ++page) {
      const Json users = data("/v2/api/advertising/301/favoritedUsers?pageSize=10&pageNumber=" + std::to_string(page))["content"];
      for (const auto& user : users) {
        if (user.value("name", "") == "匿名用户") nameless = user;
      }
    }
    ASSERT_TRUE(nameless.is_object());
    EXPECT_TRUE(devservice::demoIsPhone(nameless.value("mobileNo", ""))) << nameless.dump();

    // 王小明 never recharged: what he earned is his cash and what his withdrawals (but the refused
    // ones) and his bills took of it, each of which his trading records show.
    const Json summary = data("/v2/api/account/summary");
    long long withdrawn = 0;
    std::multimap<std::string, std::string> withdrawals;  // sum -> day
    for (int page = 1; page < 10; ++page) {
      const Json rows = data("/v2/api/payment/user/withdrawal/history?pageNumber=" + std::to_string(page))["content"];
      if (!rows.is_array() || rows.empty()) break;
      for (const auto& w : rows) {
        if (w["auditStatus"] == "2") continue;
        withdrawn += fen(w["totalFee"]);
        withdrawals.emplace("-" + devservice::demoYuan(fen(w["totalFee"])),
                            foundation::DateFormat::format(std::stod(w["createTime"].get<std::string>()) / 1000, "MM-dd"));
      }
    }
    long long spent = 0;
    std::multimap<std::string, std::string> recorded;
    const Json months = data("/v2/api/payment/user/funds?fundType=1")["funds"];
    for (const auto& month : months) {
      for (const auto& record : month["fundsDatas"]) {
        const std::string title = record["title"], fund = record["fund"];
        if (title == "提现") recorded.emplace(fund, record["dateText"].get<std::string>().substr(0, 5));
        if (title.rfind("买单-", 0) == 0) spent += fen(fund.substr(1));
      }
    }
    EXPECT_EQ(recorded, withdrawals) << "each withdrawal of his history is among his trading records, and no other";
    EXPECT_GT(spent, 0);
    EXPECT_EQ(summary["accumulateIncomeSum"].get<long long>(), summary["balance"].get<long long>() + withdrawn + spent);
    // The ranking says the same.
    const Json ranking = data("/app/ranking/ranklist")["list"];
    for (const auto& row : ranking) {
      if (row["mine"] == true) {
        EXPECT_EQ(fen(row["income"]), summary["accumulateIncomeSum"].get<long long>());
      }
    }

    // His withdrawals went to his whole account, the one his next withdrawal offers.
    const std::string account = data("/v2/api/payment/user/thridpart/account/last-time?ownerId=10001").value("lastTimeThirdPartyAccount", "");
    EXPECT_EQ(account, "wangxiaoming@example.com");
    for (int page = 1; page < 10; ++page) {
      const Json rows = data("/v2/api/payment/user/withdrawal/history?pageNumber=" + std::to_string(page))["content"];
      if (!rows.is_array() || rows.empty()) break;
      for (const auto& w : rows) {
        EXPECT_EQ(data("/v2/api/payment/user/withdrawal?tradeOrderNo=" + w.value("id", "")).value("thirdPartyAccount", ""), account)
            << w.dump();
      }
    }

    // The coins each of his goods orders holds show taken in his trading records, and those of the
    // one he cancelled given back.
    std::multiset<std::string> recordedCoins, heldCoins;
    const Json coinMonths = data("/v2/api/payment/user/funds?fundType=2")["funds"];
    for (const auto& month : coinMonths) {
      for (const auto& record : month["fundsDatas"]) {
        const std::string title = record.value("title", "");
        if (title.rfind("购买-", 0) == 0 || title.rfind("退款-", 0) == 0) recordedCoins.insert(title + " " + record.value("fund", ""));
      }
    }
    const Json orders = data("/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50")["content"];
    for (const auto& order : orders) {
      const std::string coins = order.value("userOvbDeduction", "0");
      if (coins == "0") continue;
      heldCoins.insert("购买-" + order.value("title", "") + " -" + coins);
      if (order.value("status", "") == "4") heldCoins.insert("退款-" + order.value("title", "") + " +" + coins);
    }
    EXPECT_FALSE(heldCoins.empty());
    EXPECT_EQ(recordedCoins, heldCoins);
  }
};

TEST_F(DemoSeedAgreesTest, TheSeedAgreesWithItselfWhereAPersonLooks) { expectTheSeedAgrees(); }

// A database seeded before these corrections reads as one seeded now after its next start.
TEST_F(DemoSeedAgreesTest, ADatabaseSeededBeforeReadsTheSameOnceStartedAgain) {
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.exec(
        "UPDATE ads SET list_record = json_set(list_record, '$.image', '/demo/images/ad02.png') WHERE id = '102';"
        "UPDATE ads SET record = json_set(record, '$.promotionEndDate', '1830268799000')"
        " WHERE json_extract(record, '$.promotionEndDate') = '1830268739000';"
        "UPDATE ad_seeded_interest SET record = json_set(record, '$.mobileNo', '12345') WHERE json_extract(record, '$.id') = '5099';"
        "UPDATE shops SET audit_status = '0' WHERE id = 202;"
        "DELETE FROM movements WHERE phone = '13800138000' AND (title = '提现' OR title LIKE '买单-%' OR title LIKE '返利-%');"
        "INSERT INTO movements(phone, type, title, fund, at_ms, shop_id) VALUES ('13800138000', '1', '提现', '-100.00', 1794794400000, '');"
        "UPDATE earnings_board SET earned_fen = 1234000 + (SELECT income_fen FROM purses WHERE phone = '13800138000')"
        " WHERE phone = '13800138000';"
        "DELETE FROM seeded WHERE area IN ('ads-seed-agrees', 'shops-seeded-audited', 'purse-spending', 'earnings-board-seeded-user');"
        // His withdrawals kept without their account, his goods orders' coins without a record.
        "UPDATE withdrawals SET account = NULL WHERE phone = '13800138000' AND id < 9100;"
        "DELETE FROM movements WHERE phone = '13800138000' AND type = '2' AND (title LIKE '购买-%' OR title LIKE '退款-%');"
        "DELETE FROM seeded WHERE area IN ('withdrawals-seeded-account', 'purse-goods-coins');");
  }
  restart();
  expectTheSeedAgrees();
  // Started again, nothing moves twice.
  const Json records = data("/v2/api/payment/user/funds?fundType=1");
  const Json coins = data("/v2/api/payment/user/funds?fundType=2");
  restart();
  EXPECT_EQ(data("/v2/api/payment/user/funds?fundType=1"), records);
  EXPECT_EQ(data("/v2/api/payment/user/funds?fundType=2"), coins);
  expectTheSeedAgrees();
}

}  // namespace demo_seed_agrees_test
