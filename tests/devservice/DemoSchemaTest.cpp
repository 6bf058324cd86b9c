// The demo database's schema across its versions: a step that landed stays as it landed, and a
// file of any earlier version, made by the very statements that version ran, ends with the tables,
// indexes, views and triggers of a fresh one.
#include "devservice/store/DemoSchema.h"
#include "devservice/store/DemoStore.h"
#include "tests/devservice/DemoSchemaLanded.h"
#include "tests/support/AppTest.h"
#include "tests/support/OtherProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace demo_schema_test {

using devservice::DemoStore;
using testsupport::OtherProgram;

// One object of a database's schema: its type, name, table and statement (runs of blanks as one,
// the statement as SQLite keeps it, "IF NOT EXISTS" already left out).
using SchemaObject = std::tuple<std::string, std::string, std::string, std::string>;

std::string blanksAsOne(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out.push_back(blank ? ' ' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::set<SchemaObject> schemaOf(DemoStore& store) {
  std::set<SchemaObject> objects;
  auto rows = store.prepare("SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_master");
  while (rows.step()) objects.emplace(rows.text(0), rows.text(1), rows.text(2), blanksAsOne(rows.text(3)));
  return objects;
}

long long valueOf(DemoStore& store, devservice::DemoSql query) {
  auto row = store.prepare(query);
  return row.first() ? row.integer(0) : -1;
}

class DemoSchemaTest : public testsupport::AppTest {
 protected:
  std::filesystem::path folder() const { return dataDir() / "demo-service"; }
  std::filesystem::path file() const { return folder() / "demo.sqlite3"; }
};

// The steps of the versions that have landed are the statements they landed with: a file brought
// to one of them keeps what its step made then, so a change is a new step.
TEST_F(DemoSchemaTest, AStepThatLandedIsNeverEdited) {
  EXPECT_STREQ(devservice::demoSchemaStep(1).text(), demo_schema_landed::kVersion1);
  EXPECT_STREQ(devservice::demoSchemaStep(2).text(), demo_schema_landed::kVersion2);
  EXPECT_STREQ(devservice::demoSchemaStep(3).text(), demo_schema_landed::kVersion3);
  EXPECT_STREQ(devservice::demoSchemaStep(4).text(), demo_schema_landed::kVersion4);
  EXPECT_STREQ(devservice::demoSchemaStep(5).text(), demo_schema_landed::kVersion5);
  EXPECT_STREQ(devservice::demoSchemaStep(6).text(), demo_schema_landed::kVersion6);
}

// A file of each earlier version (none, an empty file, the tables some areas made before versions
// were kept, versions 1 and 2, version 3 as it first landed and as it was changed after, versions 4
// to 6) is brought to this version once and ends with the very schema of a fresh database, with
// what it held: an ad's listing row made by the triggers of this version, a purse's earnings on the
// board, the goods and offers of a user's shop under review set apart from consumers however they
// spelled its id, those of an approved one not, and a bill of version 6 waiting for the payment
// app holding nothing.
TEST_F(DemoSchemaTest, AFileOfEachEarlierVersionEndsWithTheSchemaOfAFreshOne) {
  const auto fresh = DemoStore::openInMemory();
  const auto expected = schemaOf(*fresh);
  ASSERT_GT(expected.size(), 100u);
  using namespace demo_schema_landed;
  struct Case {
    const char* what;
    std::vector<const char*> ran;  // what made the file, in order; none: no file at all
    bool listings;                 // its version had ad_listings
    bool mall = false;             // its version had the shops, goods and offers
    bool waitingBill = false;      // it holds a bill waiting for the payment app, which took nothing yet
  };
  const Case cases[] = {
      {"no file", {}, false},
      {"an empty file", {""}, false},
      {"version 0, some areas' tables", {kVersion0}, false},
      {"version 1", {kVersion1}, false, true},
      {"version 2", {kVersion1, kVersion2}, false, true},
      {"version 3 as it first landed", {kVersion1, kVersion2, kVersion3First}, true, true},
      {"version 3 as it was changed", {kVersion1, kVersion2, kVersion3}, true, true},
      {"version 4", {kVersion1, kVersion2, kVersion3, kVersion4}, true, true},
      {"version 5", {kVersion1, kVersion2, kVersion3, kVersion4, kVersion5}, true, true},
      {"version 6", {kVersion1, kVersion2, kVersion3, kVersion4, kVersion5, kVersion6}, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    const bool made = !c.ran.empty();
    const bool withRows = made && c.ran.front() != std::string("");
    if (made) {
      OtherProgram before(file());
      for (const char* statements : c.ran) ASSERT_EQ(before.run(statements), "");
      if (withRows) {
        ASSERT_EQ(before.run("INSERT INTO users(phone, password_digest, token, record) VALUES ('13900001111', 'd', 't', '{}');"
                             "INSERT INTO purses(phone, income_fen) VALUES ('13900001111', 35);"),
                  "");
      }
      if (c.listings) {
        ASSERT_EQ(before.run("INSERT INTO ads(id, record, consumers, shop) VALUES ('501', '{\"id\": 501, \"title\": \"t\"}', 1, '');"),
                  "");
      }
      if (c.waitingBill) {
        ASSERT_EQ(before.run("INSERT INTO visit_orders(id, order_no, buyer, ad_id, shop_id, store_id, status, created_ms, expires_ms,"
                             " billable, payment, third_payment, ov_payment, balance_fen, coins)"
                             " VALUES (9301, 'T9301', '13900001111', '101', '7', '201', '1', 1, 2, 1, '{}', '70.00', '30.00', 3000, 5);"),
                  "");
      }
      if (c.mall) {
        // A user's shop under review and an approved one, each with goods and an offer; more of the
        // first naming it by its id spelled otherwise (903 to 905), and one naming no shop (906).
        ASSERT_EQ(before.run("INSERT INTO shops(id, owner, audit_status, record) VALUES (301, '13900001111', '0', '{}'),"
                             " (302, '13900001111', '1', '{}');"
                             "INSERT INTO goods(id, shop_id, listed, record) VALUES (901, '301', 901, '{}'),"
                             " (902, '302', 902, '{}'), (903, '0301', 903, '{}'), (904, '301.0', 904, '{}'),"
                             " (905, 301.0, 905, '{}'), (906, '301x', 906, '{}');"
                             "INSERT INTO offers(id, shop_id, listed, record) VALUES (901, '301', 901, '{}'),"
                             " (902, '302', 902, '{}'), (903, '0301', 903, '{}'), (904, '301.0', 904, '{}'),"
                             " (905, 301.0, 905, '{}'), (906, '301x', 906, '{}');"
                             "UPDATE shops SET balance_fen = 50000 WHERE id = 302;"),
                  "");
      }
    }
    for (int again = 0; again < 2; ++again) {
      SCOPED_TRACE(again ? "opened again" : "opened first");
      std::string error;
      auto store = DemoStore::open(file(), &error);
      ASSERT_TRUE(store) << error;
      EXPECT_EQ(valueOf(*store, "PRAGMA user_version"), devservice::kDemoSchemaVersion);
      EXPECT_EQ(valueOf(*store, "PRAGMA application_id"), devservice::kDemoApplicationId);
      const auto schema = schemaOf(*store);
      EXPECT_EQ(schema.size(), expected.size());
      for (const auto& object : schema) {
        if (!expected.count(object)) ADD_FAILURE() << "not in a fresh one: " << std::get<1>(object) << ": " << std::get<3>(object);
      }
      for (const auto& object : expected) {
        if (!schema.count(object)) ADD_FAILURE() << "missing: " << std::get<1>(object) << ": " << std::get<3>(object);
      }
      if (withRows) {
        EXPECT_EQ(valueOf(*store, "SELECT earned_fen FROM earnings_board WHERE phone = '13900001111'"), 35);
      }
      if (c.listings) {
        EXPECT_EQ(valueOf(*store, "SELECT count(*) FROM ad_listings WHERE id = '501'"), 1);
      }
      if (c.waitingBill) {
        // Its wallet cash and coins were never taken: it holds nothing, and no notice was taken.
        EXPECT_EQ(valueOf(*store, "SELECT count(*) FROM visit_bill_holds WHERE id = 9301"), 0);
        EXPECT_EQ(valueOf(*store, "SELECT balance_fen + coins FROM visit_orders WHERE id = 9301 AND status = '1'"), 3005);
      }
      if (c.mall) {
        struct Apart {
          devservice::DemoSql check;
          long long count;
        };
        const Apart apart[] = {
            {"SELECT count(*) FROM goods_listings WHERE hidden = 1 AND id IN (901, 903, 904, 905)", 4},
            {"SELECT count(*) FROM goods_listings WHERE hidden = 0 AND id IN (902, 906)", 2},
            {"SELECT count(*) FROM offer_listings WHERE hidden = 1 AND id IN (901, 903, 904, 905)", 4},
            {"SELECT count(*) FROM offer_listings WHERE hidden = 0 AND id IN (902, 906)", 2}};
        for (const auto& [check, count] : apart) EXPECT_EQ(valueOf(*store, check), count) << check.text();
        // Its shops' withdrawals were kept in no record: none is made up, and the balances stand.
        EXPECT_EQ(valueOf(*store, "SELECT count(*) FROM shop_withdrawals"), 0);
        EXPECT_EQ(valueOf(*store, "SELECT balance_fen FROM shops WHERE id = 302"), 50000);
      }
      // The triggers of this version set a shop's goods and offers apart while it is not
      // approved, whichever comes first, and give them back once it is.
      store->exec("INSERT INTO goods(id, shop_id, listed, record) VALUES (911, '0311.00', 911, '{}');"
                  "INSERT INTO shops(id, owner, audit_status, record) VALUES (311, '13900001111', '0', '{}');"
                  "INSERT INTO offers(id, shop_id, listed, record) VALUES (911, 311, 911, '{}');");
      // (The goods' and the offer's marks, summed.)
      constexpr devservice::DemoSql kApart =
          "SELECT hidden + (SELECT hidden FROM offer_listings WHERE id = 911) FROM goods_listings WHERE id = 911";
      EXPECT_EQ(valueOf(*store, kApart), 2);
      store->exec("UPDATE shops SET audit_status = '1' WHERE id = 311");
      EXPECT_EQ(valueOf(*store, kApart), 0);
      store->exec("UPDATE shops SET audit_status = '2' WHERE id = 311");
      EXPECT_EQ(valueOf(*store, kApart), 2);
      store->exec("DELETE FROM shops WHERE id = 311");
      EXPECT_EQ(valueOf(*store, kApart), 0);
      store->exec("DELETE FROM goods WHERE id = 911; DELETE FROM offers WHERE id = 911;");
      EXPECT_EQ(valueOf(*store, "SELECT count(*) FROM goods_listings WHERE id = 911"), 0);
      // The triggers of this version keep the listing rows.
      store->exec("INSERT OR REPLACE INTO ads(id, record, consumers, shop) VALUES ('502', '{\"title\": \"u\"}', 1, '');"
                  "UPDATE ads SET record = '{\"title\": \"v\"}' WHERE id = '502';");
      auto shown = store->prepare("SELECT shown FROM ad_listings WHERE id = '502'");
      ASSERT_TRUE(shown.first());
      EXPECT_EQ(shown.text(0), "{\"title\":\"v\"}");
      store->exec("DELETE FROM ads WHERE id = '502'");
    }
  }
}

}  // namespace demo_schema_test
