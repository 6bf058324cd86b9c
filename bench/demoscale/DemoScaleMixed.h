#pragma once

#include <string>

// Many phones on one service at once: each logged in as one of the world's users, each asking the
// calls a user browsing the app asks, mostly reads (the feed, ads, the wallet, its orders, the mine
// tab, the ranking) with some changes (a like of an ad and its undoing, and each ad opened going
// into the user's viewing history), all at the same time.
namespace DemoScaleMixed {

// Phones at once.
inline constexpr int kClients = 24;

struct Figures {
  long requests = 0;  // answered
  double seconds = 0;  // from the first phone's first call to the last phone's last answer
  double requestsPerSecond() const { return seconds > 0 ? requests / seconds : 0; }
};

// Logs `clients` phones in as the first of the world's `users` users (a user for every phone, in
// turn), then lets each ask `calls` calls of the mix, all phones at once; false, with the first
// call that failed, when any did.
bool run(const std::string& baseURL, int users, int clients, int calls, Figures* figures, std::string* error);

}  // namespace DemoScaleMixed
