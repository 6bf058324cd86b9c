/*
 * Sends diagnostic lines to a replaceable sink, or to standard error while none is set, and masks
 * long digit runs in an address that is to be logged.
 */
#include "api/RKLog.h"

#include <iostream>
#include <utility>

namespace {
// Held inside a function so that it exists at the first call, even one made during static
// initialisation.
RKLog::Sink& sink() {
  static RKLog::Sink current;
  return current;
}
}  // namespace

void RKLog::write(const std::string& line) {
  if (sink()) {
    sink()(line);
  } else {
    std::cerr << "api: " << line << std::endl;
  }
}

void RKLog::setSink(Sink newSink) { sink() = std::move(newSink); }

std::string RKLog::url(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size();) {
    size_t end = i;
    while (end < path.size() && path[end] >= '0' && path[end] <= '9') ++end;
    if (end == i) {
      out += path[i++];
      continue;
    }
    const size_t length = end - i;
    if (length < 7) {
      out.append(path, i, length);
    } else {
      out.append(path, i, 3);
      // The run keeps its length: 12345678901 has 11 digits, so 11 - 5 = 6 stars stand between
      // "123" and "01".
      out.append(length - 5, '*');
      out.append(path, end - 2, 2);
    }
    i = end;
  }
  return out;
}
