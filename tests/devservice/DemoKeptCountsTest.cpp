// What the database keeps counted, and where a shop's long lists keep their pages beginning: an
// ad's likes, a shop's followers and a place on the earnings board agree with the rows they count
// whatever the users do, also in a database of the version before them, counted once (and the
// feed's fields of each ad made once); a shop's
// lists read a page from where it begins as they read it past every row before it, also after
// the list changed or its orders ran out.
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoClock.h"
#include "tests/support/DemoDay.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace demo_kept_counts_test {

class DemoKeptCountsTest : public demotest::DemoServiceTest {
 protected:
  Json send(const std::string& phone, const char* method, const std::string& path) {
    auto c = as(phone);
    const std::string m = method;
    if (m == "POST") return body(c.Post(path, "", "text/plain"));
    if (m == "PUT") return body(c.Put(path, "", "text/plain"));
    return body(c.Delete(path));
  }
  long long number(const Json& text) { return text.is_string() ? std::stoll(text.get<std::string>()) : -1; }
  long long likesShown() { return number(data("/v2/api/advertising/101")["favoritedNum"]); }
  long long followersShown() { return number(data("/v2/api/shops/7")["favoritedNum"]); }
  // A count the test asks the database itself.
  long long rows(devservice::DemoSql sql) {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto query = store.prepare(sql);
    return query.first() ? query.integer(0) : -1;
  }
  // The board's place of the user of `phone` as its rows tell it: one after everyone earning more
  // and everyone earning as much who came on it before.
  long long placeByRows(const std::string& phone) {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto query = store.prepare(
        "SELECT 1 + (SELECT count(*) FROM earnings_board b WHERE b.earned_fen > u.earned_fen"
        " OR (b.earned_fen = u.earned_fen AND b.entry < u.entry)) FROM earnings_board u WHERE u.phone = :phone");
    return query.bind(":phone", phone).first() ? query.integer(0) : -1;
  }
  long long placeShown(const std::string& phone) {
    const Json reply = body(as(phone).Get("/app/ranking/ranklist"));
    return reply["data"].is_object() ? reply["data"].value("rankingNum", -1LL) : -1;
  }
  // Every page of a shop's list in the state asked, ten a page until a short one: its order numbers.
  std::vector<std::string> walk(const std::string& state, int pages = 100) {
    std::vector<std::string> numbers;
    for (int page = 1; page <= pages; ++page) {
      const Json content = listPage(state, page);
      for (const auto& row : content) numbers.push_back(row.value("orderNum", ""));
      if (content.size() < 10) break;
    }
    return numbers;
  }
  Json listPage(const std::string& state, int page) {
    return items("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=" + state + "&pageNumber=" +
                     std::to_string(page),
                 "content");
  }
  Json goodsPage(int page) { return items("/v2/api/shopProductTradeOrder/201?pageNumber=" + std::to_string(page), "content"); }
  std::string orderFromAd(const std::string& phone) {
    const Json made = postAs(phone, "/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["data"].value("id", "");
  }

  demotest::DemoClockAt clock_{demotest::kDemoTestStartMs};
};

// An ad's likes and a shop's followers are the seeded ones and the users' marks now, as the rows
// count them, through likes and follows, their taking back, repeats and a restart.
TEST_F(DemoKeptCountsTest, LikesAndFollowersAreTheRowsTheyCount) {
  const long long seededLikes = likesShown() - rows("SELECT count(*) FROM ad_likes WHERE ad_id = '101'");
  const long long seededFollowers = followersShown() - rows("SELECT count(*) FROM shop_follows WHERE shop_id = '7'");
  std::vector<std::string> users;
  for (int i = 0; i < 4; ++i) {
    users.push_back("1390077" + std::to_string(1000 + i));
    ASSERT_FALSE(registerUser(users.back()).empty());
  }
  struct Step {
    int user;  // -1: the seeded user
    const char* method;
    const char* path;
  };
  const Step steps[] = {
      {0, "POST", "/v2/api/advertising/favorited?advertisingId=101"}, {1, "POST", "/v2/api/advertising/favorited?advertisingId=301"},
      {1, "POST", "/v2/api/advertising/favorited?advertisingId=101"}, {2, "POST", "/v2/api/advertising/favorited?advertisingId=101"},
      {-1, "DELETE", "/v2/api/advertising/favorited?advertisingId=101"}, {2, "DELETE", "/v2/api/advertising/favorited?advertisingId=301"},
      {3, "DELETE", "/v2/api/advertising/favorited?advertisingId=101"}, {0, "PUT", "/v2/api/shops/favorited/7"},
      {1, "PUT", "/v2/api/shops/favorited/7"}, {1, "PUT", "/v2/api/shops/favorited/7"}, {-1, "DELETE", "/v2/api/shops/favorited/7"},
      {2, "PUT", "/v2/api/shops/favorited/7"}, {0, "DELETE", "/v2/api/shops/favorited/7"}, {3, "DELETE", "/v2/api/shops/favorited/7"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.method) + " " + step.path + " by " + std::to_string(step.user));
    const Json done = send(step.user < 0 ? std::string(demotest::kSeededPhone) : users[static_cast<std::size_t>(step.user)],
                           step.method, step.path);
    ASSERT_EQ(done["status"], 1) << done.dump();
    EXPECT_EQ(likesShown(), seededLikes + rows("SELECT count(*) FROM ad_likes WHERE ad_id = '101'"));
    EXPECT_EQ(followersShown(), seededFollowers + rows("SELECT count(*) FROM shop_follows WHERE shop_id = '7'"));
  }
  EXPECT_EQ(rows("SELECT count(*) FROM ad_likes WHERE ad_id = '101'"), 2);
  EXPECT_EQ(rows("SELECT count(*) FROM shop_follows WHERE shop_id = '7'"), 2);
  const long long likes = likesShown(), followers = followersShown();
  restart();
  EXPECT_EQ(likesShown(), likes);
  EXPECT_EQ(followersShown(), followers);
}

// Among 70,000 entries, across the blocks the board counts them in, a user's place is everyone
// earning more and everyone earning as much who came before it, as entries join, earn and go.
TEST_F(DemoKeptCountsTest, APlaceAmongManyIsEveryoneAheadOfIt) {
  const std::string early = "13900771100";
  ASSERT_FALSE(registerUser(early).empty());
  {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    devservice::DemoTransaction transaction(store);
    for (int i = 0; i < 70000; ++i) {
      store.prepare("INSERT INTO earnings_board(name, earned_fen) VALUES (:name, :earned)")
          .bind(":name", "某人")
          .bind(":earned", static_cast<long long>(i % 7 == 0 ? 5 : i % 11 == 0 ? 300 : 0))
          .run();
    }
    transaction.commit();
  }
  std::vector<std::string> phones{early};
  for (int i = 0; i < 3; ++i) {
    phones.push_back("1390077" + std::to_string(1200 + i));
    ASSERT_FALSE(registerUser(phones.back()).empty());
  }
  auto expectPlaces = [&](const char* when) {
    for (const auto& phone : phones) EXPECT_EQ(placeShown(phone), placeByRows(phone)) << phone << " " << when;
  };
  expectPlaces("as they joined");
  // Two earn 5 fen (as one in seven of the others), one of them twice.
  for (const auto& [phone, times] : {std::pair{phones[1], 1}, std::pair{phones[3], 2}}) {
    for (int i = 0; i < times; ++i) {
      const Json answered = body(as(phone).Post(std::string("/v2/api/advertising/interested?advertisingId=") + (i ? "101" : "102") +
                                                    "&interest=2",
                                                "", "text/plain"));
      ASSERT_EQ(answered["status"], 1) << answered.dump();
    }
  }
  expectPlaces("once two earned");
  // Entries of every block change their earnings, and some go.
  {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    devservice::DemoTransaction transaction(store);
    store.exec("UPDATE earnings_board SET earned_fen = 5 WHERE phone IS NULL AND entry % 997 = 0;"
               "UPDATE earnings_board SET earned_fen = 0 WHERE phone IS NULL AND entry % 1009 = 3;"
               "DELETE FROM earnings_board WHERE phone IS NULL AND entry % 4099 = 7;");
    transaction.commit();
  }
  expectPlaces("once others changed");
  EXPECT_GT(placeShown(phones[2]), 60000);
  // The board is read by its kept counts and its index only.
  const std::size_t before = devservice::demoStore(service()).unindexedStatements();
  for (const auto& phone : phones) placeShown(phone);
  EXPECT_EQ(devservice::demoStore(service()).unindexedStatements(), before);
}

// A purse changed by any statement (replaced, deleted and made again, upserted, updated OR
// REPLACE, moved to another number) moves its user's entry on the earnings board by its earnings
// only: the entry keeps its place among equals and what was earned before the demo, and the
// board's kept counts, in all and by blocks of 256 and 65,536 entries, count each entry once.
TEST_F(DemoKeptCountsTest, APurseChangedByAnyStatementMovesTheBoardByItsEarningsOnly) {
  const std::string seeded = demotest::kSeededPhone, first = "13900771500", second = "13900771501";
  for (const auto& phone : {first, second}) ASSERT_FALSE(registerUser(phone).empty());
  ASSERT_EQ(body(as(first).Post("/v2/api/advertising/interested?advertisingId=101&interest=2", "", "text/plain"))["status"], 1);
  auto mine = [&](const std::string& phone) {
    const Json list = body(as(phone).Get("/app/ranking/ranklist"))["data"]["list"];
    for (const auto& row : list) {
      if (row.value("mine", false)) return row;
    }
    return Json();
  };
  auto earned = [&](const std::string& phone) {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto query = store.prepare("SELECT earned_fen, entry FROM earnings_board WHERE phone = :phone");
    query.bind(":phone", phone);
    return query.first() ? std::pair{query.integer(0), query.integer(1)} : std::pair{-1LL, -1LL};
  };
  const long long seededPlace = placeShown(seeded);
  const Json seededRow = mine(seeded);
  ASSERT_TRUE(seededRow.is_object());
  std::map<std::string, std::pair<long long, long long>> board;
  for (const auto& phone : {seeded, first, second}) board[phone] = earned(phone);
  const long long seededIncome = rows("SELECT income_fen FROM purses WHERE phone = '13800138000'");
  ASSERT_GT(board[seeded].first, seededIncome + 2000000);
  ASSERT_EQ(board[first].first, 5);
  {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.exec("CREATE TEMP TABLE kept_purse AS SELECT * FROM purses WHERE phone = '13800138000'");
  }
  struct Step {
    devservice::DemoSql statement;
    long long seeded, first, second;  // what each entry's earnings change by
  };
  const Step steps[] = {
      {"INSERT OR REPLACE INTO purses(phone, balance_fen, coins, income_fen)"
       " SELECT phone, balance_fen, coins, income_fen FROM purses WHERE phone = '13800138000'", 0, 0, 0},
      {"INSERT OR REPLACE INTO purses(phone, balance_fen, coins, income_fen)"
       " SELECT phone, balance_fen, coins, income_fen + 300 FROM purses WHERE phone = '13800138000'", 300, 0, 0},
      {"DELETE FROM purses WHERE phone = '13800138000'", -seededIncome - 300, 0, 0},
      {"INSERT INTO purses SELECT * FROM temp.kept_purse", seededIncome, 0, 0},
      {"INSERT OR IGNORE INTO purses SELECT * FROM temp.kept_purse", 0, 0, 0},
      {"INSERT INTO purses(phone) VALUES ('13800138000') ON CONFLICT(phone) DO UPDATE SET income_fen = income_fen + 40", 40, 0, 0},
      {"UPDATE OR REPLACE purses SET income_fen = income_fen - 40 WHERE phone = '13800138000'", -40, 0, 0},
      {"REPLACE INTO purses SELECT * FROM temp.kept_purse", 0, 0, 0},
      {"UPDATE purses SET phone = '13900771501' WHERE phone = '13900771500'", 0, -5, 5},
      {"UPDATE OR REPLACE purses SET phone = '13900771500' WHERE phone = '13900771501'", 0, 5, -5},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.statement.text());
    {
      auto& store = devservice::demoStore(service());
      std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
      devservice::DemoTransaction transaction(store);
      store.exec(step.statement);
      transaction.commit();
    }
    board[seeded].first += step.seeded;
    board[first].first += step.first;
    board[second].first += step.second;
    for (const auto& phone : {seeded, first, second}) {
      EXPECT_EQ(earned(phone), board[phone]) << phone;
      EXPECT_EQ(placeShown(phone), placeByRows(phone)) << phone;
    }
    EXPECT_EQ(rows("SELECT count(*) FROM earnings_board WHERE phone IN ('13800138000', '13900771500', '13900771501')"), 3);
    // The kept counts are the board's entries counted afresh, row for row.
    EXPECT_EQ(rows("WITH counted(span, earned_fen, block, entries) AS ("
                   " SELECT 0, earned_fen, 0, count(*) FROM earnings_board GROUP BY earned_fen"
                   " UNION ALL SELECT 16, earned_fen, entry >> 16, count(*) FROM earnings_board GROUP BY earned_fen, entry >> 16"
                   " UNION ALL SELECT 8, earned_fen, entry >> 8, count(*) FROM earnings_board GROUP BY earned_fen, entry >> 8)"
                   " SELECT (SELECT count(*) FROM (SELECT * FROM earnings_counts EXCEPT SELECT * FROM counted))"
                   " + (SELECT count(*) FROM (SELECT * FROM counted EXCEPT SELECT * FROM earnings_counts))"),
              0);
  }
  EXPECT_EQ(placeShown(seeded), seededPlace);
  EXPECT_EQ(mine(seeded), seededRow);
}

// A database of the version before the kept counts has them counted once from its rows: the likes,
// followers, places and shop lists read as they did.
TEST_F(DemoKeptCountsTest, ADatabaseOfTheVersionBeforeHasItsCountsMadeOnce) {
  const std::string user = "13900771300";
  ASSERT_FALSE(registerUser(user).empty());
  ASSERT_EQ(send(user, "POST", "/v2/api/advertising/favorited?advertisingId=101")["status"], 1);
  ASSERT_EQ(send(user, "PUT", "/v2/api/shops/favorited/7")["status"], 1);
  for (int i = 0; i < 12; ++i) orderFromAd(user);
  const long long likes = likesShown(), followers = followersShown();
  const long long seededPlace = placeShown(demotest::kSeededPhone), userPlace = placeShown(user);
  std::vector<std::vector<std::string>> lists;
  for (const char* state : {"", "0", "1", "2", "3"}) lists.push_back(walk(state));
  // (Pictures are addressed on the port a service answers on, which a restart changes.)
  const Json goods = hostless(goodsPage(1));
  const Json feed = hostless(items("/v2/api/advertising/?pageNumber=1", "content"));

  {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.exec(
        "DROP TABLE ad_like_counts; DROP TABLE shop_follower_counts; DROP TABLE earnings_counts;"
        " DROP TABLE visit_order_states; DROP TABLE list_versions;"
        " DROP TRIGGER ad_likes_counted; DROP TRIGGER ad_likes_recounted; DROP TRIGGER ad_likes_uncounted;"
        " DROP TRIGGER shop_follows_counted; DROP TRIGGER shop_follows_recounted; DROP TRIGGER shop_follows_uncounted;"
        " DROP TRIGGER earnings_board_counted; DROP TRIGGER earnings_board_recounted; DROP TRIGGER earnings_board_uncounted;"
        " DROP TRIGGER visit_orders_stated; DROP TRIGGER visit_orders_restated; DROP TRIGGER visit_orders_unstated;"
        " DROP TRIGGER goods_orders_listed_new; DROP TRIGGER goods_orders_listed_again; DROP TRIGGER goods_orders_unlisted;"
        " DROP TABLE ad_listings; DROP VIEW ad_listings_made;"
        " DROP TRIGGER ads_listed; DROP TRIGGER ads_listed_again; DROP TRIGGER ads_unlisted;"
        " PRAGMA user_version = 1;");
  }
  restart();
  EXPECT_EQ(likesShown(), likes);
  EXPECT_EQ(followersShown(), followers);
  EXPECT_EQ(placeShown(demotest::kSeededPhone), seededPlace);
  EXPECT_EQ(placeShown(user), userPlace);
  std::size_t at = 0;
  for (const char* state : {"", "0", "1", "2", "3"}) EXPECT_EQ(walk(state), lists[at++]) << "state " << state;
  EXPECT_EQ(hostless(goodsPage(1)), goods);
  EXPECT_EQ(hostless(items("/v2/api/advertising/?pageNumber=1", "content")), feed);
  // From then on the counts follow the rows again.
  ASSERT_EQ(send(user, "DELETE", "/v2/api/advertising/favorited?advertisingId=101")["status"], 1);
  EXPECT_EQ(likesShown(), likes - 1);
}

// A shop's lists in every state read the same pages from where each begins as past every row
// before it (a restart forgets where pages begin), also the same page asked again or out of order,
// after a new order, a payment, a cancel, and orders running out, and back as the clock stands
// before them again.
TEST_F(DemoKeptCountsTest, APageReadFromWhereItBeginsHoldsTheRowsReadPastAllBefore) {
  const std::string user = "13900771400";
  ASSERT_FALSE(registerUser(user).empty());
  std::vector<std::string> made;
  for (int i = 0; i < 24; ++i) {
    clock_.set(demotest::kDemoTestStartMs + i * 60 * 1000LL);
    made.push_back(orderFromAd(user));
  }
  const char* const states[] = {"", "0", "1", "2", "3"};
  auto walks = [&] {
    std::vector<std::vector<std::string>> all;
    for (const char* state : states) all.push_back(walk(state));
    return all;
  };
  auto expectAsRead = [&](const char* when) {
    // Out of order first, the last pages before the first: the page after a change is asked before
    // any page before it.
    std::vector<std::vector<Json>> backwards;
    for (const char* state : states) {
      backwards.emplace_back();
      for (int page = 5; page >= 1; --page) backwards.back().push_back(hostless(listPage(state, page)));
    }
    const auto warm = walks();   // pages after pages whose ends are known
    const auto again = walks();  // each page asked again
    restart();
    const auto cold = walks();
    for (std::size_t s = 0; s < std::size(states); ++s) {
      EXPECT_EQ(warm[s], cold[s]) << "state '" << states[s] << "' " << when;
      EXPECT_EQ(again[s], cold[s]) << "state '" << states[s] << "' " << when;
      for (int page = 5; page >= 1; --page) {
        EXPECT_EQ(backwards[s][static_cast<std::size_t>(5 - page)], hostless(listPage(states[s], page)))
            << "state '" << states[s] << "' page " << page << " " << when;
      }
    }
    return cold;
  };
  const auto first = expectAsRead("as made");
  ASSERT_GE(first[0].size(), 40u);
  ASSERT_GE(first[1].size(), 24u);

  // Changes between the pages of one walk: what follows is read as the list is now.
  for (int change = 0; change < 4; ++change) {
    SCOPED_TRACE(change);
    walks();
    if (change == 0) made.push_back(orderFromAd(user));
    if (change == 1) {
      const Json split = dataAs(user, "/v2/api/userpay/order/calculatePayment/" + made[3] + "?amount=20.00&balance=0&ovbBalance=0");
      const Json paid = postAs(user, "/v2/api/userpay/order/payment",
                               {{"orderId", made[3]}, {"ammout", "20.00"}, {"balance", "0"}, {"ovbBalance", "0"},
                                {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                {"ovbDeduction", split["ovbDeduction"]},
                                {"userAccountDeduction", split["userAccountDeduction"]}});
      ASSERT_EQ(paid["status"], 1) << paid.dump();
      const auto notified = unsignedClient().Post(
          "/v2/api/userpay/order/notify",
          "out_trade_no=" + paid["data"]["orderNo"].get<std::string>() + "&trade_status=TRADE_SUCCESS&total_fee=" +
              paid["data"]["thirdPaymentAmount"].get<std::string>(),
          "application/x-www-form-urlencoded");
      ASSERT_TRUE(notified);
    }
    if (change == 2) ASSERT_EQ(body(as(user).Post("/v2/api/usertrade/order/cancel/" + made[5], "", "text/plain"))["status"], 1);
    // The first twelve run out a day after they were made.
    if (change == 3) clock_.set(demotest::kDemoTestStartMs + 24 * 3600 * 1000LL + 12 * 60 * 1000LL - 1);
    expectAsRead("after a change");
  }
  // The first made wants to go no more: it timed out. As the clock stands before its expiry again,
  // it wants to go again.
  std::string number;
  const Json own = dataAs(user, "/v2/api/usertrade/order?pageNumber=1&pageSize=50")["content"];
  for (const auto& row : own) {
    if (row["id"] == made[0]) number = row.value("orderNo", "");
  }
  ASSERT_FALSE(number.empty());
  auto holds = [&number](const std::vector<std::string>& list) { return std::find(list.begin(), list.end(), number) != list.end(); };
  EXPECT_FALSE(holds(first[3]));
  EXPECT_TRUE(holds(first[1]));
  const auto timedOut = expectAsRead("once orders ran out");
  EXPECT_TRUE(holds(timedOut[3]));
  EXPECT_FALSE(holds(timedOut[1]));
  EXPECT_TRUE(holds(timedOut[0]));
  clock_.set(demotest::kDemoTestStartMs + 30 * 60 * 1000LL);
  const auto back = expectAsRead("as the clock went back");
  EXPECT_FALSE(holds(back[3]));
  EXPECT_TRUE(holds(back[1]));
}

}  // namespace demo_kept_counts_test
