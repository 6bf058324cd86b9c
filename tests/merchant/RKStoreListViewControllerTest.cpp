// The managed-store grid: names and colours by audit state, where its items lead, a reply it
// cannot read, and the reload flag.
#include "merchant/RKStoreListCell.h"
#include "merchant/RKStoreListViewController.h"
#include "merchant/RKStoreViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIColor+HexString.h"
#include "tests/merchant/MerchantScreenTest.h"

#include <gmock/gmock.h>

namespace storelisttest {

using merchanttest::MerchantScreenTest;

// Opens the managed-store grid through the screen driver and checks what its items show and where
// they lead. A test that needs its own shops sets the reply with routeList before openList,
// because showing the screen starts the load; the others use the fixture's three shops. openList
// returns once the progress indicator has gone, and item then fetches a cell by its index. The
// grid has one item per shop and then the add item, so the add item's index equals the number of
// shops.
class RKStoreListViewControllerTest : public MerchantScreenTest {
 protected:
  RKStoreListViewController& openList() {
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKStoreListViewController");
    auto* list = dynamic_cast<RKStoreListViewController*>(screen.get());
    EXPECT_NE(list, nullptr);
    show(screen);
    // Waits for the indicator and not for shops, so the helper also works when the reply is empty,
    // refused or unreadable.
    EXPECT_TRUE(waitFor([&] { return !driver->isProgressShowing(); })) << driver->describe();
    driver->settle();
    return *list;
  }
  // Gives null both when there is no cell at the index and when the cell is of another type, so
  // check the result before using it.
  std::shared_ptr<RKStoreListCell> item(RKStoreListViewController& list, int index) {
    return std::dynamic_pointer_cast<RKStoreListCell>(list.collectionView()->cellForItem({0, index}));
  }
  void routeList(const Json& shops) {
    service().route("GET", "/api/shop/managed", devservice::Reply::envelope(Json{{"shops", shops}}));
  }
};

TEST_F(RKStoreListViewControllerTest, NamesAndColoursFollowTheAuditStateAndTheLastItemAddsAShop) {
  // The second argument is the audit state: "1" gives the plain name, "0" the in-review suffix and
  // "2" the failed suffix.
  Json a = shop("1", "1"), b = shop("2", "0"), c = shop("3", "2");
  a["name"] = "A";
  b["name"] = "B";
  c["name"] = "C";
  c["logo"] = "http://127.0.0.1:1/logo.png";
  routeList(Json::array({a, b, c}));
  auto& list = openList();
  EXPECT_EQ(list.title(), "店铺列表");
  ASSERT_EQ(list.collectionView()->numberOfItems(0), 4);
  const ui::Color red = HexString::colorWithHexString("#e3383e");
  struct Expected {
    const char* name;
    ui::Color color;
    bool addMark;
  };
  const Expected expected[] = {{"A", ui::Color::blackColor(), false},
                               {"B(审核中)", red, false},
                               {"C(审核失败)", red, false},
                               {"添加店铺", ui::Color::blackColor(), true}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto cell = item(list, i);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->storeName()->text(), expected[i].name);
    EXPECT_EQ(cell->storeName()->textColor(), expected[i].color);
    EXPECT_EQ(!cell->addImgView()->isHidden(), expected[i].addMark);
    EXPECT_DOUBLE_EQ(list.collectionView()->frameForItem({0, i}).height(), 123);
    // Three items fill a row: a screen 375 wide would give items of 125, and the fourth item
    // starts a second row.
    EXPECT_DOUBLE_EQ(list.collectionView()->frameForItem({0, i}).width(), ui::Window::screenSize().width / 3);
  }
}

TEST_F(RKStoreListViewControllerTest, AShopWhoseIdIsNoNumberOpensItsStoreHomeAllTheSame) {
  // The id must travel as text from the list to the detail path; turning it into a number on the
  // way would lose "S1".
  Json named = shop("S1", "1");
  named["name"] = "字母店";
  routeList(Json::array({named}));
  routeShop(named);
  auto& list = openList();
  ASSERT_TRUE(driver->click(item(list, 0)));
  driver->settle();
  auto* store = dynamic_cast<RKStoreViewController*>(driver->topScreen());
  ASSERT_NE(store, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] { return store->storeInfo() != nullptr; })) << driver->describe();
  driver->settle();
  // Lets outstanding answers arrive before the count, so that a second detail request would be
  // seen.
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requests("GET", "/api/shop/detail/S1").size(), 1u);
  EXPECT_NE(driver->toast(), std::optional<std::string>(RKStoreViewController::kBadStoreIdMessage));
  EXPECT_TRUE(driver->hasText("字母店"));
}

// A shop the service lists with an empty id, or none, names no shop: its store home says the
// shop's data is wrong instead of waiting silently, and asks the service nothing.
TEST_F(RKStoreListViewControllerTest, AShopWithoutAnIdSaysSoOnItsStoreHome) {
  Json empty = shop("", "1");
  // The two shops cover an id that is present but blank and an id key that is missing altogether.
  Json absent = shop("1", "1");
  absent.erase("id");
  routeList(Json::array({empty, absent}));
  auto& list = openList();
  // Both shops stay in the list, so indexes 0 and 1 are shops and not the add item.
  ASSERT_EQ(list.storeList().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(driver->click(item(list, i)));
    driver->settle();
    auto* store = dynamic_cast<RKStoreViewController*>(driver->topScreen());
    ASSERT_NE(store, nullptr) << driver->topScreenName();
    EXPECT_EQ(driver->toast(), std::optional<std::string>(RKStoreViewController::kBadStoreIdMessage));
    // Moves the clock on so that the first toast is gone; otherwise it could satisfy the check in
    // the second round.
    clock().advance(3);
    driver->swipeBack();
    driver->settle();
  }
  for (const auto& request : service().requests()) {
    // Searching backwards from position 0 can match only at the very start, so npos means the path
    // does not begin with this prefix.
    EXPECT_EQ(request.path.rfind("/api/shop/detail", 0), std::string::npos) << request.path;
  }
}

TEST_F(RKStoreListViewControllerTest, AShopOpensItsStoreHomeAndTheAddItemTheTerms) {
  auto& list = openList();
  ASSERT_EQ(list.storeList().size(), 3u);
  ASSERT_TRUE(driver->tap(item(list, 1)));
  driver->settle();
  auto* store = dynamic_cast<RKStoreViewController*>(driver->topScreen());
  ASSERT_NE(store, nullptr) << driver->topScreenName();
  EXPECT_EQ(store->storeId(), "202");
  driver->swipeBack();
  driver->settle();

  // With three shops at indexes 0 to 2, index 3 is the add item.
  ASSERT_TRUE(driver->tap(item(list, 3)));
  driver->settle();
  EXPECT_EQ(topTitle(), "RKShopsClauseController");
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("myhome_shopmanagement_registered"));
}

TEST_F(RKStoreListViewControllerTest, WithNoShopsTheOneItemAddsAShop) {
  routeList(Json::array());
  auto& list = openList();
  ASSERT_EQ(list.collectionView()->numberOfItems(0), 1);
  EXPECT_EQ(item(list, 0)->storeName()->text(), "添加店铺");
  ASSERT_TRUE(driver->tap(item(list, 0)));
  driver->settle();
  EXPECT_EQ(topTitle(), "RKShopsClauseController");
}

TEST_F(RKStoreListViewControllerTest, AReplyThatCannotBeReadEndsTheIndicatorWithAMessage) {
  // The data is in turn a string instead of an object, an object whose "shops" is a string, and an
  // array holding numbers instead of shops. In each case the add item alone remains.
  for (const Json& data : {Json("shops"), Json{{"shops", "none"}}, Json{{"shops", Json::array({1, 2})}}}) {
    SCOPED_TRACE(data.dump());
    service().route("GET", "/api/shop/managed", devservice::Reply::envelope(data));
    auto& list = openList();
    EXPECT_FALSE(driver->isProgressShowing());
    EXPECT_EQ(driver->toast(), RKStoreListViewController::kUnreadableMessage);
    EXPECT_EQ(list.collectionView()->numberOfItems(0), 1);
  }
  // A refusal stays silent and keeps the grid.
  service().route("GET", "/api/shop/managed", devservice::Reply::envelope(nullptr, 0, "失败"));
  openList();
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_EQ(driver->toast(), std::nullopt);
}

TEST_F(RKStoreListViewControllerTest, TheRefreshFlagReloadsOnEveryAppearance) {
  auto& list = openList();
  EXPECT_EQ(service().requests("GET", "/api/shop/managed").size(), 1u);
  ASSERT_TRUE(driver->tap(item(list, 0)));
  driver->settle();
  driver->swipeBack();
  driver->settle();
  // Without the flag a return must not load again; waiting here gives a stray request time to show
  // before the count is compared.
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requests("GET", "/api/shop/managed").size(), 1u);

  defaults().setObject("USERDEFAULTS_STORE_NEED_REFREASH_LIST", "1");
  for (size_t round = 0; round < 2; ++round) {
    ASSERT_TRUE(driver->tap(item(list, 0)));
    driver->settle();
    driver->swipeBack();
    // The opening made one request and each return adds one, so round 0 waits for 2 and round 1
    // for 3.
    ASSERT_TRUE(waitFor([&] { return service().requests("GET", "/api/shop/managed").size() == 2 + round; }));
  }
  // The screen leaves the flag set, which is why the second return reloads as well.
  EXPECT_EQ(defaults().stringForKey("USERDEFAULTS_STORE_NEED_REFREASH_LIST"), "1");
}

TEST_F(RKStoreListViewControllerTest, DemoUserSeesBothShops) {
  auto& list = openList();
  EXPECT_EQ(item(list, 0)->storeName()->text(), "老街面馆");
  EXPECT_EQ(item(list, 1)->storeName()->text(), "川味坊");
  EXPECT_EQ(item(list, 2)->storeName()->text(), "甜品小站");
  EXPECT_EQ(item(list, 3)->storeName()->text(), "添加店铺");
  ASSERT_FALSE(screenshot("store-list").empty());
}

}  // namespace storelisttest
