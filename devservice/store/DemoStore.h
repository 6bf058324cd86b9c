#pragma once

#include "platform/foundation/Json.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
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

// The failure of a change that another program's write kept out past kDemoStoreWaitMs (or that
// found the data changed under a read it began with): nothing of it is kept.
struct DemoStoreBusy : DemoStoreError {
  using DemoStoreError::DemoStoreError;
};

class DemoStore;
// One connection to the database with its statements, its transaction and its lock (DemoStore.cpp).
struct DemoConnection;

// What a request that only reads meets when it asks to change the data on a connection that only
// reads: the request is answered again on the writer's connection (see DemoReading). Neither a
// DemoStoreError nor any std::exception, so that a handler's own catch lets it through.
struct DemoStoreWantsWriter {};

// The text of a statement, fixed when the program is built: made only from a string literal (or
// another constant of static storage), so that a statement joined at run time does not compile and
// every value from a request has to be a bound parameter.
class DemoSql {
 public:
  template <std::size_t N>
  consteval DemoSql(const char (&text)[N]) : text_(text), size_(N - 1) {}  // NOLINT: made from literals by design
  const char* text() const { return text_; }
  std::size_t size() const { return size_; }

 private:
  const char* text_;
  std::size_t size_;
};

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
  // Bytes as a blob, read back whole (text stops at a NUL for SQL's own functions).
  DemoStatement& bindBlob(const char* name, const std::string& bytes);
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
  std::string blob(int column) const;
  // A column holding JSON text; null for NULL or text that is no JSON.
  Json json(int column) const;

 private:
  friend class DemoStore;
  DemoStatement(DemoStore* store, DemoConnection* connection, sqlite3_stmt* statement, bool cached);
  int index(const char* name) const;
  void check(int code) const;

  DemoStore* store_ = nullptr;
  DemoConnection* connection_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  bool cached_ = false;
};

// The demo's one database: a file under the data directory's "demo-service" folder (owner-only),
// or in memory without a data directory. Writes happen on one connection, the writer's, in
// transactions begun IMMEDIATE; a request that only reads reads on a connection of its own
// (DemoReading) in a deferred transaction, which takes no write lock, so that under the log's mode
// it waits neither for a writer nor for the writer's lock. A database in memory has the writer's
// connection alone, for reads too. A nesting count lets an area's helper open a transaction inside a
// request's, and only the outermost end commits.
// Everything asked of the store goes to the connection of the calling thread: a reader's while a
// DemoReading of it lives on the thread, else the writer's. A connection is not thread-safe by
// itself: callers hold mutex(), the lock of the thread's connection (the service holds it for each
// demo request).
class DemoStore {
 public:
  // Opens the file, making it when missing, and brings its tables to this build's version
  // (DemoSchema.h). A link in its place is followed to its file, as SQLite follows it. What is in
  // its place and is no database (a folder, a pipe, a link to neither a file nor nothing, a file
  // SQLite calls no database or corrupt) is set aside under a name of its own
  // ("demo.sqlite3.damaged-<n>") and a fresh one is made. Null, with `error` (one line that names
  // the file), and the file and its journal left as they are, when it cannot be used: another
  // program holds it (waited for kDemoStoreWaitMs first), its tables are of a newer version or of
  // another program (one at this version without the demo's mark), SQLite cannot read or write it
  // (a full disk), or a link leads into a folder that is not there.
  static std::unique_ptr<DemoStore> open(const std::filesystem::path& file, std::string* error = nullptr);
  // A database in memory, its tables made.
  static std::unique_ptr<DemoStore> openInMemory();
  ~DemoStore();
  DemoStore(const DemoStore&) = delete;
  DemoStore& operator=(const DemoStore&) = delete;

  // Statements are fixed text, never joined from values: every value is a bound parameter.
  DemoStatement prepare(DemoSql sql);
  // Runs statements without parameters.
  void exec(DemoSql sql);
  long long lastInsertId() const;
  long long changes() const;

  // `readsOnly`: a deferred transaction, for a request that only reads. Should it write all the
  // same, it takes the write lock then, and fails at once (DemoStoreBusy) when another program
  // holds it or wrote since its read began.
  void begin(bool readsOnly = false);
  void commit();
  void rollback();
  bool inTransaction() const;

  // Whether the area `name` was seeded into this database; markSeeded marks it so, inside the
  // caller's transaction.
  bool seeded(const std::string& name);
  void markSeeded(const std::string& name);
  // The ids the table `table` (one with AUTOINCREMENT) gives from now on lie above `least`, and
  // above every id it gave before: a counter never goes back.
  void idsAbove(const char* table, long long least);

  // The lock of the calling thread's connection: the writer's, or the reader's of its DemoReading.
  // A request takes the writer's through DemoWriting, which bounds its wait.
  std::recursive_timed_mutex& mutex();
  const std::filesystem::path& file() const { return file_; }

  // Statements that scanned a whole table or sorted without an index since the store opened (a
  // list that would cost what the whole world holds); each is also printed once in debug builds.
  std::size_t unindexedStatements() const { return unindexed_; }
  // How many times a statement waited for another program to let go of the database since the
  // store opened. Read without any lock.
  std::size_t waitsForOthers() const { return waits_; }
  // How many connections that only read the store has opened, each when a read found none free: at
  // most as many as the machine runs at once, and from 2 to LocalService::kWorkerThreads.
  std::size_t readers() const;

 private:
  friend class DemoStatement;
  friend class DemoReading;
  friend class DemoWriting;
  explicit DemoStore(sqlite3* db, std::filesystem::path file);
  // Brings the tables to this build's version; false, with `error`, when they cannot be.
  bool upgrade(std::string* error);
  void giveBack(DemoConnection& connection, sqlite3_stmt* statement);
  // The connection of the calling thread.
  DemoConnection& current() const;
  [[noreturn]] void fail(const std::string& what) const;
  // The same with SQLite's code of the failure, read before anything could end it.
  [[noreturn]] void fail(const std::string& what, int code) const;
  // A reader's request asks to change the data: DemoStoreWantsWriter, or DemoStoreBusy at once
  // while the writer's connection waits for another program (the change would wait behind it).
  [[noreturn]] void wantWriter(DemoConnection& reader);
  // A connection that only reads, for one request; null when none can be had (in memory, all lent,
  // or one cannot be opened).
  DemoConnection* lendReader();
  void takeBack(DemoConnection* reader);
  static int wait(void* connection, int tries);

  std::unique_ptr<DemoConnection> writer_;
  std::filesystem::path file_;
  std::atomic<std::size_t> unindexed_{0};
  std::atomic<std::size_t> waits_{0};
  // The writer's connection is in a wait for another program's lock.
  std::atomic<bool> writerWaits_{false};
  // Requests counted as waiting for (or holding) the writer's turn: at most
  // LocalService::kChangesWaitingMost while another program holds the database.
  std::atomic<std::size_t> writersWaiting_{0};
  // Readers opened at most: as many as the machine runs at once (a read more runs no sooner), at
  // least two, at most one for each request the service answers at once.
  std::size_t readersMost_;
  mutable std::mutex readersMutex_;
  std::condition_variable readerTakenBack_;
  std::vector<std::unique_ptr<DemoConnection>> readers_;  // every one opened
  std::vector<DemoConnection*> idleReaders_;
  std::size_t readersOpening_ = 0;
  bool readersRefused_ = false;  // one could not be opened: reads share the writer's from then on
};

// For the life of one request that only reads: what its thread asks of the store (statements, its
// transaction, mutex()) goes to a connection of the store's that only reads, which no other request
// uses meanwhile; while every reader is lent it waits for one to be taken back, never for the
// writer. Without one to lend (a database in memory) onReader() is false and the request reads on
// the writer's connection. A request that asks to change the data on a reader is stopped
// there (DemoStoreWantsWriter): it is answered again on the writer's connection.
class DemoReading {
 public:
  explicit DemoReading(DemoStore& store);
  ~DemoReading();
  DemoReading(const DemoReading&) = delete;
  DemoReading& operator=(const DemoReading&) = delete;
  bool onReader() const { return connection_ != nullptr; }
  // The request asked to change the data, whatever its handler made of that.
  bool wantedWriter() const;
  // What the request asks to change from now on fails at once (DemoStoreBusy), as it does while
  // another program writes: for a read that could not have the writer's connection soon enough.
  void refuseChanges();

 private:
  DemoStore& store_;
  DemoConnection* connection_ = nullptr;
};

// For the life of one request on its thread: every wait it makes for the database (for the writer's
// connection, for another program's lock) ends by `until`. Nested, the sooner end holds.
class DemoDeadline {
 public:
  explicit DemoDeadline(std::chrono::steady_clock::time_point until);
  ~DemoDeadline();
  DemoDeadline(const DemoDeadline&) = delete;
  DemoDeadline& operator=(const DemoDeadline&) = delete;

 private:
  std::optional<std::chrono::steady_clock::time_point> before_;
};

// For one request answered on the writer's connection, while it lives: that connection, with its
// lock, once its turn comes among the service's requests. A change waits for it until the
// thread's deadline (DemoDeadline; without one, as long as it takes); while the writer's connection
// waits for another program, a change beyond LocalService::kChangesWaitingMost waiting already is
// refused at once, so that waiting changes hold a bounded number of the service's threads. A read
// that asked to change the data waits `briefly` (kDemoReadWaitsForWriterMs, and not at all while
// the writer waits for another program): it is answered without its change rather than late.
// held() tells whether the connection was had; nothing is held otherwise.
class DemoWriting {
 public:
  enum class Wait { change, briefly };
  DemoWriting(DemoStore& store, Wait wait);
  ~DemoWriting();
  DemoWriting(const DemoWriting&) = delete;
  DemoWriting& operator=(const DemoWriting&) = delete;
  bool held() const { return held_; }

 private:
  bool countIn();

  DemoStore& store_;
  bool held_ = false;
  bool counted_ = false;
};

// A transaction of the store for the scope it lives in: committed by commit(), rolled back when it
// goes without.
class DemoTransaction {
 public:
  explicit DemoTransaction(DemoStore& store, bool readsOnly = false) : store_(store) { store_.begin(readsOnly); }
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

// How long opening the database waits for another program to let go of it, and how long a request
// waits for the database in all (for the writer's connection and another program's lock), from
// its arrival.
inline constexpr int kDemoStoreWaitMs = 2000;
// How long a read that asked to change the data waits for the writer's connection.
inline constexpr int kDemoReadWaitsForWriterMs = 300;

// The database of the service's demo, opened on first use: "demo-service/demo.sqlite3" of the data
// directory, or in memory without one. Throws DemoStoreError when it cannot be opened.
DemoStore& demoStore(LocalService& service);
// The file in which an earlier version of the demo kept `name` ("<name>.json" under the data
// directory's "demo-service"), for the one import of such a data directory into the database;
// empty without a data directory. The file may be missing.
std::filesystem::path demoKeptBefore(const std::string& name);
// The JSON object an earlier version kept in `file`; absent when the file is missing, no plain
// file, unreadable or no JSON object. The file is never changed. One that is there and cannot be
// used is named on stderr (demoKeptDamaged) with `lost`, what is left out with it.
std::optional<Json> demoKeptObjectAt(const std::filesystem::path& file, const std::string& lost = "");
// The same of its "<name>.json" (demoKeptBefore).
std::optional<Json> demoKeptObjectBefore(const std::string& name, const std::string& lost = "");
// Names on stderr a file an earlier version kept that the import cannot use (`why`: by default, a
// value in it is not of its kind), and `lost`, what is left out with it (by default all it held):
// the file itself is moved aside untouched (where before-database is no folder of the service's, the
// line says nothing of a move: the files stay, as the move says). Each file once an import.
void demoKeptDamaged(const std::filesystem::path& file, const std::string& lost = "",
                     const std::string& why = "holds a value that is not what it should be");
// The same, an empty object where there is none.
Json demoKeptJsonBefore(const std::string& name);
// The <id>s of the files "<prefix><id>.json" an earlier version kept (a user's number, a shop's
// id), in order; none without a data directory.
std::vector<std::string> demoKeptNamesBefore(const std::string& prefix);

// Moves what an earlier version kept in files under the data directory's "demo-service" (its
// "<name>.json" files, those it set aside, its "uploads" folder) into "demo-service/before-database",
// untouched, once the seed has imported them. A name that folder has already stays where it is.
void demoSetKeptFilesAside();

// Opens the service's database, loads the demo's seed into it once (DemoSeed.h), and answers each of
// the service's routed requests in one transaction of it, under its lock: what a request changes
// happens whole or not at all, and a failure of the database (a full disk included) rolls it back
// and answers that the request failed. A request waits for the database (DemoWriting, another
// program's lock) at most kDemoStoreWaitMs from its arrival, then is answered busy
// (demoBusyReply); a read asks for the writer's connection only briefly. Called again, nothing
// changes. Throws DemoStoreError when the database cannot be opened or seeded.
void installDemoStore(LocalService& service);

}  // namespace devservice
