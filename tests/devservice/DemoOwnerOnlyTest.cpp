// What the demo service keeps (every user's token, purse and wallet, uploaded pictures) is
// readable by its owner alone: files 0600 in folders 0700, also where an earlier run left them
// wider, once they are written again.
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace demo_owner_only_test {

namespace fs = std::filesystem;


class DemoOwnerOnlyTest : public demotest::DemoServiceTest {
 protected:
  static fs::path folder() { return foundation::UserDefaults::dataDirectory() / "demo-service"; }
  // The permissions in octal ("600"); "absent" for no file.
  static std::string mode(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "absent";
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(st.st_mode & 07777));
    return text;
  }
  // Every file and folder the demo keeps, by its path under the folder, with its permissions.
  static std::map<std::string, std::string> modes() {
    std::map<std::string, std::string> found{{".", mode(folder())}};
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder(), error)) {
      found[entry.path().lexically_relative(folder()).string()] = mode(entry.path());
    }
    return found;
  }
  static void expectOwnerOnly(const std::map<std::string, std::string>& found) {
    for (const auto& [path, bits] : found) EXPECT_EQ(bits, fs::is_directory(folder() / path) ? "700" : "600") << path;
  }
  // A state-changing request: the seeded user's withdrawal (its purse and wallet).
  void withdraw() {
    const Json made = body(client().Put("/api/user/withdrawal", "amount=10000&name=x&account=a%40b.c",
                                        "application/x-www-form-urlencoded"));
    ASSERT_EQ(made["status"], 1) << made.dump();
  }
};

TEST_F(DemoOwnerOnlyTest, EveryKeptFileIsTheOwnersAlone) {
  ASSERT_NO_FATAL_FAILURE(withdraw());
  EXPECT_EQ(get("/v2/api/validcode/registuser/13900139000/0")["status"], 1);
  ASSERT_EQ(postForm("/api/user/registration",
                     "phoneNo=13900139000&recommendPhoneNo=&validcode=1234&password=abc123&appCode=Orvalo_iOS")["status"],
            1);
  httplib::MultipartFormDataItems upload = {{"token", uploadToken(), "", ""},
                                            {"file", "picture bytes", "a.jpg", "image/jpeg"}};
  auto uploaded = client().Post("/", upload);
  ASSERT_TRUE(uploaded && uploaded->status == 200);

  const auto found = modes();
  // Users, tokens, purses, withdrawals and pictures are in the database.
  EXPECT_TRUE(found.count("demo.sqlite3")) << "the database was not kept";
  EXPECT_GE(found.size(), 3u);
  expectOwnerOnly(found);
}

TEST_F(DemoOwnerOnlyTest, FilesAndFoldersLeftWiderBecomeTheOwnersAloneWhenWrittenAgain) {
  ASSERT_NO_FATAL_FAILURE(withdraw());
  // As an earlier version of the demo left them.
  fs::permissions(folder() / "demo.sqlite3", fs::perms(0644));
  fs::permissions(folder(), fs::perms(0755));
  ASSERT_EQ(mode(folder() / "demo.sqlite3"), "644");

  restart();
  ASSERT_NO_FATAL_FAILURE(withdraw());
  EXPECT_EQ(mode(folder()), "700");
  EXPECT_EQ(mode(folder() / "demo.sqlite3"), "600");

  // A damaged database set aside at the next start is the owner's alone as well.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(folder() / (std::string("demo.sqlite3") + suffix));
  {
    std::ofstream(folder() / "demo.sqlite3", std::ios::trunc) << "not a database";
  }
  fs::permissions(folder() / "demo.sqlite3", fs::perms(0644));
  restart();
  EXPECT_EQ(mode(folder() / "demo.sqlite3.damaged-1"), "600");
  expectOwnerOnly(modes());
}

}  // namespace demo_owner_only_test
