// The demo's local service as the process `orvalo --demo` starts: it names its address, answers
// from the demo data, and ends when its input closes, as it does when the app goes away.
#include "tests/support/AppTest.h"

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <string>

namespace serviceprocesstest {

class ServiceProcessTest : public testsupport::AppTest {
 protected:
  // Starts the service and reads the address it names.
  std::string start(QProcess& service, const QStringList& arguments = {}) {
    service.start(ORVALO_SERVICE_EXECUTABLE, arguments);
    if (!service.waitForStarted(5000)) return "";
    while (!service.canReadLine() && service.waitForReadyRead(5000)) {
    }
    return service.readLine().trimmed().toStdString();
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
  QProcess service;
  std::string address = start(service, {"--data-dir", QString::fromStdString(dataDir().string())});
  ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
  httplib::Client client(address);
  httplib::MultipartFormDataItems items = {{"token", "demo-upload-token", "", ""},
                                           {"file", "picture bytes", "a.jpg", "image/jpeg"}};
  auto reply = client.Post("/", items);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  service.closeWriteChannel();
  ASSERT_TRUE(service.waitForFinished(5000));
  const auto uploads = dataDir() / "demo-service" / "uploads";
  ASSERT_TRUE(std::filesystem::is_directory(uploads));
  EXPECT_FALSE(std::filesystem::is_empty(uploads));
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

}  // namespace serviceprocesstest
