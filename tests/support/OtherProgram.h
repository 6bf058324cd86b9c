#pragma once

#include <QProcess>
#include <QString>

#include "devservice/store/DemoSchema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

// What another program runs to claim the demo's schema version. A pragma takes no bound value, so
// it is fixed text, held to the demo's version by the assertion below.
inline constexpr char kClaimTheDemosVersion[] = "PRAGMA user_version = 7;";
static_assert(devservice::kDemoSchemaVersion == 7, "kClaimTheDemosVersion must claim the demo's version");

// A connection of another program to a database file, with SQLite's own statements (none of the
// demo's store).
class OtherProgram {
 public:
  explicit OtherProgram(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  }
  ~OtherProgram() { sqlite3_close_v2(db_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // Runs fixed statements; the error's text when they fail.
  std::string run(const char* statements) {
    char* message = nullptr;
    if (sqlite3_exec(db_, statements, nullptr, nullptr, &message) == SQLITE_OK) return "";
    std::string what = message ? message : "error";
    sqlite3_free(message);
    return what;
  }
  // The first column of the first row of a fixed query, as text; empty for none.
  std::string value(const char* query) {
    std::string text;
    firstRow(query, [&](sqlite3_stmt* row) {
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
      text = bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(row, 0))) : "";
    });
    return text;
  }
  // The same as a whole number; -1 for none.
  long long number(const char* query) {
    long long whole = -1;
    firstRow(query, [&](sqlite3_stmt* row) { whole = sqlite3_column_int64(row, 0); });
    return whole;
  }
  // Closing leaves the log as a process ended by a kill leaves it: not yet copied into the file.
  void leaveTheLogOnClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }
  sqlite3* db() const { return db_; }

 private:
  template <typename Read>
  void firstRow(const char* query, Read read) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, query, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
      read(statement);
    }
    sqlite3_finalize(statement);
  }

  sqlite3* db_ = nullptr;
};

// The digests of a folder's files, by name, but for `skipped`. Read by another process: a file
// this process opened and closed would lose the locks this process holds on it (POSIX locks are
// the process's, and any close of the file ends them).
inline std::map<std::string, std::string> folderDigests(const std::filesystem::path& folder,
                                                        const std::string& skipped = "") {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!skipped.empty() && entry.path().filename() == skipped) continue;
    QProcess digest;
    digest.start("md5sum", {QString::fromStdString(entry.path().string())});
    EXPECT_TRUE(digest.waitForFinished(10000));
    files[entry.path().filename().string()] = digest.readAllStandardOutput().left(32).toStdString();
  }
  return files;
}

}  // namespace testsupport
