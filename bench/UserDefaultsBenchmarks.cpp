// Loading the user defaults at start with a long list of industries stored, against a plain parse
// of the same text: both should grow with the length of the list alone.
#include "platform/foundation/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string industryStoreText(int64_t count) {
  Json industries = Json::array();
  for (int64_t i = 0; i < count; ++i) {
    industries.push_back({{"id", std::to_string(100000 + i)}, {"name", "行业" + std::to_string(i)}});
  }
  Json store = {{"USERDEFAULTS_USER_TOKEN_KEY", "3f2a9c1e7b6d4a5f8e0c2b1a9d8e7f6a"},
                {"USERDEFAULTS_BASICDATA_INDUSTRYS", {{"industrys", industries}}}};
  return store.dump();
}

void LoadDefaultsWithIndustries(benchmark::State& state) {
  const std::string text = industryStoreText(state.range(0));
  const auto directory = std::filesystem::temp_directory_path() / "orvalo-bench-defaults";
  std::filesystem::create_directories(directory);
  {
    std::ofstream out(directory / "defaults.json", std::ios::binary | std::ios::trunc);
    out << text;
  }
  const auto before = foundation::UserDefaults::dataDirectory();
  for (auto _ : state) foundation::UserDefaults::setDataDirectory(directory);
  // The other benchmarks keep the store they set up.
  foundation::UserDefaults::setDataDirectory(before);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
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

}  // namespace
