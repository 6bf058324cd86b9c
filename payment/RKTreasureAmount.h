#pragma once

#include <optional>
#include <string>

// How the wallet writes a fen amount: yuan with three decimals, tenths of a fen kept and
// hundredths cut (1234 → "12.340", 0.25 → "0.002"). Computed in 64 bits, so balances past
// 2^31 fen show as they are; an absent or unreadable amount shows "0.000".
struct RKTreasureAmount {
  static std::string text(std::optional<double> fen);
};
