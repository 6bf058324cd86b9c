#include "platform/foundation/UserDefaults.h"
#include "tests/support/AppTest.h"
#include "tests/support/PipeReaders.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace {

using foundation::UserDefaults;

class UserDefaultsTest : public testsupport::AppTest {
 protected:
  UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
  // What "defaults.json" holds now.
  Json stored() const {
    std::ifstream in(dataDir() / "defaults.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return foundation::parseJson(text).value_or(Json());
  }
};

TEST_F(UserDefaultsTest, ValuesKeepTheirTypeAcrossARestart) {
  const Json values[] = {Json("15"), Json(15), Json(15.5), Json(true), Json(false),
                         Json{{"a", 1}, {"b", "x"}}, Json::array({"1", 2, 3.0}), Json("")};
  for (size_t i = 0; i < std::size(values); ++i) {
    defaults().setObject("k" + std::to_string(i), values[i]);
  }
  ASSERT_TRUE(defaults().synchronize());
  restartDefaults();
  for (size_t i = 0; i < std::size(values); ++i) {
    Json read = defaults().objectForKey("k" + std::to_string(i));
    EXPECT_EQ(read, values[i]) << i;
    // Signed and unsigned integers are one kind here; text, integer and double are not.
    EXPECT_EQ(read.is_string(), values[i].is_string()) << i;
    EXPECT_EQ(read.is_number_integer(), values[i].is_number_integer()) << i;
    EXPECT_EQ(read.is_number_float(), values[i].is_number_float()) << i;
    EXPECT_EQ(read.is_boolean(), values[i].is_boolean()) << i;
  }
  // The text "15" and the number 15 are different values.
  EXPECT_NE(defaults().objectForKey("k0"), defaults().objectForKey("k1"));
}

TEST_F(UserDefaultsTest, LenientReadersFollowFoundation) {
  struct Case {
    Json value;
    bool boolean;
    long long integer;
    double number;
    std::optional<std::string> text;
  } cases[] = {
      {Json("15"), true, 15, 15.0, "15"},
      {Json(" 12abc"), true, 12, 12.0, " 12abc"},
      {Json("0"), false, 0, 0.0, "0"},
      {Json("YES"), true, 0, 0.0, "YES"},
      {Json("true"), true, 0, 0.0, "true"},
      {Json("no"), false, 0, 0.0, "no"},
      {Json("2.5"), true, 2, 2.5, "2.5"},
      {Json(2.5), true, 2, 2.5, "2.5"},
      {Json(7), true, 7, 7.0, "7"},
      {Json(true), true, 1, 1.0, "1"},
      {Json(), false, 0, 0.0, std::nullopt},
      {Json::object(), false, 0, 0.0, std::nullopt},
  };
  for (const Case& c : cases) {
    defaults().setObject("k", c.value);
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(defaults().boolForKey("k"), c.boolean);
    EXPECT_EQ(defaults().integerForKey("k"), c.integer);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("k"), c.number);
    EXPECT_EQ(defaults().stringForKey("k"), c.text);
  }
}

TEST_F(UserDefaultsTest, RemovalAndAbsentKeys) {
  defaults().setObject("token", "abc");
  defaults().removeObjectForKey("token");
  defaults().setObject("gone", Json());  // null removes, like setting nil
  ASSERT_TRUE(defaults().synchronize());
  restartDefaults();
  EXPECT_FALSE(defaults().hasKey("token"));
  EXPECT_FALSE(defaults().hasKey("gone"));
  EXPECT_TRUE(defaults().objectForKey("token").is_null());
  EXPECT_FALSE(defaults().stringForKey("token").has_value());
}

TEST_F(UserDefaultsTest, FileIsOwnerOnlyAndWrittenWhole) {
  defaults().setObject("USERDEFAULTS_USER_TOKEN_KEY", "secret");
  ASSERT_TRUE(defaults().synchronize());
  struct stat st {};
  ASSERT_EQ(::stat((dataDir() / "defaults.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
    EXPECT_NE(entry.path().filename().string().rfind("defaults.json.tmp", 0), 0u) << entry.path();
  }
}

TEST_F(UserDefaultsTest, CoalescedWritesReachTheDiskTogetherHalfASecondLater) {
  struct Immediate {
    ~Immediate() { UserDefaults::standardUserDefaults().setWritesCoalesced(false); }
  } restore;
  const auto file = dataDir() / "defaults.json";
  defaults().setWritesCoalesced(true);
  defaults().setObject("a", 1);
  EXPECT_TRUE(defaults().synchronize());
  defaults().setObject("b", "2");
  EXPECT_TRUE(defaults().synchronize());
  clock().advance(0.4);
  EXPECT_FALSE(std::filesystem::exists(file));

  clock().advance(0.1);
  EXPECT_EQ(stored(), (Json{{"a", 1}, {"b", "2"}}));
  auto written = std::filesystem::last_write_time(file);

  // Nothing changed: nothing is written.
  EXPECT_TRUE(defaults().synchronize());
  clock().advance(1);
  EXPECT_EQ(std::filesystem::last_write_time(file), written);

  // Turning coalescing off writes what is pending at once.
  defaults().setObject("c", true);
  EXPECT_TRUE(defaults().synchronize());
  defaults().setWritesCoalesced(false);
  EXPECT_EQ(stored(), (Json{{"a", 1}, {"b", "2"}, {"c", true}}));
}

// A value given as its text is kept as that text: written back byte for byte, read as its parse,
// here and after a restart. A text that is no single JSON value, or nests too deeply, changes
// nothing; "null" removes, as a null value does, and only a null that is the whole value: one
// inside a list or an object is kept with it.
TEST_F(UserDefaultsTest, AValueGivenAsTextIsKeptAndWrittenAsThatText) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string text;
    bool taken;
    Json value;         // as read back when taken
    std::string kept;   // the text as the file holds it
  };
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const Case cases[] = {
      {"a list, spacing kept", "{ \"districts\" : [ {\"id\":\"110000\",\"districtName\":\"北京市\"} ] }", true,
       {{"districts", {{{"id", "110000"}, {"districtName", "北京市"}}}}},
       "{ \"districts\" : [ {\"id\":\"110000\",\"districtName\":\"北京市\"} ] }"},
      {"a text", "\"15\"", true, "15", "\"15\""},
      {"a number", "15", true, 15, "15"},
      {"a list holding a null", "[null]", true, Json::array({nullptr}), "[null]"},
      {"a list of records holding a null", "{\"districts\":[{\"id\":\"330100\",\"children\":null}]}", true,
       {{"districts", {{{"id", "330100"}, {"children", nullptr}}}}}, "{\"districts\":[{\"id\":\"330100\",\"children\":null}]}"},
      {"after a byte-order mark", "\xEF\xBB\xBF[1]", true, {1}, "[1]"},
      {"cut short", "{\"districts\":[", false, nullptr, ""},
      {"two values", "[1] [2]", false, nullptr, ""},
      {"empty", "", false, nullptr, ""},
      {"a NUL after the value", "[1]\0"s, false, nullptr, ""},
      {"no UTF-8", "\"\xff\"", false, nullptr, ""},
      {"too deep", deep, false, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restartDefaults();
    defaults().setObject("before", "kept");
    defaults().setObject("list", "old");
    EXPECT_EQ(defaults().setObjectText("list", c.text), c.taken);
    const Json expected = c.taken ? c.value : Json("old");
    ASSERT_TRUE(defaults().synchronizeNow());
    std::ifstream in(dataDir() / "defaults.json");
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.taken) {
      EXPECT_NE(file.find("\"list\":" + c.kept), std::string::npos) << file;
    }
    EXPECT_EQ(stored(), (Json{{"before", "kept"}, {"list", expected}}));
    EXPECT_EQ(defaults().objectForKey("list"), expected);
    restartDefaults();
    EXPECT_EQ(defaults().objectForKey("list"), expected);
    EXPECT_EQ(defaults().objectForKey("before"), "kept");
  }
  defaults().setObjectText("list", "[1]");
  EXPECT_TRUE(defaults().setObjectText("list", " null "));
  EXPECT_FALSE(defaults().hasKey("list"));
  ASSERT_TRUE(defaults().synchronizeNow());
  EXPECT_EQ(stored(), (Json{{"before", "kept"}}));
}

// The text of a store holding a list of records, as a large industry reply leaves it.
std::string storeWithIndustries(int count) {
  std::string text = R"({"USERDEFAULTS_USER_TOKEN_KEY":"t0k","USERDEFAULTS_BASICDATA_INDUSTRYS":{"industrys":[)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += R"({"id":")" + std::to_string(100000 + i) + R"(","name":"行业)" + std::to_string(i) + R"("})";
  }
  return text + "]}}";
}

// Every start loads the store before any window shows; how long a long list takes beside a plain
// parse of its text is measured by the benchmarks (orvalo_bench, bench/startup). Here: the whole
// list comes back, with the values around it.
TEST_F(UserDefaultsTest, ALongListLoadsWhole) {
  const int count = 100000;
  const std::string text = storeWithIndustries(count);
  {
    std::ofstream out(dataDir() / "defaults.json");
    out << text;
  }
  restartDefaults();
  const Json& stored = defaults().dictionaryRepresentation();
  ASSERT_EQ(stored.size(), 2u);
  const Json& industries = stored.at("USERDEFAULTS_BASICDATA_INDUSTRYS").at("industrys");
  ASSERT_EQ(industries.size(), size_t(count));
  EXPECT_EQ(industries.back(), (Json{{"id", std::to_string(100000 + count - 1)}, {"name", "行业" + std::to_string(count - 1)}}));
  EXPECT_EQ(stored.at("USERDEFAULTS_USER_TOKEN_KEY"), "t0k");
}

// Values are parsed when first read, each from its own stretch of the file: whatever the file's
// spacing, escapes and strings hold, the store reads as a parse of the whole file would, before
// and after it is written back with a value changed.
TEST_F(UserDefaultsTest, EachValueReadsAsAParseOfTheWholeFileWould) {
  using namespace std::string_literals;
  const std::string texts[] = {
      "{}",
      " \n{ }\t",
      R"({"a":1,"b":"x","c":[1,{"d":null}],"e":true,"f":-1.5e3,"g":{}})",
      "{ \"a\" : [ 1 , 2 ] ,\n \"b\" :\"}\" }",
      R"({"k":"}{][,\"\\","l":["]",{"m":"{"}]})",
      R"({"a\"b":1,"\u4e2d":"\u6587","":2})",
      R"({"dup":1,"other":2,"dup":{"x":[3]}})",
      R"({"n":0,"z":false,"s":""})",
      // Some editors begin a file with a byte-order mark; a NUL after the object ends the text.
      "\xEF\xBB\xBF{\"USERDEFAULTS_USER_TOKEN_KEY\":\"t0k\"}",
      "\xEF\xBB\xBF \n{}",
      "{\"USERDEFAULTS_USER_TOKEN_KEY\":\"t0k\"}\0"s,
      "{\"a\":[1,2]} \n\0\0{garbage"s,
      "\xEF\xBB\xBF{\"a\":1}\0}"s,
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    {
      std::ofstream out(dataDir() / "defaults.json");
      out << text;
    }
    const Json whole = Json::parse(text);
    restartDefaults();
    for (const auto& [key, value] : whole.items()) {
      EXPECT_TRUE(defaults().hasKey(key)) << key;
      EXPECT_EQ(defaults().objectForKey(key), value) << key;
    }
    EXPECT_EQ(defaults().dictionaryRepresentation(), whole);
    restartDefaults();
    defaults().setObject("added", "1");
    ASSERT_TRUE(defaults().synchronizeNow());
    Json expected = whole;
    expected["added"] = "1";
    EXPECT_EQ(stored(), expected);
    restartDefaults();
    EXPECT_EQ(defaults().dictionaryRepresentation(), expected);
  }
}

// The files moved aside so far, by content.
std::multiset<std::string> movedAside(const std::filesystem::path& dir) {
  std::multiset<std::string> contents;
  for (auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.path().filename().string().starts_with("defaults.damaged.")) continue;
    std::ifstream in(entry.path());
    contents.insert(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return contents;
}

TEST_F(UserDefaultsTest, DamagedFilesAreMovedAsideEachUnderItsOwnNameAndTheStoreStartsEmpty) {
  const int bound = foundation::kMaxJsonDepth;
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"cut short", "{\"half\": "},
      {"not an object", "[1,2]"},
      {"not an object, and deep", std::string(100000, '[') + std::string(100000, ']')},
      {"a deep value cut short", "{\"k\":" + std::string(100000, '[')},
      {"a comma too many", "{\"a\":1,}"},
      {"no comma", "{\"a\":1 \"b\":2}"},
      {"brackets crossed", "{\"a\":[1}]}"},
      {"more after the object", "{\"a\":1}}"},
      {"a NUL inside the object", std::string("{\"a\":1\0}", 8)},
      {"a NUL before the object", std::string("\0{}", 3)},
      {"a byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF{}"},
      {"half a byte-order mark", "\xEF\xBB{}"},
      {"empty", ""},
  };
  std::multiset<std::string> written;
  // All within the same second, as at a quick restart: none may overwrite another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(dataDir() / "defaults.json");
      out << c.text;
    }
    written.insert(c.text);
    restartDefaults();
    EXPECT_TRUE(defaults().dictionaryRepresentation().empty());
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "defaults.json"));
    EXPECT_EQ(movedAside(dataDir()), written);
  }
  // The app goes on working with the empty store.
  defaults().setObject("k", 1);
  EXPECT_TRUE(defaults().synchronize());

  // A value right at the bound is no damage.
  {
    std::ofstream out(dataDir() / "defaults.json");
    out << "{\"k\":" + std::string(bound - 1, '[') + std::string(bound - 1, ']') + "}";
  }
  restartDefaults();
  EXPECT_TRUE(defaults().hasKey("k"));
}

// A key or value that cannot be read costs only its own entry, inside a file that otherwise
// holds together: the login and everything else stay, the file as it was is kept aside, and the
// store without the entry replaces it.
TEST_F(UserDefaultsTest, AnEntryThatCannotBeReadIsDroppedAloneAndTheFileAsItWasIsKeptAside) {
  using namespace std::string_literals;
  const int bound = foundation::kMaxJsonDepth;
  const Json login = {{"USERDEFAULTS_USER_TOKEN_KEY", "t0k"},
                      {"USERDEFAULTS_USERINFO", {{"user", {{"id", "7"}, {"nick", "小明"}}}}},
                      {"USERDEFAULTS_ILIKE_AD", {{"12", {{"advertisingId", "12"}, {"shopId", "3"}}}}},
                      {"zz", Json::array({1, "2", 3.5})}};
  auto nested = [](int depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); };
  struct Case {
    const char* name;
    std::string key;    // the entry's key after its first letter, as the file spells it
    std::string value;  // its value; the object around it is one more level
  } cases[] = {
      {"a number out of range", "Big", "1e400"},
      {"a number out of range inside a list", "Big", "[1,-1e400,2]"},
      {"a text that is no UTF-8", "Text", "\"\xFF\xFE\""},
      {"a text cut inside a character", "Text", "{\"nick\":\"\xE5\xB0\"}"},
      {"a key that is no UTF-8", "Key\xC3(", "\"v\""},
      {"an escape that is none", "Text", R"("\q")"},
      {"a key with an escape that is none", R"(Key\q)", "1"},
      {"a value misspelt", "Word", "tru"},
      {"a NUL inside a list", "List", "[1,\0 2]"s},
      // Would crash every launch when written back or copied, were it loaded.
      {"arrays 100,000 deep", "Deep", nested(100000, '[', ']')},
      {"one level too deep", "Deep", nested(bound, '[', ']')},
      {"objects too deep inside a record", "Deep",
       "{\"user\":{\"a\":" + [&] {
         std::string text;
         for (int i = 0; i < bound; ++i) text += "{\"x\":";
         return text + "1" + std::string(bound, '}');
       }() + "}}"},
      {"deep beside a value that is not", "Deep", "[1,{\"k\":\"v\"}," + nested(bound + 5, '[', ']') + "]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& entry : std::filesystem::directory_iterator(dataDir())) std::filesystem::remove_all(entry.path());
    // The entry sits among the others, before and after.
    std::string text = login.dump();
    text.insert(1, "\"a" + c.key + "\":" + c.value + ",");
    text.insert(text.size() - 1, ",\"z" + c.key + "\":" + c.value);
    {
      std::ofstream out(dataDir() / "defaults.json", std::ios::binary);
      out << text;
    }
    restartDefaults();
    EXPECT_EQ(defaults().dictionaryRepresentation(), login);
    EXPECT_EQ(defaults().objectForKey("USERDEFAULTS_USER_TOKEN_KEY"), Json("t0k"));
    EXPECT_EQ(movedAside(dataDir()), std::multiset<std::string>{text});
    // The file no longer holds them: the next start finds nothing to drop.
    EXPECT_EQ(stored(), login);
    restartDefaults();
    EXPECT_EQ(defaults().dictionaryRepresentation(), login);
    EXPECT_EQ(movedAside(dataDir()).size(), 1u);
  }
}

// A store longer than any the app writes is set aside unread, as an odd file is: reading it would
// hold the start for minutes or exhaust memory. The files are sparse, so the test costs nothing;
// their bytes after the object are NULs, which end a store's text, so each would read fine.
TEST_F(UserDefaultsTest, AStoreLongerThanTheLimitIsSetAsideUnreadAndTheStoreStartsEmpty) {
  const auto store = dataDir() / "defaults.json";
  const std::string login = R"({"USERDEFAULTS_USER_TOKEN_KEY":"t0k"})";
  const std::uintmax_t limit = UserDefaults::kMaxStoreBytes;
  struct Case {
    const char* name;
    std::uintmax_t size;
    bool read;
  } cases[] = {
      {"at the limit", limit, true},
      {"a byte past the limit", limit + 1, false},
      {"4 GiB", std::uintmax_t{4} << 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& entry : std::filesystem::directory_iterator(dataDir())) std::filesystem::remove_all(entry.path());
    {
      std::ofstream out(store, std::ios::binary);
      out << login;
    }
    std::filesystem::resize_file(store, c.size);
    struct stat before {};
    ASSERT_EQ(::stat(store.c_str(), &before), 0);
    restartDefaults();
    if (c.read) {
      EXPECT_EQ(defaults().objectForKey("USERDEFAULTS_USER_TOKEN_KEY"), Json("t0k"));
      EXPECT_TRUE(movedAside(dataDir()).empty());
      continue;
    }
    // Stops at the first failure: were the file read, the next would be read whole.
    ASSERT_TRUE(defaults().dictionaryRepresentation().empty());
    EXPECT_FALSE(std::filesystem::exists(store));
    // The file itself is set aside, as it was.
    std::vector<std::filesystem::path> aside;
    for (auto& entry : std::filesystem::directory_iterator(dataDir())) {
      if (entry.path().filename().string().starts_with("defaults.damaged.")) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    struct stat after {};
    ASSERT_EQ(::stat(aside[0].c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(static_cast<std::uintmax_t>(after.st_size), c.size);

    // The app goes on with the empty store, and the next start reads what it writes.
    defaults().setObject("USERDEFAULTS_USER_TOKEN_KEY", "n3w");
    ASSERT_TRUE(defaults().synchronizeNow());
    restartDefaults();
    EXPECT_EQ(defaults().dictionaryRepresentation(), (Json{{"USERDEFAULTS_USER_TOKEN_KEY", "n3w"}}));
  }
}

// A folder, a pipe, a socket or a device where the store should be is never read (a pipe would
// hold the start until some writer came; a folder has no size): it is set aside as a damaged file
// is, the store starts empty, and the next write puts a file in its place.
TEST_F(UserDefaultsTest, AStoreThatIsNoRegularFileIsSetAsideUnreadAndTheAppGoesOn) {
  const auto store = dataDir() / "defaults.json";
  const auto elsewhere = dataDir() / "elsewhere";
  struct Case {
    const char* name;
    std::filesystem::file_type aside;  // what is set aside: the thing itself, or the link to it
    std::filesystem::path pipe;        // the pipe behind it, if any
  } cases[] = {
      {"a folder", std::filesystem::file_type::directory, {}},
      {"a named pipe", std::filesystem::file_type::fifo, store},
      {"a socket", std::filesystem::file_type::socket, {}},
      {"a link to a device", std::filesystem::file_type::symlink, {}},
      {"a link to a folder", std::filesystem::file_type::symlink, {}},
      {"a link to a named pipe", std::filesystem::file_type::symlink, elsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& entry : std::filesystem::directory_iterator(dataDir())) std::filesystem::remove_all(entry.path());
    int socketFd = -1;
    const std::string name = c.name;
    if (name == "a folder") {
      std::filesystem::create_directories(store / "inner");
    } else if (name == "a named pipe") {
      ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
    } else if (name == "a socket") {
      socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(store.string().size(), sizeof address.sun_path);
      std::strcpy(address.sun_path, store.c_str());
      ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    } else if (name == "a link to a device") {
      std::filesystem::create_symlink("/dev/zero", store);
    } else if (name == "a link to a folder") {
      std::filesystem::create_directories(elsewhere / "inner");
      std::filesystem::create_symlink(elsewhere, store);
    } else {
      ASSERT_EQ(::mkfifo(elsewhere.c_str(), 0600), 0);
      std::filesystem::create_symlink(elsewhere, store);
    }
    restartDefaults();
    bool read = false;
    if (c.pipe.empty()) {
      EXPECT_TRUE(defaults().dictionaryRepresentation().empty());
    } else {
      read = 0 < testsupport::pipeReadersDuring({c.pipe}, [&] { EXPECT_TRUE(defaults().dictionaryRepresentation().empty()); });
    }
    EXPECT_FALSE(read) << "the pipe was opened for reading";
    if (socketFd >= 0) ::close(socketFd);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(store)));
    std::vector<std::filesystem::path> aside;
    for (auto& entry : std::filesystem::directory_iterator(dataDir())) {
      if (entry.path().filename().string().starts_with("defaults.damaged.")) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(std::filesystem::symlink_status(aside[0]).type(), c.aside);
    // What a link led to is left as it was.
    if (name == "a link to a folder") {
      EXPECT_TRUE(std::filesystem::is_directory(elsewhere / "inner"));
    }
    if (name == "a link to a named pipe") {
      EXPECT_TRUE(std::filesystem::is_fifo(elsewhere));
    }

    defaults().setObject("USERDEFAULTS_USER_TOKEN_KEY", "t0k");
    ASSERT_TRUE(defaults().synchronizeNow());
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(store)));
    restartDefaults();
    EXPECT_EQ(defaults().objectForKey("USERDEFAULTS_USER_TOKEN_KEY"), "t0k");
  }
}

}  // namespace
