#pragma once

#include <optional>
#include <string>

// Signs order strings for the payment app.
class DataSigner {
 public:
  virtual ~DataSigner() = default;
  virtual std::string algorithmName() const = 0;
  // The signature of the text; absent when signing fails.
  virtual std::optional<std::string> signString(const std::string& string) const = 0;
};
