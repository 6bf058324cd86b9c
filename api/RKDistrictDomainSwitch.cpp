/*
 * Finds the address set for a place in the stored list and installs it in the service clients.
 * setDistrictDomain reads the list, findDomain picks the entry, and the callbacks kept in
 * clients() receive it before RKHTTPClient does. Nothing locks that shared list, so joining,
 * leaving and switching belong on one thread.
 */
#include "api/RKDistrictDomainSwitch.h"

#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "api/RKServiceHosts.h"
#include "model/api/RKUrlModelWrapper.h"
#include "platform/foundation/UserDefaults.h"

#include <utility>
#include <vector>

namespace {

struct Joined {
  RKDistrictDomainSwitch::ClientToken token;
  RKDistrictDomainSwitch::Client client;
};

std::vector<Joined>& clients() {
  static std::vector<Joined> list;
  return list;
}

}  // namespace

std::shared_ptr<RKUrlModel> RKDistrictDomainSwitch::findDomain(const Json& districtDomainList,
                                                               const std::string& province,
                                                               const std::string& city) {
  std::vector<std::string> dropped;
  auto wrapper = foundation::Record::fromJson<RKUrlModelWrapper>(districtDomainList, nullptr, &dropped);
  for (const std::string& why : dropped) RKLog::write("district-domain list: left out " + why);
  if (!wrapper || !wrapper->domains) return nullptr;
  // The city is tried against the whole list before the province, so a city entry wins even when
  // the province's entry stands earlier.
  for (const std::string& name : {city, province}) {
    for (const auto& entry : *wrapper->domains) {
      if (!entry || entry->district() != name) continue;
      std::string area;
      if (!RKServiceHosts::isAllowed(*entry, &area)) {
        RKLog::write("district-domain entry for \"" + name + "\" ignored: its " + area +
                     " address is not on a service host");
        // One address off the service hosts rules out the whole entry, but a later entry of the
        // same name, or the province's, can still match.
        continue;
      }
      return entry;
    }
  }
  return nullptr;
}

bool RKDistrictDomainSwitch::setDistrictDomain(const std::string& province, const std::string& city) {
  Json stored =
      foundation::UserDefaults::standardUserDefaults().objectForKey("USERDEFAULTS_URL_DISTRICT_DOMAIN");
  std::shared_ptr<RKUrlModel> found = findDomain(stored, province, city);
  if (!found) return false;
  // A client may leave while being told; work on a copy of the list.
  std::vector<Joined> joined = clients();
  // A client removed during this round is still in the copy and still gets the set.
  for (const auto& entry : joined) {
    if (entry.client) entry.client(found);
  }
  RKHTTPClient::shareInstance().setUrlModel(found);
  return true;
}

RKDistrictDomainSwitch::ClientToken RKDistrictDomainSwitch::addClient(Client client) {
  // Tokens start at 1 and are not reused, so an old token cannot remove a newer client.
  static ClientToken last = 0;
  clients().push_back({++last, std::move(client)});
  return last;
}

void RKDistrictDomainSwitch::removeClient(ClientToken token) {
  auto& list = clients();
  std::erase_if(list, [token](const Joined& entry) { return entry.token == token; });
}
