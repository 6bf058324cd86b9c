#pragma once

#include "model/adpublish/JMVADFavariteUserModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <vector>

// One page of an ad's interested users. A page without content is no page.
class JMVADFavariteUserModelWrapper : public foundation::Record {
 public:
  std::vector<std::shared_ptr<JMVADFavariteUserModel>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
