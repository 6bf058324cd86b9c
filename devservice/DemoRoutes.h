#pragma once

#include <string>

namespace devservice {

class LocalService;

// Demo routes whose replies depend on earlier requests (what the demo user saved, paid or
// published), installed over the bundled demo files' fixed replies. One function per area.
void installDemoRoutes(LocalService& service);
// The home screen's banners, launch page and their pictures.
void installDemoHomeRoutes(LocalService& service);
// The "mine" tab's friends, page by page (DemoMine.cpp).
void installDemoMineRoutes(LocalService& service);

// The merchant's ad manager and ad analysis: one set of ads per shop, each listed by its state
// (taken down, answers used up, delivery ended, or on line), taking one down, the analysis of the
// same ads and the interested users (DemoAdManager.cpp).
void installDemoAdManager(LocalService& service);

// The demo user's profile: log-in, profile save, picture upload and the uploaded pictures.
void installDemoProfile(LocalService& service);

// The ad detail and the home feed: ads with what each user answered, liked, followed, ordered and opened.
void installDemoAdDetail(LocalService& service);
// The demo merchant's shops: store updates kept and replied by the detail and list (DemoStoreEdit.cpp).
void installDemoStoreEdit(LocalService& service);
// Shop registration: a new shop of the demo user, pending audit (DemoRegistration.cpp).
void installDemoRegistration(LocalService& service);
// Merchant deposits: trade orders, the payment notice that marks one paid, deposit history and
// detail, the trade order's state.
void installDemoPayment(LocalService& service);
// The love-card page and sub-page, its one-yuan orders, their payment notice and each user's
// paid orders (DemoLoveCard.cpp).
void installDemoLoveCard(LocalService& service);
// Go-to-shop orders, one record each that its buyer and its shop read: made from ads and offers,
// listed, cancelled, their bills read ready to pay, split, paid and completed by the payment
// notice, their state, and the shop's consumed and want-to-go lists (DemoVisitOrders.cpp).
void installDemoVisitOrders(LocalService& service);

// Ad publishing: the release is taken and the new ad waits in its shop's audit list.
void installDemoAdRelease(LocalService& service);
// The shop mall's goods and in-shop offers, and goods a merchant publishes (DemoMall.cpp).
void installDemoMall(LocalService& service);
// Goods orders, read by their buyers and their shops, deliveries, delivery addresses and goods
// purchases (DemoGoodsOrders.cpp).
void installDemoGoodsOrders(LocalService& service);

// Each user's common devices, those it registered or logged in from (DemoDevices.cpp).
void installDemoDevices(LocalService& service);

// The wallet: account summary, withdrawal history and detail, withdrawals kept (DemoWallet.cpp).
void installDemoWallet(LocalService& service);

}  // namespace devservice
