#pragma once

#include <optional>
#include <string>

// Price and stock texts of the mall's goods and offers. Prices travel as yuan texts.
namespace RKMallTexts {

// A yuan text read as a number: 0 when absent or not a number.
double number(const std::optional<std::string>& text);
// "￥9.90"
std::string yuan(const std::optional<std::string>& price);
// "20OB+￥9.90": the coin part as received, then the cash part.
std::string coinPlusCash(const std::optional<std::string>& ovbAmount, const std::optional<std::string>& price);
// "运费0.00元"
std::string expressFee(const std::optional<std::string>& expressPrice);
// "剩余8件"
std::string stockLeft(const std::optional<std::string>& stock);

}  // namespace RKMallTexts
