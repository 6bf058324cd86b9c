/*
 * Ties a page's rows, held as shared records, and its total, held as text, to their keys through
 * describe; an unset optional differs from an empty value.
 */
#pragma once

#include "bench/BenchAdListModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One page of the ad feed.
class BenchAdListModelWrapper : public foundation::Record {
 public:
  std::optional<std::vector<std::shared_ptr<BenchAdListModel>>> content;
  std::optional<std::string> total;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.records("content", content);
    f.text("total", total);
  }
};
