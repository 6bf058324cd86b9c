// Frames while a person scrolls a long list, on the real screens as the demo user sees them: a
// thousand-row home feed and a shop's thousand consumed orders, each row with a title and a
// picture of its own. A frame is the input reaching the window (a wheel notch, or a step of a
// mouse drag), the layout it causes and a full paint of the window into a picture, as a screen's
// grab draws it. Each case scrolls three stretches (from the top, from the middle, and up to the
// end); the page cases time the frame in which a further page reaches the end of the list. Each
// reports the median, the 99th percentile and the longest frame in milliseconds of the wall clock
// (a frame should take under 16 ms at the 99th percentile), and the median and 99th percentile of
// the processor time the frames took, which a busy machine does not inflate. Between frames the
// app runs as it would between two screen refreshes: a sixtieth of a second passes and the
// pictures asked for arrive.
#include "browse/RKHomeViewController.h"
#include "devservice/LocalService.h"
#include "merchant/RKShopConsumeListViewController.h"
#include "merchant/RKShopOrderViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PendingWork.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TableView.h"
#include "tests/browse/HomeScreenTest.h"
#include "tests/merchant/MerchantScreenTest.h"
#include "tests/support/DemoDay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scrollframebench {

constexpr int kRows = 1000;
constexpr int kFramesPerStretch = 100;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kPageFrames = 20;
// A drag: steps of this many points a frame, from near the list's bottom to near its top, where
// the pointer lets go and is put down near the bottom again.
constexpr double kDragStep = 24;

void startApp() {
  static bool started = [] {
    ::setenv("TZ", "Asia/Shanghai", 0);
    devservice::setDemoClockForTests(demotest::kDemoTestStartMs);
    static int argc = 1;
    static char name[] = "orvalo_bench";
    static char* args[] = {name, nullptr};
    static char** argv = args;
    ui::Application::startHeadless(&argc, &argv);
    return true;
  }();
  (void)started;
}

// A picture as the service sends it for a row: a demo picture drawn at the size the list asks
// for, as JPEG.
std::string rowPicture(const std::string& demoName, ui::Size pixels) {
  auto bytes = foundation::Bundle::dataForResource("demo/images/" + demoName);
  if (!bytes) return {};
  return ui::Image::withData(*bytes).scaledTo(pixels).jpegData(0.8);
}

// Serves "/bench/pictures/<anything>-<n>.jpg": the n-th of `pictures`, round the list. Each row
// names its own address, so that each is downloaded and decoded for itself.
void servePictures(devservice::LocalService& service, const std::string& prefix, std::vector<std::string> pictures) {
  service.route("GET", "/bench/pictures/" + prefix + "*", [pictures](const devservice::RecordedRequest& request) {
    const auto dash = request.path.rfind('-');
    const long n = dash == std::string::npos ? 0 : std::atol(request.path.c_str() + dash + 1);
    if (pictures.empty()) return devservice::Reply::text("no picture", "text/plain", 404);
    return devservice::Reply::text(pictures[static_cast<std::size_t>(n) % pictures.size()], "image/jpeg");
  });
}

// The first page of the demo's own reply on a route, stretched to kRows records by repeating
// it; `give` makes each copy the row of its index. Later pages are empty: the list ends there.
void stretchRoute(devservice::LocalService& service, const std::string& path,
                  std::function<void(Json& record, int index)> give) {
  auto demo = service.handlerFor("GET", path);
  service.route("GET", path, [demo, give](const devservice::RecordedRequest& request) {
    if (request.queryValue("pageNumber").value_or("1") != "1") return devservice::Reply::envelope(Json{{"content", Json::array()}});
    auto reply = demo ? foundation::parseJson(demo(request).body) : std::nullopt;
    const Json seed = reply ? reply->value("data", Json()).value("content", Json::array()) : Json::array();
    Json content = Json::array();
    for (int i = 0; i < kRows && !seed.empty(); ++i) {
      Json record = seed[static_cast<std::size_t>(i) % seed.size()];
      give(record, i);
      content.push_back(std::move(record));
    }
    return devservice::Reply::envelope(Json{{"content", content}, {"total", std::to_string(content.size())}});
  });
}

// Milliseconds of processor time this thread has used: unlike the wall clock, it does not count
// the time a busy machine gives to other processes.
double threadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)];
}

struct Frame {
  double ms;     // wall clock
  double cpuMs;  // this thread's processor time
};

struct FrameTimes {
  std::vector<double> ms;
  std::vector<double> cpuMs;
  // How far the frames moved the list, in points: what shows that the input reached it.
  double moved = 0;
  void add(Frame frame) {
    ms.push_back(frame.ms);
    cpuMs.push_back(frame.cpuMs);
  }
};

// What a case needs of the screen it opened.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual ui::Window& frameWindow() = 0;
  virtual testsupport::ScreenDriver& input() = 0;
  virtual testsupport::VirtualClock& time() = 0;
  virtual std::shared_ptr<ui::TableView> list() = 0;

  // One frame: the input, the layout and a full paint of the window, timed.
  Frame frame(const std::function<void()>& input) {
    const double cpuStart = threadMs();
    const auto start = std::chrono::steady_clock::now();
    input();
    frameWindow().layoutIfNeeded();
    benchmark::DoNotOptimize(ui::Snapshot::of(frameWindow()));
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            threadMs() - cpuStart};
  }
  // Between frames: time passes and the pictures asked for arrive (bounded).
  void betweenFrames() {
    time().advance(kFrameSeconds);
    testsupport::waitUntil([] { return foundation::PendingWork::count() == 0; }, 5.0);
  }
  // Moves the list to `offset` (the top of what shows) without timing, and lets it settle: the
  // pictures its rows asked for arrive and are drawn once, as the window draws each arrival (its
  // fade-in) long before the next input; the first timed frame would otherwise pay their first
  // drawing.
  void jumpTo(double offset) {
    auto table = list();
    table->setContentOffset({0, std::clamp(offset, table->minimumContentOffset().y, table->maximumContentOffset().y)});
    frame([] {});
    betweenFrames();
    frame([] {});
    betweenFrames();
  }
  double end() { return list()->maximumContentOffset().y; }
};

// With ORVALO_BENCH_SHOTS naming a folder, what the window shows at the end of each stretch is
// saved there ("stretch-<n>.png"), to see that the rows and their pictures were drawn.
void saveShot(ui::Window& window) {
  static int shot = 0;
  const char* folder = std::getenv("ORVALO_BENCH_SHOTS");
  if (!folder || !*folder) return;
  ui::Snapshot::save(window, std::string(folder) + "/stretch-" + std::to_string(shot++) + ".png");
}

// Three stretches of frames: from the top, from the middle, and the last ones before the end;
// `travel` is how far the frames of a stretch take the list together.
FrameTimes scrollStretches(Screen& screen, double travel, const std::function<Frame(int frame)>& oneFrame) {
  FrameTimes times;
  for (double start : {0.0, screen.end() / 2, screen.end() - travel}) {
    screen.jumpTo(start);
    const double from = screen.list()->contentOffset().y;
    for (int i = 0; i < kFramesPerStretch; ++i) {
      times.add(oneFrame(i));
      screen.betweenFrames();
    }
    times.moved += screen.list()->contentOffset().y - from;
    saveShot(screen.frameWindow());
  }
  return times;
}

FrameTimes wheelFrames(Screen& screen) {
  return scrollStretches(screen, kFramesPerStretch * ui::View::wheelNotch(), [&](int) {
    return screen.frame([&] { screen.input().wheelNotches(screen.list(), 1); });
  });
}

FrameTimes dragFrames(Screen& screen) {
  const double travel = kFramesPerStretch * kDragStep;
  const double height = screen.list()->bounds().height();
  const int stepsPerDrag = std::max(1, static_cast<int>(height * 0.8 / kDragStep));
  return scrollStretches(screen, travel, [&](int i) {
    // The button goes down at the start of each drag and up at its end, within the frame of its
    // first and last step.
    const bool first = i % stepsPerDrag == 0;
    const bool last = i % stepsPerDrag == stepsPerDrag - 1 || i == kFramesPerStretch - 1;
    return screen.frame([&] {
      const ui::Rect shown = screen.list()->bounds();
      if (first) screen.input().pressPointer(screen.list(), ui::Point{shown.midX(), shown.y() + height * 0.9});
      screen.input().movePointerBy({0, -kDragStep});
      if (last) screen.input().releasePointer();
    });
  });
}

// The frame in which the next page reaches the list's end: the screen reloads its table (the
// rows measured again, the rows in view made again), and the window is painted.
FrameTimes pageFrames(Screen& screen) {
  FrameTimes times;
  screen.jumpTo(screen.end());
  for (int i = 0; i < kPageFrames; ++i) {
    times.add(screen.frame([&] { screen.list()->reloadData(); }));
    screen.betweenFrames();
  }
  return times;
}

void report(benchmark::State& state, const FrameTimes& times, std::size_t rows) {
  double total = 0;
  for (double ms : times.ms) total += ms;
  state.SetIterationTime(total / 1000);
  state.counters["frames"] = static_cast<double>(times.ms.size());
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["moved_pt"] = times.moved;
  state.counters["median_ms"] = percentile(times.ms, 0.5);
  state.counters["p99_ms"] = percentile(times.ms, 0.99);
  state.counters["max_ms"] = percentile(times.ms, 1.0);
  state.counters["cpu_median_ms"] = percentile(times.cpuMs, 0.5);
  state.counters["cpu_p99_ms"] = percentile(times.cpuMs, 0.99);
  // The first frame of a case meets whatever the earlier frames left ready (for the page cases:
  // the first page's arrival).
  state.counters["first_ms"] = times.ms.empty() ? 0 : times.ms.front();
  state.counters["first_cpu_ms"] = times.cpuMs.empty() ? 0 : times.cpuMs.front();
  state.SetLabel(percentile(times.ms, 0.99) < 16 ? "p99 under 16 ms" : "p99 at or over 16 ms");
}

// The fixtures of the screen tests, run here outside any test: a failed check among them is
// reported on the output and tells the case to stop.
class HomeFeedScreen : public hometest::HomeScreenTest, public Screen {
 public:
  void TestBody() override {}

  bool open() {
    SetUp();
    if (HasFatalFailure()) return false;
    // A returning user: the feed's guide was seen long ago.
    defaults().setObject("USERDEFAULTS_ISSHOW_GUIDE_HOME", true);
    const std::string pictures = baseURL() + "/bench/pictures/ad-";
    stretchRoute(service(), kFeedPath, [pictures](Json& ad, int i) {
      ad["id"] = std::to_string(50000 + i);
      ad["title"] = ad.value("title", std::string()) + " 第" + std::to_string(i + 1) + "期";
      ad["image"] = pictures + std::to_string(i) + ".jpg";
    });
    std::vector<std::string> shown;
    for (const char* name : {"ad01.png", "ad02.png", "ad03.png", "ad04.png", "ad05.png", "ad06.png"}) {
      shown.push_back(rowPicture(name, {718, 414}));
    }
    servePictures(service(), "ad-", shown);
    showDemoFeed();
    if (HasFatalFailure() || !home()) return false;
    // The home may have asked for its first page while the screens were being made, before the
    // long list was served (whatever ran before made the place arrive sooner): pulled to refresh,
    // it asks again.
    if (home()->adsArr().size() < static_cast<std::size_t>(kRows)) home()->refresh();
    waitFor([&] { return home()->adsArr().size() >= static_cast<std::size_t>(kRows); });
    driver->settle();
    return home()->adsArr().size() == static_cast<std::size_t>(kRows);
  }
  void close() { TearDown(); }

  ui::Window& frameWindow() override { return *window; }
  testsupport::ScreenDriver& input() override { return *driver; }
  testsupport::VirtualClock& time() override { return clock(); }
  std::shared_ptr<ui::TableView> list() override { return home()->tableView(); }
  std::size_t rows() { return home()->adsArr().size(); }
};

class ShopOrdersScreen : public merchanttest::MerchantScreenTest, public Screen {
 public:
  static constexpr const char* kTradePath = "/v2/api/userTradeOrderForShop/selectShopTradeDetails";

  void TestBody() override {}

  bool open() {
    SetUp();
    if (HasFatalFailure()) return false;
    const std::string pictures = baseURL() + "/bench/pictures/order-";
    stretchRoute(service(), kTradePath, [pictures](Json& order, int i) {
      order["orderNum"] = "C" + std::to_string(2026121500000 + i);
      order["advertisingTitle"] = order.value("advertisingTitle", std::string()) + " 第" + std::to_string(i + 1) + "期";
      order["advertisingThumbnail"] = pictures + std::to_string(i) + ".jpg";
    });
    std::vector<std::string> shown;
    for (const char* name : {"ad01.png", "ad02.png", "ad03.png", "ad04.png", "ad05.png", "ad06.png"}) {
      shown.push_back(rowPicture(name, {180, 136}));
    }
    servePictures(service(), "order-", shown);
    useRealMerchantScreens();
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKShopOrderViewController", Json{{"shopId", "201"}});
    orders_ = std::dynamic_pointer_cast<RKShopOrderViewController>(screen);
    if (!orders_) return false;
    show(screen);
    // The consumption page asks two seconds after it loads.
    clock().advance(2.0);
    waitFor([&] { return rows() >= static_cast<std::size_t>(kRows); });
    driver->settle();
    return rows() == static_cast<std::size_t>(kRows);
  }
  void close() {
    orders_.reset();
    TearDown();
  }

  ui::Window& frameWindow() override { return *window; }
  testsupport::ScreenDriver& input() override { return *driver; }
  testsupport::VirtualClock& time() override { return clock(); }
  std::shared_ptr<ui::TableView> list() override { return orders_->consumePage()->tableView(); }
  std::size_t rows() { return orders_ ? orders_->consumePage()->orderArr().size() : 0; }

 private:
  std::shared_ptr<RKShopOrderViewController> orders_;
};

template <class S>
void runCase(benchmark::State& state, FrameTimes (*frames)(Screen&)) {
  startApp();
  S screen;
  if (!screen.open()) {
    state.SkipWithError("the screen did not open with its thousand rows");
    screen.close();
    return;
  }
  for (auto _ : state) report(state, frames(screen), screen.rows());
  screen.close();
}

void HomeFeedWheelFrames(benchmark::State& state) { runCase<HomeFeedScreen>(state, wheelFrames); }
void HomeFeedDragFrames(benchmark::State& state) { runCase<HomeFeedScreen>(state, dragFrames); }
void HomeFeedPageFrames(benchmark::State& state) { runCase<HomeFeedScreen>(state, pageFrames); }
void ShopOrdersPageFrames(benchmark::State& state) { runCase<ShopOrdersScreen>(state, pageFrames); }
void ShopOrdersWheelFrames(benchmark::State& state) { runCase<ShopOrdersScreen>(state, wheelFrames); }
void ShopOrdersDragFrames(benchmark::State& state) { runCase<ShopOrdersScreen>(state, dragFrames); }

BENCHMARK(HomeFeedWheelFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HomeFeedDragFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HomeFeedPageFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ShopOrdersWheelFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ShopOrdersDragFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ShopOrdersPageFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace scrollframebench
