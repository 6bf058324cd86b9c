#pragma once

#include "shell/RKWebViewController.h"

// The service's page on how to raise earnings, under its own title.
class RKStrategyViewController : public RKWebViewController {
 public:
  static constexpr const char* kTitle = "提升收益";
  static constexpr const char* kPath = "/html/static/ruhe.html";

  void viewDidLoad() override;
};
