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

}  // namespace serviceprocesstest
