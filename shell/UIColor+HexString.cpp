#include "shell/UIColor+HexString.h"

#include "api/Utils.h"

namespace HexString {

// One rule for the whole app: screens call either this or the service layer's helper.
ui::Color colorWithHexString(const std::string& color) { return Utils::colorWithHexString(color); }

}  // namespace HexString
