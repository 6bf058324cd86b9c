#pragma once

#include "model/api/RKUrlModel.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Gives both service clients the base-address set of the district the phone is in, once the
// home screen knows its province and city: the stored district-domain list
// ("USERDEFAULTS_URL_DISTRICT_DOMAIN") is searched for the city first, then for the province,
// and the one entry found goes to every other client in the order they joined, then to
// RKHTTPClient; from then on they share that object. Without a match every client keeps its set.
class RKDistrictDomainSwitch {
 public:
  using Client = std::function<void(const std::shared_ptr<RKUrlModel>& set)>;
  using ClientToken = std::uint64_t;

  // Runs the switch; true when a set was given to the clients.
  static bool setDistrictDomain(const std::string& province, const std::string& city);

  // The entry of a district-domain list for a city, else for its province: the first in list order
  // whose "district" equals the name exactly. Entries naming a host outside the service's hosts are
  // skipped with a log line. Null when nothing matches.
  static std::shared_ptr<RKUrlModel> findDomain(const Json& districtDomainList, const std::string& province,
                                                const std::string& city);

  // A client besides RKHTTPClient (the older service client) joins here; it receives the set
  // before RKHTTPClient does.
  static ClientToken addClient(Client client);
  static void removeClient(ClientToken token);
};
