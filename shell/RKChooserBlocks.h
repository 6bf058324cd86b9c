#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The result callbacks of the profile's salary and interest choosers, for screens of other areas
// that open those choosers through the screen factory (the ad targeting) and cannot name their
// classes. The choosers run them just before they pop.
class RKSalaryChooserBlock {
 public:
  using SalaryBlock =
      std::function<void(const std::optional<std::string>& range, const std::optional<std::string>& id)>;
  virtual ~RKSalaryChooserBlock() = default;
  virtual void setSalaryBlock(SalaryBlock block) = 0;
};

class RKInterestsChooserBlock {
 public:
  // The names are absent and the list empty when nothing is chosen.
  using EditedForAdBlock =
      std::function<void(const std::optional<std::string>& names, const std::vector<std::string>& ids)>;
  virtual ~RKInterestsChooserBlock() = default;
  virtual void setEditedForAdBlock(EditedForAdBlock block) = 0;
};
