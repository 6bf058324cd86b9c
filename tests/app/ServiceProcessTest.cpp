// The demo's local service as the process `orvalo --demo` starts: it names its address, answers
// from the demo data, and ends when its input closes, as it does when the app goes away. And the
// app's wait for it: scripted children on a clock the test moves, so that no start takes long.
#include "devservice/store/DemoSchema.h"
#include "platform/foundation/Json.h"
#include "platform/net/ServiceProcess.h"
#include "tests/support/AppTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RawRequest.h"

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <httplib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace net {

// Outcomes by name in failure messages.
void PrintTo(ServiceProcess::Outcome outcome, std::ostream* out) {
  static const char* const kNames[] = {"Ready", "NotRun", "Ended", "OutOfTime", "NoAddress"};
  *out << kNames[static_cast<int>(outcome)];
}

}  // namespace net

namespace serviceprocesstest {

class ServiceProcessTest : public testsupport::AppTest {
 protected:
  // Starts the service and reads the address it names.
  std::string start(QProcess& service, const QStringList& arguments = {}) {
    return testsupport::startForAddress(service, ORVALO_SERVICE_EXECUTABLE, arguments, environment(), 5);
  }
  // Without --data-dir the service keeps its data in the user's own demo directory: a test's is
  // its own.
  QProcessEnvironment environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString((dataDir() / "data").string()));
    return env;
  }
  // Runs the service on the test's data directory, its input closed at once, to its end.
  testsupport::ProgramRun runOnData(double boundSeconds) {
    return testsupport::runProgram(ORVALO_SERVICE_EXECUTABLE, {"--data-dir", dataDir().string()}, environment(),
                                   boundSeconds);
  }
  // A service on the test's data directory left ending: a log-in of `length` bytes, of which
  // `begun` came, is still awaited on `login` when its input closes, and its port takes no more
  // connections.
  void leaveTakingALogIn(QProcess& first, std::unique_ptr<testsupport::RawConnection>& login, std::size_t length,
                         const std::string& begun) {
    const std::string address = start(first, {"--data-dir", QString::fromStdString(dataDir().string())});
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    const int port = std::stoi(address.substr(address.rfind(':') + 1));
    // The service takes its head, says so, and waits for the rest.
    login = std::make_unique<testsupport::RawConnection>(port);
    ASSERT_TRUE(login->send("POST /api/user/authentication HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                            "Content-Length: " + std::to_string(length) + "\r\n\r\n"));
    std::string said;
    while (said.find("\r\n\r\n") == std::string::npos) {
      const std::string more = login->next();
      ASSERT_FALSE(more.empty()) << said;
      said += more;
    }
    ASSERT_EQ(said.rfind("HTTP/1.1 100", 0), 0u) << said;
    ASSERT_TRUE(login->send(begun));
    // Its app goes away: the service answers nothing new (its port closes) while the log-in's body
    // is still awaited.
    first.closeWriteChannel();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (bool refused = false; !refused;) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "its port still takes connections";
      testsupport::RawConnection probe(port);
      refused = !probe.send("x");
    }
  }
  // Starts a service on the test's data directory and reads its error output until it says it
  // waits for the one ending there, which `errors` then holds.
  void startWaiting(QProcess& second, std::string& errors) {
    second.setProcessEnvironment(environment());
    second.start(ORVALO_SERVICE_EXECUTABLE, {"--data-dir", QString::fromStdString(dataDir().string())});
    ASSERT_TRUE(second.waitForStarted(10000));
    second.setReadChannel(QProcess::StandardError);
    while (errors.find(waitsLine()) == std::string::npos && second.waitForReadyRead(60000)) {
      errors += second.readAllStandardError().toStdString();
    }
    errors += second.readAllStandardError().toStdString();
    ASSERT_NE(errors.find(waitsLine()), std::string::npos) << errors;
  }
  std::string waitsLine() {
    return "orvalo_service: the demo service that last used " + dataDir().string() + " is ending; this start waits for it\n";
  }
  // The seeded user logs in on the service at `address` and asks `target` of its own, signed at
  // the service's clock, the wall clock; absent when the log-in gave no token.
  httplib::Result getAsSeeded(const std::string& address, const std::string& target) {
    const int port = std::stoi(address.substr(address.rfind(':') + 1));
    const std::string seeded = demotest::seededToken(port);
    EXPECT_FALSE(seeded.empty());
    const long long nowMs = demotest::wallClockMillis();
    httplib::Client client(address);
    return client.Get(target, demotest::signedAs(demotest::kSeededPhone, seeded, demotest::signingSourceOf(port, target), nowMs));
  }
};

TEST_F(ServiceProcessTest, NamesItsAddressAnswersAndEndsWithItsInput) {
  QProcess service;
  std::string address = start(service);
  ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;

  httplib::Client client(address);
  auto reply = client.Get("/v2/api/resources/resources_version");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_NE(reply->body.find("\"data\""), std::string::npos);

  service.closeWriteChannel();
  ASSERT_TRUE(service.waitForFinished(5000));
  EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(service.exitCode(), 0);
}

TEST_F(ServiceProcessTest, KeepsWhatTheDemoUserSavedInTheAppsDataDirectory) {
  const QStringList onData{"--data-dir", QString::fromStdString(dataDir().string())};
  std::string key;
  {
    QProcess service;
    std::string address = start(service, onData);
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    httplib::Client client(address);
    // Only a signed user gets an upload token: the seeded user's own.
    const auto given = getAsSeeded(address, "/v2/api/configuration/qiniu_token");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(given);
    const auto token = foundation::parseJson(given->body);
    ASSERT_TRUE(token && (*token)["data"].is_object()) << given->body;
    httplib::MultipartFormDataItems items = {{"token", (*token)["data"].value("_default", ""), "", ""},
                                             {"file", "picture bytes", "a.jpg", "image/jpeg"}};
    auto reply = client.Post("/", items);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const auto sent = foundation::parseJson(reply->body);
    key = sent && sent->is_object() ? sent->value("key", "") : "";
    ASSERT_FALSE(key.empty());
    service.closeWriteChannel();
    ASSERT_TRUE(service.waitForFinished(5000));
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dataDir() / "demo-service" / "demo.sqlite3"));
  // The next service on the same data serves the picture.
  QProcess again;
  std::string address = start(again, onData);
  ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
  httplib::Client client(address);
  auto served = client.Get("/demo/uploads/" + key);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, "picture bytes");
  again.closeWriteChannel();
  EXPECT_TRUE(again.waitForFinished(5000));
}

// A picture upload of 1 MB that gzip unpacks to 1000 MB, sent without a token as any program on the
// machine may: the service answers 415 without unpacking it, its peak memory stays near its usual
// size, and it answers another call meanwhile.
TEST_F(ServiceProcessTest, APackedUploadIsRefusedWithoutGrowingTheService) {
  QProcess service;
  const std::string address = start(service);
  ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
  const int port = std::stoi(address.substr(address.rfind(':') + 1));
  httplib::Client client(address);
  auto versions = [&] {
    auto reply = client.Get("/v2/api/resources/resources_version");
    return reply ? reply->status : 0;
  };
  ASSERT_EQ(versions(), 200);
  const std::string status = "/proc/" + std::to_string(service.processId()) + "/status";
  const long long usual = testsupport::statusKiB(status, "VmHWM");
  ASSERT_GT(usual, 0);

  const std::string sent = testsupport::packed("--up\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n"
                                               "Content-Type: image/jpeg\r\n\r\n",
                                               testsupport::kGzip, std::size_t{1000} * 1024 * 1024, "\r\n--up--\r\n");
  testsupport::RawConnection connection(port);
  // The service answers as the head comes and takes no more: the rest may well not be sent.
  connection.send("POST / HTTP/1.1\r\nHost: " + address.substr(7) +
                  "\r\nContent-Type: multipart/form-data; boundary=up\r\nContent-Encoding: gzip\r\nContent-Length: " +
                  std::to_string(sent.size()) + "\r\n\r\n" + sent);
  EXPECT_EQ(versions(), 200);
  const std::string answer = connection.answer();
  EXPECT_EQ(answer.rfind("HTTP/1.1 415 ", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("上传的内容不得压缩（Content-Encoding），未予上传"), std::string::npos) << answer.substr(0, 400);
  const long long peak = testsupport::statusKiB(status, "VmHWM");
  EXPECT_LT(peak - usual, 64 * 1024) << "usual " << usual / 1024 << " MB, peak " << peak / 1024 << " MB";

  service.closeWriteChannel();
  EXPECT_TRUE(service.waitForFinished(5000));
}

// A first start names its address once its database is made and seeds it while the app makes
// itself: what is asked at once waits for the seeded world and never finds it half made.
TEST_F(ServiceProcessTest, WhatAFirstStartIsAskedAtOnceIsAnsweredFromTheSeededWorld) {
  QProcess service;
  const std::string address = start(service, {"--data-dir", QString::fromStdString(dataDir().string())});
  ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
  auto bundled = std::async(std::launch::async, [&address] {
    httplib::Client client(address);
    return client.Get("/v2/api/resources/resources_version");
  });
  // The seeded user's log-in gives the token the seed made, which signs the user's own requests.
  const auto own = getAsSeeded(address, "/v2/api/configuration/qiniu_token");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->status, 200) << own->body;
  const auto reply = bundled.get();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200) << reply->body;
  service.closeWriteChannel();
  ASSERT_TRUE(service.waitForFinished(5000));
  EXPECT_EQ(service.exitCode(), 0);
}

// A second service on the data of a running one, or a service whose lock cannot be taken, does
// not start: two services would write the same kept files over each other.
TEST_F(ServiceProcessTest, RefusesToStartWithoutItsLock) {
  const QStringList onData{"--data-dir", QString::fromStdString(dataDir().string())};
  const auto lock = dataDir() / "demo-service" / "service.lock";
  auto refused = [&](const char* why, const char* says) {
    QProcess second;
    EXPECT_EQ(start(second, onData), "") << why;
    // It may have ended already, while its address was awaited.
    ASSERT_TRUE(second.state() == QProcess::NotRunning || second.waitForFinished(5000)) << why;
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << why;
    EXPECT_EQ(second.exitCode(), 3) << why;
    EXPECT_NE(second.readAllStandardError().toStdString().find(says), std::string::npos) << why;
  };
  {
    QProcess first;
    ASSERT_EQ(start(first, onData).rfind("http://127.0.0.1:", 0), 0u);
    refused("a service runs", "another demo service uses");
    // The running service's lock file removed: the next service makes a new one, yet the
    // running service still holds the data.
    ASSERT_TRUE(std::filesystem::remove(lock));
    refused("its lock file was removed", "another demo service uses");
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(5000));
  }
  // A folder in the lock file's place.
  std::filesystem::remove(lock);
  std::filesystem::create_directories(lock);
  refused("a folder is in the lock's place", "cannot open the lock");
  std::filesystem::remove(lock);
  // With the lock free again the service starts.
  QProcess again;
  EXPECT_EQ(start(again, onData).rfind("http://127.0.0.1:", 0), 0u);
  again.closeWriteChannel();
  EXPECT_TRUE(again.waitForFinished(5000));
}

// A start on the data of a service whose app went away while that service still answers a request
// (its body still coming) waits for it, saying so in one line, and starts once it has ended: an
// app started right after the last one was killed would otherwise not start at all. The request
// is answered first. The directory is then the new service's, as any serving one's.
TEST_F(ServiceProcessTest, AStartWaitsForTheServiceThatIsEndingOnItsData) {
  const std::string body = "phoneNo=13800138000&password=demo1234&appCode=Orvalo_iOS";
  QProcess first;
  std::unique_ptr<testsupport::RawConnection> login;
  ASSERT_NO_FATAL_FAILURE(leaveTakingALogIn(first, login, body.size(), body.substr(0, 10)));

  QProcess second;
  std::string errors;
  ASSERT_NO_FATAL_FAILURE(startWaiting(second, errors));

  // The log-in's body ends: it is answered, the first service ends, the second starts.
  ASSERT_TRUE(login->send(body.substr(10)));
  const std::string answer = login->answer();
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"token\""), std::string::npos) << answer;
  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_EQ(first.exitCode(), 0);
  second.setReadChannel(QProcess::StandardOutput);
  while (!second.canReadLine() && second.waitForReadyRead(60000)) {
  }
  const std::string again = second.readLine().trimmed().toStdString();
  errors += second.readAllStandardError().toStdString();
  ASSERT_EQ(again.rfind("http://127.0.0.1:", 0), 0u) << errors;
  httplib::Client client(again);
  auto reply = client.Get("/v2/api/resources/resources_version");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);

  // The directory is the second's now, and it serves: a third start is refused at once, as by
  // any service that serves, not left waiting for one that ended.
  const auto third = runOnData(10);
  EXPECT_TRUE(third.exitedNormally) << "still running after 10 s: " << third.err;
  EXPECT_EQ(third.exitCode, 3);
  EXPECT_EQ(third.err, "orvalo_service: another demo service uses " + dataDir().string() +
                           "; close that app first, or give another --data-dir\n");

  second.closeWriteChannel();
  EXPECT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0) << errors;
}

// A start waits for an ending service no longer than its bound: a client that holds that service's
// last request open (sending a byte now and then, so that it is not dropped as idle) does not hold
// the start for good. It ends after the bound with one more line and a status of 3.
TEST_F(ServiceProcessTest, AStartGivesUpOnAnEndingServiceAfterItsBound) {
  QProcess first;
  std::unique_ptr<testsupport::RawConnection> login;
  ASSERT_NO_FATAL_FAILURE(leaveTakingALogIn(first, login, 4096, "phoneNo="));

  using Clock = std::chrono::steady_clock;
  const auto begun = Clock::now();
  QProcess second;
  std::string errors;
  ASSERT_NO_FATAL_FAILURE(startWaiting(second, errors));
  while (!second.waitForFinished(1000)) {
    ASSERT_LT(Clock::now() - begun, std::chrono::seconds(40)) << "the start still waits: " << errors;
    ASSERT_TRUE(login->send("1")) << "the first service let go of the request";
  }
  const double waited = std::chrono::duration<double>(Clock::now() - begun).count();
  errors += second.readAllStandardError().toStdString();
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 3);
  EXPECT_EQ(errors, waitsLine() + "orvalo_service: the demo service that last used " + dataDir().string() +
                        " has not ended within 30 s of its app going away; end that process, or give another"
                        " --data-dir\n");
  EXPECT_GE(waited, 30.0);
  EXPECT_LT(waited, 36.0);

  // The request let go of, the first service ends.
  EXPECT_EQ(first.state(), QProcess::Running);
  login.reset();
  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_EQ(first.exitCode(), 0);
}

using testsupport::OtherProgram;

// The digests of a folder's files, the service's lock aside.
std::map<std::string, std::string> filesOf(const std::filesystem::path& folder) {
  return testsupport::folderDigests(folder, "service.lock");
}

// A lock that is no plain file of the service's own is refused with one line, nothing written
// through it: its marks would land on what a link leads to (the database's first bytes, which the
// next start would then set aside as no database, a file of the user's, also one the lock is a
// hard link of), or make what a link to nothing names. The data directory, the file a link leads
// to, and the lock's place stay as they were.
TEST_F(ServiceProcessTest, ALockThatIsNoPlainFileIsRefusedAndNothingWrittenThroughIt) {
  const auto folder = dataDir() / "demo-service";
  const auto lock = folder / "service.lock";
  const auto elsewhere = dataDir() / "elsewhere";
  ASSERT_EQ(runOnData(30).exitCode, 0);
  ASSERT_TRUE(std::filesystem::is_regular_file(folder / "demo.sqlite3"));
  std::filesystem::create_directories(elsewhere);
  std::ofstream(elsewhere / "notes.txt") << "the user's own\n";
  const std::string link = "it is a link, and the service writes through none";
  struct Case {
    const char* what;
    std::function<void()> make;  // what takes the lock's place
    std::string why;
  };
  const Case cases[] = {
      {"a link to the database", [&] { std::filesystem::create_symlink("demo.sqlite3", lock); }, link},
      {"a link to a file of the user's", [&] { std::filesystem::create_symlink(elsewhere / "notes.txt", lock); }, link},
      {"a link to nothing", [&] { std::filesystem::create_symlink(elsewhere / "nothing", lock); }, link},
      {"a link to a folder", [&] { std::filesystem::create_symlink(elsewhere, lock); }, link},
      {"a hard link to a file of the user's", [&] { std::filesystem::create_hard_link(elsewhere / "notes.txt", lock); },
       "it is a hard link (one file of 2 names), and the service writes through none"},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, "it is no plain file"},
      {"a folder", [&] { std::filesystem::create_directories(lock); }, "it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(lock);
    c.make();
    const auto type = std::filesystem::symlink_status(lock).type();
    const auto data = filesOf(folder);
    const auto others = testsupport::folderDigests(elsewhere);
    const auto run = runOnData(10);
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "orvalo_service: cannot open the lock " + lock.string() + " (" + c.why +
                           "); remove what is in its place, or give another --data-dir\n");
    EXPECT_EQ(filesOf(folder), data);
    EXPECT_EQ(testsupport::folderDigests(elsewhere), others);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(elsewhere / "nothing")));
    EXPECT_EQ(std::filesystem::symlink_status(lock).type(), type);
  }
  // With a lock of its own again the service starts on the world it kept.
  std::filesystem::remove_all(lock);
  const auto run = runOnData(30);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

// A database the service cannot use ends its start with one line on its error output that names
// the file and why, and a status of 2, never an abort; the file and its journal stay as they were,
// never set aside.
TEST_F(ServiceProcessTest, ADatabaseItCannotUseEndsTheStartWithOneLineAndStaysAsItIs) {
  const QStringList onData{"--data-dir", QString::fromStdString(dataDir().string())};
  const auto folder = dataDir() / "demo-service";
  const auto file = folder / "demo.sqlite3";
  struct Case {
    const char* what;
    const char* statements;  // what another program made of the file
    bool claims;             // it then claims the demo's version
    const char* hold;        // what it keeps open while the service starts; null: nothing
    std::string says;
  };
  const Case cases[] = {
      {"another program holds it", "PRAGMA journal_mode=DELETE; CREATE TABLE kept(x);", false,
       "BEGIN EXCLUSIVE; INSERT INTO kept(x) VALUES (1);",
       "orvalo_service: another program holds the demo's database " + file.string() + " (waited 2 s for it)"},
      {"a newer version's", "CREATE TABLE later(x); PRAGMA user_version = 99;", false, nullptr,
       "orvalo_service: the demo's database " + file.string() + " was made by a newer version of the demo"},
      {"of another program's tables",
       "PRAGMA journal_mode=DELETE; CREATE TABLE users(id INTEGER PRIMARY KEY, phone TEXT, password_digest TEXT, record TEXT);",
       false, nullptr, "orvalo_service: the demo's database " + file.string() + " is not the demo's: its table users has no column token"},
      {"of another program's tables, claiming the demo's version",
       "PRAGMA journal_mode=DELETE; CREATE TABLE users(id INTEGER PRIMARY KEY, phone TEXT, password_digest TEXT, record TEXT);",
       true, nullptr, "orvalo_service: the demo's database " + file.string() + " is not the demo's: its table users has no column token"},
      {"of another program's own table", "PRAGMA journal_mode=DELETE; CREATE TABLE foo(x); INSERT INTO foo(x) VALUES (1);",
       false, nullptr,
       "orvalo_service: the demo's database " + file.string() + " is not the demo's: it holds the table foo, which the demo does not make"},
      {"a rollback-journal one of before that another program reads",
       "PRAGMA journal_mode=DELETE; CREATE TABLE seeded(area TEXT PRIMARY KEY) WITHOUT ROWID;", false,
       "BEGIN; SELECT count(*) FROM seeded;",
       "orvalo_service: another program holds the demo's database " + file.string() + " (waited 2 s for it)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
      OtherProgram other(file);
      ASSERT_EQ(other.run(c.statements), "");
      if (c.claims) {
        ASSERT_EQ(other.run(testsupport::kClaimTheDemosVersion), "");
      }
    }
    std::unique_ptr<OtherProgram> holder;
    if (c.hold) {
      holder = std::make_unique<OtherProgram>(file);
      ASSERT_EQ(holder->run(c.hold), "");
    }
    const auto before = filesOf(folder);
    QProcess service;
    EXPECT_EQ(start(service, onData), "");
    ASSERT_TRUE(service.state() == QProcess::NotRunning || service.waitForFinished(10000));
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 2);
    const std::string said = service.readAllStandardError().toStdString();
    EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_EQ(filesOf(folder), before);
  }
}

// A database stopped cleanly on a disk then filled to its last byte: the log finds no room to
// begin, and the start ends with one line that says the disk is full; with room again the service
// starts on what it held.
TEST_F(ServiceProcessTest, ADatabaseStoppedCleanlyOnAFullDiskEndsTheStartSayingTheDiskIsFull) {
  const QStringList onData{"--data-dir", QString::fromStdString(dataDir().string())};
  const auto folder = dataDir() / "demo-service";
  testsupport::FullDisk disk(folder);
  auto stopped = [&] {
    QProcess first;
    EXPECT_EQ(start(first, onData).rfind("http://127.0.0.1:", 0), 0u);
    first.closeWriteChannel();
    EXPECT_TRUE(first.waitForFinished(10000));
  };
  stopped();
  ASSERT_FALSE(std::filesystem::exists(folder / "demo.sqlite3-wal"));
  disk.fill();
  QProcess service;
  EXPECT_EQ(start(service, onData), "");
  ASSERT_TRUE(service.state() == QProcess::NotRunning || service.waitForFinished(10000));
  EXPECT_EQ(service.exitCode(), 2);
  EXPECT_EQ(service.readAllStandardError().toStdString(),
            "orvalo_service: the demo's database " + (folder / "demo.sqlite3").string() +
                " cannot be used: database or disk is full\n")
      << disk.how();
  disk.empty();
  stopped();
}

// A link in the database's place is followed to its file: the service starts on the world the
// file holds (the seeded user's token made at its first start), nothing set aside.
TEST_F(ServiceProcessTest, ALinkInTheDatabasesPlaceIsFollowedToTheWorldItsFileHolds) {
  const QStringList onData{"--data-dir", QString::fromStdString(dataDir().string())};
  const auto folder = dataDir() / "demo-service";
  auto seededToken = [&] {
    QProcess service;
    const std::string address = start(service, onData);
    EXPECT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << service.readAllStandardError().toStdString();
    const std::string token = address.empty() ? "" : demotest::seededToken(std::stoi(address.substr(address.rfind(':') + 1)));
    service.closeWriteChannel();
    EXPECT_TRUE(service.waitForFinished(10000));
    return token;
  };
  const std::string token = seededToken();
  ASSERT_FALSE(token.empty());
  const auto elsewhere = dataDir() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::rename(folder / "demo.sqlite3", elsewhere / "demo.sqlite3");
  std::filesystem::create_symlink(elsewhere / "demo.sqlite3", folder / "demo.sqlite3");
  EXPECT_EQ(seededToken(), token);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "demo.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "demo.sqlite3.damaged-1")));
}

// What the demo keeps is its owner's alone: a database found readable by others, in its place or
// where a link in its place leads, is narrowed to its owner once it is known to be the demo's, and
// so are the log and index SQLite keeps beside it while the service runs, also those a kill left
// there readable by others.
TEST_F(ServiceProcessTest, TheDatabaseAndItsLogAreTheOwnersAloneAlsoThroughALink) {
  const QStringList onData{"--data-dir", QString::fromStdString(dataDir().string())};
  const auto folder = dataDir() / "demo-service";
  const auto elsewhere = dataDir() / "elsewhere";
  // Permissions as `ls` shows them in octal.
  auto mode = [](const std::filesystem::path& path) {
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(std::filesystem::status(path).permissions()));
    return std::string(text);
  };
  struct Case {
    const char* what;
    bool linked;
    bool killed;  // the last start was killed, its log and index left beside the database
  };
  const Case cases[] = {{"a database in its place", false, false},
                        {"a database in its place, its log and index left by a kill", false, true},
                        {"a database a link in its place leads to", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(elsewhere);
    ASSERT_EQ(runOnData(30).exitCode, 0);
    auto file = folder / "demo.sqlite3";
    if (c.killed) {
      // A new user is written into the log, which the kill leaves uncopied: SQLite itself narrows
      // only a file it finds empty.
      QProcess killed;
      const std::string address = start(killed, onData);
      ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u);
      httplib::Client client(address);
      const auto made = client.Post("/api/user/registration", "phoneNo=13911112222&password=abc123&validcode=1234",
                                    demotest::kForm);
      ASSERT_TRUE(made);
      ASSERT_NE(made->body.find("\"status\":1"), std::string::npos) << made->body;
      killed.kill();
      ASSERT_TRUE(killed.waitForFinished(10000));
      for (const char* suffix : {"-wal", "-shm"}) {
        const auto left = std::filesystem::path(file.string() + suffix);
        ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(left))) << left;
        ASSERT_GT(std::filesystem::file_size(left), 0u) << left;
        std::filesystem::permissions(left, std::filesystem::perms(0644));
      }
    }
    if (c.linked) {
      std::filesystem::create_directories(elsewhere);
      std::filesystem::rename(file, elsewhere / "demo.sqlite3");
      std::filesystem::create_symlink(elsewhere / "demo.sqlite3", file);
      file = elsewhere / "demo.sqlite3";
    }
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    QProcess service;
    const std::string address = start(service, onData);
    EXPECT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << service.readAllStandardError().toStdString();
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const auto kept = std::filesystem::path(file.string() + suffix);
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kept))) << kept;
      EXPECT_EQ(mode(kept), "600") << kept;
    }
    service.closeWriteChannel();
    EXPECT_TRUE(service.waitForFinished(10000));
    EXPECT_EQ(mode(file), "600");
    EXPECT_EQ(std::filesystem::is_symlink(folder / "demo.sqlite3"), c.linked);
  }
}

// Nothing is made or written through a link in the database's place that leads to no database: a
// link to nothing (or into a folder that is not there) ends the start with one line, left as it
// is and nothing made where it leads; a link to a file of the user's that is no database (an empty
// one too: SQLite would make one in it) is set aside itself, the file untouched (its bytes and its
// permissions), and the demo starts afresh.
TEST_F(ServiceProcessTest, NothingIsWrittenThroughALinkInTheDatabasesPlaceThatLeadsToNoDatabase) {
  const auto folder = dataDir() / "demo-service";
  const auto file = folder / "demo.sqlite3";
  const auto elsewhere = dataDir() / "elsewhere";
  struct Case {
    const char* what;
    std::filesystem::path target;  // where the link leads
    std::string says;              // the start's line; empty: it starts
    std::string why = "";          // why the link is set aside, when it starts
  };
  const Case cases[] = {
      {"a link to nothing, in a folder that is there", elsewhere / "demo.sqlite3",
       "orvalo_service: the demo's database " + file.string() + " cannot be used: it is a link to " +
           (elsewhere / "demo.sqlite3").string() +
           ", which is not there, and the service makes no database through a link; put the database there, or move"
           " the link away to start afresh\n"},
      {"a link into a folder that is not there", elsewhere / "gone" / "demo.sqlite3",
       "orvalo_service: the demo's database " + file.string() + " cannot be used: it is a link to " +
           (elsewhere / "gone" / "demo.sqlite3").string() +
           ", in a folder that is not there; mount its disk, or move the link away to start afresh\n"},
      {"a link to a file of the user's", elsewhere / "notes.txt", "", "file is not a database"},
      {"a link to an empty file of the user's", elsewhere / "empty", "",
       "an empty file, and the service makes no database through a link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(elsewhere);
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(elsewhere);
    std::ofstream(elsewhere / "notes.txt") << "the user's own\n";
    std::filesystem::permissions(elsewhere / "notes.txt", std::filesystem::perms(0644));
    std::ofstream(elsewhere / "empty").close();
    std::filesystem::permissions(elsewhere / "empty", std::filesystem::perms(0644));
    std::filesystem::create_symlink(c.target, file);
    const auto others = testsupport::folderDigests(elsewhere);
    const auto run = runOnData(30);
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(testsupport::folderDigests(elsewhere), others);
    EXPECT_EQ(std::filesystem::status(elsewhere / "notes.txt").permissions(), std::filesystem::perms(0644));
    EXPECT_EQ(std::filesystem::status(elsewhere / "empty").permissions(), std::filesystem::perms(0644));
    if (!c.says.empty()) {
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, c.says);
      EXPECT_EQ(std::filesystem::read_symlink(file), c.target);
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "demo.sqlite3.damaged-1")));
      continue;
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string setAside = "demo service: " + file.string() +
                                 " was no database (" + c.why + "); set aside as " + file.string() +
                                 ".damaged-1\n";
    EXPECT_NE(run.err.find(setAside), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    ASSERT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(folder / "demo.sqlite3.damaged-1")));
    EXPECT_EQ(std::filesystem::read_symlink(folder / "demo.sqlite3.damaged-1"), c.target);
  }
}

// SQLite keeps the database's log, its index and its journal beside the database's file and opens
// none of them through a link: a link in the place of one ends the start with one line that names
// it and why (beside the file a link in the database's place leads to as well), nothing written
// where it leads; without it the service starts on the world it kept.
TEST_F(ServiceProcessTest, ALinkBesideTheDatabaseEndsTheStartNamingIt) {
  const auto folder = dataDir() / "demo-service";
  const auto given = folder / "demo.sqlite3";
  const auto elsewhere = dataDir() / "elsewhere";
  ASSERT_EQ(runOnData(30).exitCode, 0);
  std::filesystem::create_directories(elsewhere);
  std::ofstream(elsewhere / "notes.txt") << "the user's own\n";
  struct Case {
    const char* what;
    const char* suffix;
    std::filesystem::path target;  // where the link leads
    bool throughALink;             // the database's place holds a link to its file elsewhere
  };
  const Case cases[] = {
      {"a log that is a link to a file of the user's", "-wal", elsewhere / "notes.txt", false},
      {"an index that is a link to nothing", "-shm", elsewhere / "nothing", false},
      {"a journal that is a link to a file of the user's", "-journal", elsewhere / "notes.txt", false},
      {"a log beside the file a link leads to", "-wal", elsewhere / "notes.txt", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = given;
    if (c.throughALink) {
      std::filesystem::rename(given, elsewhere / "demo.sqlite3");
      std::filesystem::create_symlink(elsewhere / "demo.sqlite3", given);
      file = elsewhere / "demo.sqlite3";
    }
    const auto link = std::filesystem::path(file.string() + c.suffix);
    std::filesystem::create_symlink(c.target, link);
    const auto data = filesOf(folder);
    const auto others = testsupport::folderDigests(elsewhere);
    const auto run = runOnData(10);
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "orvalo_service: the demo's database " + given.string() + " cannot be used: " + link.string() +
                           " beside it is a link, and the service writes through none; put the file it leads to in its"
                           " place, or move the link away\n");
    EXPECT_EQ(filesOf(folder), data);
    EXPECT_EQ(testsupport::folderDigests(elsewhere), others);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(elsewhere / "nothing")));
    EXPECT_EQ(std::filesystem::read_symlink(link), c.target);
    // Without the link the service starts on the world it kept.
    std::filesystem::remove(link);
    const auto again = runOnData(30);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err, "");
    if (c.throughALink) {
      std::filesystem::remove(given);
      std::filesystem::rename(file, given);
    }
  }
}

// A plain file of more than one name, at the database's place or beside it, is a hard link of
// another file, which the service would write through as through a link (its log or shared memory
// into a text of the user's, a database into an empty file): the start ends with one line that names
// it and why, the user's file keeps its bytes and permissions; without it the service starts on the
// world it kept.
TEST_F(ServiceProcessTest, AHardLinkAtOrBesideTheDatabaseEndsTheStartNamingIt) {
  const auto folder = dataDir() / "demo-service";
  const auto given = folder / "demo.sqlite3";
  const auto elsewhere = dataDir() / "elsewhere";
  const auto users = elsewhere / "notes.txt";
  const auto kept = dataDir() / "kept.sqlite3";
  ASSERT_EQ(runOnData(30).exitCode, 0);
  std::filesystem::create_directories(elsewhere);
  std::string notes;
  for (int line = 1; notes.size() < 1200; ++line) notes += "line " + std::to_string(line) + " of the user's own notes\n";
  const std::string refused = "orvalo_service: the demo's database " + given.string() + " cannot be used: ";
  const std::string why = "a hard link (one file of 2 names), and the service writes through none; put a copy of it in"
                          " its place, or move it away\n";
  struct Case {
    const char* what;
    const char* suffix;  // of the hard link's place beside the database; empty: the database's own
    bool throughALink;   // the database's place holds a link to the hard link
    std::string bytes;   // what the user's file holds
    std::string says;
  };
  const Case cases[] = {
      {"a log that is a hard link of a text of the user's", "-wal", false, notes,
       refused + given.string() + "-wal beside it is " + why},
      {"an index that is a hard link of a text of the user's", "-shm", false, notes,
       refused + given.string() + "-shm beside it is " + why},
      {"a journal that is a hard link of a text of the user's", "-journal", false, notes,
       refused + given.string() + "-journal beside it is " + why},
      {"a database that is a hard link of an empty file of the user's", "", false, "", refused + "it is " + why},
      {"a database that is a hard link of a text of the user's", "", false, notes, refused + "it is " + why},
      {"a database a link leads to that is a hard link of the user's", "", true, "",
       refused + "it is a link to " + (elsewhere / "demo.sqlite3").string() + ", which is " + why},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(users, std::ios::binary) << c.bytes;
    std::filesystem::permissions(users, std::filesystem::perms(0644));
    const bool own = std::string(c.suffix).empty();
    if (own) std::filesystem::rename(given, kept);
    const auto link = c.throughALink ? elsewhere / "demo.sqlite3" : std::filesystem::path(given.string() + c.suffix);
    std::filesystem::create_hard_link(users, link);
    if (c.throughALink) std::filesystem::create_symlink(link, given);
    const auto data = filesOf(folder);
    const auto others = testsupport::folderDigests(elsewhere);
    const auto run = runOnData(10);
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.says);
    EXPECT_EQ(filesOf(folder), data);
    EXPECT_EQ(testsupport::folderDigests(elsewhere), others);
    std::ifstream read(users, std::ios::binary);
    const std::string after(std::istreambuf_iterator<char>(read), {});
    EXPECT_EQ(after.size(), c.bytes.size());
    EXPECT_TRUE(after == c.bytes);
    const auto mode = std::filesystem::status(users).permissions();
    EXPECT_EQ(mode, std::filesystem::perms(0644)) << "mode " << std::oct << static_cast<unsigned>(mode);
    EXPECT_EQ(std::filesystem::hard_link_count(users), 2u);
    // Without the hard link the service starts on the world it kept.
    std::filesystem::remove(link);
    std::filesystem::remove(users);
    if (own) {
      std::filesystem::remove_all(given);
      for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(given.string() + suffix);
      std::filesystem::remove(given.string() + ".damaged-1");
      std::filesystem::rename(kept, given);
    }
    const auto again = runOnData(30);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err, "");
  }
}

// The files an earlier version kept are moved into before-database only when that is a folder of
// the service's: a link in its place would carry them off into the folder it leads to (and narrow
// that folder to its owner). They stay where they are, with a line, which is all the start says of
// where they are (of one it cannot use too); the folder is left as it was.
TEST_F(ServiceProcessTest, FilesOfAnEarlierVersionAreNotMovedThroughALink) {
  const auto folder = dataDir() / "demo-service";
  const auto elsewhere = dataDir() / "elsewhere";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(elsewhere);
  std::ofstream(folder / "counters.json") << R"({"mall-goods": 950})";
  const std::string cutShort = R"({"users": {"13700137000": {"passwordDigest": )";
  std::ofstream(folder / "users.json") << cutShort;
  std::ofstream(elsewhere / "notes.txt") << "the user's own\n";
  std::filesystem::permissions(elsewhere, std::filesystem::perms(0755));
  std::filesystem::create_symlink(elsewhere, folder / "before-database");
  const auto others = testsupport::folderDigests(elsewhere);
  const auto run = runOnData(30);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "demo service: " + (folder / "users.json").string() +
                         ", kept by an earlier version, is no JSON object (cut short or damaged): each account it held"
                         " that cannot be read keeps its number and its records, and logs in again once its password"
                         " is reset (忘记密码)\n"
                         "demo service: " + (folder / "before-database").string() +
                         " is no folder of the service's (a link, or a file): the files of an earlier version stay"
                         " where they are\n");
  EXPECT_EQ(testsupport::folderDigests(elsewhere), others);
  EXPECT_EQ(std::filesystem::status(elsewhere).permissions(), std::filesystem::perms(0755));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "counters.json"));
  std::ifstream users(folder / "users.json", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(users), {}), cutShort);
  EXPECT_EQ(std::filesystem::read_symlink(folder / "before-database"), elsewhere);
}

// A full disk with a log that a killed service left to be copied into the database: the service
// starts on what the log holds and answers; the copy waits for room, nothing lost.
TEST_F(ServiceProcessTest, AFullDiskWithALogLeftByAKillStillStartsAndLosesNothing) {
  const QStringList onData{"--data-dir", QString::fromStdString(dataDir().string())};
  const auto folder = dataDir() / "demo-service";
  testsupport::FullDisk disk(folder);
  {
    QProcess first;
    ASSERT_EQ(start(first, onData).rfind("http://127.0.0.1:", 0), 0u);
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(10000));
  }
  {
    OtherProgram killed(folder / "demo.sqlite3");
    ASSERT_EQ(killed.run("PRAGMA wal_autocheckpoint=0;"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                         " INSERT INTO devices(phone, model, os, used_ms) SELECT 'kept' || i, hex(randomblob(300)), 'os', i FROM n;"),
              "");
    killed.leaveTheLogOnClose();
  }
  ASSERT_GT(std::filesystem::file_size(folder / "demo.sqlite3-wal"), 0u);
  disk.fill();
  QProcess service;
  const std::string address = start(service, onData);
  ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << service.readAllStandardError().toStdString();
  httplib::Client client(address);
  auto feed = client.Get("/v2/api/advertising/?pageNumber=1");
  ASSERT_TRUE(feed);
  const auto read = foundation::parseJson(feed->body);
  ASSERT_TRUE(read && read->is_object()) << feed->body;
  EXPECT_EQ((*read)["status"], 1) << feed->body;
  service.closeWriteChannel();
  ASSERT_TRUE(service.waitForFinished(10000));
  EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
  disk.empty();
  EXPECT_EQ(OtherProgram(folder / "demo.sqlite3").number("SELECT count(*) FROM devices WHERE phone LIKE 'kept%'"), 200);
}

// ---- waiting for a service to name its address ----

using Outcome = net::ServiceProcess::Outcome;

// A clock that moves one second each time it is read, and runs `at` once when it reaches
// `atSecond`; from then on it stands still, so that whatever `at` set going is waited for.
struct SteppingClock {
  double seconds = 0;
  double atSecond = -1;
  std::function<void()> at;
  bool stopped = false;
  double operator()() {
    if (stopped) return seconds;
    seconds += 1;
    if (at && seconds >= atSecond) {
      stopped = true;
      at();
    }
    return seconds;
  }
};

// A scripted service: a shell script run as the child.
std::vector<std::string> script(const std::string& text, const std::vector<std::string>& more = {}) {
  std::vector<std::string> arguments{"-c", text};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

class ServiceWaitTest : public testsupport::AppTest {
 protected:
  net::ServiceProcess::Waiting waitingOn(SteppingClock& clock, int sliceMilliseconds) {
    net::ServiceProcess::Waiting waiting;
    waiting.now = std::ref(clock);
    waiting.sliceMilliseconds = sliceMilliseconds;
    waiting.onSlow = [this] { ++slowNotices; };
    return waiting;
  }
  int slowNotices = 0;
};

// A service that ends, or cannot be run, is reported at once with what happened; the wait does
// not run on to a bound. Each look may block for long: an ending child cuts it short.
TEST_F(ServiceWaitTest, AServiceThatEndsBeforeItIsReadyIsReportedAtOnce) {
  struct Case {
    const char* why;
    std::string program;
    std::vector<std::string> arguments;
    Outcome outcome;
    std::string failure;
  };
  const Case cases[] = {
      {"it refuses", "/bin/sh", script("echo 'orvalo_service: cannot read its data' >&2; exit 3"), Outcome::Ended,
       "it ended with exit code 3 before naming its address"},
      {"it crashes", "/bin/sh", script("kill -9 $$"), Outcome::Ended, "it ended abnormally before naming its address"},
      {"it ends quietly", "/bin/sh", script("exit 0"), Outcome::Ended,
       "it ended with exit code 0 before naming its address"},
      {"it is missing", (dataDir() / "no-such-service").string(), {}, Outcome::NotRun, "it cannot be run ("},
      {"it talks of something else", "/bin/sh", script("echo 'starting up'; exec cat >/dev/null"), Outcome::NoAddress,
       "its first line, \"starting up\", is no address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SteppingClock clock;
    net::ServiceProcess service;
    EXPECT_EQ(service.start(c.program, c.arguments, waitingOn(clock, 60000)), c.outcome);
    EXPECT_EQ(service.failure().rfind(c.failure, 0), 0u) << service.failure();
    EXPECT_EQ(service.address(), "");
    EXPECT_FALSE(service.isRunning());
    // Told within the first looks, long before the old five seconds.
    EXPECT_LT(clock.seconds, 5);
  }
  EXPECT_EQ(slowNotices, 0);
}

// A service that takes longer than five seconds but lives is waited for, and the caller hears
// once that it is slow; its address is taken as it names it.
TEST_F(ServiceWaitTest, AServiceThatIsSlowButAliveIsWaitedFor) {
  const auto pipe = dataDir() / "address.pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Open both ways, so that neither end waits for the other; the child names what comes through.
  const int feed = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  SteppingClock clock;
  clock.atSecond = 8;  // past five seconds: a demo of 1,500 users takes 7.5
  clock.at = [feed] {
    const char line[] = "http://127.0.0.1:4321\n";
    ASSERT_EQ(::write(feed, line, sizeof line - 1), static_cast<ssize_t>(sizeof line - 1));
  };
  {
    net::ServiceProcess service;
    ASSERT_EQ(service.start("/bin/sh", script("exec cat \"$0\"", {pipe.string()}), waitingOn(clock, 1)),
              Outcome::Ready)
        << service.failure();
    EXPECT_EQ(service.address(), "http://127.0.0.1:4321");
    EXPECT_TRUE(service.isRunning());
    EXPECT_GE(clock.seconds, 8);
    EXPECT_EQ(slowNotices, 1);
    ::close(feed);  // the child's input ends: it ends as the service does when stopped
    service.stop();
    EXPECT_FALSE(service.isRunning());
  }
  // A quick one is not called slow.
  SteppingClock quick;
  net::ServiceProcess fast;
  ASSERT_EQ(fast.start("/bin/sh", script("echo http://127.0.0.1:4322; exec cat >/dev/null"), waitingOn(quick, 60000)),
            Outcome::Ready);
  EXPECT_EQ(fast.address(), "http://127.0.0.1:4322");
  EXPECT_EQ(slowNotices, 1);
  fast.stop();
  EXPECT_FALSE(fast.isRunning());
}

// One that lives but never names an address is given up at the bound and ended.
TEST_F(ServiceWaitTest, AServiceThatNeverGetsReadyHitsTheBound) {
  SteppingClock clock;
  auto waiting = waitingOn(clock, 1);
  waiting.boundSeconds = 30;
  net::ServiceProcess service;
  EXPECT_EQ(service.start("/bin/sh", script("exec cat >/dev/null"), waiting), Outcome::OutOfTime);
  EXPECT_EQ(service.failure(), "it named no address within 30 s");
  EXPECT_GE(clock.seconds, 30);
  EXPECT_LT(clock.seconds, 32);
  EXPECT_FALSE(service.isRunning());
  EXPECT_EQ(slowNotices, 1);
}

// A service launched first, while the caller makes its own start, is waited for afterwards with
// the same outcomes; one that could not be launched, or none, is not waited for.
TEST_F(ServiceWaitTest, AServiceLaunchedFirstIsWaitedForLater) {
  SteppingClock clock;
  net::ServiceProcess service;
  ASSERT_TRUE(service.launch("/bin/sh", script("echo http://127.0.0.1:4323; exec cat >/dev/null"))) << service.failure();
  EXPECT_TRUE(service.isRunning());
  EXPECT_EQ(service.address(), "");
  EXPECT_EQ(service.waitForAddress(waitingOn(clock, 60000)), Outcome::Ready) << service.failure();
  EXPECT_EQ(service.address(), "http://127.0.0.1:4323");
  service.stop();
  EXPECT_FALSE(service.isRunning());

  net::ServiceProcess ending;
  ASSERT_TRUE(ending.launch("/bin/sh", script("exit 3")));
  EXPECT_EQ(ending.waitForAddress(waitingOn(clock, 60000)), Outcome::Ended);
  EXPECT_EQ(ending.failure(), "it ended with exit code 3 before naming its address");

  net::ServiceProcess missing;
  EXPECT_FALSE(missing.launch((dataDir() / "no-such-service").string(), {}));
  EXPECT_EQ(missing.failure().rfind("it cannot be run (", 0), 0u) << missing.failure();
  EXPECT_EQ(missing.waitForAddress(waitingOn(clock, 60000)), Outcome::NotRun);
  EXPECT_EQ(missing.failure().rfind("it cannot be run (", 0), 0u) << missing.failure();

  net::ServiceProcess never;
  EXPECT_EQ(never.waitForAddress(waitingOn(clock, 60000)), Outcome::NotRun);
  EXPECT_FALSE(never.isRunning());
  EXPECT_EQ(slowNotices, 0);
}

// Ending a service's input lets it end while the caller goes on; stopping it then waits for what
// is left of its end.
TEST_F(ServiceWaitTest, AServiceWhoseInputEndsEndsWhileTheCallerGoesOn) {
  SteppingClock clock;
  const auto ended = dataDir() / "ended";
  net::ServiceProcess service;
  ASSERT_TRUE(service.launch("/bin/sh", script("echo http://127.0.0.1:4324; cat >/dev/null; : >\"$0\"", {ended.string()})));
  ASSERT_EQ(service.waitForAddress(waitingOn(clock, 60000)), Outcome::Ready) << service.failure();
  std::vector<std::string> told;
  service.whenEnded([&told](const std::string& why) { told.push_back(why); });
  service.endInput();
  EXPECT_TRUE(testsupport::waitUntil([&] { return std::filesystem::exists(ended) && !service.isRunning(); }));
  service.stop();
  EXPECT_FALSE(service.isRunning());
  EXPECT_TRUE(told.empty()) << told.front();
}

// A service that ends by itself once it named its address (its seed failed) is told of, with why;
// one asked to end is not.
TEST_F(ServiceWaitTest, AServiceThatEndsAfterItsAddressIsToldOf) {
  SteppingClock clock;
  for (const auto& [ending, why] : std::vector<std::pair<std::string, std::string>>{
           {"exit 2", "it ended with exit code 2"}, {"kill -9 $$", "it ended abnormally"}}) {
    net::ServiceProcess service;
    ASSERT_TRUE(service.launch("/bin/sh", script("echo http://127.0.0.1:4325; read line; " + ending)));
    ASSERT_EQ(service.waitForAddress(waitingOn(clock, 60000)), Outcome::Ready) << service.failure();
    std::vector<std::string> told;
    service.whenEnded([&told](const std::string& said) { told.push_back(said); });
    service.stop(0.001);
    EXPECT_TRUE(told.empty()) << ending;

    ASSERT_TRUE(service.launch("/bin/sh", script("echo http://127.0.0.1:4325; " + ending)));
    ASSERT_EQ(service.waitForAddress(waitingOn(clock, 60000)), Outcome::Ready) << service.failure();
    service.whenEnded([&told](const std::string& said) { told.push_back(said); });
    EXPECT_TRUE(testsupport::waitUntil([&] { return !told.empty(); })) << ending;
    EXPECT_EQ(told, std::vector<std::string>{why});
  }
}

// The demo service itself through the same wait: it names its address and answers; a second one
// on the same data refuses and is reported as ended.
TEST_F(ServiceWaitTest, TheDemoServiceIsReadyAndASecondOneOnItsDataIsReportedAsEnded) {
  const std::vector<std::string> onData{"--data-dir", dataDir().string()};
  net::ServiceProcess first;
  ASSERT_EQ(first.start(ORVALO_SERVICE_EXECUTABLE, onData), Outcome::Ready) << first.failure();
  EXPECT_EQ(first.address().rfind("http://127.0.0.1:", 0), 0u) << first.address();
  httplib::Client client(first.address());
  auto reply = client.Get("/v2/api/resources/resources_version");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);

  net::ServiceProcess second;
  EXPECT_EQ(second.start(ORVALO_SERVICE_EXECUTABLE, onData), Outcome::Ended);
  EXPECT_EQ(second.failure(), "it ended with exit code 3 before naming its address");
  first.stop();
  EXPECT_FALSE(first.isRunning());
}

}  // namespace serviceprocesstest
