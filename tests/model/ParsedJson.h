#pragma once

#include "platform/foundation/Json.h"

namespace modeltest {

// A reply body written out in a test; the text is known to be valid JSON.
inline Json parsed(const char* text) { return *foundation::parseJson(text); }

}  // namespace modeltest
