#pragma once

#include "model/api/RKWorksModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// The logged-in user, read from the "user" entry of the stored login data
// ("USERDEFAULTS_USERINFO") or of a profile reply. Every field is optional; the profile fields
// hold the codes the profile screens store, show and send.
class RKUserInfoModel : public foundation::Record {
 public:
  std::optional<std::string> id, username, name, mobileNo, registerTime;
  std::optional<std::string> sex, token, birthday, constellation, salary, head, level, score,
      interests, age, workId, income, belowAmount1, userNature;

  // The user's job, a node of the works tree. Setting it also sets workId to the node's id
  // (to "" when the job is cleared), so that the code sent as "work" follows the node shown.
  const std::shared_ptr<RKWorksModel>& work() const { return work_.node; }
  void setWork(std::shared_ptr<RKWorksModel> work);

 protected:
  void describe(foundation::RecordFields& f) override;

 private:
  // Copies of the record never share the job node (records copy deeply).
  struct WorkSlot {
    std::shared_ptr<RKWorksModel> node;
    WorkSlot() = default;
    WorkSlot(const WorkSlot& other);
    WorkSlot& operator=(const WorkSlot& other);
  };
  WorkSlot work_;
};
