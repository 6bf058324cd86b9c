/*
 * Describes an app version that can hold a second version of the same type, and maps both to JSON.
 * Copying is written by hand because the nested version sits behind a shared_ptr, which a default
 * copy would share. The copy constructor and the assignment both go through copyFrom, so changing
 * a copy's reqAppVersion leaves the source as it was.
 */
#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// An app version as the newest-version call describes it. "versionStamp" is the integer version
// code; "reqAppVersion" is the least version the service still accepts.
class RKVersionModel : public foundation::Record {
 public:
  std::optional<std::string> descp;
  std::optional<std::string> id;
  std::optional<std::string> platform;
  std::optional<std::string> reqPlatformVersion;
  std::optional<std::string> url;
  std::optional<std::string> version;
  std::optional<std::string> title;
  std::optional<std::string> versionStamp;
  std::optional<std::string> startEndDate;
  std::shared_ptr<RKVersionModel> reqAppVersion;

  // Copies are independent: the nested required version is copied too.
  RKVersionModel() = default;
  RKVersionModel(const RKVersionModel& other) : foundation::Record(other) { copyFrom(other); }
  RKVersionModel& operator=(const RKVersionModel& other) {
    // Without this test, assigning a version to itself would swap reqAppVersion for a fresh clone
    // and cut off other holders of the old one.
    if (this != &other) {
      foundation::Record::operator=(other);
      copyFrom(other);
    }
    return *this;
  }

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("descp", descp);
    f.text("id", id);
    f.text("platform", platform);
    f.text("reqPlatformVersion", reqPlatformVersion);
    f.text("url", url);
    f.text("version", version);
    f.text("title", title);
    f.text("versionStamp", versionStamp);
    f.text("startEndDate", startEndDate);
    f.record("reqAppVersion", reqAppVersion);
  }

 private:
  // A new member must be added here as well as in describe, or copies would lack it and assignment
  // would keep the old value.
  void copyFrom(const RKVersionModel& other) {
    descp = other.descp;
    id = other.id;
    platform = other.platform;
    reqPlatformVersion = other.reqPlatformVersion;
    url = other.url;
    version = other.version;
    title = other.title;
    versionStamp = other.versionStamp;
    startEndDate = other.startEndDate;
    // Runs the copy constructor again for each nested version until one has none, so the chain
    // must not loop. It has to stay last: when a version is assigned from its own nested one, this
    // line can release `other`, which must not be read afterwards.
    reqAppVersion = other.reqAppVersion ? std::make_shared<RKVersionModel>(*other.reqAppVersion) : nullptr;
  }
};
