#pragma once

// The demo's service as its own program on the test's data directory, called as the app calls it:
// signed for a user at the wall clock the program reads, or unsigned as any program on the machine
// may call it; what it commits to its database read beside it, as another program reads it.
#include "platform/foundation/Json.h"
#include "tests/support/AppTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ProgramRun.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <httplib.h>

#include <memory>
#include <string>

namespace servicetest {

using demotest::replyOf;

class ServiceProgramTest : public testsupport::AppTest {
 protected:
  void TearDown() override {
    committedReader_.reset();
    if (service_.state() != QProcess::NotRunning) end();
    AppTest::TearDown();
  }

  // Starts the service program on the test's data directory, with `more` arguments; the port it
  // names.
  int start(const QStringList& more = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString((dataDir() / "data").string()));
    const std::string address = testsupport::startForAddress(
        service_, ORVALO_SERVICE_EXECUTABLE, QStringList{"--data-dir", QString::fromStdString(dataDir().string())} + more, env, 60);
    EXPECT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    port_ = address.rfind(':') == std::string::npos ? 0 : std::stoi(address.substr(address.rfind(':') + 1));
    return port_;
  }
  // Ends the program as the app does, by closing its input; what it said on its error output.
  std::string end() {
    committedReader_.reset();
    service_.closeWriteChannel();
    EXPECT_TRUE(service_.waitForFinished(10000));
    EXPECT_EQ(service_.exitCode(), 0);
    return service_.readAllStandardError().toStdString();
  }
  // A client signing as the user of `phone` holding `token`, at the wall clock the program reads.
  demotest::SignedClient as(const std::string& phone, const std::string& token) const {
    return demotest::SignedClient(port_, phone, token, demotest::wallClockMillis);
  }
  // A client that signs nothing, as any program on the machine may ask.
  httplib::Client anyone() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_keep_alive(false);
    return c;
  }
  // The program's database, as another program reads it.
  testsupport::OtherProgram& database() {
    if (!committedReader_) {
      committedReader_ = std::make_unique<testsupport::OtherProgram>(dataDir() / "demo-service" / "demo.sqlite3");
    }
    return *committedReader_;
  }
  // Moves on each time the program commits a change to its database.
  long long committed() { return database().number("PRAGMA data_version"); }
  // Registers `phone` as the registration screen does; the token it gives.
  std::string registerUser(const std::string& phone) {
    EXPECT_EQ(replyOf(anyone().Get("/v2/api/validcode/registuser/" + phone + "/0"))["status"], 1);
    const Json made = replyOf(anyone().Post(
        "/api/user/registration", "phoneNo=" + phone + "&recommendPhoneNo=&validcode=1234&password=abc123&appCode=Orvalo_iOS",
        demotest::kForm));
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["data"].is_object() ? made["data"].value("token", "") : "";
  }

  QProcess service_;
  int port_ = 0;
  std::unique_ptr<testsupport::OtherProgram> committedReader_;
};

}  // namespace servicetest
