#pragma once

#include "model/api/RKInterestsModel.h"
#include "model/api/RKSalarysModel.h"
#include "platform/foundation/Json.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The profile codes of the user record (sex, birthday, constellation, age, salary, interests)
// turned into the texts the profile screens show, and back. Every screen that shows or edits
// a profile field goes through here, so a code reads the same everywhere.
//
// Dates are seconds since 1970 (as foundation::now() and the date picker give them) and are
// read in the device's time zone.
class RKProfileCodes {
 public:
  // ---- Sex ----
  static constexpr const char* kSexMale = "0";
  static constexpr const char* kSexFemale = "1";

  // "男" for "0", "女" for any other non-empty code, "" for an empty or missing code.
  static std::string sexText(const std::optional<std::string>& code);

  // ---- Constellation ----
  struct Constellation {
    const char* code;
    const char* name;
    int fromMonth, fromDay;  // first day of the sign
    int toMonth, toDay;      // last day of the sign
  };
  // The twelve signs in code order, "1" (白羊座) to "12" (双鱼座).
  static const std::array<Constellation, 12>& constellations();

  // The wizard only knows a birth year and always sends this sign.
  static constexpr const char* kWizardConstellation = "10";

  // Name of a code "1".."12"; "" for anything else (empty, missing, out of range, not a number).
  static std::string constellationName(const std::optional<std::string>& code);
  // Code of a name, by exact text equality with the table; none when no sign has that name.
  static std::optional<std::string> constellationCode(const std::string& name);
  // Name of the sign holding a month (1-12) and day (1-31); "" for an impossible month or day.
  static std::string constellationNameOf(int month, int day);
  // Name of the sign of a date.
  static std::string constellationNameOfDate(double date);

  // ---- Birthday ----
  // The birthday code of a date: "yyyy-MM-dd".
  static std::string birthdayText(double date);
  // The date a birthday code names (its midnight); none for an empty, missing or invalid code.
  // The wizard's "<year>-1-1" form reads back too.
  static std::optional<double> birthdayDate(const std::optional<std::string>& code);
  // The wizard's birthday code of a birth year: "<year>-1-1" (no leading zeros).
  static std::string wizardBirthday(int year);

  // ---- Age ----
  // Age in whole years of someone born on `dateOfBirth`, on the day `today`, as decimal text:
  // the difference of the years, one less while this year's birthday is still to come.
  // Someone born on 29 February has it on 1 March in other years. A birth date after today
  // (a clock set back) gives "0", never a negative age.
  static std::string ageText(double dateOfBirth, double today);

  // ---- Salary ----
  // The `range` of the salary entry whose id is the code; "" for an empty code, an unknown one
  // or an entry without a range.
  static std::string salaryText(const std::optional<std::string>& code,
                                const std::vector<std::shared_ptr<RKSalarysModel>>& salarys);

  // ---- Interests ----
  // The entries of the list, in list order, whose integer id shares a set bit with the integer
  // code. A code that is not a whole non-negative number decodes to no interests.
  static std::vector<std::shared_ptr<RKInterestsModel>> decodeInterests(
      const std::optional<std::string>& code,
      const std::vector<std::shared_ptr<RKInterestsModel>>& interests);
  // The code of chosen entries: the decimal sum of their integer ids; "" when nothing is
  // chosen (or nothing chosen has a numeric id), so that no code is sent.
  static std::string encodeInterests(const std::vector<std::shared_ptr<RKInterestsModel>>& chosen);
  // The names of the entries joined with "，" (entries without a name are left out).
  static std::string interestNames(const std::vector<std::shared_ptr<RKInterestsModel>>& chosen);

  // ---- Answer gate ----
  // True when the stored user dictionary (the "user" entry of the stored login data) has
  // "sex", "birthday", "interests" and "salary", each a non-empty text.
  static bool hasAnswerProfile(const Json& user);
};
