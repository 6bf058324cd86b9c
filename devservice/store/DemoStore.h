#pragma once

#include "platform/foundation/Json.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devservice {

class LocalService;

// A failure of the demo's database (a full disk, a broken file, a statement that does not fit the
// tables): the request being answered fails and what it changed is rolled back.
struct DemoStoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class DemoStore;

// One prepared statement with named parameters (":name"); every value from a request is bound,
// never written into the SQL text. Rows are read with step(); a change runs with run(). A
// statement goes back to its store's cache, reset, when it goes.
class DemoStatement {
 public:
  DemoStatement(DemoStatement&& other) noexcept;
  DemoStatement& operator=(DemoStatement&&) = delete;
  DemoStatement(const DemoStatement&) = delete;
  ~DemoStatement();

  DemoStatement& bind(const char* name, long long value);
  DemoStatement& bind(const char* name, int value) { return bind(name, static_cast<long long>(value)); }
  DemoStatement& bind(const char* name, double value);
  DemoStatement& bind(const char* name, const std::string& value);
  DemoStatement& bind(const char* name, const char* value) { return bind(name, std::string(value)); }
  DemoStatement& bind(const char* name, std::nullptr_t);
  // Absent binds NULL.
  DemoStatement& bind(const char* name, const std::optional<std::string>& value);
  DemoStatement& bind(const char* name, const std::optional<long long>& value);
  // A JSON value as its compact text (NULL for a null value).
  DemoStatement& bindJson(const char* name, const Json& value);

  // The next row: true while there is one.
  bool step();
  // Runs a change to its end.
  void run();
  // Runs a query and tells whether it gave a row (the row's columns can then be read).
  bool first() { return step(); }

  bool isNull(int column) const;
  long long integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  // A column holding JSON text; null for NULL or text that is no JSON.
  Json json(int column) const;

 private:
  friend class DemoStore;
  DemoStatement(DemoStore* store, sqlite3_stmt* statement, bool cached);
  int index(const char* name) const;
  void check(int code) const;

  DemoStore* store_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  bool cached_ = false;
};

// The demo's one database: a file under the data directory's "demo-service" folder (owner-only),
// or in memory without a data directory. Writes happen in transactions begun IMMEDIATE; a nesting
// count lets an area's helper open one inside a request's, and only the outermost end commits.
// Not thread-safe by itself: callers hold mutex() (the service holds it for each demo request).
class DemoStore {
 public:
  // Opens the file, making it when missing. What is in its place and is no database (a folder, a
  // pipe, a link, a file of another kind, an unreadable or damaged database) is set aside under a
  // name of its own ("demo.sqlite3.damaged-<n>") and a fresh one is made. Null, with `error`, when
  // no database can be made there at all.
  static std::unique_ptr<DemoStore> open(const std::filesystem::path& file, std::string* error = nullptr);
  // A database in memory.
  static std::unique_ptr<DemoStore> openInMemory();
  ~DemoStore();
  DemoStore(const DemoStore&) = delete;
  DemoStore& operator=(const DemoStore&) = delete;

  // Statements are fixed text, never joined from values: every value is a bound parameter, so
  // neither takes a string built at run time.
  DemoStatement prepare(const char* sql);
  // Runs statements without parameters (table definitions).
  void exec(const char* sql);
  long long lastInsertId() const;
  long long changes() const;

  void begin();
  void commit();
  void rollback();
  bool inTransaction() const { return depth_ > 0; }

  // Whether the area `name` was seeded into this database; markSeeded marks it so, inside the
  // caller's transaction.
  bool seeded(const std::string& name);
  void markSeeded(const std::string& name);
  // The ids the table `table` (one with AUTOINCREMENT) gives from now on lie above `least`, and
  // above every id it gave before: a counter never goes back.
  void idsAbove(const char* table, long long least);

  std::recursive_mutex& mutex() { return mutex_; }
  const std::filesystem::path& file() const { return file_; }

  // Statements that scanned a whole table or sorted without an index since the store opened (a
  // list that would cost what the whole world holds); each is also printed once in debug builds.
  std::size_t unindexedStatements() const { return unindexed_; }

 private:
  friend class DemoStatement;
  explicit DemoStore(sqlite3* db, std::filesystem::path file);
  void giveBack(sqlite3_stmt* statement);
  [[noreturn]] void fail(const std::string& what) const;

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  std::recursive_mutex mutex_;
  int depth_ = 0;
  bool failed_ = false;  // an inner level rolled back: the outermost end rolls back too
  std::map<std::string, sqlite3_stmt*> cache_;
  std::map<sqlite3_stmt*, bool> inUse_;
  std::size_t unindexed_ = 0;
};

// A transaction of the store for the scope it lives in: committed by commit(), rolled back when it
// goes without.
class DemoTransaction {
 public:
  explicit DemoTransaction(DemoStore& store) : store_(store) { store_.begin(); }
  ~DemoTransaction() {
    if (!done_) {
      try {
        store_.rollback();
      } catch (...) {
      }
    }
  }
  void commit() {
    done_ = true;
    store_.commit();
  }
  DemoTransaction(const DemoTransaction&) = delete;
  DemoTransaction& operator=(const DemoTransaction&) = delete;

 private:
  DemoStore& store_;
  bool done_ = false;
};

// The database of the service's demo, opened on first use: "demo-service/demo.sqlite3" of the data
// directory, or in memory without one. Throws DemoStoreError when it cannot be made.
DemoStore& demoStore(LocalService& service);
// The file in which an earlier version of the demo kept `name` ("<name>.json" under the data
// directory's "demo-service"), for the one import of such a data directory into the database;
// empty without a data directory. The file may be missing.
std::filesystem::path demoKeptBefore(const std::string& name);
// The JSON object an earlier version kept in `file`; absent when the file is missing, no plain
// file, unreadable or no JSON object. The file is never changed.
std::optional<Json> demoKeptObjectAt(const std::filesystem::path& file);
// The same of its "<name>.json" (demoKeptBefore).
std::optional<Json> demoKeptObjectBefore(const std::string& name);
// The same, an empty object where there is none.
Json demoKeptJsonBefore(const std::string& name);
// The <id>s of the files "<prefix><id>.json" an earlier version kept (a user's number, a shop's
// id), in order; none without a data directory.
std::vector<std::string> demoKeptNamesBefore(const std::string& prefix);

// The service's database with the tables of `area` made (and seeded, and what an earlier version
// kept imported) by `make`, once for each service, in a transaction of its own. Areas whose
// functions other areas call before or without their installer ask for their tables so. Made
// again, harmlessly, while the first making sits inside a request's transaction that may yet roll
// back; a call from within the making itself returns at once. Takes the database's lock.
DemoStore& demoReadyStore(LocalService& service, const std::string& area, const std::function<void(DemoStore&)>& make);

// Moves what an earlier version kept in files under the data directory's "demo-service" (its
// "<name>.json" files, those it set aside, its "uploads" folder) into "demo-service/before-database",
// untouched, once every area has imported them. A name that folder has already stays where it is.
void demoSetKeptFilesAside();

// Answers each of the service's routed requests in one transaction of its database, under its
// lock: what a request changes happens whole or not at all, and a failure of the database (a full
// disk included) rolls it back and answers that the request failed. Called again, nothing changes.
void installDemoStore(LocalService& service);

}  // namespace devservice
