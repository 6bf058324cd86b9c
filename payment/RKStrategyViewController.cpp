/*
 * Gives the web screen its fixed page and title before the base loads.
 */
#include "payment/RKStrategyViewController.h"

#include "api/RKDataHelper.h"

void RKStrategyViewController::viewDidLoad() {
  setWebTitle(kTitle);
  setWebUrlStr(RKDataHelper::urlWith(RKDataHelper::Area::app, kPath));
  RKWebViewController::viewDidLoad();
  setTitle(kTitle);
}
