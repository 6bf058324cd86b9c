// The home feed's rows: mapping a page of ten ads and laying out their rows, and a long feed whose
// table makes cells only for the rows in view.
#include "browse/RKHomeTableCell.h"
#include "model/browse/RKAdListModel.h"
#include "model/browse/RKAdListModelWrapper.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace homefeedbench {

// Both benchmarks call this first. The setup sits in the initialiser of a function-local static,
// so it runs once per process and later calls fall straight through. The argument variables are
// static too, so the pointers handed to startHeadless stay valid after the call.
void startViews() {
  static bool started = [] {
    static int argc = 1;
    static char name[] = "orvalo_bench";
    static char* args[] = {name, nullptr};
    static char** argv = args;
    ui::Application::startHeadless(&argc, &argv);
    auto directory = std::filesystem::temp_directory_path() / "orvalo-bench";
    std::filesystem::create_directories(directory);
    foundation::UserDefaults::setDataDirectory(directory);
    // The data directory must be set before this write, so that it goes to the temporary folder.
    // Industry "1" and its child "11" are the two ids adJson hands out.
    foundation::UserDefaults::standardUserDefaults().setObject(
        "USERDEFAULTS_BASICDATA_INDUSTRYS",
        {{"industrys", {{{"id", "1"}, {"name", "美食"}, {"children", {{{"id", "11"}, {"name", "火锅"}}}}}}}});
    return true;
  }();
  (void)started;
}

// Values vary with the index, and numbers travel as strings. Row 0 gets id "1000", distance "120",
// interested "1" and industry "1"; row 1 gets "1001", "240", "0" and "11".
Json adJson(int i) {
  return {{"id", std::to_string(1000 + i)},
          {"title", "新店开业 全场八折 凭此广告到店消费可享受优惠 第" + std::to_string(i + 1) + "期"},
          {"shopName", "杭州西湖店"},
          {"distance", std::to_string(120 * (i + 1))},
          {"distanceText", std::to_string(120 * (i + 1)) + "m"},
          {"visitedNum", std::to_string(5321 + i)},
          {"favoritedNum", std::to_string(87 + i)},
          {"interested", i % 4 == 0 ? "1" : "0"},
          {"industryId", i % 2 ? "11" : "1"},
          {"questionTitle", "本店的营业时间是？"}};
}

Json page(int count) {
  Json content = Json::array();
  for (int i = 0; i < count; ++i) content.push_back(adJson(i));
  return {{"content", content}, {"total", std::to_string(count)}};
}

// A feed table as the home screen builds it: measured rows of RKHomeTableCell.
class FeedSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::vector<std::shared_ptr<RKAdListModel>> ads;
  // Raised by the factory in feedTable, so it counts cells constructed, not rows shown: a reused
  // cell adds nothing.
  int cellsMade = 0;

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(ads.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override {
    // The cast is unchecked and relies on feedTable registering a factory for this identifier that
    // makes RKHomeTableCell.
    auto cell = std::static_pointer_cast<RKHomeTableCell>(
        table.dequeueReusableCell(RKHomeTableCell::kReuseIdentifier, indexPath));
    cell->setCellWithAd(*ads[static_cast<std::size_t>(indexPath.row)], RKHomeTableCell::kHomeCellType);
    return cell;
  }
  // The ad is captured by reference for the measuring callback. The extra 5 is added to the
  // result, outside what is measured under the key.
  std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override {
    const RKAdListModel& ad = *ads[static_cast<std::size_t>(indexPath.row)];
    return table.heightForCellByKey(RKHomeTableCell::kReuseIdentifier, RKHomeTableCell::heightKey(ad),
                                    [&ad](ui::TableViewCell& cell) {
                                      static_cast<RKHomeTableCell&>(cell).setCellForMeasuringWithAd(
                                          ad, RKHomeTableCell::kHomeCellType);
                                    }) +
           5;
  }
};

std::shared_ptr<ui::TableView> feedTable(const std::shared_ptr<FeedSource>& source) {
  auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 554}, ui::TableViewStyle::Plain);
  std::weak_ptr<FeedSource> weak = source;
  // The factory holds the source weakly, so it does not keep it alive; with the source gone it
  // still makes cells, just uncounted.
  table->registerCell(RKHomeTableCell::kReuseIdentifier, [weak] {
    if (auto s = weak.lock()) ++s->cellsMade;
    return std::make_shared<RKHomeTableCell>();
  });
  table->setDataSource(source);
  table->setDelegate(source);
  return table;
}

// The JSON is built once outside the loop. Each iteration times the mapping, a fresh source and
// table, the layout and their destruction.
void MapAndLayOutTenAdPage(benchmark::State& state) {
  startViews();
  const Json data = page(10);
  for (auto _ : state) {
    auto wrapper = foundation::Record::fromJson<RKAdListModelWrapper>(data);
    auto source = std::make_shared<FeedSource>();
    source->ads = wrapper->content;
    auto table = feedTable(source);
    table->reloadData();
    table->layoutIfNeeded();
    benchmark::DoNotOptimize(table->contentSize());
  }
}
BENCHMARK(MapAndLayOutTenAdPage)->Unit(benchmark::kMillisecond);

void ThousandRowFeedMakesOnlyVisibleCells(benchmark::State& state) {
  startViews();
  // Mapped once, untimed; the iterations share these models.
  auto wrapper = foundation::Record::fromJson<RKAdListModelWrapper>(page(1000));
  for (auto _ : state) {
    auto source = std::make_shared<FeedSource>();
    source->ads = wrapper->content;
    auto table = feedTable(source);
    table->reloadData();
    table->layoutIfNeeded();
    // Jumping to the middle replaces the rows in view, so the second layout needs cells for
    // different rows.
    table->setContentOffset({0, table->contentSize().height / 2});
    table->layoutIfNeeded();
    state.counters["cells"] = source->cellsMade;
    state.counters["visible"] = static_cast<double>(table->visibleCells().size());
    // Allows two screens of cells plus two: with 6 visible, up to 14 may be made.
    if (source->cellsMade > static_cast<int>(table->visibleCells().size()) * 2 + 2) {
      state.SkipWithError("the table made cells for rows out of view");
      break;
    }
  }
}
BENCHMARK(ThousandRowFeedMakesOnlyVisibleCells)->Unit(benchmark::kMillisecond);

}  // namespace homefeedbench
