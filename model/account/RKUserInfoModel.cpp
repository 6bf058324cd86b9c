/*
 * Maps the logged-in user to and from its record, keeping the job node and workId in step. Copying
 * a user clones the job through WorkSlot, while setWork shares the node it is given.
 */
#include "model/account/RKUserInfoModel.h"

RKUserInfoModel::WorkSlot::WorkSlot(const WorkSlot& other)
    : node(other.node ? foundation::Record::deepCopy(*other.node) : nullptr) {}

RKUserInfoModel::WorkSlot& RKUserInfoModel::WorkSlot::operator=(const WorkSlot& other) {
  // The guard spares a needless clone when a slot is assigned to itself.
  if (this != &other) node = other.node ? foundation::Record::deepCopy(*other.node) : nullptr;
  return *this;
}

void RKUserInfoModel::setWork(std::shared_ptr<RKWorksModel> work) {
  // The id is read before the next line moves work away; swapped, workId would always become "".
  workId = work ? work->id : std::optional<std::string>("");
  work_.node = std::move(work);
}

void RKUserInfoModel::describe(foundation::RecordFields& f) {
  f.text("id", id);
  f.text("username", username);
  f.text("name", name);
  f.text("mobileNo", mobileNo);
  f.text("registerTime", registerTime);
  // Read through setWork, so a reply without "workId" still gets the job's id; a "workId" of
  // the reply, read later, wins.
  f.custom(
      "work",
      [this](const Json& value) {
        auto node = foundation::Record::fromJson<RKWorksModel>(value);
        // An unreadable job is reported as failed and leaves the current job and workId untouched.
        if (!node) return false;
        setWork(std::move(node));
        return true;
      },
      [this] { return work_.node ? work_.node->toDictionary() : Json(); });
  f.text("sex", sex);
  f.text("token", token);
  f.text("birthday", birthday);
  f.text("constellation", constellation);
  f.text("salary", salary);
  f.text("head", head);
  f.text("level", level);
  f.text("score", score);
  f.text("interests", interests);
  f.text("age", age);
  f.text("workId", workId);
  f.text("income", income);
  f.text("belowAmount1", belowAmount1);
  f.text("userNature", userNature);
}
