/*
 * Maps the wallet summary: sums as numbers, three lists through a shared helper, and one list kept
 * as raw Json. Each custom field pairs a reader, which returns false to refuse a value, with a
 * writer.
 */
#include "model/payment/RKAccountModel.h"

#include <string>

namespace {

// A list of numbers (or numeric texts) as one optional field.
void numbers(foundation::RecordFields& f, const std::string& name,
             std::optional<std::vector<double>>& field) {
  // Both lambdas hold a reference to the record's field, so they must not outlive the record.
  f.custom(
      name,
      [&field](const Json& value) {
        if (!value.is_array()) return false;
        std::vector<double> list;
        list.reserve(value.size());
        for (const Json& element : value) {
          auto number = foundation::RecordFields::readNumber(element);
          // One bad element refuses the whole list: [1, "2.5", "x"] stops at "x" with field
          // untouched.
          if (!number) return false;
          list.push_back(*number);
        }
        // Assigned only once every element has been read, so a partial list is never stored.
        field = std::move(list);
        return true;
      },
      [&field]() { return field ? Json(*field) : Json(); });
}

}  // namespace

void RKAccountModel::describe(foundation::RecordFields& f) {
  f.number("accumulateBelowSum", accumulateBelowSum);
  f.number("accumulateIncomeSum", accumulateIncomeSum);
  f.number("balance", balance);
  f.number("belowIncomeSum", belowIncomeSum);
  f.number("todayBelowSum", todayBelowSum);
  f.number("todayIncomeSum", todayIncomeSum);
  numbers(f, "accumulateBelowSummary", accumulateBelowSummary);
  numbers(f, "accumulateIncomeSummary", accumulateIncomeSummary);
  numbers(f, "todayBelowSummary", todayBelowSummary);
  f.custom(
      "todayIncomeSummary",
      [this](const Json& value) {
        // Only the outer type is checked; elements are kept unread, unlike in numbers().
        if (!value.is_array()) return false;
        todayIncomeSummary = value;
        return true;
      },
      [this]() { return todayIncomeSummary; });
}
