#include "devservice/LocalService.h"
#include "devservice/store/DemoSchema.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Crypto.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace demostoretest {

using devservice::DemoStore;
using devservice::DemoStoreError;
using devservice::DemoTransaction;

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A count by a statement of fixed text (a table's name cannot be a bound parameter); -1 when it
// answers no row.
long long countRows(DemoStore& store, devservice::DemoSql statement) {
  auto query = store.prepare(statement);
  return query.first() ? query.integer(0) : -1;
}

// The same with `id` bound as ":id".
long long countRows(DemoStore& store, devservice::DemoSql statement, long long id) {
  auto query = store.prepare(statement);
  query.bind(":id", id);
  return query.first() ? query.integer(0) : -1;
}


using testsupport::OtherProgram;

// The names of a database's tables, indexes and triggers.
std::set<std::string> schemaNames(DemoStore& store) {
  std::set<std::string> names;
  auto rows = store.prepare("SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'");
  while (rows.step()) names.insert(rows.text(0));
  return names;
}

// Whether the store takes a statement of type `Text`: only texts fixed when the program is built.
template <typename Text>
concept PreparesFrom = requires(DemoStore& store, Text text) { store.prepare(text); };
template <typename Text>
concept RunsFrom = requires(DemoStore& store, Text text) { store.exec(text); };

class DemoStoreTest : public testsupport::ServiceTest {
 protected:
  std::filesystem::path folder() const { return dataDir() / "demo-service"; }
  std::filesystem::path file() const { return folder() / "demo.sqlite3"; }

  // A route that writes `rows` rows of `text` in one request; the last write of a row already
  // there fails the request.
  void routeWrites() {
    devservice::installDemoStore(service());
    service().route("POST", "/write", [this](const devservice::RecordedRequest& request) {
      auto& store = devservice::demoStore(service());
      store.exec("CREATE TABLE IF NOT EXISTS notes(id INTEGER PRIMARY KEY, text TEXT NOT NULL)");
      const long long first = std::stoll(request.formValue("first").value_or("1"));
      const long long rows = std::stoll(request.formValue("rows").value_or("1"));
      for (long long id = first; id < first + rows; ++id) {
        store.prepare("INSERT INTO notes(id, text) VALUES (:id, :text)")
            .bind(":id", id)
            .bind(":text", request.formValue("text").value_or(""))
            .run();
      }
      return devservice::Reply::envelope("written");
    });
  }
  Json write(const std::string& form) {
    httplib::Client client("127.0.0.1", service().port());
    auto result = client.Post("/write", form, "application/x-www-form-urlencoded");
    if (!result) return Json(httplib::to_string(result.error()));
    auto parsed = foundation::parseJson(result->body);
    return parsed ? *parsed : Json("HTTP " + std::to_string(result->status) + ": " + result->body);
  }
};

// Whatever lies where the database belongs and is none is moved aside untouched, and a fresh
// database takes its place; nothing of it is read (a pipe would block, a link to /dev/zero would
// read for ever).
TEST_F(DemoStoreTest, WhatIsNoDatabaseIsSetAsideAndAFreshOneMade) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    std::function<bool(const std::filesystem::path&)> keptAside;
  };
  const Case cases[] = {
      {"a folder", [](const auto& at) { std::filesystem::create_directories(at / "inside"); },
       [](const auto& at) { return std::filesystem::is_directory(at / "inside"); }},
      {"a named pipe", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       [](const auto& at) { return std::filesystem::is_fifo(std::filesystem::symlink_status(at)); }},
      {"a link to /dev/zero", [](const auto& at) { std::filesystem::create_symlink("/dev/zero", at); },
       [](const auto& at) { return std::filesystem::read_symlink(at) == "/dev/zero"; }},
      {"text left readable by all",
       [](const auto& at) {
         std::ofstream(at) << "{\"users\": []}";
         ::chmod(at.c_str(), 0644);
       },
       [](const auto& at) {
         const auto mode = std::filesystem::status(at).permissions() & std::filesystem::perms::all;
         return readAll(at) == "{\"users\": []}" &&
                mode == (std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
       }},
      {"a database's header with garbage after it",
       [](const auto& at) { std::ofstream(at, std::ios::binary) << "SQLite format 3" << std::string(1, '\0') << std::string(5000, 'x'); },
       [](const auto& at) { return readAll(at).size() == 5016; }},
      {"a database of before whose uploads' page is damaged, its schema whole",
       [](const auto& at) {
         long long page = 0;
         {
           OtherProgram before(at);
           ASSERT_EQ(before.run("PRAGMA page_size = 4096;"
                                "CREATE TABLE uploads(key TEXT PRIMARY KEY, bytes BLOB NOT NULL) WITHOUT ROWID;"
                                "INSERT INTO uploads VALUES ('upload-1', 'picture');"),
                     "");
           page = std::stoll(before.value("SELECT rootpage FROM sqlite_master WHERE name = 'uploads'"));
         }
         std::fstream file(at, std::ios::binary | std::ios::in | std::ios::out);
         file.seekp((page - 1) * 4096);
         file << std::string(4096, '\x7f');
       },
       [](const auto& at) { return readAll(at).size() == 8192 && readAll(at).substr(4096) == std::string(4096, '\x7f'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    c.make(file());
    std::string error;
    auto store = DemoStore::open(file(), &error);
    ASSERT_TRUE(store) << error;
    store->exec("CREATE TABLE t(x)");
    store->prepare("INSERT INTO t(x) VALUES (:x)").bind(":x", 1).run();
    EXPECT_EQ(countRows(*store, "SELECT count(*) FROM t"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file())));
    EXPECT_EQ(std::filesystem::status(file()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(c.keptAside(folder() / "demo.sqlite3.damaged-1"));
  }
}

// A database another program holds is waited for, then refused with a message that names the
// file and says so; it and its journal or log stay exactly as they were, never set aside. Once let
// go it opens with what the other program kept.
TEST_F(DemoStoreTest, ADatabaseAnotherProgramHoldsIsWaitedForThenRefusedAndLeftAsItIs) {
  struct Case {
    const char* what;
    bool demoFile;        // a database the demo made at this version; else one of before versions were kept
    const char* before;   // what the other program runs first, and closes
    const char* hold;     // what the other program runs and keeps open
    const char* letGo;
    const char* count;    // what the other program's kept row counts as, once let go
    const char* counted;
  };
  const Case cases[] = {
      {"a rollback-journal file inside BEGIN EXCLUSIVE", false, "",
       "BEGIN EXCLUSIVE; INSERT INTO seeded(area) VALUES ('kept 2');", "COMMIT;",
       "SELECT count(*) FROM seeded WHERE area LIKE 'kept %'", "2"},
      {"a log file under locking_mode=EXCLUSIVE", true, "",
       "PRAGMA locking_mode=EXCLUSIVE; INSERT INTO devices(phone, model, os, used_ms) VALUES ('h', 'm', 'o', 1);", "",
       "SELECT count(*) FROM devices WHERE phone = 'h'", "1"},
      {"a log file inside BEGIN EXCLUSIVE", true, "",
       "BEGIN EXCLUSIVE; INSERT INTO devices(phone, model, os, used_ms) VALUES ('h', 'm', 'o', 1);", "COMMIT;",
       "SELECT count(*) FROM devices WHERE phone = 'h'", "1"},
      // A reader lets a writer in, but not its commit: the tables a file of before needs are made,
      // then not committed.
      {"a rollback-journal file of before that another program reads", false, "",
       "BEGIN; SELECT count(*) FROM seeded;", "COMMIT;", "SELECT count(*) FROM seeded WHERE area LIKE 'kept %'", "1"},
      // The log's mode is the file's: its change waits for every reader.
      {"a rollback-journal file of the demo at this version that another program reads", true,
       "PRAGMA journal_mode=DELETE;", "BEGIN; SELECT count(*) FROM devices;", "COMMIT;", "SELECT count(*) FROM devices", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    if (c.demoFile) {
      ASSERT_TRUE(DemoStore::open(file()));
    } else {
      OtherProgram maker(file());
      ASSERT_EQ(maker.run("PRAGMA journal_mode=DELETE; CREATE TABLE seeded(area TEXT PRIMARY KEY) WITHOUT ROWID;"
                          "INSERT INTO seeded(area) VALUES ('kept 1');"),
                "");
    }
    ASSERT_EQ(OtherProgram(file()).run(c.before), "");
    auto other = std::make_unique<OtherProgram>(file());
    ASSERT_EQ(other->run(c.hold), "");
    const auto before = testsupport::folderDigests(folder());

    std::string error;
    EXPECT_FALSE(DemoStore::open(file(), &error));
    EXPECT_NE(error.find("another program holds the demo's database " + file().string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(testsupport::folderDigests(folder()), before);
    EXPECT_FALSE(std::filesystem::exists(folder() / "demo.sqlite3.damaged-1"));

    ASSERT_EQ(other->run(c.letGo), "");
    other.reset();
    auto store = DemoStore::open(file(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(countRows(*store, "PRAGMA user_version"), devservice::kDemoSchemaVersion);
    OtherProgram reader(file());
    EXPECT_EQ(reader.value(c.count), c.counted);
  }
}

// A database of a newer version of the demo, or one whose tables another program made under the
// demo's names, is refused with a message that names the file and why, and is left exactly as it
// was: not set aside, not brought to this version, not even put in the log's mode.
TEST_F(DemoStoreTest, ADatabaseOfANewerVersionOrOfAnotherProgramIsRefusedUnchanged) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string says;
  };
  // A file another program made with `sql` alone.
  auto byOther = [this](std::string sql) {
    return std::function<void()>([this, sql] {
      OtherProgram other(file());
      ASSERT_EQ(other.run(sql.c_str()), "");
    });
  };
  const Case cases[] = {
      {"a newer version",
       [this] {
         ASSERT_TRUE(DemoStore::open(file()));
         OtherProgram newer(file());
         // A later version's step: a table of its own and its number.
         ASSERT_EQ(newer.run("CREATE TABLE later(x); PRAGMA user_version = 99;"), "");
       },
       "was made by a newer version of the demo (its tables are at version 99, this one knows up to " +
           std::to_string(devservice::kDemoSchemaVersion) + ")"},
      {"another program's users",
       byOther("PRAGMA journal_mode=DELETE;"
               "CREATE TABLE users(id INTEGER PRIMARY KEY, phone TEXT, password_digest TEXT, record TEXT);"
               "INSERT INTO users(phone, password_digest, record) VALUES ('13800138000', 'x', '{}');"),
       "is not the demo's: its table users has no column token"},
      {"another program's users, claiming the demo's version",
       [this] {
         OtherProgram other(file());
         ASSERT_EQ(other.run("PRAGMA journal_mode=DELETE;"
                             "CREATE TABLE users(id INTEGER PRIMARY KEY, phone TEXT, password_digest TEXT, record TEXT);"),
                   "");
         ASSERT_EQ(other.run(testsupport::kClaimTheDemosVersion), "");
       },
       "is not the demo's: its table users has no column token"},
      {"the demo's own tables, claiming the demo's version without its mark",
       [this] {
         ASSERT_TRUE(DemoStore::open(file()));
         OtherProgram other(file());
         ASSERT_EQ(other.run("PRAGMA journal_mode=DELETE; PRAGMA application_id = 0;"), "");
       },
       "is not the demo's: it claims the demo's version " + std::to_string(devservice::kDemoSchemaVersion) +
           " without the demo's mark"},
      // Another program's own objects, whatever else the file holds: none of the demo's, the
      // demo's tables of before versions were kept, or an earlier version's whole schema.
      {"another program's table and its row",
       byOther("PRAGMA journal_mode=DELETE; CREATE TABLE foo(x); INSERT INTO foo(x) VALUES (1);"),
       "is not the demo's: it holds the table foo, which the demo does not make"},
      {"another program's table, the file in the log's mode",
       byOther("PRAGMA journal_mode=WAL; CREATE TABLE foo(x); INSERT INTO foo(x) VALUES (1);"),
       "is not the demo's: it holds the table foo, which the demo does not make"},
      {"another program's view, and no table",
       byOther("PRAGMA journal_mode=DELETE; CREATE VIEW answer AS SELECT 42 AS x;"),
       "is not the demo's: it holds the view answer, which the demo does not make"},
      {"another program's index on a table of the demo's of before",
       byOther("PRAGMA journal_mode=DELETE; CREATE TABLE seeded(area TEXT PRIMARY KEY) WITHOUT ROWID;"
               "CREATE INDEX seeded_backwards ON seeded(area DESC);"),
       "is not the demo's: it holds the index seeded_backwards on seeded, which the demo does not make"},
      {"another program's trigger on a table of the demo's of before",
       byOther("PRAGMA journal_mode=DELETE; CREATE TABLE seeded(area TEXT PRIMARY KEY) WITHOUT ROWID;"
               "CREATE TRIGGER seeded_told AFTER INSERT ON seeded BEGIN SELECT 1; END;"),
       "is not the demo's: it holds the trigger seeded_told on seeded, which the demo does not make"},
      {"another program's table beside version 2 of the demo's",
       [this] {
         OtherProgram other(file());
         ASSERT_EQ(other.run("PRAGMA journal_mode=DELETE;"), "");
         ASSERT_EQ(other.run(devservice::demoSchemaStep(1).text()), "");
         ASSERT_EQ(other.run(devservice::demoSchemaStep(2).text()), "");
         ASSERT_EQ(other.run("CREATE TABLE foo(x);"), "");
       },
       "is not the demo's: it holds the table foo, which the demo does not make"},
      {"another program's mark, and nothing else",
       byOther("PRAGMA journal_mode=DELETE; PRAGMA application_id = 1179602002;"),
       "is not the demo's: it carries another program's mark (application_id 1179602002)"},
      {"another program's orders, whose columns the demo's indexes name",
       byOther("PRAGMA journal_mode=DELETE; CREATE TABLE visit_orders(store_id TEXT, status TEXT);"),
       "is not the demo's: its table visit_orders has no column ad_id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    c.make();
    const auto before = testsupport::folderDigests(folder());
    for (int again = 0; again < 2; ++again) {
      std::string error;
      EXPECT_FALSE(DemoStore::open(file(), &error));
      EXPECT_EQ(error.rfind("the demo's database " + file().string() + " ", 0), 0u) << error;
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_EQ(testsupport::folderDigests(folder()), before);
    }
    EXPECT_FALSE(std::filesystem::exists(folder() / "demo.sqlite3.damaged-1"));
  }
}

// A database made before the tables' version was kept (version 0), whose tables were made as the
// areas first asked, perhaps only some of them, gets every table a new one has, once, with what it
// held moved as this version keeps it: an upload's bytes kept as text become a blob of the same
// bytes, and orders kept before their shops' counts are counted.
TEST_F(DemoStoreTest, ADatabaseOfBeforeIsBroughtUpToDateOnce) {
  const std::string picture("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01 and after the first NUL", 33);
  std::filesystem::create_directories(folder());
  {
    OtherProgram before(file());
    ASSERT_EQ(before.run("PRAGMA journal_mode=WAL;"
                         "CREATE TABLE seeded(area TEXT PRIMARY KEY) WITHOUT ROWID;"
                         "CREATE TABLE uploads(key TEXT PRIMARY KEY, bytes BLOB NOT NULL) WITHOUT ROWID;"
                         "CREATE TABLE visit_orders(id INTEGER PRIMARY KEY AUTOINCREMENT, order_no TEXT NOT NULL,"
                         " buyer TEXT NOT NULL, ad_id TEXT NOT NULL, shop_id TEXT NOT NULL, store_id TEXT NOT NULL,"
                         " ad_image TEXT NOT NULL DEFAULT '', status TEXT NOT NULL, created_ms INTEGER NOT NULL,"
                         " expires_ms INTEGER NOT NULL, billable INTEGER NOT NULL DEFAULT 0, privileges TEXT, payment TEXT,"
                         " third_payment TEXT NOT NULL DEFAULT '', ov_payment TEXT NOT NULL DEFAULT '',"
                         " balance_fen INTEGER NOT NULL DEFAULT 0, coins INTEGER NOT NULL DEFAULT 0, shown TEXT);"
                         "INSERT INTO visit_orders(order_no, buyer, ad_id, shop_id, store_id, status, created_ms, expires_ms)"
                         " VALUES ('a', 'b', '1', '7', '201', '2', 1, 2), ('c', 'b', '1', '7', '201', '1', 1, 2),"
                         " ('d', 'b', '1', '7', '202', '1', 1, 2);"),
              "");
    // As the version before bound them: text.
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(before.db(), "INSERT INTO uploads(key, bytes) VALUES ('upload-1', ?)", -1, &insert, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(insert, 1, picture.data(), static_cast<int>(picture.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    ASSERT_EQ(before.value("SELECT length(bytes) FROM uploads"), "4");
  }
  const auto fresh = DemoStore::openInMemory();
  {
    std::string error;
    auto store = DemoStore::open(file(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(countRows(*store, "PRAGMA user_version"), devservice::kDemoSchemaVersion);
    EXPECT_EQ(schemaNames(*store), schemaNames(*fresh));
    auto upload = store->prepare("SELECT typeof(bytes), length(bytes), bytes FROM uploads WHERE key = 'upload-1'");
    ASSERT_TRUE(upload.first());
    EXPECT_EQ(upload.text(0), "blob");
    EXPECT_EQ(upload.integer(1), static_cast<long long>(picture.size()));
    EXPECT_EQ(upload.blob(2), picture);
    EXPECT_EQ(countRows(*store, "SELECT orders * 10 + paid FROM visit_order_counts WHERE store_id = '201'"), 21);
    EXPECT_EQ(countRows(*store, "SELECT orders * 10 + paid FROM visit_order_counts WHERE store_id = '202'"), 10);
    // Changed after the upgrade: the next open does not move it again.
    store->exec("UPDATE visit_order_counts SET paid = 7 WHERE store_id = '202'");
  }
  auto again = DemoStore::open(file());
  ASSERT_TRUE(again);
  EXPECT_EQ(countRows(*again, "SELECT paid FROM visit_order_counts WHERE store_id = '202'"), 7);
  EXPECT_EQ(countRows(*again, "PRAGMA user_version"), devservice::kDemoSchemaVersion);
}

// A statement is text fixed when the program is built: one joined at run time does not compile.
TEST_F(DemoStoreTest, AStatementJoinedAtRunTimeDoesNotCompile) {
  static_assert(PreparesFrom<devservice::DemoSql>);
  static_assert(!PreparesFrom<const char*>);
  static_assert(!PreparesFrom<std::string>);
  static_assert(RunsFrom<devservice::DemoSql>);
  static_assert(!RunsFrom<const char*>);
  static_assert(!RunsFrom<std::string>);
  auto store = DemoStore::openInMemory();
  EXPECT_EQ(countRows(*store, "SELECT 40 + 2"), 42);
}

// A second damaged file is set aside under a name of its own, the first one kept.
TEST_F(DemoStoreTest, EachDamagedFileKeepsANameOfItsOwn) {
  std::filesystem::create_directories(folder());
  for (const char* text : {"first", "second"}) {
    std::ofstream(file()) << text;
    ASSERT_TRUE(DemoStore::open(file()));
  }
  EXPECT_EQ(readAll(folder() / "demo.sqlite3.damaged-1"), "first");
  EXPECT_EQ(readAll(folder() / "demo.sqlite3.damaged-2"), "second");
}

// Only the outermost end commits; an inner part that rolled back takes the whole transaction
// with it, and a value never becomes SQL.
// A table's next id lies above what it was told and what it gave, whether it had rows yet or not,
// and never goes back.
TEST_F(DemoStoreTest, IdsGoOnAboveWhatATableWasToldAndNeverBack) {
  auto& store = devservice::demoStore(service());
  store.exec("CREATE TABLE things(id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT)");
  auto add = [&] {
    store.prepare("INSERT INTO things(note) VALUES (:note)").bind(":note", "x").run();
    return store.lastInsertId();
  };
  struct Step {
    long long above;  // -1: no call
    long long next;
  };
  const Step steps[] = {{900, 901}, {-1, 902}, {100, 903}, {903, 904}, {2000, 2001}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.above);
    if (step.above >= 0) store.idsAbove("things", step.above);
    EXPECT_EQ(add(), step.next);
  }
  auto rows = store.prepare("SELECT count(*) FROM sqlite_sequence WHERE name = :name");
  rows.bind(":name", "things");
  ASSERT_TRUE(rows.first());
  EXPECT_EQ(rows.integer(0), 1);
}

TEST_F(DemoStoreTest, NestedTransactionsCommitWholeOrNotAtAll) {
  std::filesystem::create_directories(folder());
  auto store = DemoStore::open(file());
  ASSERT_TRUE(store);
  store->exec("CREATE TABLE t(x TEXT)");
  const std::string hostile = "x'); DROP TABLE t; --";
  {
    DemoTransaction outer(*store);
    store->prepare("INSERT INTO t(x) VALUES (:x)").bind(":x", hostile).run();
    {
      DemoTransaction inner(*store);
      store->prepare("INSERT INTO t(x) VALUES (:x)").bind(":x", "inner").run();
      inner.commit();
    }
    outer.commit();
  }
  EXPECT_EQ(countRows(*store, "SELECT count(*) FROM t"), 2);
  auto query = store->prepare("SELECT x FROM t ORDER BY rowid");
  ASSERT_TRUE(query.step());
  EXPECT_EQ(query.text(0), hostile);
  {
    DemoTransaction outer(*store);
    store->prepare("INSERT INTO t(x) VALUES (:x)").bind(":x", "lost").run();
    { DemoTransaction inner(*store); }  // rolled back
    EXPECT_THROW(outer.commit(), DemoStoreError);
  }
  EXPECT_EQ(countRows(*store, "SELECT count(*) FROM t"), 2);
}

// A request whose last change fails leaves none of its changes, and says it failed.
TEST_F(DemoStoreTest, ARequestChangesAllOrNothing) {
  routeWrites();
  EXPECT_EQ(write("first=1&rows=3&text=a")["status"], 1);
  // Row 0 is written, then row 1 clashes with the one there.
  const Json clash = write("first=0&rows=3&text=b");
  EXPECT_EQ(clash["status"], 0) << clash.dump();
  EXPECT_FALSE(clash["message"].get<std::string>().empty());
  auto& store = devservice::demoStore(service());
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  EXPECT_EQ(countRows(store, "SELECT count(*) FROM notes"), 3);
  EXPECT_EQ(countRows(store, "SELECT count(*) FROM notes WHERE id = :id", 0), 0);
}

// A database stopped cleanly (no log beside it) on a disk then filled to its last byte cannot
// start: the log's shared memory finds no room. The refusal says the disk is full, as a full disk
// is said wherever it stops a write, and leaves the database as it was; with room again it opens
// with what it held.
TEST_F(DemoStoreTest, ADatabaseStoppedCleanlyOnAFullDiskIsRefusedAsAFullDisk) {
  std::filesystem::remove_all(folder());
  testsupport::FullDisk disk(folder());
  {
    auto store = DemoStore::open(file());
    ASSERT_TRUE(store);
    store->exec("INSERT INTO devices(phone, model, os, used_ms) VALUES ('kept', 'm', 'o', 1)");
  }
  ASSERT_FALSE(std::filesystem::exists(folder() / "demo.sqlite3-wal"));
  const std::string held = readAll(file());
  disk.fill();
  std::string error;
  EXPECT_FALSE(DemoStore::open(file(), &error)) << disk.how();
  EXPECT_EQ(error, "the demo's database " + file().string() + " cannot be used: database or disk is full") << disk.how();
  EXPECT_EQ(readAll(file()), held);
  EXPECT_FALSE(std::filesystem::exists(folder() / "demo.sqlite3.damaged-1"));
  disk.empty();
  auto store = DemoStore::open(file(), &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(countRows(*store, "SELECT count(*) FROM devices WHERE phone = 'kept'"), 1);
}

// A link in the database's place is followed to its file, as SQLite follows it: a sound database
// there is opened (its log beside it), nothing set aside. Nothing is made through a link: one to
// nothing, or into a folder that is not there (a disk not mounted), is refused and left as it is. A
// link to a folder, or to a file that is no database, is set aside itself, what it leads to untouched.
TEST_F(DemoStoreTest, ALinkInTheDatabasesPlaceIsFollowedToItsFile) {
  const auto elsewhere = dataDir() / "elsewhere";
  struct Case {
    const char* what;
    std::function<void()> make;     // what lies elsewhere, and the link in the database's place
    std::filesystem::path target;   // where the database is then; empty: refused
    std::string says;               // why it is refused
  };
  auto sound = [&](const std::filesystem::path& at) {
    auto store = DemoStore::open(at);
    ASSERT_TRUE(store);
    store->exec("INSERT INTO devices(phone, model, os, used_ms) VALUES ('kept', 'm', 'o', 1)");
  };
  const Case cases[] = {
      {"a link to a sound database",
       [&] {
         sound(elsewhere / "demo.sqlite3");
         std::filesystem::create_symlink(elsewhere / "demo.sqlite3", file());
       },
       elsewhere / "demo.sqlite3", ""},
      {"a relative link to a link to a sound database",
       [&] {
         sound(elsewhere / "real.sqlite3");
         std::filesystem::create_symlink("real.sqlite3", elsewhere / "demo.sqlite3");
         std::filesystem::create_symlink("../elsewhere/demo.sqlite3", file());
       },
       elsewhere / "real.sqlite3", ""},
      {"a link to nothing yet, in a folder that is there",
       [&] { std::filesystem::create_symlink(elsewhere / "demo.sqlite3", file()); }, {},
       "cannot be used: it is a link to " + (elsewhere / "demo.sqlite3").string() +
           ", which is not there, and the service makes no database through a link"},
      {"a relative link to a link to nothing",
       [&] {
         std::filesystem::create_symlink("real.sqlite3", elsewhere / "demo.sqlite3");
         std::filesystem::create_symlink("../elsewhere/demo.sqlite3", file());
       },
       {}, "cannot be used: it is a link to " + (elsewhere / "real.sqlite3").string() + ", which is not there"},
      {"a link into a folder that is not there",
       [&] { std::filesystem::create_symlink(elsewhere / "gone" / "demo.sqlite3", file()); }, {},
       "cannot be used: it is a link to " + (elsewhere / "gone" / "demo.sqlite3").string() +
           ", in a folder that is not there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder());
    std::filesystem::remove_all(elsewhere);
    std::filesystem::create_directories(folder());
    std::filesystem::create_directories(elsewhere);
    c.make();
    const auto link = std::filesystem::read_symlink(file());
    const auto before = testsupport::folderDigests(elsewhere);
    std::string error;
    auto store = DemoStore::open(file(), &error);
    ASSERT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(file()))) << "the link was set aside";
    EXPECT_EQ(std::filesystem::read_symlink(file()), link);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder() / "demo.sqlite3.damaged-1")));
    if (c.target.empty()) {
      EXPECT_FALSE(store);
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_EQ(testsupport::folderDigests(elsewhere), before);
      EXPECT_FALSE(std::filesystem::exists(elsewhere / "gone"));
      continue;
    }
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(countRows(*store, "SELECT count(*) FROM devices WHERE phone = 'kept'"), 1);
    store->exec("INSERT INTO devices(phone, model, os, used_ms) VALUES ('new', 'm', 'o', 2)");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(c.target)));
    EXPECT_TRUE(std::filesystem::exists(c.target.string() + "-wal"));
    store.reset();
    EXPECT_EQ(OtherProgram(c.target).number("SELECT count(*) FROM devices"), 2);
  }
  // A link to a folder or to a file of the user's: the link is set aside, what it leads to
  // untouched (a file's bytes and permissions), a fresh database made in its place.
  struct Aside {
    const char* what;
    std::filesystem::path target;
    std::function<void()> make;
  };
  const Aside asides[] = {
      {"a link to a folder", elsewhere, [&] { std::filesystem::create_directories(elsewhere / "inside"); }},
      {"a link to a file that is no database", elsewhere / "notes.txt",
       [&] {
         std::filesystem::create_directories(elsewhere);
         std::ofstream(elsewhere / "notes.txt") << "the user's own";
         ::chmod((elsewhere / "notes.txt").c_str(), 0644);
       }},
  };
  for (const auto& c : asides) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder());
    std::filesystem::remove_all(elsewhere);
    std::filesystem::create_directories(folder());
    c.make();
    std::filesystem::create_symlink(c.target, file());
    const auto before = testsupport::folderDigests(elsewhere);
    const auto mode = std::filesystem::status(c.target).permissions();
    ASSERT_TRUE(DemoStore::open(file()));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file())));
    ASSERT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(folder() / "demo.sqlite3.damaged-1")));
    EXPECT_EQ(std::filesystem::read_symlink(folder() / "demo.sqlite3.damaged-1"), c.target);
    EXPECT_EQ(testsupport::folderDigests(elsewhere), before);
    EXPECT_EQ(std::filesystem::status(c.target).permissions(), mode);
  }
}

// A full disk fails the request that wanted to write and keeps everything as it was; once
// there is room again the same request goes through.
TEST_F(DemoStoreTest, AFullDiskFailsTheRequestAndKeepsWhatWasThere) {
  std::filesystem::remove_all(folder());
  testsupport::FullDisk disk(folder());
  routeWrites();
  const Json first = write("first=1&rows=10&text=kept");
  ASSERT_TRUE(first.is_object()) << first.dump();
  ASSERT_EQ(first["status"], 1) << first.dump();
  disk.fill();
  const std::string big(4 * 1024, 'z');
  const Json refused = write("first=100&rows=3&text=" + big);
  ASSERT_TRUE(refused.is_object()) << refused.dump();
  EXPECT_EQ(refused["status"], 0) << disk.how();
  disk.empty();
  {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    EXPECT_EQ(countRows(store, "SELECT count(*) FROM notes"), 10);
  }
  const Json again = write("first=100&rows=3&text=" + big);
  ASSERT_TRUE(again.is_object()) << again.dump();
  EXPECT_EQ(again["status"], 1);
}

}  // namespace demostoretest
