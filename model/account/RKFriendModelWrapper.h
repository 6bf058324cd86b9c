/*
 * Wraps the list of referred users, so that the reply's "data" object can be read as one record.
 */
#pragma once

#include "model/account/RKFriendModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The "data" of the referred-users reply.
class RKFriendModelWrapper : public foundation::Record {
 public:
  std::optional<std::vector<std::shared_ptr<RKFriendModel>>> users;

 protected:
  void describe(foundation::RecordFields& f) override;
};
