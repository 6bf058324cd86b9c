#include "api/RKLog.h"

#include <iostream>
#include <utility>

namespace {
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
