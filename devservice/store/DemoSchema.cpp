#include "devservice/store/DemoSchema.h"

#include "devservice/store/DemoStore.h"

#include <iterator>

namespace devservice {

namespace {

// Every table, index and trigger of the demo. Made over whatever a database of before holds
// ("IF NOT EXISTS"), then the moves such a database needs once. A step that has landed is never
// edited: a file brought to its version keeps what the step made then, so a change is a new step.
constexpr DemoSql kDemoSchemaSteps[] = {
    // ---- version 1 ----
    // The areas seeded into this database (and the one-time moves done on it), by name.
    "CREATE TABLE IF NOT EXISTS seeded(area TEXT PRIMARY KEY) WITHOUT ROWID;"

    // Users, the pictures they uploaded, and the moment the demo first ran on this data directory.
    "CREATE TABLE IF NOT EXISTS users("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " phone TEXT NOT NULL UNIQUE,"
    " password_digest TEXT NOT NULL,"
    " token TEXT NOT NULL,"
    " record TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS uploads(key TEXT PRIMARY KEY, bytes BLOB NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS first_start(id INTEGER PRIMARY KEY CHECK (id = 1), at INTEGER NOT NULL);"

    // Each user's purse and its trading records.
    "CREATE TABLE IF NOT EXISTS purses("
    " phone TEXT PRIMARY KEY,"
    " balance_fen INTEGER NOT NULL DEFAULT 0,"
    " coins INTEGER NOT NULL DEFAULT 0,"
    " income_fen INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS movements("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " phone TEXT NOT NULL,"
    " type TEXT NOT NULL,"
    " title TEXT NOT NULL,"
    " fund TEXT NOT NULL,"
    " at_ms INTEGER NOT NULL,"
    " shop_id TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX IF NOT EXISTS movements_by_user ON movements(phone, at_ms DESC, id);"
    "CREATE INDEX IF NOT EXISTS movements_by_user_type ON movements(phone, type, at_ms DESC, id);"

    // Shops, the other ids the ads know them by, and their privileges.
    "CREATE TABLE IF NOT EXISTS shops("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " owner TEXT,"                 // the owner's number; none for a shop outside the demo
    " audit_status TEXT,"
    " answers INTEGER,"            // the answers it could spend when this database began
    " balance_fen INTEGER,"
    " record TEXT NOT NULL);"      // the rest of what its detail carries
    "CREATE INDEX IF NOT EXISTS shops_owner ON shops(owner, id);"
    "CREATE TABLE IF NOT EXISTS shop_ids("
    " other TEXT PRIMARY KEY,"
    " shop INTEGER NOT NULL REFERENCES shops(id),"
    " store INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS shop_ids_store ON shop_ids(store, shop);"
    "CREATE TABLE IF NOT EXISTS privileges("
    " shop INTEGER NOT NULL REFERENCES shops(id),"
    " coin INTEGER NOT NULL,"
    " fields TEXT NOT NULL,"
    " PRIMARY KEY(shop, coin)) WITHOUT ROWID;"

    // Ads, as consumers read them and as their merchants manage them.
    "CREATE TABLE IF NOT EXISTS ads("
    " id TEXT PRIMARY KEY,"             // the id consumers know it by; its merchant's where they know none
    " record TEXT NOT NULL,"            // what consumers read of it (JSON), pictures as paths
    " consumers INTEGER NOT NULL,"      // 1: consumers see it (it has a question)
    " shop TEXT NOT NULL,"              // the shop consumers see it under; '' for none
    " list_record TEXT,"                // what a list shows of it (JSON); NULL: the record stands in
    " feed INTEGER,"                    // its place in the home feed; NULL: not in the feed
    " merchant_id TEXT UNIQUE,"         // its id in its merchant's lists; NULL: no shop of the demo manages it
    " merchant TEXT,"                   // what the ad manager lists of it (JSON), its title aside
    " merchant_shop TEXT,"              // the store record of the shop that manages it
    " merchant_place INTEGER,"          // its place in that shop's lists
    " analysis TEXT,"                   // what the ad analysis adds of it (JSON)
    " interested TEXT);"                // the interested users the seed named (JSON), until they become rows
    "CREATE INDEX IF NOT EXISTS ads_shop ON ads(shop, id);"
    "CREATE INDEX IF NOT EXISTS ads_feed ON ads(feed);"
    "CREATE INDEX IF NOT EXISTS ads_consumers ON ads(consumers, id);"
    "CREATE INDEX IF NOT EXISTS ads_merchant_shop ON ads(merchant_shop, merchant_place);"
    // Another id the seed gives an ad (the merchant's 301 of the consumers' 101).
    "CREATE TABLE IF NOT EXISTS ad_ids(other TEXT PRIMARY KEY, ad TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS ad_ids_ad ON ad_ids(ad);"
    // The seeded user's marks at first ('answered', 'liked', 'viewed' ads, 'followed' shops), in
    // their order, which the seeded counts include.
    "CREATE TABLE IF NOT EXISTS ad_first_marks(kind TEXT NOT NULL, place INTEGER NOT NULL, id TEXT NOT NULL,"
    " PRIMARY KEY(kind, place)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS ad_first_marks_id ON ad_first_marks(kind, id);"
    // The interested users a managed ad was seeded with, newest first.
    "CREATE TABLE IF NOT EXISTS ad_seeded_interest(ad TEXT NOT NULL,"  // its merchant's id
    " place INTEGER NOT NULL, record TEXT NOT NULL, PRIMARY KEY(ad, place)) WITHOUT ROWID;"

    // What each user did with the ads and shops: likes, views, answers, follows.
    "CREATE TABLE IF NOT EXISTS ad_likes(id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT NOT NULL, ad_id TEXT NOT NULL,"
    " UNIQUE(phone, ad_id));"
    "CREATE INDEX IF NOT EXISTS ad_likes_phone ON ad_likes(phone, id);"
    "CREATE INDEX IF NOT EXISTS ad_likes_ad ON ad_likes(ad_id);"
    "CREATE TABLE IF NOT EXISTS ad_views(id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT NOT NULL, ad_id TEXT NOT NULL,"
    " UNIQUE(phone, ad_id));"
    "CREATE INDEX IF NOT EXISTS ad_views_phone ON ad_views(phone, id);"
    "CREATE TABLE IF NOT EXISTS ad_answers(phone TEXT NOT NULL, ad_id TEXT NOT NULL, PRIMARY KEY(phone, ad_id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS shop_follows(phone TEXT NOT NULL, shop_id TEXT NOT NULL, PRIMARY KEY(phone, shop_id))"
    " WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS shop_follows_shop ON shop_follows(shop_id);"

    // The ad manager: ads taken down, and the users whose paid answers used an ad's answers.
    "CREATE TABLE IF NOT EXISTS ad_takedowns("
    " n INTEGER PRIMARY KEY AUTOINCREMENT,"  // the order of take-downs
    " ad TEXT NOT NULL UNIQUE,"              // the ad's id in its merchant's lists
    " shop TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS ad_takedowns_shop ON ad_takedowns(shop, n);"
    "CREATE TABLE IF NOT EXISTS ad_interest("
    " n INTEGER PRIMARY KEY AUTOINCREMENT,"
    " ad TEXT NOT NULL,"                     // the ad's id in its merchant's lists
    " phone TEXT NOT NULL,"
    " at_ms INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS ad_interest_ad ON ad_interest(ad, n);"

    // Ads released by their merchants, waiting in their shop's audit list.
    "CREATE TABLE IF NOT EXISTS released_ads("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " shop INTEGER NOT NULL,"       // the store record it waits in
    " cap INTEGER NOT NULL,"        // the answers it takes from its shop
    " counted INTEGER NOT NULL,"    // taken before this database began
    " record TEXT NOT NULL);"       // what the audit list shows of it
    "CREATE INDEX IF NOT EXISTS released_ads_shop ON released_ads(shop, id);"

    // Merchants' deposits.
    "CREATE TABLE IF NOT EXISTS deposits("
    " n INTEGER PRIMARY KEY AUTOINCREMENT,"
    " number TEXT UNIQUE,"          // the trade number
    " shop INTEGER NOT NULL,"       // its shop's store record
    " owner_id TEXT NOT NULL,"      // the shop as the deposit named it
    " status INTEGER NOT NULL,"
    " answers INTEGER NOT NULL,"    // what it buys once paid; none for one counted before
    " created_ms INTEGER NOT NULL,"
    " record TEXT NOT NULL);"       // title, description, sum, platform, notify address
    "CREATE INDEX IF NOT EXISTS deposits_shop ON deposits(shop, n);"

    // The mall's goods and in-shop offers; `listed` orders a list, largest first.
    "CREATE TABLE IF NOT EXISTS goods(id INTEGER PRIMARY KEY AUTOINCREMENT, shop_id TEXT NOT NULL,"
    " listed INTEGER NOT NULL, taken INTEGER NOT NULL DEFAULT 0, record TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS goods_listed ON goods(listed);"
    "CREATE INDEX IF NOT EXISTS goods_shop ON goods(shop_id, listed);"
    "CREATE TABLE IF NOT EXISTS offers(id INTEGER PRIMARY KEY AUTOINCREMENT, shop_id TEXT NOT NULL,"
    " listed INTEGER NOT NULL, record TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS offers_listed ON offers(listed);"
    "CREATE INDEX IF NOT EXISTS offers_shop ON offers(shop_id, listed);"

    // Goods orders and the users' delivery addresses.
    "CREATE TABLE IF NOT EXISTS goods_orders(id INTEGER PRIMARY KEY AUTOINCREMENT, order_no TEXT NOT NULL UNIQUE,"
    " buyer TEXT, shop_id TEXT NOT NULL, goods_id TEXT NOT NULL, status TEXT NOT NULL, created_at INTEGER NOT NULL,"
    " title TEXT NOT NULL, image TEXT NOT NULL, shop_name TEXT NOT NULL, shop_phone TEXT NOT NULL, price TEXT NOT NULL,"
    " fee TEXT NOT NULL, market_price TEXT NOT NULL, message TEXT NOT NULL, coin INTEGER NOT NULL,"
    " balance_fen INTEGER NOT NULL, company TEXT NOT NULL, number TEXT NOT NULL, delivered_at INTEGER NOT NULL,"
    " address TEXT);"
    "CREATE INDEX IF NOT EXISTS goods_orders_buyer ON goods_orders(buyer, created_at, id);"
    "CREATE INDEX IF NOT EXISTS goods_orders_shop ON goods_orders(shop_id, created_at, id);"
    "CREATE TABLE IF NOT EXISTS addresses(id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT NOT NULL UNIQUE,"
    " receiver_name TEXT NOT NULL, mobile_no TEXT NOT NULL, district TEXT NOT NULL, detail_address TEXT NOT NULL,"
    " postcode TEXT NOT NULL);"

    // Go-to-shop orders, read by their buyers and their shops.
    "CREATE TABLE IF NOT EXISTS visit_orders("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " order_no TEXT NOT NULL,"
    " buyer TEXT NOT NULL,"       // the buyer's number; empty for a seeded consumption of a shop
    " ad_id TEXT NOT NULL,"
    " shop_id TEXT NOT NULL,"     // as the order names it
    " store_id TEXT NOT NULL,"    // the shop's store record, whose lists show it
    " ad_image TEXT NOT NULL DEFAULT '',"
    " status TEXT NOT NULL,"
    " created_ms INTEGER NOT NULL,"
    " expires_ms INTEGER NOT NULL,"
    " billable INTEGER NOT NULL DEFAULT 0,"
    " privileges TEXT,"
    " payment TEXT,"
    " third_payment TEXT NOT NULL DEFAULT '',"
    " ov_payment TEXT NOT NULL DEFAULT '',"
    " balance_fen INTEGER NOT NULL DEFAULT 0,"
    " coins INTEGER NOT NULL DEFAULT 0,"
    " shown TEXT);"
    "CREATE INDEX IF NOT EXISTS visit_orders_buyer ON visit_orders(buyer, created_ms);"
    "CREATE INDEX IF NOT EXISTS visit_orders_store ON visit_orders(store_id, created_ms);"
    "CREATE INDEX IF NOT EXISTS visit_orders_number ON visit_orders(order_no);"
    "CREATE INDEX IF NOT EXISTS visit_orders_ad ON visit_orders(buyer, ad_id);"
    // Each shop's counts of its orders and of the paid ones, kept by the rows' own changes: the
    // store record reads them at once, however many orders the shop has.
    "CREATE TABLE IF NOT EXISTS visit_order_counts("
    " store_id TEXT PRIMARY KEY,"
    " orders INTEGER NOT NULL,"
    " paid INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TRIGGER IF NOT EXISTS visit_orders_counted AFTER INSERT ON visit_orders BEGIN"
    " INSERT INTO visit_order_counts(store_id, orders, paid) VALUES (NEW.store_id, 1, NEW.status = '2')"
    " ON CONFLICT(store_id) DO UPDATE SET orders = orders + 1, paid = paid + excluded.paid;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS visit_orders_recounted AFTER UPDATE OF store_id, status ON visit_orders BEGIN"
    " UPDATE visit_order_counts SET orders = orders - 1, paid = paid - (OLD.status = '2') WHERE store_id = OLD.store_id;"
    " INSERT INTO visit_order_counts(store_id, orders, paid) VALUES (NEW.store_id, 1, NEW.status = '2')"
    " ON CONFLICT(store_id) DO UPDATE SET orders = orders + 1, paid = paid + excluded.paid;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS visit_orders_uncounted AFTER DELETE ON visit_orders BEGIN"
    " UPDATE visit_order_counts SET orders = orders - 1, paid = paid - (OLD.status = '2') WHERE store_id = OLD.store_id;"
    " END;"

    // Each user's common devices.
    "CREATE TABLE IF NOT EXISTS devices("
    " n INTEGER PRIMARY KEY AUTOINCREMENT,"
    " phone TEXT NOT NULL,"
    " model TEXT NOT NULL,"
    " os TEXT NOT NULL,"
    " used_ms INTEGER NOT NULL,"
    " UNIQUE(phone, model, os));"
    "CREATE INDEX IF NOT EXISTS devices_used ON devices(phone, used_ms);"

    // Love-card orders.
    "CREATE TABLE IF NOT EXISTS love_card_orders("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " user_id TEXT NOT NULL,"
    " total_fee TEXT NOT NULL,"
    " paid_seq INTEGER);"  // the order in which the orders were paid; NULL while unpaid
    "CREATE INDEX IF NOT EXISTS love_card_orders_paid ON love_card_orders(user_id, paid_seq);"
    "CREATE INDEX IF NOT EXISTS love_card_orders_paid_seq ON love_card_orders(paid_seq);"

    // Withdrawals from the wallet.
    "CREATE TABLE IF NOT EXISTS withdrawals("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " phone TEXT NOT NULL,"
    " real_name TEXT NOT NULL,"
    " account TEXT,"
    " total_fee TEXT NOT NULL,"
    " audit_status TEXT NOT NULL,"
    " created_ms INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS withdrawals_by_user ON withdrawals(phone, created_ms DESC, id DESC);"

    // The earnings board: every user and the seeded others, highest earnings first and, among
    // equal earnings, in the order they came on it. The database itself puts each new user on it
    // and follows each change of a purse's earnings, whichever area makes it.
    "CREATE TABLE IF NOT EXISTS earnings_board("
    " entry INTEGER PRIMARY KEY AUTOINCREMENT,"
    " phone TEXT UNIQUE,"
    " name TEXT NOT NULL DEFAULT '',"
    " earned_fen INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS earnings_board_rank ON earnings_board(earned_fen DESC, entry);"
    "CREATE TRIGGER IF NOT EXISTS earnings_board_joined AFTER INSERT ON users BEGIN"
    " INSERT OR IGNORE INTO earnings_board(phone) VALUES (NEW.phone); END;"
    "CREATE TRIGGER IF NOT EXISTS earnings_board_purse_made AFTER INSERT ON purses BEGIN"
    " INSERT OR IGNORE INTO earnings_board(phone) VALUES (NEW.phone);"
    " UPDATE earnings_board SET earned_fen = earned_fen + NEW.income_fen WHERE phone = NEW.phone; END;"
    "CREATE TRIGGER IF NOT EXISTS earnings_board_earned AFTER UPDATE OF income_fen ON purses BEGIN"
    " UPDATE earnings_board SET earned_fen = earned_fen + NEW.income_fen - OLD.income_fen"
    " WHERE phone = NEW.phone; END;"

    // Moves a database of before needs once. An upload's bytes were kept as text, which SQL reads
    // only up to its first NUL: they become the blob they are.
    "UPDATE uploads SET bytes = CAST(bytes AS BLOB) WHERE typeof(bytes) = 'text';"
    // Orders kept before their counts were are counted.
    "DELETE FROM visit_order_counts;"
    "INSERT INTO visit_order_counts(store_id, orders, paid)"
    " SELECT store_id, count(*), coalesce(sum(status = '2'), 0) FROM visit_orders GROUP BY store_id;"
    "PRAGMA user_version = 1;",

    // ---- version 2 ----
    // An ad's likes and a shop's followers, kept by the rows' own changes: a detail reads them at
    // once, however many users like the ad or follow the shop.
    "CREATE TABLE IF NOT EXISTS ad_like_counts(ad_id TEXT PRIMARY KEY, likes INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TRIGGER IF NOT EXISTS ad_likes_counted AFTER INSERT ON ad_likes BEGIN"
    " INSERT INTO ad_like_counts(ad_id, likes) VALUES (NEW.ad_id, 1) ON CONFLICT(ad_id) DO UPDATE SET likes = likes + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS ad_likes_recounted AFTER UPDATE OF ad_id ON ad_likes BEGIN"
    " UPDATE ad_like_counts SET likes = likes - 1 WHERE ad_id = OLD.ad_id;"
    " INSERT INTO ad_like_counts(ad_id, likes) VALUES (NEW.ad_id, 1) ON CONFLICT(ad_id) DO UPDATE SET likes = likes + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS ad_likes_uncounted AFTER DELETE ON ad_likes BEGIN"
    " UPDATE ad_like_counts SET likes = likes - 1 WHERE ad_id = OLD.ad_id;"
    " END;"
    "CREATE TABLE IF NOT EXISTS shop_follower_counts(shop_id TEXT PRIMARY KEY, followers INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TRIGGER IF NOT EXISTS shop_follows_counted AFTER INSERT ON shop_follows BEGIN"
    " INSERT INTO shop_follower_counts(shop_id, followers) VALUES (NEW.shop_id, 1)"
    " ON CONFLICT(shop_id) DO UPDATE SET followers = followers + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS shop_follows_recounted AFTER UPDATE OF shop_id ON shop_follows BEGIN"
    " UPDATE shop_follower_counts SET followers = followers - 1 WHERE shop_id = OLD.shop_id;"
    " INSERT INTO shop_follower_counts(shop_id, followers) VALUES (NEW.shop_id, 1)"
    " ON CONFLICT(shop_id) DO UPDATE SET followers = followers + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS shop_follows_uncounted AFTER DELETE ON shop_follows BEGIN"
    " UPDATE shop_follower_counts SET followers = followers - 1 WHERE shop_id = OLD.shop_id;"
    " END;"

    // How many entries of the earnings board earn each sum, in all (span 0) and by blocks of 2^16
    // and 2^8 entries in the order they came on the board (span 16 and 8, the block an entry's
    // number shifted by its span), kept by the board's own changes: a user's place is those
    // earning more and those earning as much who came before it, which these give in a few hundred
    // rows at most however many users the board holds.
    "CREATE TABLE IF NOT EXISTS earnings_counts("
    " span INTEGER NOT NULL,"
    " earned_fen INTEGER NOT NULL,"
    " block INTEGER NOT NULL,"
    " entries INTEGER NOT NULL,"
    " PRIMARY KEY(span, earned_fen, block)) WITHOUT ROWID;"
    "CREATE TRIGGER IF NOT EXISTS earnings_board_counted AFTER INSERT ON earnings_board BEGIN"
    " INSERT INTO earnings_counts(span, earned_fen, block, entries)"
    " VALUES (0, NEW.earned_fen, 0, 1), (16, NEW.earned_fen, NEW.entry >> 16, 1), (8, NEW.earned_fen, NEW.entry >> 8, 1)"
    " ON CONFLICT(span, earned_fen, block) DO UPDATE SET entries = entries + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS earnings_board_recounted AFTER UPDATE OF earned_fen, entry ON earnings_board"
    " WHEN OLD.earned_fen <> NEW.earned_fen OR OLD.entry <> NEW.entry BEGIN"
    " UPDATE earnings_counts SET entries = entries - 1 WHERE span = 0 AND earned_fen = OLD.earned_fen AND block = 0;"
    " UPDATE earnings_counts SET entries = entries - 1 WHERE span = 16 AND earned_fen = OLD.earned_fen AND block = OLD.entry >> 16;"
    " UPDATE earnings_counts SET entries = entries - 1 WHERE span = 8 AND earned_fen = OLD.earned_fen AND block = OLD.entry >> 8;"
    " DELETE FROM earnings_counts WHERE span IN (0, 8, 16) AND earned_fen = OLD.earned_fen"
    " AND block IN (0, OLD.entry >> 16, OLD.entry >> 8) AND entries <= 0;"
    " INSERT INTO earnings_counts(span, earned_fen, block, entries)"
    " VALUES (0, NEW.earned_fen, 0, 1), (16, NEW.earned_fen, NEW.entry >> 16, 1), (8, NEW.earned_fen, NEW.entry >> 8, 1)"
    " ON CONFLICT(span, earned_fen, block) DO UPDATE SET entries = entries + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS earnings_board_uncounted AFTER DELETE ON earnings_board BEGIN"
    " UPDATE earnings_counts SET entries = entries - 1 WHERE span = 0 AND earned_fen = OLD.earned_fen AND block = 0;"
    " UPDATE earnings_counts SET entries = entries - 1 WHERE span = 16 AND earned_fen = OLD.earned_fen AND block = OLD.entry >> 16;"
    " UPDATE earnings_counts SET entries = entries - 1 WHERE span = 8 AND earned_fen = OLD.earned_fen AND block = OLD.entry >> 8;"
    " DELETE FROM earnings_counts WHERE span IN (0, 8, 16) AND earned_fen = OLD.earned_fen"
    " AND block IN (0, OLD.entry >> 16, OLD.entry >> 8) AND entries <= 0;"
    " END;"

    // A shop's go-to-shop orders by the state its lists show, newest first, kept by the orders'
    // own changes and held by an index: an order still waiting once past its expiry is marked
    // timed out as such a list is read (and marked waiting again should the clock stand before its
    // expiry again).
    "CREATE TABLE IF NOT EXISTS visit_order_states("
    " id INTEGER PRIMARY KEY,"          // the order's
    " store_id TEXT NOT NULL,"
    " state TEXT NOT NULL,"             // as the shop's lists show it (0 want-to-go, 1 consumed, 2 timed out, 3 cancelled)
    " waiting INTEGER NOT NULL,"        // 1: it waits for its bill or its payment
    " created_ms INTEGER NOT NULL,"
    " expires_ms INTEGER NOT NULL);"    // when a waiting one runs out; 0: never
    "CREATE INDEX IF NOT EXISTS visit_order_states_listed ON visit_order_states(store_id, state, created_ms);"
    "CREATE INDEX IF NOT EXISTS visit_order_states_running ON visit_order_states(store_id, state, expires_ms);"
    "CREATE TRIGGER IF NOT EXISTS visit_orders_stated AFTER INSERT ON visit_orders BEGIN"
    " INSERT OR REPLACE INTO visit_order_states(id, store_id, state, waiting, created_ms, expires_ms)"
    " VALUES (NEW.id, NEW.store_id, CASE WHEN NEW.status IN ('0', '1') THEN '0' WHEN NEW.status = '2' THEN '1'"
    " WHEN NEW.status = '3' THEN '2' WHEN NEW.status = '4' THEN '3' ELSE NEW.status END,"
    " NEW.status IN ('0', '1'), NEW.created_ms, NEW.expires_ms);"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS visit_orders_restated AFTER UPDATE OF id, store_id, status, created_ms, expires_ms"
    " ON visit_orders BEGIN"
    " DELETE FROM visit_order_states WHERE id = OLD.id;"
    " INSERT OR REPLACE INTO visit_order_states(id, store_id, state, waiting, created_ms, expires_ms)"
    " VALUES (NEW.id, NEW.store_id, CASE WHEN NEW.status IN ('0', '1') THEN '0' WHEN NEW.status = '2' THEN '1'"
    " WHEN NEW.status = '3' THEN '2' WHEN NEW.status = '4' THEN '3' ELSE NEW.status END,"
    " NEW.status IN ('0', '1'), NEW.created_ms, NEW.expires_ms);"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS visit_orders_unstated AFTER DELETE ON visit_orders BEGIN"
    " DELETE FROM visit_order_states WHERE id = OLD.id;"
    " END;"

    // Each long list's count of the changes to what it holds or to its order, kept by the rows' own
    // changes: a list remembers where its pages begin while its count stands.
    "CREATE TABLE IF NOT EXISTS list_versions(list TEXT PRIMARY KEY, version INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TRIGGER IF NOT EXISTS visit_order_states_listed_new AFTER INSERT ON visit_order_states BEGIN"
    " INSERT INTO list_versions(list, version) VALUES ('visit-orders ' || NEW.store_id, 1)"
    " ON CONFLICT(list) DO UPDATE SET version = version + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS visit_order_states_listed_again AFTER UPDATE OF id, store_id, state, created_ms"
    " ON visit_order_states BEGIN"
    " INSERT INTO list_versions(list, version) VALUES ('visit-orders ' || OLD.store_id, 1)"
    " ON CONFLICT(list) DO UPDATE SET version = version + 1;"
    " INSERT INTO list_versions(list, version) VALUES ('visit-orders ' || NEW.store_id, 1)"
    " ON CONFLICT(list) DO UPDATE SET version = version + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS visit_order_states_unlisted AFTER DELETE ON visit_order_states BEGIN"
    " INSERT INTO list_versions(list, version) VALUES ('visit-orders ' || OLD.store_id, 1)"
    " ON CONFLICT(list) DO UPDATE SET version = version + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS goods_orders_listed_new AFTER INSERT ON goods_orders BEGIN"
    " INSERT INTO list_versions(list, version) VALUES ('goods-orders ' || NEW.shop_id, 1)"
    " ON CONFLICT(list) DO UPDATE SET version = version + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS goods_orders_listed_again AFTER UPDATE OF id, shop_id, created_at ON goods_orders BEGIN"
    " INSERT INTO list_versions(list, version) VALUES ('goods-orders ' || OLD.shop_id, 1)"
    " ON CONFLICT(list) DO UPDATE SET version = version + 1;"
    " INSERT INTO list_versions(list, version) VALUES ('goods-orders ' || NEW.shop_id, 1)"
    " ON CONFLICT(list) DO UPDATE SET version = version + 1;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS goods_orders_unlisted AFTER DELETE ON goods_orders BEGIN"
    " INSERT INTO list_versions(list, version) VALUES ('goods-orders ' || OLD.shop_id, 1)"
    " ON CONFLICT(list) DO UPDATE SET version = version + 1;"
    " END;"

    // A database of the version before has its kept totals counted once from its rows.
    "DELETE FROM ad_like_counts;"
    "INSERT INTO ad_like_counts(ad_id, likes) SELECT ad_id, count(*) FROM ad_likes GROUP BY ad_id;"
    "DELETE FROM shop_follower_counts;"
    "INSERT INTO shop_follower_counts(shop_id, followers) SELECT shop_id, count(*) FROM shop_follows GROUP BY shop_id;"
    "DELETE FROM earnings_counts;"
    "INSERT INTO earnings_counts(span, earned_fen, block, entries)"
    " SELECT 0, earned_fen, 0, count(*) FROM earnings_board GROUP BY earned_fen;"
    "INSERT INTO earnings_counts(span, earned_fen, block, entries)"
    " SELECT 16, earned_fen, entry >> 16, count(*) FROM earnings_board GROUP BY earned_fen, entry >> 16;"
    "INSERT INTO earnings_counts(span, earned_fen, block, entries)"
    " SELECT 8, earned_fen, entry >> 8, count(*) FROM earnings_board GROUP BY earned_fen, entry >> 8;"
    "DELETE FROM visit_order_states;"
    "INSERT INTO visit_order_states(id, store_id, state, waiting, created_ms, expires_ms)"
    " SELECT id, store_id, CASE WHEN status IN ('0', '1') THEN '0' WHEN status = '2' THEN '1' WHEN status = '3' THEN '2'"
    " WHEN status = '4' THEN '3' ELSE status END, status IN ('0', '1'), created_ms, expires_ms FROM visit_orders;"
    "PRAGMA user_version = 2;",

    // ---- version 3 ----
    // Of each ad, what a list shows of its record and what of its merchant's record tells whether
    // it is on line, kept by its row's changes: the feed reads these few fields, not whole records.
    "CREATE TABLE IF NOT EXISTS ad_listings("
    " id TEXT PRIMARY KEY,"   // the ad's
    " shown TEXT,"            // its record's id, title, shop's name, distance and seeded counts (JSON)
    " merchant_state TEXT"    // its merchant's id for it, its pull-off, its cap and its last day (JSON)
    ") WITHOUT ROWID;"
    // What an ad's row of ad_listings holds, made from the ad's row in one place for the
    // triggers and for the rows of a database of before.
    "CREATE VIEW IF NOT EXISTS ad_listings_made(id, shown, merchant_state) AS SELECT id,"
    " CASE WHEN json_valid(record) THEN (SELECT json_group_object(key, value) FROM json_each(ads.record)"
    " WHERE key IN ('id', 'title', 'shopName', 'distance', 'distanceText', 'visitedNum', 'favoritedNum')) END,"
    " CASE WHEN json_valid(merchant) THEN (SELECT json_group_object(key, value) FROM json_each(ads.merchant)"
    " WHERE key IN ('id', 'pullOffType', 'maxInterestNum', 'endDate')) END FROM ads;"
    "CREATE TRIGGER IF NOT EXISTS ads_listed AFTER INSERT ON ads BEGIN"
    " INSERT OR REPLACE INTO ad_listings(id, shown, merchant_state) SELECT * FROM ad_listings_made WHERE id = NEW.id;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS ads_listed_again AFTER UPDATE OF id, record, merchant ON ads BEGIN"
    " DELETE FROM ad_listings WHERE id = OLD.id;"
    " INSERT OR REPLACE INTO ad_listings(id, shown, merchant_state) SELECT * FROM ad_listings_made WHERE id = NEW.id;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS ads_unlisted AFTER DELETE ON ads BEGIN"
    " DELETE FROM ad_listings WHERE id = OLD.id;"
    " END;"
    "DELETE FROM ad_listings;"
    "INSERT INTO ad_listings(id, shown, merchant_state) SELECT * FROM ad_listings_made;"
    "PRAGMA user_version = 3;",

    // ---- version 4 ----
    // Version 3 named two schemas: a file brought to it before the listing rows were made by the
    // view kept triggers that made them inline, and had no view. Both become this one. (The rows
    // are the same either way: they stay.) A row of ad_listings, and the earnings board's entry of
    // a purse, is written by an upsert, which keeps its own way on a conflict: the conflict policy
    // of the statement that fired a trigger (an INSERT OR REPLACE of a purse) overrides an OR
    // IGNORE or OR REPLACE inside it, so that an entry of the board was replaced, its earnings
    // before the demo and its place lost.
    "DROP TRIGGER IF EXISTS ads_listed;"
    "DROP TRIGGER IF EXISTS ads_listed_again;"
    "DROP VIEW IF EXISTS ad_listings_made;"
    "CREATE VIEW ad_listings_made(id, shown, merchant_state) AS SELECT id,"
    " CASE WHEN json_valid(record) THEN (SELECT json_group_object(key, value) FROM json_each(ads.record)"
    " WHERE key IN ('id', 'title', 'shopName', 'distance', 'distanceText', 'visitedNum', 'favoritedNum')) END,"
    " CASE WHEN json_valid(merchant) THEN (SELECT json_group_object(key, value) FROM json_each(ads.merchant)"
    " WHERE key IN ('id', 'pullOffType', 'maxInterestNum', 'endDate')) END FROM ads;"
    "CREATE TRIGGER ads_listed AFTER INSERT ON ads BEGIN"
    " INSERT INTO ad_listings(id, shown, merchant_state) SELECT * FROM ad_listings_made WHERE id = NEW.id"
    " ON CONFLICT(id) DO UPDATE SET shown = excluded.shown, merchant_state = excluded.merchant_state;"
    " END;"
    "CREATE TRIGGER ads_listed_again AFTER UPDATE OF id, record, merchant ON ads BEGIN"
    " DELETE FROM ad_listings WHERE id = OLD.id;"
    " INSERT INTO ad_listings(id, shown, merchant_state) SELECT * FROM ad_listings_made WHERE id = NEW.id"
    " ON CONFLICT(id) DO UPDATE SET shown = excluded.shown, merchant_state = excluded.merchant_state;"
    " END;"
    // A purse's earnings reach the board the same way whatever statement changes the purse: made,
    // changed (its number too), replaced (its delete, then its insert) or deleted.
    "DROP TRIGGER IF EXISTS earnings_board_joined;"
    "CREATE TRIGGER earnings_board_joined AFTER INSERT ON users BEGIN"
    " INSERT INTO earnings_board(phone) VALUES (NEW.phone) ON CONFLICT(phone) DO NOTHING;"
    " END;"
    "DROP TRIGGER IF EXISTS earnings_board_purse_made;"
    "CREATE TRIGGER earnings_board_purse_made AFTER INSERT ON purses BEGIN"
    " INSERT INTO earnings_board(phone, earned_fen) VALUES (NEW.phone, NEW.income_fen)"
    " ON CONFLICT(phone) DO UPDATE SET earned_fen = earned_fen + excluded.earned_fen;"
    " END;"
    "DROP TRIGGER IF EXISTS earnings_board_earned;"
    "CREATE TRIGGER earnings_board_earned AFTER UPDATE OF income_fen ON purses WHEN OLD.phone = NEW.phone BEGIN"
    " UPDATE earnings_board SET earned_fen = earned_fen + NEW.income_fen - OLD.income_fen WHERE phone = NEW.phone;"
    " END;"
    "DROP TRIGGER IF EXISTS earnings_board_purse_moved;"
    "CREATE TRIGGER earnings_board_purse_moved AFTER UPDATE OF phone ON purses WHEN OLD.phone <> NEW.phone BEGIN"
    " UPDATE earnings_board SET earned_fen = earned_fen - OLD.income_fen WHERE phone = OLD.phone;"
    " INSERT INTO earnings_board(phone, earned_fen) VALUES (NEW.phone, NEW.income_fen)"
    " ON CONFLICT(phone) DO UPDATE SET earned_fen = earned_fen + excluded.earned_fen;"
    " END;"
    "DROP TRIGGER IF EXISTS earnings_board_purse_gone;"
    "CREATE TRIGGER earnings_board_purse_gone AFTER DELETE ON purses BEGIN"
    " UPDATE earnings_board SET earned_fen = earned_fen - OLD.income_fen WHERE phone = OLD.phone;"
    " END;"
    // The demo's mark (kDemoApplicationId), which a database of another program that claims the
    // demo's version lacks.
    "PRAGMA application_id = 1330796108;"
    "PRAGMA user_version = 4;",

    // ---- version 5 ----
    // Of each goods item and offer, its place in the mall's lists and whether its shop is one
    // consumers may not see: a user's shop (one with an owner) that has not passed its audit. Kept by
    // the item's own changes and its shop's (an item names its shop by the shop's own id), so that
    // the lists skip those by an index, however many there are, and show them again once their shop
    // is approved.
    "CREATE TABLE IF NOT EXISTS goods_listings("
    " id INTEGER PRIMARY KEY,"      // the item's
    " listed INTEGER NOT NULL,"     // its place in the lists, as its row's
    " hidden INTEGER NOT NULL);"    // 1: its shop is one consumers may not see
    "CREATE INDEX IF NOT EXISTS goods_listings_shown ON goods_listings(hidden, listed);"
    "CREATE TRIGGER IF NOT EXISTS goods_listing_made AFTER INSERT ON goods BEGIN"
    " INSERT INTO goods_listings(id, listed, hidden) VALUES (NEW.id, NEW.listed,"
    " EXISTS (SELECT 1 FROM shops WHERE id = NEW.shop_id AND CAST(id AS TEXT) = NEW.shop_id"
    " AND owner IS NOT NULL AND coalesce(audit_status, '') <> '1'))"
    " ON CONFLICT(id) DO UPDATE SET listed = excluded.listed, hidden = excluded.hidden;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS goods_listing_changed AFTER UPDATE OF id, shop_id, listed ON goods BEGIN"
    " DELETE FROM goods_listings WHERE id = OLD.id;"
    " INSERT INTO goods_listings(id, listed, hidden) VALUES (NEW.id, NEW.listed,"
    " EXISTS (SELECT 1 FROM shops WHERE id = NEW.shop_id AND CAST(id AS TEXT) = NEW.shop_id"
    " AND owner IS NOT NULL AND coalesce(audit_status, '') <> '1'))"
    " ON CONFLICT(id) DO UPDATE SET listed = excluded.listed, hidden = excluded.hidden;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS goods_listing_gone AFTER DELETE ON goods BEGIN"
    " DELETE FROM goods_listings WHERE id = OLD.id;"
    " END;"
    "CREATE TABLE IF NOT EXISTS offer_listings("
    " id INTEGER PRIMARY KEY,"      // the item's
    " listed INTEGER NOT NULL,"     // its place in the lists, as its row's
    " hidden INTEGER NOT NULL);"    // 1: its shop is one consumers may not see
    "CREATE INDEX IF NOT EXISTS offer_listings_shown ON offer_listings(hidden, listed);"
    "CREATE TRIGGER IF NOT EXISTS offer_listing_made AFTER INSERT ON offers BEGIN"
    " INSERT INTO offer_listings(id, listed, hidden) VALUES (NEW.id, NEW.listed,"
    " EXISTS (SELECT 1 FROM shops WHERE id = NEW.shop_id AND CAST(id AS TEXT) = NEW.shop_id"
    " AND owner IS NOT NULL AND coalesce(audit_status, '') <> '1'))"
    " ON CONFLICT(id) DO UPDATE SET listed = excluded.listed, hidden = excluded.hidden;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS offer_listing_changed AFTER UPDATE OF id, shop_id, listed ON offers BEGIN"
    " DELETE FROM offer_listings WHERE id = OLD.id;"
    " INSERT INTO offer_listings(id, listed, hidden) VALUES (NEW.id, NEW.listed,"
    " EXISTS (SELECT 1 FROM shops WHERE id = NEW.shop_id AND CAST(id AS TEXT) = NEW.shop_id"
    " AND owner IS NOT NULL AND coalesce(audit_status, '') <> '1'))"
    " ON CONFLICT(id) DO UPDATE SET listed = excluded.listed, hidden = excluded.hidden;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS offer_listing_gone AFTER DELETE ON offers BEGIN"
    " DELETE FROM offer_listings WHERE id = OLD.id;"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS shops_mall_made AFTER INSERT ON shops BEGIN"
    " UPDATE goods_listings SET hidden = (NEW.owner IS NOT NULL AND coalesce(NEW.audit_status, '') <> '1')"
    " WHERE id IN (SELECT id FROM goods WHERE shop_id = CAST(NEW.id AS TEXT));"
    " UPDATE offer_listings SET hidden = (NEW.owner IS NOT NULL AND coalesce(NEW.audit_status, '') <> '1')"
    " WHERE id IN (SELECT id FROM offers WHERE shop_id = CAST(NEW.id AS TEXT));"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS shops_mall_audited AFTER UPDATE OF id, owner, audit_status ON shops BEGIN"
    " UPDATE goods_listings SET hidden = 0"
    " WHERE id IN (SELECT id FROM goods WHERE shop_id = CAST(OLD.id AS TEXT));"
    " UPDATE offer_listings SET hidden = 0"
    " WHERE id IN (SELECT id FROM offers WHERE shop_id = CAST(OLD.id AS TEXT));"
    " UPDATE goods_listings SET hidden = (NEW.owner IS NOT NULL AND coalesce(NEW.audit_status, '') <> '1')"
    " WHERE id IN (SELECT id FROM goods WHERE shop_id = CAST(NEW.id AS TEXT));"
    " UPDATE offer_listings SET hidden = (NEW.owner IS NOT NULL AND coalesce(NEW.audit_status, '') <> '1')"
    " WHERE id IN (SELECT id FROM offers WHERE shop_id = CAST(NEW.id AS TEXT));"
    " END;"
    "CREATE TRIGGER IF NOT EXISTS shops_mall_gone AFTER DELETE ON shops BEGIN"
    " UPDATE goods_listings SET hidden = 0"
    " WHERE id IN (SELECT id FROM goods WHERE shop_id = CAST(OLD.id AS TEXT));"
    " UPDATE offer_listings SET hidden = 0"
    " WHERE id IN (SELECT id FROM offers WHERE shop_id = CAST(OLD.id AS TEXT));"
    " END;"
    // The goods and offers a database of before holds, of shops under review or refused among them.
    "DELETE FROM goods_listings;"
    "INSERT INTO goods_listings(id, listed, hidden) SELECT id, listed,"
    " EXISTS (SELECT 1 FROM shops WHERE id = goods.shop_id AND CAST(id AS TEXT) = goods.shop_id"
    " AND owner IS NOT NULL AND coalesce(audit_status, '') <> '1') FROM goods;"
    "DELETE FROM offer_listings;"
    "INSERT INTO offer_listings(id, listed, hidden) SELECT id, listed,"
    " EXISTS (SELECT 1 FROM shops WHERE id = offers.shop_id AND CAST(id AS TEXT) = offers.shop_id"
    " AND owner IS NOT NULL AND coalesce(audit_status, '') <> '1') FROM offers;"
    "PRAGMA user_version = 5;",

    // ---- version 6 ----
    // An item names its shop by the shop's id's number, however a version before spelled it: leading
    // zeros, a fraction of zeros, a JSON number kept as its text ("0301", "301.0" and 301 all name
    // shop 301); a value that reads as no whole number names no shop. The number is kept beside
    // each item's listing, so that a shop's change and a shop's own list find its items by an index.
    // (As demoShopIdNumber reads it: below 10^15, no sign, no blanks.)
    "DROP TRIGGER IF EXISTS goods_listing_made;"
    "DROP TRIGGER IF EXISTS goods_listing_changed;"
    "DROP TRIGGER IF EXISTS offer_listing_made;"
    "DROP TRIGGER IF EXISTS offer_listing_changed;"
    "DROP TRIGGER IF EXISTS shops_mall_made;"
    "DROP TRIGGER IF EXISTS shops_mall_audited;"
    "DROP TRIGGER IF EXISTS shops_mall_gone;"
    "DROP VIEW IF EXISTS goods_listings_made;"
    "DROP VIEW IF EXISTS offer_listings_made;"
    "DROP TABLE IF EXISTS goods_listings;"
    "DROP TABLE IF EXISTS offer_listings;"
    "CREATE TABLE goods_listings("
    " id INTEGER PRIMARY KEY,"      // the item's
    " listed INTEGER NOT NULL,"     // its place in the lists, as its row's
    " shop INTEGER,"                // the number its shop_id names; NULL: it names no shop
    " hidden INTEGER NOT NULL);"    // 1: its shop is one consumers may not see
    "CREATE INDEX goods_listings_shown ON goods_listings(hidden, listed);"
    "CREATE INDEX goods_listings_shop ON goods_listings(shop, listed);"
    "CREATE TABLE offer_listings("
    " id INTEGER PRIMARY KEY,"
    " listed INTEGER NOT NULL,"
    " shop INTEGER,"
    " hidden INTEGER NOT NULL);"
    "CREATE INDEX offer_listings_shown ON offer_listings(hidden, listed);"
    "CREATE INDEX offer_listings_shop ON offer_listings(shop, listed);"
    // What an item's listing row holds, made from its row in one place for the triggers and for the
    // rows of a database of before.
    "CREATE VIEW goods_listings_made(id, listed, shop, hidden) AS SELECT id, listed, shop,"
    " EXISTS (SELECT 1 FROM shops WHERE shops.id = shop AND owner IS NOT NULL AND coalesce(audit_status, '') <> '1')"
    " FROM (SELECT id, listed, CASE WHEN whole <> '' AND whole NOT GLOB '*[^0-9]*' AND fraction <> ''"
    " AND fraction NOT GLOB '*[^0]*' AND length(ltrim(whole, '0')) <= 15 THEN CAST(whole AS INTEGER) END AS shop"
    " FROM (SELECT id, listed, CASE WHEN instr(t, '.') > 0 THEN substr(t, 1, instr(t, '.') - 1) ELSE t END AS whole,"
    " CASE WHEN instr(t, '.') > 0 THEN substr(t, instr(t, '.') + 1) ELSE '0' END AS fraction"
    " FROM (SELECT id, listed, CAST(shop_id AS TEXT) AS t FROM goods)));"
    "CREATE VIEW offer_listings_made(id, listed, shop, hidden) AS SELECT id, listed, shop,"
    " EXISTS (SELECT 1 FROM shops WHERE shops.id = shop AND owner IS NOT NULL AND coalesce(audit_status, '') <> '1')"
    " FROM (SELECT id, listed, CASE WHEN whole <> '' AND whole NOT GLOB '*[^0-9]*' AND fraction <> ''"
    " AND fraction NOT GLOB '*[^0]*' AND length(ltrim(whole, '0')) <= 15 THEN CAST(whole AS INTEGER) END AS shop"
    " FROM (SELECT id, listed, CASE WHEN instr(t, '.') > 0 THEN substr(t, 1, instr(t, '.') - 1) ELSE t END AS whole,"
    " CASE WHEN instr(t, '.') > 0 THEN substr(t, instr(t, '.') + 1) ELSE '0' END AS fraction"
    " FROM (SELECT id, listed, CAST(shop_id AS TEXT) AS t FROM offers)));"
    "CREATE TRIGGER goods_listing_made AFTER INSERT ON goods BEGIN"
    " INSERT INTO goods_listings(id, listed, shop, hidden) SELECT * FROM goods_listings_made WHERE id = NEW.id"
    " ON CONFLICT(id) DO UPDATE SET listed = excluded.listed, shop = excluded.shop, hidden = excluded.hidden;"
    " END;"
    "CREATE TRIGGER goods_listing_changed AFTER UPDATE OF id, shop_id, listed ON goods BEGIN"
    " DELETE FROM goods_listings WHERE id = OLD.id;"
    " INSERT INTO goods_listings(id, listed, shop, hidden) SELECT * FROM goods_listings_made WHERE id = NEW.id"
    " ON CONFLICT(id) DO UPDATE SET listed = excluded.listed, shop = excluded.shop, hidden = excluded.hidden;"
    " END;"
    "CREATE TRIGGER offer_listing_made AFTER INSERT ON offers BEGIN"
    " INSERT INTO offer_listings(id, listed, shop, hidden) SELECT * FROM offer_listings_made WHERE id = NEW.id"
    " ON CONFLICT(id) DO UPDATE SET listed = excluded.listed, shop = excluded.shop, hidden = excluded.hidden;"
    " END;"
    "CREATE TRIGGER offer_listing_changed AFTER UPDATE OF id, shop_id, listed ON offers BEGIN"
    " DELETE FROM offer_listings WHERE id = OLD.id;"
    " INSERT INTO offer_listings(id, listed, shop, hidden) SELECT * FROM offer_listings_made WHERE id = NEW.id"
    " ON CONFLICT(id) DO UPDATE SET listed = excluded.listed, shop = excluded.shop, hidden = excluded.hidden;"
    " END;"
    "CREATE TRIGGER shops_mall_made AFTER INSERT ON shops BEGIN"
    " UPDATE goods_listings SET hidden = (NEW.owner IS NOT NULL AND coalesce(NEW.audit_status, '') <> '1') WHERE shop = NEW.id;"
    " UPDATE offer_listings SET hidden = (NEW.owner IS NOT NULL AND coalesce(NEW.audit_status, '') <> '1') WHERE shop = NEW.id;"
    " END;"
    "CREATE TRIGGER shops_mall_audited AFTER UPDATE OF id, owner, audit_status ON shops BEGIN"
    " UPDATE goods_listings SET hidden = 0 WHERE shop = OLD.id;"
    " UPDATE offer_listings SET hidden = 0 WHERE shop = OLD.id;"
    " UPDATE goods_listings SET hidden = (NEW.owner IS NOT NULL AND coalesce(NEW.audit_status, '') <> '1') WHERE shop = NEW.id;"
    " UPDATE offer_listings SET hidden = (NEW.owner IS NOT NULL AND coalesce(NEW.audit_status, '') <> '1') WHERE shop = NEW.id;"
    " END;"
    "CREATE TRIGGER shops_mall_gone AFTER DELETE ON shops BEGIN"
    " UPDATE goods_listings SET hidden = 0 WHERE shop = OLD.id;"
    " UPDATE offer_listings SET hidden = 0 WHERE shop = OLD.id;"
    " END;"
    // The goods and offers a database of before holds, of shops under review or refused among them.
    "INSERT INTO goods_listings(id, listed, shop, hidden) SELECT * FROM goods_listings_made;"
    "INSERT INTO offer_listings(id, listed, shop, hidden) SELECT * FROM offer_listings_made;"
    "PRAGMA user_version = 6;",

    // ---- version 7 ----
    // Ad manager: what each take-down gave back to its shop, its ad's unused answers. A take-down
    // of before has no row until the seed gives them back, once.
    "CREATE TABLE IF NOT EXISTS ad_takedown_answers("
    " ad TEXT PRIMARY KEY,"         // the ad's id in its merchant's lists, as ad_takedowns names it
    " shop TEXT NOT NULL,"          // its shop's store record
    " answers INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS ad_takedown_answers_shop ON ad_takedown_answers(shop, answers);"

    // Shops' withdrawals: each one that took money off a shop's balance, with the account it goes
    // to, in the request that took it. A database of before holds none: its shops' balances already
    // show what their withdrawals took.
    "CREATE TABLE IF NOT EXISTS shop_withdrawals("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " shop INTEGER NOT NULL,"          // its shop's store record
    " phone TEXT NOT NULL,"            // the owner who asked for it
    " account TEXT NOT NULL,"
    " account_type TEXT NOT NULL,"
    " name TEXT NOT NULL,"             // the account holder's
    " fee_fen INTEGER NOT NULL,"
    " audit_status TEXT NOT NULL,"     // "0" under review, as a user's withdrawal starts
    " created_ms INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS shop_withdrawals_by_shop ON shop_withdrawals(shop, created_ms DESC, id DESC);"

    // Go-to-shop bills: the wallet cash and coins (the order's balance_fen and coins) a bill's
    // payment takes are held for it until the payment app's notice pays it, or its cancel or its
    // order's running out gives them back; and whether that notice was taken, so that a notice
    // again changes nothing. A bill of before waiting for its notice has no row: it took nothing.
    "CREATE TABLE IF NOT EXISTS visit_bill_holds("
    " id INTEGER PRIMARY KEY,"             // the order's
    " buyer TEXT NOT NULL,"
    " held INTEGER NOT NULL DEFAULT 0,"
    " noticed INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS visit_bill_holds_held ON visit_bill_holds(buyer) WHERE held = 1;"
    "PRAGMA user_version = 7;",
};
static_assert(std::size(kDemoSchemaSteps) == kDemoSchemaVersion, "one step for each version");

}  // namespace

const DemoSql& demoSchemaStep(int version) { return kDemoSchemaSteps[version - 1]; }

}  // namespace devservice
