/*
 * Checks the wallet's records: deposits, withdrawals and the account summary. Three kinds of field
 * behave differently here: text fields turn numbers into text, number fields also accept numeric
 * texts, and one summary list stays raw JSON. A value that cannot be converted empties its own
 * field, while data that is not an object gives no record.
 */
#include "model/payment/GetCashRecordModelWrapper.h"
#include "model/payment/RKAccountModel.h"
#include "model/payment/RKPaymentModel.h"
#include "model/payment/RKPaymentModelWrapper.h"

#include <gtest/gtest.h>

namespace {

using foundation::Record;

// The forms "1", 1.0 and true all read as 1. The word "paid" and a null leave the field unset
// instead of turning into 0, which is a status of its own in this table.
TEST(WalletRecordsTest, DepositStatusAndPlatformAreNumbersWhateverTheirWireForm) {
  struct Case {
    Json status;
    std::optional<int> expected;
  } cases[] = {
      {0, 0}, {2, 2}, {"1", 1}, {1.0, 1}, {true, 1}, {"paid", std::nullopt}, {Json(), std::nullopt},
  };
  for (const auto& c : cases) {
    // One value goes into both fields, so that they are held to the same conversion.
    auto deposit = Record::fromJson<RKPaymentModel>(
        Json{{"id", "D1"}, {"status", c.status}, {"paymentPlatform", c.status}});
    ASSERT_TRUE(deposit) << c.status;
    EXPECT_EQ(deposit->status, c.expected) << c.status;
    EXPECT_EQ(deposit->paymentPlatform, c.expected) << c.status;
    EXPECT_EQ(deposit->id, "D1");
  }
}

TEST(WalletRecordsTest, DepositReadsTextFieldsFromNumbers) {
  auto deposit = Record::fromJson<RKPaymentModel>(Json::parse(
      R"({"id": 20160301, "totalFee": 6.0, "title": "购买100次-小店", "createTime": 1456790400000,
          "notifyUrl": "https://pay.example/n"})"));
  ASSERT_TRUE(deposit);
  EXPECT_EQ(deposit->id, "20160301");
  // A whole number written with a fraction loses it: 6.0 becomes "6", not "6.0".
  EXPECT_EQ(deposit->totalFee, "6");
  EXPECT_EQ(deposit->createTime, "1456790400000");
  EXPECT_EQ(deposit->title, "购买100次-小店");
}

TEST(WalletRecordsTest, RecordPages) {
  struct Case {
    Json data;
    bool maps;
    // A page without a list, or with 5 in its place, still maps but has its rows unset, which
    // keeps it apart from a page with no rows.
    std::optional<size_t> rows;
  } cases[] = {
      {Json{{"content", {{{"id", "a"}}, {{"id", "b"}}}}}, true, 2},
      {Json::object(), true, std::nullopt},
      {Json{{"content", 5}}, true, std::nullopt},
      {Json(), false, std::nullopt},
      {Json::array({Json::object()}), false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto deposits = Record::fromJson<RKPaymentModelWrapper>(c.data);
    auto withdrawals = Record::fromJson<GetCashRecordModelWrapper>(c.data);
    ASSERT_EQ(deposits != nullptr, c.maps) << c.data;
    ASSERT_EQ(withdrawals != nullptr, c.maps) << c.data;
    // No record was made for this data, so there is no list to look at.
    if (!c.maps) continue;
    ASSERT_EQ(deposits->content.has_value(), c.rows.has_value()) << c.data;
    ASSERT_EQ(withdrawals->content.has_value(), c.rows.has_value()) << c.data;
    if (c.rows) {
      EXPECT_EQ(deposits->content->size(), *c.rows);
      EXPECT_EQ(withdrawals->content->size(), *c.rows);
    }
  }
}

TEST(WalletRecordsTest, WithdrawalRowKeepsItsAuditStateAsText) {
  auto page = Record::fromJson<GetCashRecordModelWrapper>(Json::parse(
      R"({"content": [{"id": "W1", "realName": "张三", "totalFee": 300, "auditStatus": 2,
                       "createTime": 1456790400000}]})"));
  ASSERT_TRUE(page && page->content);
  const auto& row = *page->content->at(0);
  EXPECT_EQ(row.auditStatus, "2");
  EXPECT_EQ(row.totalFee, "300");
  EXPECT_EQ(row.realName, "张三");
}

TEST(WalletRecordsTest, AccountSummaryKeepsFractionsOfAFenAndReadsNumericTexts) {
  auto account = Record::fromJson<RKAccountModel>(Json::parse(R"({
    "accumulateIncomeSum": 1234, "balance": "12.37", "todayIncomeSum": 0.5,
    "accumulateBelowSummary": [3, "2", 1.0, 0, 0, 0],
    "accumulateIncomeSummary": [0, 1234, 0, 0, 0, 0, 0],
    "todayBelowSummary": [],
    "todayIncomeSummary": [{"level": 1}]
  })"));
  ASSERT_TRUE(account);
  EXPECT_EQ(account->accumulateIncomeSum, 1234.0);
  // Amounts are doubles: the text "12.37" and the number 1234 end up as the same kind, and 0.5 is
  // not rounded away.
  EXPECT_EQ(account->balance, 12.37);
  EXPECT_EQ(account->todayIncomeSum, 0.5);
  EXPECT_FALSE(account->belowIncomeSum);
  // Conversion works element by element, so 3, "2" and 1.0 may stand in one list.
  EXPECT_EQ(account->accumulateBelowSummary, (std::vector<double>{3, 2, 1, 0, 0, 0}));
  EXPECT_EQ(account->accumulateIncomeSummary->at(1), 1234.0);
  // An empty array gives a list that is set and has no elements, unlike the unset list of a failed
  // read.
  EXPECT_EQ(account->todayBelowSummary, std::vector<double>{});
  // This list is kept as JSON, since its elements are objects and not numbers.
  EXPECT_EQ(account->todayIncomeSummary, Json::parse(R"([{"level": 1}])"));
}

TEST(WalletRecordsTest, AccountSummaryDropsOnlyTheListsThatDoNotRead) {
  auto account = Record::fromJson<RKAccountModel>(Json::parse(R"({
    "balance": 100, "accumulateBelowSummary": [1, "many"], "accumulateIncomeSummary": "none",
    "todayIncomeSummary": {"not": "a list"}
  })"));
  ASSERT_TRUE(account);
  EXPECT_EQ(account->balance, 100.0);
  // One unreadable element drops the whole list. Keeping the 1 and skipping "many" would shift the
  // positions that readers index by.
  EXPECT_FALSE(account->accumulateBelowSummary);
  EXPECT_FALSE(account->accumulateIncomeSummary);
  // An object where the list belongs is refused even though the field is raw JSON.
  EXPECT_TRUE(account->todayIncomeSummary.is_null());
  EXPECT_FALSE(Record::fromJson<RKAccountModel>(Json::array()));
}

}  // namespace
