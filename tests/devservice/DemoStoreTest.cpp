#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
  std::lock_guard<std::recursive_mutex> lock(store.mutex());
  EXPECT_EQ(countRows(store, "SELECT count(*) FROM notes"), 3);
  EXPECT_EQ(countRows(store, "SELECT count(*) FROM notes WHERE id = :id", 0), 0);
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
    std::lock_guard<std::recursive_mutex> lock(store.mutex());
    EXPECT_EQ(countRows(store, "SELECT count(*) FROM notes"), 10);
  }
  const Json again = write("first=100&rows=3&text=" + big);
  ASSERT_TRUE(again.is_object()) << again.dump();
  EXPECT_EQ(again["status"], 1);
}

}  // namespace demostoretest
