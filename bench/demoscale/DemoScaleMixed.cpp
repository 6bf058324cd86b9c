/*
 * Measures how fast the service answers when several clients ask a fixed round of calls at once.
 * `run` logs the clients in one after another, picks two ad ids from the feed and builds one
 * shared list of calls from them. Its threads then wait at a common gate, walk that list from
 * staggered places and stop early once a call fails. A mutex guards the gate and the first error's
 * text, while atomics carry the count of answers and the failure flag.
 */
#include "bench/demoscale/DemoScaleMixed.h"

#include "bench/demoscale/DemoScaleClient.h"
#include "bench/demoscale/DemoScaleWorld.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace DemoScaleMixed {

namespace {

// The ad detail's picture as the ad screen asks for it.
constexpr int kMixedAdImageHeight = 542;
constexpr int kMixedAdImageWidth = 750;

using MixedCall = std::function<DemoScaleClient::Reply(DemoScaleClient&)>;

DemoScaleClient::Reply mixedFeed(DemoScaleClient& c, long long page) {
  return c.rk("GET", "/v2/api/advertising/",
              {{"districtCity", 310000}, {"category", ""}, {"industry", ""}, {"imageHeight", 414}, {"imageWidth", 718},
               {"orderByDistance", true}, {"personalizedMatching", false}, {"pageNumber", page}, {"pageSize", 10}},
              true);
}

DemoScaleClient::Reply mixedAd(DemoScaleClient& c, const std::string& id) {
  return c.rk("GET", "/v2/api/advertising/" + id, {{"imageHeight", kMixedAdImageHeight}, {"imageWidth", kMixedAdImageWidth}},
              true);
}

// One turn of a browsing user: ten calls, two of them changes and two ads opened, which the user's
// history keeps (the two take turns at its head).
std::vector<MixedCall> mixedTurn(const std::string& liked, const std::string& other) {
  // The ids are captured by value, so the calls stay usable after the strings passed in are gone.
  // A call gets its client as an argument and keeps no state, which lets the threads share one
  // list.
  return {
      [](DemoScaleClient& c) { return mixedFeed(c, 1); },
      [liked](DemoScaleClient& c) { return mixedAd(c, liked); },
      [](DemoScaleClient& c) { return c.rk("GET", "/v2/api/account/summary", nullptr, true); },
      [liked](DemoScaleClient& c) { return c.rk("POST", "/v2/api/advertising/favorited?advertisingId=" + liked, nullptr, true); },
      [](DemoScaleClient& c) { return mixedFeed(c, 2); },
      [](DemoScaleClient& c) {
        return c.rk("GET", "/v2/api/usertrade/order", {{"imageHeight", 136}, {"imageWidth", 180}, {"pageNumber", 1}, {"pageSize", 10}},
                    true);
      },
      [](DemoScaleClient& c) { return c.rk("POST", "/v2/api/user/myself", nullptr, true); },
      [other](DemoScaleClient& c) { return mixedAd(c, other); },
      [liked](DemoScaleClient& c) { return c.rk("DELETE", "/v2/api/advertising/favorited?advertisingId=" + liked, nullptr, true); },
      [](DemoScaleClient& c) { return c.rk("GET", "/app/ranking/ranklist", nullptr, true); },
  };
}

}  // namespace

bool run(const std::string& baseURL, int users, int clients, int calls, Figures* figures, std::string* error) {
  // Two ads of the feed's first page, which every phone opens.
  std::vector<std::unique_ptr<DemoScaleClient>> phones;
  for (int i = 0; i < clients; ++i) {
    phones.push_back(std::make_unique<DemoScaleClient>(baseURL));
    // Clients beyond the number of users share accounts: with 10 users, i = 0, 10 and 20 log in as
    // user 0. The max keeps the modulo from dividing by zero when `users` is 0.
    if (!DemoScaleWorld::logInAs(*phones.back(), DemoScaleWorld::phoneOf(i % std::max(1, users)),
                                 DemoScaleWorld::kUserPassword, error)) {
      return false;
    }
  }
  const auto feed = mixedFeed(*phones.front(), 1);
  const Json content = feed.data().is_object() ? feed.data().value("content", Json()) : Json();
  if (!feed.ok() || !content.is_array() || content.size() < 2) {
    *error = "the feed's first page has not two ads: " + feed.describe();
    return false;
  }
  std::vector<std::string> ads;
  for (const auto& ad : content) {
    if (ad.is_object() && ad.contains("id")) ads.push_back(foundation::stringValue(ad["id"]).value_or(""));
  }
  if (ads.size() < 2 || ads[0].empty() || ads[1].empty()) {
    *error = "the feed's first page names no two ads";
    return false;
  }
  const std::vector<MixedCall> turn = mixedTurn(ads[0], ads[1]);

  std::mutex mutex;
  std::condition_variable ready;
  bool go = false;
  std::atomic<long> answered{0};
  std::atomic<bool> failed{false};
  std::string firstError;
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    // `i` is copied because the loop goes on changing it; the other locals are captured by
    // reference, which holds because the threads are joined before they go.
    threads.emplace_back([&, i] {
      {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers both a spurious wakeup and a thread that gets here after the gate
        // has opened.
        ready.wait(lock, [&] { return go; });
      }
      DemoScaleClient& phone = *phones[static_cast<size_t>(i)];
      // Each phone starts at its own place in the turn, as users do.
      for (int k = 0; k < calls && !failed; ++k) {
        // With ten calls in the turn, i = 12 starts at 2 and after eight calls wraps from 9 to 0.
        const size_t at = static_cast<size_t>(i + k) % turn.size();
        const auto reply = turn[at](phone);
        if (!reply.ok()) {
          std::lock_guard<std::mutex> lock(mutex);
          // Several phones can fail together; the exchange lets the first one alone write its
          // text.
          if (!failed.exchange(true)) {
            firstError = "phone " + std::to_string(i + 1) + ", call " + std::to_string(at + 1) + " of the turn: " +
                         reply.describe();
          }
          return;
        }
        ++answered;
      }
    });
  }
  const auto begin = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
  }
  ready.notify_all();
  for (auto& thread : threads) thread.join();
  // Both figures are filled in on a failed run too, with the calls answered until then; a failure
  // before the threads start leaves them untouched.
  figures->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  figures->requests = answered;
  if (failed) {
    *error = firstError;
    return false;
  }
  return true;
}

}  // namespace DemoScaleMixed
