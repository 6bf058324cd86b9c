// Loading the user defaults at start with a long list of industries stored, against a plain parse
// of the same text: both should grow with the length of the list alone. And what a start reads of
// such a store, which should cost far less than the parse. And a store of many distinct keys, whose
// load should grow with the number of keys alone.
#include "platform/foundation/UserDefaults.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKGlobalData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string industryStoreText(int64_t count) {
  Json industries = Json::array();
  for (int64_t i = 0; i < count; ++i) {
    const std::string id = std::to_string(100000 + i);
    industries.push_back({{"id", id}, {"name", "行业" + std::to_string(i)}, {"children", {{{"id", id + "1"}, {"name", "子类"}}}}});
  }
  Json store = {{"USERDEFAULTS_USER_TOKEN_KEY", "3f2a9c1e7b6d4a5f8e0c2b1a9d8e7f6a"},
                {"USERDEFAULTS_BASICDATA_INDUSTRYS", {{"industrys", industries}}}};
  return store.dump();
}

// A data directory of the temporary folder's whose defaults.json holds `text`.
std::filesystem::path writeStore(const char* folder, const std::string& text) {
  const auto directory = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(directory);
  std::ofstream out(directory / "defaults.json", std::ios::binary | std::ios::trunc);
  out << text;
  return directory;
}

// Points the defaults at a store of `text` once an iteration, so that each load is the first use,
// and `read`s it as a start does; the other benchmarks keep the store they set up.
template <typename Read>
void measureLoads(benchmark::State& state, const char* folder, const std::string& text, Read read) {
  const auto directory = writeStore(folder, text);
  const auto before = foundation::UserDefaults::dataDirectory();
  for (auto _ : state) {
    foundation::UserDefaults::setDataDirectory(directory);
    benchmark::DoNotOptimize(read(foundation::UserDefaults::standardUserDefaults()));
  }
  foundation::UserDefaults::setDataDirectory(before);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}

void LoadDefaultsWithIndustries(benchmark::State& state) {
  // Loaded on first use; every value parsed when first read.
  measureLoads(state, "orvalo-bench-defaults", industryStoreText(state.range(0)),
               [](foundation::UserDefaults& defaults) { return defaults.dictionaryRepresentation().size(); });
}
BENCHMARK(LoadDefaultsWithIndustries)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void PlainParseOfIndustries(benchmark::State& state) {
  const std::string text = industryStoreText(state.range(0));
  for (auto _ : state) {
    Json parsed = Json::parse(text);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(PlainParseOfIndustries)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A store of `count` distinct keys, each with a short record.
std::string keyedStoreText(int64_t count) {
  std::string text = R"({"USERDEFAULTS_USER_TOKEN_KEY":"3f2a9c1e7b6d4a5f8e0c2b1a9d8e7f6a")";
  for (int64_t i = 0; i < count; ++i) {
    text += R"(,"USERDEFAULTS_KEY_)" + std::to_string(i) + R"(":{"id":")" + std::to_string(i) + R"(","seen":true})";
  }
  return text + '}';
}

// The load on first use and a read of the login, as a start does.
void LoadDefaultsWithManyKeys(benchmark::State& state) {
  measureLoads(state, "orvalo-bench-keys", keyedStoreText(state.range(0)), [](foundation::UserDefaults& defaults) {
    return defaults.objectForKey("USERDEFAULTS_USER_TOKEN_KEY").is_string();
  });
}
BENCHMARK(LoadDefaultsWithManyKeys)->Arg(1000)->Arg(20000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The store's reads of a start: the guide flag and the login, the global data that the first
// screen's launch-page overlay makes, and the basic-data check keeping a new list in its place.
void StartReadsOfAStoreWithIndustries(benchmark::State& state) {
  const std::string text = industryStoreText(state.range(0));
  const auto directory = writeStore("orvalo-bench-start", text);
  const auto before = foundation::UserDefaults::dataDirectory();
  for (auto _ : state) {
    foundation::UserDefaults::setDataDirectory(directory);
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    benchmark::DoNotOptimize(defaults.boolForKey(RKAppDelegate::kDoNotShowGuideKey));
    benchmark::DoNotOptimize(defaults.objectForKey("USERDEFAULTS_USER_TOKEN_KEY").is_string());
    RKGlobalData::discardSharedInstance();
    benchmark::DoNotOptimize(&RKGlobalData::shareInstance());
    defaults.setObject(RKAppDelegate::kIndustrysKey, {{"industrys", Json::array({{{"id", "1"}}})}});
  }
  RKGlobalData::discardSharedInstance();
  foundation::UserDefaults::setDataDirectory(before);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(StartReadsOfAStoreWithIndustries)->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
