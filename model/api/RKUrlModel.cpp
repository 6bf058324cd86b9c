/*
 * Keeps a district's base addresses as templates in memory and as plain addresses in JSON. Reading
 * a record goes through templateOf, while writing one and building a URL go through
 * baseOfTemplate. The two must stay exact inverses, or an address would change each time it is
 * stored and read back.
 */
#include "model/api/RKUrlModel.h"

#include <cstring>

std::optional<std::string> RKUrlModel::templateOf(const std::optional<std::string>& base) {
  // An unset base stays unset; appending to it would leave a template holding nothing but the
  // placeholder.
  if (!base) return std::nullopt;
  return *base + kPlaceholder;
}

std::string RKUrlModel::baseOfTemplate(const std::string& urlTemplate) {
  const size_t n = std::strlen(kPlaceholder);
  // The length is tested first because the subtraction is unsigned and would wrap for a text
  // shorter than the placeholder. Only a placeholder at the very end is cut: "a/%@" gives "a/",
  // while "%@/a" comes back unchanged.
  if (urlTemplate.size() >= n && urlTemplate.compare(urlTemplate.size() - n, n, kPlaceholder) == 0) {
    return urlTemplate.substr(0, urlTemplate.size() - n);
  }
  return urlTemplate;
}

std::string RKUrlModel::urlWithTemplate(const std::string& urlTemplate, const std::string& path) {
  return baseOfTemplate(urlTemplate) + path;
}

void RKUrlModel::area(foundation::RecordFields& f, const char* name, std::optional<std::string>& field) {
  // Reading goes through the setter's rule; writing gives the plain base address back.
  f.custom(
      name,
      [&field](const Json& value) {
        auto text = foundation::RecordFields::readText(value);
        // Leaves before the assignment, so a value that yields no text does not overwrite the
        // field.
        if (!text) return false;
        field = templateOf(text);
        return true;
      },
      [&field]() { return field ? Json(baseOfTemplate(*field)) : Json(); });
}

void RKUrlModel::describe(foundation::RecordFields& f) {
  f.text("district", district_);
  area(f, "api", api_);
  area(f, "auth", auth_);
  area(f, "user", user_);
  area(f, "ad", ad_);
  area(f, "shop", shop_);
  area(f, "app", app_);
}
