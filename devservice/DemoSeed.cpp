#include "devservice/DemoSeed.h"

namespace devservice {

void demoSeed(LocalService& service, DemoStore& store) {
  // The users before what they own; the shops before the ads that name them and the ads before
  // what is done with them; the board once every purse is there.
  demoSeedUsers(service, store);
  demoSeedPurses(service, store);
  demoSeedDevices(service, store);
  demoSeedOwnedShops(service, store);
  demoSeedAds(service, store);
  demoSeedAdMarks(service, store);
  demoSeedAdManager(service, store);
  demoSeedAdManagerGivenBack(service, store);
  demoSeedReleasedAds(service, store);
  demoSeedDeposits(service, store);
  demoSeedMall(service, store);
  demoSeedGoodsOrders(service, store);
  demoSeedLoveCards(service, store);
  demoSeedWithdrawals(service, store);
  demoSeedEarningsBoard(service, store);
  demoSeedVisitOrders(service, store);
}

}  // namespace devservice
