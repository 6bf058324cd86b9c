/*
 * Maps the referred user's fields to their record keys, one text entry per member.
 */
#include "model/account/RKFriendModel.h"

// Amounts, times and counters are all carried as text, so code that calculates with them must
// convert them first. The quoted keys are the record's format: a member can be renamed freely, but
// changing a key, "recommendeCode" included, loses that value from existing data.
void RKFriendModel::describe(foundation::RecordFields& f) {
  f.text("totalSpending", totalSpending);
  f.text("totalFund", totalFund);
  f.text("availableFund", availableFund);
  f.text("frozenFund", frozenFund);
  f.text("income", income);
  f.text("name", name);
  f.text("id", id);
  f.text("mobileNo", mobileNo);
  f.text("registerTime", registerTime);
  f.text("firstLoginTime", firstLoginTime);
  f.text("sex", sex);
  f.text("token", token);
  f.text("head", head);
  f.text("level", level);
  f.text("score", score);
  f.text("donation", donation);
  f.text("directIncome", directIncome);
  f.text("indirectIncome1", indirectIncome1);
  f.text("indirectIncome2", indirectIncome2);
  f.text("indirectIncome3", indirectIncome3);
  f.text("indirectIncome4", indirectIncome4);
  f.text("indirectIncome5", indirectIncome5);
  f.text("indirectIncome6", indirectIncome6);
  f.text("belowAmount1", belowAmount1);
  f.text("belowAmount2", belowAmount2);
  f.text("belowAmount3", belowAmount3);
  f.text("belowAmount4", belowAmount4);
  f.text("belowAmount5", belowAmount5);
  f.text("belowAmount6", belowAmount6);
  f.text("type", type);
  f.text("recommendeCode", recommendeCode);
}
