#pragma once

#include "model/adpublish/JMVADAnalyseModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <vector>

// One page of the ad analysis. A page without content is no page.
class JMVADAnalyseModelWrapper : public foundation::Record {
 public:
  std::vector<std::shared_ptr<JMVADAnalyseModel>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
