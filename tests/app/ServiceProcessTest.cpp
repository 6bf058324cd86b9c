// The demo's local service as the process `orvalo --demo` starts: it names its address, answers
// from the demo data, and ends when its input closes, as it does when the app goes away.
#include "tests/support/AppTest.h"

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <httplib.h>

#include <string>

namespace serviceprocesstest {

TEST(ServiceProcessTest, NamesItsAddressAnswersAndEndsWithItsInput) {
  QProcess service;
  service.start(ORVALO_SERVICE_EXECUTABLE, {});
  ASSERT_TRUE(service.waitForStarted(5000));
  while (!service.canReadLine() && service.waitForReadyRead(5000)) {
  }
  std::string address = service.readLine().trimmed().toStdString();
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

}  // namespace serviceprocesstest
