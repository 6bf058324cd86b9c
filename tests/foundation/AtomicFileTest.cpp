// A whole-file write either replaces the file with every byte or leaves the old one, whoever else
// writes the same file at the same time and however full the disk is.
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/AppTest.h"
#include "tests/support/FullDisk.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace atomic_file_test {

class AtomicFileTest : public testsupport::AppTest {
 protected:
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The names in a folder other than `file`'s own.
  static std::vector<std::string> others(const std::filesystem::path& file) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
      if (entry.path() != file) names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // The temporaries beside `file`.
  static std::vector<std::string> temporaries(const std::filesystem::path& file) {
    std::vector<std::string> names = others(file);
    std::erase_if(names, [&](const std::string& name) { return !name.starts_with(file.filename().string() + ".tmp."); });
    return names;
  }
  static unsigned mode(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0u;
  }
};

TEST_F(AtomicFileTest, TwoWritersOfOneFileNeverMixTheirBytes) {
  const auto file = dataDir() / "shared" / "state.json";
  // Large enough that two writes overlap in time.
  const std::string a(256 * 1024, 'a'), b(256 * 1024, 'b');
  ASSERT_TRUE(foundation::writeFileAtomically(file, a, false));
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0}, failed{0};
  auto writer = [&](const std::string& bytes) {
    for (int i = 0; i < 150; ++i) {
      if (!foundation::writeFileAtomically(file, bytes, false)) ++failed;
    }
  };
  std::thread reader([&] {
    while (!done) {
      const std::string seen = read(file);
      if (seen != a && seen != b) ++mixed;
    }
  });
  std::thread first(writer, a), second(writer, b);
  first.join();
  second.join();
  done = true;
  reader.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(mixed, 0);
  const std::string last = read(file);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_TRUE(others(file).empty()) << others(file).front();
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileLeavesNoTemporaryAndSaysWhy) {
  const auto folder = dataDir() / "small";
  testsupport::FullDisk disk(folder);
  const auto file = folder / "state.json";
  ASSERT_TRUE(foundation::writeFileAtomically(file, "{\"old\":1}", true));
  disk.fill();
  std::string error;
  EXPECT_FALSE(foundation::writeFileAtomically(file, std::string(64 * 1024, 'n'), true, &error)) << disk.how();
  EXPECT_NE(error.find("state.json"), std::string::npos) << error;
  // A write of a few bytes fails too: the disk refuses them at the write or at the flush.
  EXPECT_FALSE(foundation::writeFileAtomically(file, "{}", true)) << disk.how();
  disk.empty();
  EXPECT_EQ(read(file), "{\"old\":1}");
  std::vector<std::string> left = others(file);
  std::erase(left, ".filler");
  EXPECT_TRUE(left.empty()) << left.front();
  // A folder in the file's place is no file to replace.
  std::filesystem::create_directories(folder / "taken" / "inner");
  EXPECT_FALSE(foundation::writeFileAtomically(folder / "taken", "{}", false, &error));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "taken" / "inner"));
}

TEST_F(AtomicFileTest, PermissionsAreOwnerOnlyWhenAskedAndOtherwiseKept) {
  const auto secret = dataDir() / "secret.json", shared = dataDir() / "shared.json";
  ASSERT_TRUE(foundation::writeFileAtomically(secret, "1", true));
  EXPECT_EQ(mode(secret), 0600u);
  ASSERT_TRUE(foundation::writeFileAtomically(shared, "1", false));
  EXPECT_EQ(mode(shared), 0644u);
  ::chmod(shared.c_str(), 0640);
  ASSERT_TRUE(foundation::writeFileAtomically(shared, "2", false));
  EXPECT_EQ(mode(shared), 0640u);
  EXPECT_EQ(read(shared), "2");
}

// Runs `work` in a child process that the system ends as soon as a file of it grows past 64 KiB:
// a writer that dies in the middle of its write, its temporary left behind. Whether it died so.
template <typename Work>
bool dieWhileWriting(Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit size{64 * 1024, 64 * 1024}, core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
    ::setrlimit(RLIMIT_FSIZE, &size);
    std::signal(SIGXFSZ, SIG_DFL);
    work();
    ::_exit(0);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// The temporaries of writers that died are removed when the file is next written or loaded; a
// live writer's is not (TwoWritersOfOneFileNeverMixTheirBytes: each write looks for dead ones
// while the other writer's temporary is there).
TEST_F(AtomicFileTest, TemporariesOfWritersThatDiedGoAtTheNextWriteOrLoad) {
  const auto file = dataDir() / "state.json";
  const std::string big(1024 * 1024, 'x');
  ASSERT_TRUE(foundation::writeFileAtomically(file, "old", true));
  for (int writer = 0; writer < 3; ++writer) {
    // Each writer that starts removes the temporary of the one before, which died.
    ASSERT_TRUE(dieWhileWriting([&] { foundation::writeFileAtomically(file, big, true); }));
    ASSERT_EQ(temporaries(file).size(), 1u);
  }
  EXPECT_EQ(read(file), "old");
  ASSERT_TRUE(foundation::writeFileAtomically(file, "new", true));
  EXPECT_EQ(read(file), "new");
  EXPECT_TRUE(others(file).empty()) << others(file).front();
  // Another file's temporaries are its own.
  const auto other = dataDir() / "other.json";
  ASSERT_TRUE(dieWhileWriting([&] { foundation::writeFileAtomically(other, big, true); }));
  ASSERT_TRUE(foundation::writeFileAtomically(file, "newer", true));
  EXPECT_EQ(temporaries(other).size(), 1u);
  EXPECT_EQ(foundation::removeStaleTemporaries(other), 1);
  EXPECT_TRUE(temporaries(other).empty());

  // The user defaults: a write of the login that died, then a start.
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.setObject("USERDEFAULTS_USER_TOKEN_KEY", "t0k");
  ASSERT_TRUE(defaults.synchronizeNow());
  ASSERT_TRUE(dieWhileWriting([&] {
    defaults.setObject("USERDEFAULTS_USER_INCOME", big);
    defaults.synchronizeNow();
  }));
  const auto store = dataDir() / "defaults.json";
  ASSERT_EQ(temporaries(store).size(), 1u);
  restartDefaults();
  EXPECT_EQ(defaults.objectForKey("USERDEFAULTS_USER_TOKEN_KEY"), "t0k");
  EXPECT_FALSE(defaults.hasKey("USERDEFAULTS_USER_INCOME"));
  EXPECT_TRUE(temporaries(store).empty()) << temporaries(store).front();
}

std::vector<std::string>& loggedWarnings() {
  static std::vector<std::string> lines;
  return lines;
}
void keepWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
  loggedWarnings().push_back(message.toStdString());
}

// Once the rename is done the file holds the new bytes: a flush of the folder that fails after it
// is logged, and the caller is told the write happened, since a restart will show it.
TEST_F(AtomicFileTest, AFolderFlushFailingAfterTheRenameIsLoggedAndTheWriteStands) {
  const auto file = dataDir() / "state.json";
  ASSERT_TRUE(foundation::writeFileAtomically(file, "old", true));
  struct FailingFlush {
    FailingFlush() {
      foundation::folderFlushForTests = [](const std::filesystem::path&) { return EIO; };
      loggedWarnings().clear();
      previous = qInstallMessageHandler(keepWarning);
    }
    ~FailingFlush() {
      qInstallMessageHandler(previous);
      foundation::folderFlushForTests = nullptr;
    }
    QtMessageHandler previous;
  } failing;
  std::string error;
  EXPECT_TRUE(foundation::writeFileAtomically(file, "new", true, &error)) << error;
  EXPECT_EQ(read(file), "new");
  EXPECT_TRUE(others(file).empty()) << others(file).front();
  ASSERT_FALSE(loggedWarnings().empty());
  EXPECT_NE(loggedWarnings().back().find("cannot flush the folder of " + file.string()), std::string::npos)
      << loggedWarnings().back();

  // The user defaults take such a write for done: nothing is left to write, and a start reads it.
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.setObject("USERDEFAULTS_USER_TOKEN_KEY", "t0k");
  EXPECT_TRUE(defaults.synchronizeNow());
  restartDefaults();
  EXPECT_EQ(defaults.objectForKey("USERDEFAULTS_USER_TOKEN_KEY"), "t0k");
}

}  // namespace atomic_file_test
