#pragma once

#include "platform/ui/Color.h"

#include <string>

// Colours from hex text, the form every colour of the app is written in ("#e3383e").
namespace HexString {

// Opaque colour of "#RRGGBB": blanks and line breaks around it and the case do not matter, and a
// leading "0X" and then one "#" may precede the six digits. Any other form gives pure red. The
// same rule, and the same colour for every text, as Utils::colorWithHexString.
ui::Color colorWithHexString(const std::string& color);

}  // namespace HexString
