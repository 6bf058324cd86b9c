/*
 * Checks the id's type before converting it, so a fraction, a boolean or null yields no id.
 */
#include "browse/RKOrderReply.h"

std::optional<std::string> RKOrderReply::createdOrderId(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  auto it = data.find("id");
  if (it == data.end()) return std::nullopt;
  if (!it->is_string() && !it->is_number_integer()) return std::nullopt;
  auto id = foundation::stringValue(*it);
  if (!id || id->empty()) return std::nullopt;
  return id;
}
