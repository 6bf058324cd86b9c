#pragma once

#include <string>

namespace sdk {

// What an SDK reports when something fails: where it comes from, a code and a readable text.
struct Error {
  std::string domain;
  int code = 0;
  std::string message;
};

}  // namespace sdk
