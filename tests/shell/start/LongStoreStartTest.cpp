// A start with a long list in the store (a large industry reply kept by the basic-data check):
// what the start reads of the store is read in place, so that the start costs far less than even
// one parse of the list, however long it is. Counted in allocations on the test's thread, which
// do not depend on how busy the machine is; the time is the benchmark's (bench/startup). The
// count replaces the global allocation functions, so this test has an executable of its own.
#include "shell/RKGlobalData.h"
#include "shell/RKThirdService.h"
#include "tests/shell/RKAppDelegateFixture.h"

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <new>

namespace longstorestart {
// Allocations made so far on this thread.
thread_local long allocations = 0;

void* counted(std::size_t size, std::size_t alignment) noexcept {
  ++allocations;
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* countedOrThrow(std::size_t size, std::size_t alignment) {
  if (void* block = counted(size, alignment)) return block;
  throw std::bad_alloc();
}
}  // namespace longstorestart

// Every form is replaced, so that whatever a library allocates with one form and frees with
// another (nothrow new and plain delete, say) meets malloc and free at both ends.
void* operator new(std::size_t size) { return longstorestart::countedOrThrow(size, 0); }
void* operator new[](std::size_t size) { return longstorestart::countedOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t al) {
  return longstorestart::countedOrThrow(size, std::size_t(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
  return longstorestart::countedOrThrow(size, std::size_t(al));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return longstorestart::counted(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return longstorestart::counted(size, 0); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return longstorestart::counted(size, std::size_t(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return longstorestart::counted(size, std::size_t(al));
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }

namespace longstorestart {

// Allocations that `work` makes on this thread.
template <typename Work>
long allocationsOf(Work work) {
  const long before = allocations;
  work();
  return allocations - before;
}

// The text of a store as a large industry reply leaves it: records with a list of children.
std::string storeWithIndustryTree(int count) {
  std::string text = R"({"USERDEFAULTS_DO_NOT_SHOW_GUIDE":true,"USERDEFAULTS_USER_TOKEN_KEY":"t0k",)"
                     R"("USERDEFAULTS_BASICDATA_INDUSTRYS_VERSION":"7","USERDEFAULTS_BASICDATA_INDUSTRYS":{"industrys":[)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    const std::string id = std::to_string(100000 + i);
    text += R"({"id":")" + id + R"(","name":"行业)" + std::to_string(i) + R"(","children":[{"id":")" + id +
            R"(1","name":"子类"}]})";
  }
  return text + "]}}";
}

class LongStoreStartTest : public shelltest::AppDelegateTest {
 protected:
  void TearDown() override {
    RKGlobalData::discardSharedInstance();
    AppDelegateTest::TearDown();
  }
};

TEST_F(LongStoreStartTest, TheStartReadsALongStoredListInPlaceAndCostsLessThanOneParseOfIt) {
  const int count = 100000;
  const std::string text = storeWithIndustryTree(count);
  {
    std::ofstream out(dataDir() / "defaults.json");
    out << text;
  }
  const long parse = allocationsOf([&] { EXPECT_TRUE(foundation::parseJson(text)); });
  const long start = allocationsOf([&] {
    restartDefaults();
    RKThirdService::load();
    EXPECT_TRUE(delegate->didFinishLaunchingWithOptions(Json::object()));
    // The first screen's launch-page overlay makes the global data, which keeps the list as stored.
    RKGlobalData::shareInstance();
    // The basic-data check keeps a newer list in its place, and the store is written.
    defaults().setObject(RKAppDelegate::kIndustrysKey, {{"industrys", Json::array({{{"id", "1"}}})}});
    defaults().synchronizeNow();
  });
  EXPECT_NE(tabBar(), nullptr);
  EXPECT_LT(start, parse / 10) << text.size() << " bytes: the start made " << start
                               << " allocations, a plain parse of the store " << parse;
  // The global data still has the list as it was when it was made.
  EXPECT_EQ(RKGlobalData::shareInstance().industryModeArr().size(), size_t(count));
  EXPECT_EQ(RKGlobalData::shareInstance().industryModeArr().back()->children.value().at(0)->id, "1999991");
}

// A long value that nothing read this run is written back as it was stored, beside what changed.
TEST_F(LongStoreStartTest, AValueNotReadIsWrittenBackWhole) {
  const int count = 20000;
  {
    std::ofstream out(dataDir() / "defaults.json");
    out << storeWithIndustryTree(count);
  }
  restartDefaults();
  defaults().setObject("USERDEFAULTS_NETWORK_STATUS", false);
  defaults().removeObjectForKey(UJLoginStore::kTokenKey);
  ASSERT_TRUE(defaults().synchronizeNow());
  restartDefaults();
  const Json stored = foundation::parseJson(defaultsOnDisk()).value_or(Json());
  EXPECT_EQ(stored.at("USERDEFAULTS_NETWORK_STATUS"), false);
  EXPECT_FALSE(stored.contains(UJLoginStore::kTokenKey));
  EXPECT_EQ(stored.at("USERDEFAULTS_BASICDATA_INDUSTRYS_VERSION"), "7");
  EXPECT_EQ(stored, defaults().dictionaryRepresentation());
  ASSERT_EQ(stored.at(RKAppDelegate::kIndustrysKey).at("industrys").size(), size_t(count));
  EXPECT_EQ(stored.at(RKAppDelegate::kIndustrysKey).at("industrys").at(count - 1),
            (Json{{"id", "119999"}, {"name", "行业19999"}, {"children", {{{"id", "1199991"}, {"name", "子类"}}}}}));
}

}  // namespace longstorestart
