#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One district's base-address set: a base address per service area. Setting an area stores the
// address with the placeholder "%@" appended, so a set in memory holds templates while JSON (the
// stored district-domain list, toDictionary) holds plain base addresses.
class RKUrlModel : public foundation::Record {
 public:
  static constexpr const char* kPlaceholder = "%@";

  const std::optional<std::string>& district() const { return district_; }
  void setDistrict(std::optional<std::string> district) { district_ = std::move(district); }

  const std::optional<std::string>& api() const { return api_; }
  void setApi(const std::optional<std::string>& base) { api_ = templateOf(base); }
  const std::optional<std::string>& auth() const { return auth_; }
  void setAuth(const std::optional<std::string>& base) { auth_ = templateOf(base); }
  const std::optional<std::string>& user() const { return user_; }
  void setUser(const std::optional<std::string>& base) { user_ = templateOf(base); }
  const std::optional<std::string>& ad() const { return ad_; }
  void setAd(const std::optional<std::string>& base) { ad_ = templateOf(base); }
  const std::optional<std::string>& shop() const { return shop_; }
  void setShop(const std::optional<std::string>& base) { shop_ = templateOf(base); }
  const std::optional<std::string>& app() const { return app_; }
  void setApp(const std::optional<std::string>& base) { app_ = templateOf(base); }

  // The template's placeholder replaced by `path` as plain text: the base address directly
  // followed by the path. Neither the address nor the path is ever read as a format, so a "%"
  // in either stays as it is.
  static std::string urlWithTemplate(const std::string& urlTemplate, const std::string& path);
  // The base address of a template (the template without its trailing placeholder).
  static std::string baseOfTemplate(const std::string& urlTemplate);

 protected:
  void describe(foundation::RecordFields& f) override;

 private:
  static std::optional<std::string> templateOf(const std::optional<std::string>& base);
  void area(foundation::RecordFields& f, const char* name, std::optional<std::string>& field);

  std::optional<std::string> district_;
  std::optional<std::string> api_;
  std::optional<std::string> auth_;
  std::optional<std::string> user_;
  std::optional<std::string> ad_;
  std::optional<std::string> shop_;
  std::optional<std::string> app_;
};
