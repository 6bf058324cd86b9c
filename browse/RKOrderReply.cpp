#include "browse/RKOrderReply.h"

std::optional<std::string> RKOrderReply::createdOrderId(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  auto it = data.find("id");
  if (it == data.end()) return std::nullopt;
  std::optional<std::string> id;
  if (it->is_string()) id = it->get<std::string>();
  if (it->is_number_unsigned()) id = std::to_string(it->get<unsigned long long>());
  else if (it->is_number_integer()) id = std::to_string(it->get<long long>());
  if (!id || id->empty()) return std::nullopt;
  return id;
}
