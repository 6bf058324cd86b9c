#pragma once

namespace devservice {

class DemoStore;
class LocalService;

// The demo's seed: every area's rows, and what an earlier version kept in files, loaded into the
// service's database in the caller's transaction. Each area's once (DemoStore::seeded), so a
// database seeded before gets only what it lacks; always in this one order, whichever routes are
// installed, each area after those whose rows it reads.
void demoSeed(LocalService& service, DemoStore& store);

// Each area's part, in the order demoSeed runs them.
void demoSeedUsers(LocalService& service, DemoStore& store);           // DemoProfile.cpp
void demoSeedPurses(LocalService& service, DemoStore& store);          // DemoPurse.cpp
void demoSeedDevices(LocalService& service, DemoStore& store);         // DemoDevices.cpp
void demoSeedOwnedShops(LocalService& service, DemoStore& store);      // DemoShops.cpp
void demoSeedAds(LocalService& service, DemoStore& store);             // DemoAds.cpp
void demoSeedAdMarks(LocalService& service, DemoStore& store);         // DemoAdDetail.cpp
void demoSeedAdManager(LocalService& service, DemoStore& store);       // DemoAdManager.cpp
// The ads taken down before take-downs gave their unused answers back: given back, once.
void demoSeedAdManagerGivenBack(LocalService& service, DemoStore& store);  // DemoAdManager.cpp
void demoSeedReleasedAds(LocalService& service, DemoStore& store);     // DemoAdRelease.cpp
void demoSeedDeposits(LocalService& service, DemoStore& store);        // DemoPayment.cpp
void demoSeedMall(LocalService& service, DemoStore& store);            // DemoMall.cpp
void demoSeedGoodsOrders(LocalService& service, DemoStore& store);     // DemoGoodsOrders.cpp
void demoSeedLoveCards(LocalService& service, DemoStore& store);       // DemoLoveCard.cpp
void demoSeedWithdrawals(LocalService& service, DemoStore& store);     // DemoWallet.cpp
void demoSeedEarningsBoard(LocalService& service, DemoStore& store);   // DemoWallet.cpp
void demoSeedVisitOrders(LocalService& service, DemoStore& store);     // DemoVisitOrders.cpp

}  // namespace devservice
