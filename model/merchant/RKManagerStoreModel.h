#pragma once

#include "model/api/RKDistrictsTmpModel.h"
#include "model/api/RKIndustryModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// One shop as the merchant who manages it sees it. Every field is optional: a reply that lacks
// most keys still maps. Scalars are held as text (numbers as their decimal text, true/false as
// "1"/"0"); image fields hold web addresses, the *Key fields the cloud-store keys that an update
// sends back.
class RKManagerStoreModel : public foundation::Record {
 public:
  std::optional<std::string> totalSpending, totalFund, availableFund, frozenFund, income, id, name,
      logo, phoneNo, registNo, artificialPerson1, artificialPerson2, businessLicense, longitude,
      address;
  std::shared_ptr<RKIndustryModel> industry;
  std::shared_ptr<RKDistrictsTmpModel> district;
  std::optional<std::string> latitude, proposerName, proposerPhone, auditStatus, contacts,
      contactPhone, auditDescp, auditTime, favoritedNum, level, pullOnAdvertisingNum,
      recommendeCode, qualificationModifiable, logoKey, artificialPerson1Key, artificialPerson2Key,
      businessLicenseKey, orderCount, goodsOnlineCount, likeToShopNum, consumeToShopNum,
      shopTradeBalance, shopTradeTotalIncome, ovbPrivilegeId, ovbPreferentialPolicy,
      ovbPrivilegeType, ovbPrivilegeStartTime, ovbPrivilegeEndTime, ovbPreferentialContentType;
  // Privilege details, held as received and never read.
  Json preferential, ovbPreferential;
  std::optional<std::string> preferentialPolicy, privilegeEndTime, privilegeStartTime,
      privilegeType, preferentialContentType;

 protected:
  void describe(foundation::RecordFields& f) override;
};
