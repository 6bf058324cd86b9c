#include "devservice/store/DemoStore.h"

#include "devservice/DemoSeed.h"
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/ServiceWorkers.h"
#include "devservice/store/DemoSchema.h"
#include "platform/foundation/UserDefaults.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace devservice {

namespace {

// The files SQLite keeps beside a database, each named by the database's own name and this: the
// log, its index and the journal.
constexpr const char* kDemoStoreBeside[] = {"-wal", "-shm", "-journal"};

// SQLite's code of a database's last failure. A write that found no room on the disk fails as
// "disk I/O error" where SQLite had to grow a file of its own (the shared memory of the log, on a
// database stopped cleanly): it is a full disk as well.
int demoStoreFailureCode(sqlite3* db) {
  const int code = sqlite3_extended_errcode(db);
  if ((code & 0xff) != SQLITE_IOERR) return code;
  const int error = sqlite3_system_errno(db);
  return error == ENOSPC || error == EDQUOT || error == EFBIG ? SQLITE_FULL : code;
}

// What SQLite says of a database's last failure, a full disk said as such.
std::string demoStoreFailureText(sqlite3* db) {
  return demoStoreFailureCode(db) == SQLITE_FULL ? sqlite3_errstr(SQLITE_FULL) : sqlite3_errmsg(db);
}

}  // namespace

struct DemoConnection {
  DemoStore* store = nullptr;
  sqlite3* db = nullptr;
  bool reader = false;  // opened for requests that only read
  std::recursive_timed_mutex mutex;
  int depth = 0;
  bool readsOnly = false;  // the transaction open was begun to read
  bool failed = false;  // an inner level rolled back: the outermost end rolls back too
  bool wantsWriter = false;  // a reader's request asked to change the data
  bool refusesChanges = false;  // what a reader's request asks to change fails at once
  int lastFailure = 0;  // SQLite's code of the last failure
  std::map<std::string, sqlite3_stmt*> cache;
  std::map<sqlite3_stmt*, bool> inUse;

  ~DemoConnection() {
    for (auto& [sql, statement] : cache) sqlite3_finalize(statement);
    sqlite3_close_v2(db);
  }
};

namespace {

// The connection each thread's requests use, while a DemoReading lends it one; the writer's otherwise.
struct DemoBinding {
  const DemoStore* store = nullptr;
  DemoConnection* connection = nullptr;
};
thread_local DemoBinding demoBinding;

// The end of the waits for the database of the request the thread answers (DemoDeadline).
thread_local std::optional<std::chrono::steady_clock::time_point> demoDeadline;
// How many DemoWritings the thread holds: a request's helpers take the writer's turn again.
thread_local int demoWritingDepth = 0;

// The writer's connection may wait for another program within the call it makes: the wait ends
// with the call.
class DemoWriterCall {
 public:
  DemoWriterCall(const DemoConnection& connection, std::atomic<bool>& waits)
      : waits_(connection.reader ? nullptr : &waits) {}
  ~DemoWriterCall() {
    if (waits_) waits_->store(false, std::memory_order_relaxed);
  }
  DemoWriterCall(const DemoWriterCall&) = delete;
  DemoWriterCall& operator=(const DemoWriterCall&) = delete;

 private:
  std::atomic<bool>* waits_;
};

}  // namespace

DemoStatement::DemoStatement(DemoStore* store, DemoConnection* connection, sqlite3_stmt* statement, bool cached)
    : store_(store), connection_(connection), statement_(statement), cached_(cached) {}

DemoStatement::DemoStatement(DemoStatement&& other) noexcept
    : store_(other.store_),
      connection_(other.connection_),
      statement_(std::exchange(other.statement_, nullptr)),
      cached_(other.cached_) {}

DemoStatement::~DemoStatement() {
  if (!statement_) return;
  if (cached_) {
    store_->giveBack(*connection_, statement_);
  } else {
    sqlite3_finalize(statement_);
  }
}

void DemoStatement::check(int code) const {
  if (code != SQLITE_OK) store_->fail(std::string("bind: ") + sqlite3_errstr(code));
}

int DemoStatement::index(const char* name) const {
  const int at = sqlite3_bind_parameter_index(statement_, name);
  if (at == 0) store_->fail(std::string("no parameter ") + name + " in " + sqlite3_sql(statement_));
  return at;
}

DemoStatement& DemoStatement::bind(const char* name, long long value) {
  check(sqlite3_bind_int64(statement_, index(name), value));
  return *this;
}

DemoStatement& DemoStatement::bind(const char* name, double value) {
  check(sqlite3_bind_double(statement_, index(name), value));
  return *this;
}

DemoStatement& DemoStatement::bind(const char* name, const std::string& value) {
  check(sqlite3_bind_text(statement_, index(name), value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
  return *this;
}

DemoStatement& DemoStatement::bindBlob(const char* name, const std::string& bytes) {
  check(sqlite3_bind_blob64(statement_, index(name), bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

DemoStatement& DemoStatement::bind(const char* name, std::nullptr_t) {
  check(sqlite3_bind_null(statement_, index(name)));
  return *this;
}

DemoStatement& DemoStatement::bind(const char* name, const std::optional<std::string>& value) {
  return value ? bind(name, *value) : bind(name, nullptr);
}

DemoStatement& DemoStatement::bind(const char* name, const std::optional<long long>& value) {
  return value ? bind(name, *value) : bind(name, nullptr);
}

DemoStatement& DemoStatement::bindJson(const char* name, const Json& value) {
  if (value.is_null()) return bind(name, nullptr);
  return bind(name, value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool DemoStatement::step() {
  DemoConnection& connection = *connection_;
  // A reader's request that changes the data is answered again on the writer's connection.
  if (connection.reader && (connection.wantsWriter || !sqlite3_stmt_readonly(statement_))) store_->wantWriter(connection);
#ifndef NDEBUG
  // A request said to read that changes the data takes the write lock only then: while another
  // program writes, the change fails at once.
  if (connection.readsOnly && connection.depth > 0 && !sqlite3_stmt_readonly(statement_) &&
      sqlite3_stmt_busy(statement_) == 0) {
    static std::mutex toldMutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> lock(toldMutex);
    if (told.insert(sqlite3_sql(statement_)).second) {
      std::fprintf(stderr, "demo database: a request said to read writes (refused while another program writes): %s\n", sqlite3_sql(statement_));
    }
  }
#endif
  DemoWriterCall call(connection, store_->writerWaits_);
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  store_->fail(demoStoreFailureText(connection.db) + " in " + sqlite3_sql(statement_));
}

void DemoStatement::run() {
  while (step()) {
  }
}

bool DemoStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

long long DemoStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double DemoStatement::real(int column) const { return sqlite3_column_double(statement_, column); }

std::string DemoStatement::text(int column) const {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::string DemoStatement::blob(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

Json DemoStatement::json(int column) const {
  if (isNull(column)) return nullptr;
  auto parsed = foundation::parseJson(text(column));
  return parsed ? *parsed : Json();
}

namespace {

// The first name beside `file` that nothing has: "<file>.damaged-<n>".
std::filesystem::path demoStoreAsideName(const std::filesystem::path& file) {
  std::error_code error;
  for (int n = 1;; ++n) {
    std::filesystem::path aside = file.string() + ".damaged-" + std::to_string(n);
    if (!std::filesystem::exists(std::filesystem::symlink_status(aside, error))) return aside;
  }
}

// Moves what is at `file` (and the journal files that belong to it) aside, untouched.
bool demoStoreSetAside(const std::filesystem::path& file, const std::string& why) {
  const auto aside = demoStoreAsideName(file);
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  if (error) {
    std::fprintf(stderr, "demo service: cannot set %s aside: %s\n", file.c_str(), error.message().c_str());
    return false;
  }
  std::fprintf(stderr, "demo service: %s was no database (%s); set aside as %s\n", file.c_str(), why.c_str(),
               aside.c_str());
  for (const char* suffix : kDemoStoreBeside) {
    const std::filesystem::path part = file.string() + suffix;
    if (std::filesystem::exists(std::filesystem::symlink_status(part, error))) {
      std::filesystem::rename(part, aside.string() + suffix, error);
      if (error) std::filesystem::remove(part, error);
    }
  }
  return true;
}

// What a failure's message starts with.
constexpr const char* kDemoStoreFailure = "demo database: ";

// What trying a file found.
enum class DemoStoreFound {
  database,
  noDatabase,  // no plain file, or what SQLite calls no database or corrupt: set aside
  held,        // another program holds it
  unusable,    // anything else (a full disk, no access): refused, left as it is
};

DemoStoreFound demoStoreFoundOf(int code) {
  switch (code & 0xff) {
    case SQLITE_OK:
      return DemoStoreFound::database;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return DemoStoreFound::noDatabase;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DemoStoreFound::held;
    default:
      return DemoStoreFound::unusable;
  }
}

// The file a database at `file` lives in, as SQLite finds it: `file` itself, or where a link in
// its place leads (through every link) when that is a plain file; its journal and log lie beside
// it. A link to anything else (a folder, a device, a loop of links) is `file` itself, which is no
// database. Empty, with `why`, for a link to nothing: no database is made through a link the
// service did not make, and nothing is made or moved.
std::filesystem::path demoStoreFollow(const std::filesystem::path& file, std::string* why) {
  std::filesystem::path at = file;
  std::error_code error;
  for (int links = 0; links < 40; ++links) {
    const auto status = std::filesystem::symlink_status(at, error);
    if (!std::filesystem::is_symlink(status)) {
      if (at == file || std::filesystem::is_regular_file(status)) return at;
      if (std::filesystem::exists(status)) return file;
      // Named as a user would look for it, without the ".." a relative link leaves.
      auto named = std::filesystem::weakly_canonical(at, error);
      if (error) named = at;
      *why = "it is a link to " + named.string() +
             (std::filesystem::is_directory(at.parent_path(), error)
                  ? ", which is not there, and the service makes no database through a link; put the database there,"
                    " or move the link away to start afresh"
                  : ", in a folder that is not there; mount its disk, or move the link away to start afresh");
      return {};
    }
    const auto target = std::filesystem::read_symlink(at, error);
    if (error) return file;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return file;
}

// What the demo keeps is the owner's alone; the journal files SQLite makes beside the database take
// its permissions. Narrowed through the file itself: a link put in its place meanwhile is not followed,
// nor is a file of another name narrowed, which would narrow it under that name too.
void demoStoreNarrow(const std::filesystem::path& file) {
  const int kept = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (kept < 0) return;
  struct stat opened {};
  if (::fstat(kept, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1) ::fchmod(kept, 0600);
  ::close(kept);
}

// The names of the file at `file`: more than one for a plain file that is a hard link of another
// (what is written into it shows under every name), 0 for a link, 1 otherwise (nothing there, a plain
// file of its own, or what is no plain file, never opened: a device may act on being opened). The
// plain file is looked at opened without following a link, as the lock is, so that a link or a hard
// link put in its place since the first look is seen.
nlink_t demoStoreNames(const std::filesystem::path& file) {
  struct stat found {};
  if (::lstat(file.c_str(), &found) != 0) return 1;
  if (S_ISLNK(found.st_mode)) return 0;
  if (!S_ISREG(found.st_mode)) return 1;
  const int opened = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (opened < 0) return errno == ELOOP ? 0 : found.st_nlink;
  const bool looked = ::fstat(opened, &found) == 0;
  ::close(opened);
  return looked && !S_ISREG(found.st_mode) ? 1 : found.st_nlink;
}

// Why a file of `names` names is not written: the rest of a line that names it.
std::string demoStoreHardLink(nlink_t names) {
  return "a hard link (one file of " + std::to_string(names) +
         " names), and the service writes through none; put a copy of it in its place, or move it away";
}

// Opens a database file and reads its schema, changing nothing in it; null, with what was found
// and why, when it cannot be used. `linked`: a link led to it, and nothing is made there.
sqlite3* demoStoreTry(const std::filesystem::path& file, bool linked, DemoStoreFound* found, std::string* why) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(file, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    *found = DemoStoreFound::noDatabase;
    *why = "not a regular file";
    return nullptr;
  }
  // SQLite would make a database in an empty file: through a link, that is the user's file written.
  if (linked && std::filesystem::exists(status) && std::filesystem::file_size(file, error) == 0 && !error) {
    *found = DemoStoreFound::noDatabase;
    *why = "an empty file, and the service makes no database through a link";
    return nullptr;
  }
  if (!linked) {
    // Made here, so that it is the owner's alone from its first byte.
    if (!std::filesystem::exists(status)) {
      const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (made >= 0) ::close(made);
    }
    demoStoreNarrow(file);
  }
  sqlite3* db = nullptr;
  const int flags =
      SQLITE_OPEN_READWRITE | (linked ? 0 : SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  int code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (code == SQLITE_OK) {
    sqlite3_busy_timeout(db, kDemoStoreWaitMs);
    // Reading the schema is what tells a database from any other file.
    code = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (code != SQLITE_OK && db) code = demoStoreFailureCode(db);
  *found = demoStoreFoundOf(code);
  if (code != SQLITE_OK) {
    *why = db ? demoStoreFailureText(db) : sqlite3_errstr(code);
    sqlite3_close_v2(db);
    return nullptr;
  }
  return db;
}

void demoStoreConfigure(sqlite3* db) {
  // A row a REPLACE takes away goes through its table's delete triggers, so that the totals the
  // triggers keep count it out.
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY; PRAGMA recursive_triggers=ON;",
               nullptr, nullptr, nullptr);
}

// Why a database cannot be used, as one line that names the file.
std::string demoStoreRefusal(DemoStoreFound found, const std::string& file, const std::string& why) {
  if (found == DemoStoreFound::held) {
    return "another program holds the demo's database " + file + " (waited " + std::to_string(kDemoStoreWaitMs / 1000) +
           " s for it); close that program and start again";
  }
  return "the demo's database " + file + " cannot be used: " + why;
}

// Every (table, column) of a database.
std::set<std::pair<std::string, std::string>> demoStoreColumns(DemoStore& store) {
  std::set<std::pair<std::string, std::string>> columns;
  auto rows = store.prepare(
      "SELECT t.name, c.name FROM sqlite_master AS t, pragma_table_info(t.name) AS c WHERE t.type = 'table'");
  while (rows.step()) columns.emplace(rows.text(0), rows.text(1));
  return columns;
}

// Every object of a database's schema (table, index, view, trigger) as (type, name, table), SQLite's
// own ("sqlite_...": the ids' sequence, the indexes of keys, the statistics) left out.
std::set<std::tuple<std::string, std::string, std::string>> demoStoreObjects(DemoStore& store) {
  std::set<std::tuple<std::string, std::string, std::string>> objects;
  auto rows = store.prepare(
      "SELECT type, name, tbl_name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  while (rows.step()) objects.emplace(rows.text(0), rows.text(1), rows.text(2));
  return objects;
}

// What this build's schema holds, read once off a database made afresh.
struct DemoStoreExpected {
  std::set<std::pair<std::string, std::string>> columns;
  std::set<std::tuple<std::string, std::string, std::string>> objects;
};

const DemoStoreExpected& demoStoreExpected() {
  static const DemoStoreExpected expected = [] {
    auto fresh = DemoStore::openInMemory();
    return DemoStoreExpected{demoStoreColumns(*fresh), demoStoreObjects(*fresh)};
  }();
  return expected;
}

// An object of the database that no version of the demo makes, as "it holds the <type> <name>,
// which the demo does not make"; empty when there is none. The steps make each object under the
// name and on the table it keeps, and drop none for good: a file of an earlier version of the demo
// holds only objects a fresh one holds too.
std::string demoStoreForeignObject(DemoStore& store) {
  for (const auto& object : demoStoreObjects(store)) {
    if (demoStoreExpected().objects.count(object)) continue;
    const auto& [type, name, table] = object;
    return "it holds the " + type + " " + name + (type == "table" || type == "view" ? "" : " on " + table) +
           ", which the demo does not make";
  }
  return "";
}

// A column one of the database's tables lacks that this build's table of that name has, as "its
// table <table> has no column <column>"; empty when there is none.
std::string demoStoreMissingColumn(DemoStore& store) {
  const auto columns = demoStoreColumns(store);
  std::set<std::string> tables;
  for (const auto& [table, column] : columns) tables.insert(table);
  for (const auto& [table, column] : demoStoreExpected().columns) {
    if (tables.count(table) && !columns.count({table, column})) return "its table " + table + " has no column " + column;
  }
  return "";
}

}  // namespace

DemoStore::DemoStore(sqlite3* db, std::filesystem::path file)
    : writer_(std::make_unique<DemoConnection>()),
      file_(std::move(file)),
      readersMost_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, LocalService::kWorkerThreads)) {
  writer_->store = this;
  writer_->db = db;
  demoStoreConfigure(db);
  sqlite3_busy_handler(db, &DemoStore::wait, writer_.get());
}

int DemoStore::wait(void* connection, int tries) {
  // Short steps first, as SQLite's own time-out takes them, up to kDemoStoreWaitMs in all, or
  // until the deadline of the request the thread answers.
  static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  static constexpr int kCount = static_cast<int>(std::size(kSteps));
  const auto* waiting = static_cast<DemoConnection*>(connection);
  if (tries == 0) ++waiting->store->waits_;
  if (!waiting->reader) waiting->store->writerWaits_.store(true, std::memory_order_relaxed);
  if (demoDeadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*demoDeadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 0;
    sqlite3_sleep(static_cast<int>(std::min<long long>(kSteps[std::min(tries, kCount - 1)], left.count())));
    return 1;
  }
  int waited = 0;
  for (int i = 0; i < std::min(tries, kCount); ++i) waited += kSteps[i];
  if (tries >= kCount) waited += (tries - kCount) * kSteps[kCount - 1];
  const int step = std::min(kSteps[std::min(tries, kCount - 1)], kDemoStoreWaitMs - waited);
  if (step <= 0) return 0;
  sqlite3_sleep(step);
  return 1;
}

DemoStore::~DemoStore() {
  // The readers close first: the writer's connection, the last, puts the log into the file.
  readers_.clear();
  writer_.reset();
}

bool DemoStore::upgrade(std::string* error) {
  const std::string name = file_.empty() ? std::string("in memory") : file_.string();
  auto version = [this] {
    auto query = prepare("PRAGMA user_version");
    return query.first() ? query.integer(0) : 0;
  };
  auto newer = [&](long long at) {
    *error = "the demo's database " + name + " was made by a newer version of the demo (its tables are at version " +
             std::to_string(at) + ", this one knows up to " + std::to_string(kDemoSchemaVersion) +
             "); run that version, or move the file away to start afresh";
    return false;
  };
  // A file at this version carries the demo's mark, set by the step that brought it there: one
  // without it is another program's that claims the demo's version, refused before anything of it
  // changes (its journal's mode included). Reading the mark costs one look at the file's header.
  auto marked = [this] {
    auto query = prepare("PRAGMA application_id");
    return query.first() && query.integer(0) == kDemoApplicationId;
  };
  auto notTheDemos = [&](const std::string& why) {
    *error = "the demo's database " + name + " is not the demo's: " + why + "; move the file away to start afresh";
    return false;
  };
  // A file below this version is the demo's only when it holds nothing but what the demo makes and
  // no other program's mark: an empty file, or the tables an earlier version made. Another
  // program's file (its own tables, views, indexes or triggers, even beside the demo's) is refused
  // untouched rather than taken over.
  auto othersOf = [&](long long at) {
    if (file_.empty() || at >= kDemoSchemaVersion) return std::string();
    auto query = prepare("PRAGMA application_id");
    const long long mark = query.first() ? query.integer(0) : 0;
    if (mark != 0 && mark != kDemoApplicationId) {
      return "it carries another program's mark (application_id " + std::to_string(mark) + ")";
    }
    return demoStoreForeignObject(*this);
  };
  auto claimed = [&] {
    const std::string missing = demoStoreMissingColumn(*this);
    return notTheDemos(!missing.empty() ? missing
                                        : "it claims the demo's version " + std::to_string(kDemoSchemaVersion) +
                                              " without the demo's mark");
  };
  try {
    // A newer database is refused before anything of it changes.
    if (version() > kDemoSchemaVersion) return newer(version());
    if (version() == kDemoSchemaVersion && !marked()) return claimed();
    // Told before the write lock is asked for: another program's file is not waited for.
    if (const std::string others = othersOf(version()); !others.empty()) return notTheDemos(others);
    {
      // Taking the write lock now tells a database another program holds from a free one before
      // the demo starts; the version is read again under it.
      DemoTransaction transaction(*this);
      const long long at = version();
      if (at > kDemoSchemaVersion) return newer(at);
      if (at == kDemoSchemaVersion && !marked()) return claimed();
      if (const std::string others = othersOf(at); !others.empty()) return notTheDemos(others);
      // A file that held no table yet has only the tables made here; one at this version had its
      // tables looked at when it was brought to it.
      const bool ours = at == kDemoSchemaVersion || [this] {
        auto tables = prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
        return tables.first() && tables.integer(0) == 0;
      }();
      // Tables another program made under the same names would fail a step, or the first request
      // that reads them: such a database is refused as a whole, rolled back untouched.
      auto foreign = [&] {
        const std::string missing = file_.empty() || ours ? std::string() : demoStoreMissingColumn(*this);
        if (!missing.empty()) notTheDemos(missing);
        return !missing.empty();
      };
      try {
        for (int step = static_cast<int>(at) + 1; step <= kDemoSchemaVersion; ++step) exec(demoSchemaStep(step));
      } catch (const DemoStoreError&) {
        const int failure = writer_->lastFailure;
        if ((failure & 0xff) == SQLITE_ERROR && foreign()) return false;
        writer_->lastFailure = failure;
        throw;
      }
      if (foreign()) return false;
      transaction.commit();
    }
    if (!file_.empty()) {
      // The log lets requests read while one writes. Set only on a database that is the demo's:
      // the mode stays with the file.
      const int code = sqlite3_exec(writer_->db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      if (code != SQLITE_OK) fail(demoStoreFailureText(writer_->db));
    }
    return true;
  } catch (const DemoStoreError& failure) {
    std::string why = failure.what();
    if (why.rfind(kDemoStoreFailure, 0) == 0) why.erase(0, std::string(kDemoStoreFailure).size());
    *error = demoStoreRefusal(demoStoreFoundOf(writer_->lastFailure), name, why);
    return false;
  }
}

std::unique_ptr<DemoStore> DemoStore::open(const std::filesystem::path& given, std::string* error) {
  for (bool setAside = false;; setAside = true) {
    std::string unreachable;
    const std::filesystem::path file = demoStoreFollow(given, &unreachable);
    if (file.empty()) {
      if (error) *error = "the demo's database " + given.string() + " cannot be used: " + unreachable;
      return nullptr;
    }
    // A database of more names than one would be written under each: refused as a link would be.
    if (const nlink_t names = demoStoreNames(file); names > 1) {
      if (error) {
        *error = "the demo's database " + given.string() + " cannot be used: " +
                 (file == given ? "it is " : "it is a link to " + file.string() + ", which is ") +
                 demoStoreHardLink(names);
      }
      return nullptr;
    }
    // SQLite keeps the log, its index and the journal beside the file, and opens none through a
    // link: one in their place is named rather than left to SQLite's "unable to open". A hard link
    // there it would open, and write the log or its index into another file's bytes.
    for (const char* suffix : kDemoStoreBeside) {
      const std::filesystem::path part = file.string() + suffix;
      const nlink_t names = demoStoreNames(part);
      if (names == 1) continue;
      if (error) {
        *error = "the demo's database " + given.string() + " cannot be used: " + part.string() + " beside it is " +
                 (names == 0 ? std::string("a link, and the service writes through none; put the file it leads to in"
                                           " its place, or move the link away")
                             : demoStoreHardLink(names));
      }
      return nullptr;
    }
    const bool linked = file != given;
    std::string why;
    DemoStoreFound found = DemoStoreFound::database;
    std::string refused;
    if (sqlite3* db = demoStoreTry(file, linked, &found, &why)) {
      std::unique_ptr<DemoStore> store(new DemoStore(db, file));
      if (store->upgrade(&refused)) {
        // A file placed elsewhere is narrowed once it is known to be the demo's, and so are the log
        // and index SQLite made beside it while it still had the wider permissions (they would keep
        // them, and the log holds what is written), and what a kill left there.
        if (linked) demoStoreNarrow(file);
        for (const char* suffix : kDemoStoreBeside) demoStoreNarrow(file.string() + suffix);
        return store;
      }
      // A damaged page found while the tables are brought up to date is damage as well.
      found = demoStoreFoundOf(store->writer_->lastFailure);
      why = sqlite3_errstr(store->writer_->lastFailure);
    } else {
      refused = demoStoreRefusal(found, file.string(), why);
    }
    // Closed before it is moved; set aside once at most. Of a link, the link itself: what it
    // leads to stays as it is, and the fresh database is made here.
    if (found != DemoStoreFound::noDatabase || setAside || !demoStoreSetAside(given, why)) {
      if (error) *error = refused;
      return nullptr;
    }
  }
}

std::unique_ptr<DemoStore> DemoStore::openInMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(db);
    throw DemoStoreError("no memory for the demo's database");
  }
  std::unique_ptr<DemoStore> store(new DemoStore(db, {}));
  std::string error;
  if (!store->upgrade(&error)) throw DemoStoreError(error);
  return store;
}

DemoConnection& DemoStore::current() const {
  if (demoBinding.store == this && demoBinding.connection) return *demoBinding.connection;
  return *writer_;
}

std::recursive_timed_mutex& DemoStore::mutex() { return current().mutex; }

void DemoStore::fail(const std::string& what) const { fail(what, demoStoreFailureCode(current().db)); }

void DemoStore::fail(const std::string& what, int code) const {
  current().lastFailure = code;
  if ((code & 0xff) == SQLITE_BUSY) throw DemoStoreBusy(kDemoStoreFailure + what);
  throw DemoStoreError(kDemoStoreFailure + what);
}

void DemoStore::wantWriter(DemoConnection& reader) {
  // While the writer's connection waits for another program, a change would wait behind it: it
  // fails at once, as a read's change does when another program holds the database.
  if (reader.refusesChanges) fail("a change asked while reading cannot have the writer's connection soon", SQLITE_BUSY);
  if (!reader.wantsWriter && writerWaits_.load(std::memory_order_relaxed)) {
    fail("a change asked while reading waits for another program", SQLITE_BUSY);
  }
  reader.wantsWriter = true;
  throw DemoStoreWantsWriter{};
}

DemoStatement DemoStore::prepare(DemoSql text) {
  DemoConnection& connection = current();
  const std::string sql(text.text(), text.size());
  auto found = connection.cache.find(sql);
  if (found != connection.cache.end() && !connection.inUse[found->second]) {
    connection.inUse[found->second] = true;
    return DemoStatement(this, &connection, found->second, true);
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection.db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    fail(std::string(sqlite3_errmsg(connection.db)) + " in " + sql);
  }
  // The same text asked for again while its first is still read (a list walked while each row asks
  // the same) gets a statement of its own.
  if (found != connection.cache.end()) return DemoStatement(this, &connection, statement, false);
  connection.cache[sql] = statement;
  connection.inUse[statement] = true;
  return DemoStatement(this, &connection, statement, true);
}

void DemoStore::giveBack(DemoConnection& connection, sqlite3_stmt* statement) {
  const int scans = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
  const int sorts = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_SORT, 1);
  // A scan of a handful of rows (a table of the seed's few shops) costs nothing worth a warning.
  if (scans > 64 || sorts > 0) {
    ++unindexed_;
#ifndef NDEBUG
    static std::mutex toldMutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> lock(toldMutex);
    if (told.insert(sqlite3_sql(statement)).second) {
      std::fprintf(stderr, "demo database: %s without an index: %s\n", sorts > 0 ? "sorts" : "scans",
                   sqlite3_sql(statement));
    }
#endif
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  connection.inUse[statement] = false;
}

void DemoStore::exec(DemoSql sql) {
  DemoConnection& connection = current();
  if (connection.reader) wantWriter(connection);
  char* message = nullptr;
  DemoWriterCall call(connection, writerWaits_);
  if (sqlite3_exec(connection.db, sql.text(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string what = demoStoreFailureCode(connection.db) == SQLITE_FULL ? demoStoreFailureText(connection.db)
                       : message                                         ? message
                                                                         : "error";
    sqlite3_free(message);
    fail(what + " in " + std::string(sql.text(), std::min<std::size_t>(sql.size(), 200)));
  }
}

long long DemoStore::lastInsertId() const { return sqlite3_last_insert_rowid(current().db); }

long long DemoStore::changes() const { return sqlite3_changes64(current().db); }

bool DemoStore::inTransaction() const { return current().depth > 0; }

void DemoStore::begin(bool readsOnly) {
  DemoConnection& connection = current();
  if (connection.depth == 0) {
    // A reader begins only reads; a change begun there goes to the writer's connection.
    if (connection.reader && !readsOnly) wantWriter(connection);
    DemoWriterCall call(connection, writerWaits_);
    const char* begin = readsOnly ? "BEGIN" : "BEGIN IMMEDIATE";
    if (sqlite3_exec(connection.db, begin, nullptr, nullptr, nullptr) != SQLITE_OK) {
      fail(demoStoreFailureText(connection.db) + " in " + begin);
    }
    connection.readsOnly = readsOnly;
    connection.failed = false;
  }
  ++connection.depth;
}

void DemoStore::commit() {
  DemoConnection& connection = current();
  if (connection.depth == 0) fail("commit outside a transaction");
  if (--connection.depth > 0) return;
  if (connection.failed) {
    sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
    fail("an inner part of the transaction failed");
  }
  DemoWriterCall call(connection, writerWaits_);
  if (sqlite3_exec(connection.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // Read before the rollback, which would end them: why the commit failed tells another
    // program's lock from a full disk.
    const std::string what = demoStoreFailureText(connection.db);
    const int code = demoStoreFailureCode(connection.db);
    if (!sqlite3_get_autocommit(connection.db)) sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
    fail("commit: " + what, code);
  }
}

void DemoStore::rollback() {
  DemoConnection& connection = current();
  if (connection.depth == 0) return;
  if (--connection.depth > 0) {
    connection.failed = true;
    return;
  }
  connection.failed = false;
  if (!sqlite3_get_autocommit(connection.db)) sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::size_t DemoStore::readers() const {
  std::lock_guard<std::mutex> lock(readersMutex_);
  return readers_.size();
}

DemoConnection* DemoStore::lendReader() {
  // A database in memory is the writer's connection's alone.
  if (file_.empty()) return nullptr;
  {
    std::unique_lock<std::mutex> lock(readersMutex_);
    for (;;) {
      if (!idleReaders_.empty()) {
        DemoConnection* reader = idleReaders_.back();
        idleReaders_.pop_back();
        return reader;
      }
      if (readersRefused_) return nullptr;
      if (readers_.size() + readersOpening_ < readersMost_) break;
      // Every reader is lent: one is taken back within a read's time.
      readerTakenBack_.wait(lock);
    }
    ++readersOpening_;
  }
  // Opened outside the lock: the other requests go on lending and taking back meanwhile. The file
  // is the writer's, already followed to where it lives and brought up to date.
  auto reader = std::make_unique<DemoConnection>();
  reader->store = this;
  reader->reader = true;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  int code = sqlite3_open_v2(file_.c_str(), &reader->db, flags, nullptr);
  if (code == SQLITE_OK) {
    sqlite3_busy_handler(reader->db, &DemoStore::wait, reader.get());
    // What would write on a reader fails rather than take the database's write lock; its cache
    // stays small, the file's pages being in the system's cache anyway.
    code = sqlite3_exec(reader->db, "PRAGMA query_only=ON; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-256;", nullptr,
                        nullptr, nullptr);
  }
  std::lock_guard<std::mutex> lock(readersMutex_);
  --readersOpening_;
  if (code != SQLITE_OK) {
    if (!readersRefused_) {
      std::fprintf(stderr, "demo service: reads go on the writer's connection of %s: %s\n", file_.c_str(),
                   reader->db ? sqlite3_errmsg(reader->db) : sqlite3_errstr(code));
    }
    readersRefused_ = true;
    // Those waiting for a reader read on the writer's connection too.
    readerTakenBack_.notify_all();
    return nullptr;
  }
  readers_.push_back(std::move(reader));
  return readers_.back().get();
}

void DemoStore::takeBack(DemoConnection* reader) {
  // Whatever the request left open ends here: the next one reads what is there then.
  reader->depth = 0;
  reader->failed = false;
  reader->wantsWriter = false;
  reader->refusesChanges = false;
  if (!sqlite3_get_autocommit(reader->db)) sqlite3_exec(reader->db, "ROLLBACK", nullptr, nullptr, nullptr);
  {
    std::lock_guard<std::mutex> lock(readersMutex_);
    idleReaders_.push_back(reader);
  }
  readerTakenBack_.notify_one();
}

DemoReading::DemoReading(DemoStore& store) : store_(store) {
  // A request on a thread that reads already (one handler answering through another) goes on
  // where it is.
  if (demoBinding.connection) return;
  connection_ = store.lendReader();
  if (connection_) demoBinding = DemoBinding{&store, connection_};
}

DemoReading::~DemoReading() {
  if (!connection_) return;
  demoBinding = DemoBinding{};
  store_.takeBack(connection_);
}

bool DemoReading::wantedWriter() const { return connection_ && connection_->wantsWriter; }

void DemoReading::refuseChanges() {
  if (connection_) connection_->refusesChanges = true;
}

DemoDeadline::DemoDeadline(std::chrono::steady_clock::time_point until) : before_(demoDeadline) {
  demoDeadline = before_ ? std::min(*before_, until) : until;
}

DemoDeadline::~DemoDeadline() { demoDeadline = before_; }

DemoWriting::DemoWriting(DemoStore& store, Wait wait) : store_(store) {
  using Clock = std::chrono::steady_clock;
  // A turn is tried in slices, each ending with a look at whether it is still worth waiting for.
  constexpr auto kSlice = std::chrono::milliseconds(50);
  const bool change = wait == Wait::change;
  auto until = demoDeadline.value_or(Clock::time_point::max());
  if (!change) until = std::min(until, Clock::now() + std::chrono::milliseconds(kDemoReadWaitsForWriterMs));
  // The writer's connection waits for another program: the changes ahead of this one wait as long.
  auto held = [&store] { return store.writerWaits_.load(std::memory_order_relaxed); };
  const bool nested = demoWritingDepth > 0;
  if (change && !nested) counted_ = countIn();
  for (bool first = true;; first = false) {
    if (!nested && (change ? !counted_ && !(counted_ = countIn()) && held() : held())) break;
    const auto now = Clock::now();
    if (!first && now >= until) break;
    if (store.writer_->mutex.try_lock_until(until - now > kSlice ? now + kSlice : until)) {
      held_ = true;
      break;
    }
  }
  if (!held_) {
    if (counted_) --store.writersWaiting_;
    counted_ = false;
    return;
  }
  ++demoWritingDepth;
}

DemoWriting::~DemoWriting() {
  if (held_) {
    --demoWritingDepth;
    store_.writer_->mutex.unlock();
  }
  if (counted_) --store_.writersWaiting_;
}

bool DemoWriting::countIn() {
  std::size_t waiting = store_.writersWaiting_.load();
  while (waiting < LocalService::kChangesWaitingMost) {
    if (store_.writersWaiting_.compare_exchange_weak(waiting, waiting + 1)) return true;
  }
  return false;
}

bool DemoStore::seeded(const std::string& name) {
  auto query = prepare("SELECT 1 FROM seeded WHERE area = :area");
  return query.bind(":area", name).first();
}

void DemoStore::idsAbove(const char* table, long long least) {
  // A table's row of sqlite_sequence is made by its first insert; one without rows yet has none.
  prepare("INSERT INTO sqlite_sequence(name, seq) SELECT :table, :least"
          " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = :table)")
      .bind(":table", table)
      .bind(":least", least)
      .run();
  prepare("UPDATE sqlite_sequence SET seq = max(seq, :least) WHERE name = :table").bind(":table", table).bind(":least", least).run();
}

void DemoStore::markSeeded(const std::string& name) {
  prepare("INSERT OR IGNORE INTO seeded(area) VALUES (:area)").bind(":area", name).run();
}

DemoStore& demoStore(LocalService& service) {
  auto shared = std::static_pointer_cast<DemoStore>(service.sharedState("store", [] {
    const auto directory = foundation::UserDefaults::dataDirectory();
    if (directory.empty()) return std::static_pointer_cast<void>(std::shared_ptr<DemoStore>(DemoStore::openInMemory()));
    const auto folder = directory / "demo-service";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ignored);
    std::string error;
    std::shared_ptr<DemoStore> store = DemoStore::open(folder / "demo.sqlite3", &error);
    if (!store) throw DemoStoreError(error);
    return std::static_pointer_cast<void>(store);
  }));
  // The service keeps it for its whole life.
  return *shared;
}

std::filesystem::path demoKeptBefore(const std::string& name) {
  const auto directory = foundation::UserDefaults::dataDirectory();
  if (directory.empty()) return {};
  return directory / "demo-service" / (name + ".json");
}

namespace {

// The files of before named on stderr since the import began.
struct DemoKeptNamed {
  std::mutex mutex;
  std::set<std::string> files;
};

DemoKeptNamed& demoKeptNamed() {
  static DemoKeptNamed* named = new DemoKeptNamed();
  return *named;
}

}  // namespace

void demoKeptDamaged(const std::filesystem::path& file, const std::string& lost, const std::string& why) {
  DemoKeptNamed& named = demoKeptNamed();
  std::lock_guard<std::mutex> lock(named.mutex);
  if (!named.files.insert(file.string()).second) return;
  // Where something else stands in the folder's place the files stay where they are, which the
  // move says in one line for all of them.
  std::error_code error;
  const auto aside = std::filesystem::symlink_status(file.parent_path() / "before-database", error);
  const bool moved = !std::filesystem::exists(aside) || std::filesystem::is_directory(aside);
  std::fprintf(stderr, "demo service: %s, kept by an earlier version, %s%s: %s\n", file.c_str(), why.c_str(),
               moved ? " and is moved untouched into before-database" : "",
               lost.empty() ? "what it held is left out" : lost.c_str());
}

std::optional<Json> demoKeptObjectAt(const std::filesystem::path& file, const std::string& lost) {
  if (file.empty()) return std::nullopt;
  std::error_code error;
  const auto status = std::filesystem::symlink_status(file, error);
  if (error || !std::filesystem::exists(status)) return std::nullopt;
  bool readable = false;
  const std::string bytes = demoReadFile(file, &readable);
  auto document = readable ? foundation::parseJson(bytes) : std::nullopt;
  if (!document || !document->is_object()) {
    demoKeptDamaged(file, lost,
                    !std::filesystem::is_regular_file(file, error) ? "is no plain file"
                    : !readable                                     ? "cannot be read"
                                                                    : "is no JSON object (cut short or damaged)");
    return std::nullopt;
  }
  return document;
}

std::optional<Json> demoKeptObjectBefore(const std::string& name, const std::string& lost) {
  return demoKeptObjectAt(demoKeptBefore(name), lost);
}

Json demoKeptJsonBefore(const std::string& name) { return demoKeptObjectBefore(name).value_or(Json::object()); }

std::vector<std::string> demoKeptNamesBefore(const std::string& prefix) {
  std::vector<std::string> ids;
  const auto folder = demoKeptBefore(prefix).parent_path();
  if (folder.empty()) return ids;
  const std::string suffix = ".json";
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    ids.push_back(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

void demoSetKeptFilesAside() {
  {
    // The next import names its files again.
    DemoKeptNamed& named = demoKeptNamed();
    std::lock_guard<std::mutex> lock(named.mutex);
    named.files.clear();
  }
  const auto directory = foundation::UserDefaults::dataDirectory();
  if (directory.empty()) return;
  const auto folder = directory / "demo-service";
  const auto aside = folder / "before-database";
  std::error_code error;
  std::vector<std::filesystem::path> kept;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const bool json = name.size() > 5 && (name.compare(name.size() - 5, 5, ".json") == 0 || name.find(".json.") != std::string::npos);
    if (json || name == "uploads") kept.push_back(entry->path());
  }
  if (kept.empty()) return;
  std::filesystem::create_directory(aside, error);
  // A link in its place would carry the files off into the folder it names.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(aside, error))) {
    std::fprintf(stderr, "demo service: %s is no folder of the service's (a link, or a file): the files of an earlier"
                 " version stay where they are\n", aside.c_str());
    return;
  }
  std::filesystem::permissions(aside, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
  for (const auto& file : kept) {
    // Renamed, never opened: a file of any kind (a pipe, a link) moves as it is.
    const auto to = aside / file.filename();
    if (std::filesystem::exists(std::filesystem::symlink_status(to, error))) continue;
    std::filesystem::rename(file, to, error);
    if (error) std::fprintf(stderr, "demo service: %s stays where it is: %s\n", file.c_str(), error.message().c_str());
  }
}

namespace {
struct DemoSeededFlag {
  bool done = false;
};

// A request that only reads, answered on a connection of its own in a deferred transaction; none
// when it is to be answered on the writer's connection (the store lends no reader, or the request
// asked to change the data), what it did on the reader rolled back. `refusingChanges`: what it asks
// to change fails at once instead. `lent` tells whether a reader was lent.
std::optional<Reply> demoAnswerOnReader(DemoStore& store, const std::function<Reply()>& answer, bool refusingChanges,
                                        bool& lent) {
  DemoReading reading(store);
  lent = reading.onReader();
  if (!lent) return std::nullopt;
  if (refusingChanges) reading.refuseChanges();
  try {
    DemoTransaction transaction(store, true);
    Reply reply = answer();
    if (reading.wantedWriter()) return std::nullopt;
    transaction.commit();
    return reply;
  } catch (const DemoStoreWantsWriter&) {
    return std::nullopt;
  }
}
}  // namespace

void installDemoStore(LocalService& service) {
  DemoStore& store = demoStore(service);
  auto seeded = std::static_pointer_cast<DemoSeededFlag>(
      service.sharedState("seeded", [] { return std::static_pointer_cast<void>(std::make_shared<DemoSeededFlag>()); }));
  {
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    if (!seeded->done) {
      // Inside a caller's transaction the seed is sure only once that commits: loaded again until then.
      const bool outside = !store.inTransaction();
      try {
        DemoTransaction transaction(store);
        demoSeed(service, store);
        transaction.commit();
      } catch (const DemoStoreError& failure) {
        throw DemoStoreError("the demo's database " + store.file().string() + " cannot be seeded: " + failure.what());
      }
      seeded->done = outside;
      if (outside) {
        // What the seed wrote goes into the database file at once, so that the log does not stay
        // as large as the seed. On a full disk it stays in the log, which SQLite reads as well.
        try {
          store.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const DemoStoreError& failure) {
          std::fprintf(stderr, "demo service: the log of %s stays as it is: %s\n", store.file().c_str(), failure.what());
        }
        // Every area has imported what an earlier version kept: its files go out of the way.
        demoSetKeptFilesAside();
      }
    }
  }
  service.setScope([&service](Access access, const std::function<Reply()>& answer) -> Reply {
    try {
      DemoStore& store = demoStore(service);
      // Counted from the request's arrival: the time it waited for one of the service's threads
      // is part of its wait.
      const DemoDeadline deadline(std::chrono::steady_clock::now() - ServiceWorkers::queuedFor() +
                                  std::chrono::milliseconds(kDemoStoreWaitMs));
      // A change, or a read that changes something after all (an ad's opening kept in its user's
      // history), in a read-only transaction on the writer's connection as before: while another
      // program writes, such a read's change fails at once and the rest of it is answered.
      auto onWriter = [&] {
        DemoTransaction transaction(store, access == Access::reads);
        Reply reply = answer();
        transaction.commit();
        return reply;
      };
      if (access == Access::reads) {
        bool lent = false;
        if (auto reply = demoAnswerOnReader(store, answer, false, lent)) return std::move(*reply);
        if (lent) {
          // It asked to change the data: on the writer's connection if that comes soon, else on a
          // reader again with its change refused, so that no number of waiting changes delays it.
          {
            const DemoWriting writing(store, DemoWriting::Wait::briefly);
            if (writing.held()) return onWriter();
          }
          if (auto reply = demoAnswerOnReader(store, answer, true, lent)) return std::move(*reply);
        }
      }
      const DemoWriting writing(store, DemoWriting::Wait::change);
      if (!writing.held()) {
        throw DemoStoreBusy("demo database: the writer's connection was not free within the request's wait, or too many"
                            " changes wait for another program");
      }
      return onWriter();
    } catch (const DemoStoreBusy& error) {
      std::fprintf(stderr, "demo service: %s\n", error.what());
      return demoBusyReply();
    } catch (const DemoStoreError& error) {
      std::fprintf(stderr, "demo service: %s\n", error.what());
      return demoKeepFailureReply();
    }
  });
}

}  // namespace devservice
