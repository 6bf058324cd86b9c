/*
 * Reduces a list of interface addresses to a single reachability status, from the values passed in
 * alone. Each entry is filtered by its flags, then by its address bytes, and last sorted by its
 * name.
 */
#include "platform/net/InterfaceReachability.h"

namespace net {

bool isRoutableAddress(InterfaceAddress::Family family, const std::vector<std::uint8_t>& bytes) {
  switch (family) {
    case InterfaceAddress::Family::ipv4: {
      if (bytes.size() != 4) return false;
      if (bytes[0] == 169 && bytes[1] == 254) return false;  // link-local (no DHCP answer)
      if (bytes[0] == 127) return false;                     // loopback
      if (bytes[0] == 0) return false;                       // "this network", unconfigured
      return true;
    }
    case InterfaceAddress::Family::ipv6: {
      if (bytes.size() != 16) return false;
      // The mask keeps the top two bits, so a second byte of 0x80 to 0xbf matches: 0xbf & 0xc0 is
      // 0x80, while 0xc0 stays 0xc0.
      if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) return false;  // link-local fe80::/10
      bool zeroPrefix = true;
      for (int i = 0; i < 15; ++i) zeroPrefix = zeroPrefix && bytes[i] == 0;
      if (zeroPrefix && (bytes[15] == 1 || bytes[15] == 0)) return false;  // ::1 and ::
      return true;
    }
    case InterfaceAddress::Family::none:
      return false;
  }
  return false;
}

bool isCellularInterfaceName(const std::string& name) {
  return name.starts_with("ww") || name.starts_with("rmnet");
}

Reachability::Status reachabilityFromInterfaces(const std::vector<InterfaceAddress>& interfaces) {
  bool cellular = false;
  for (const InterfaceAddress& entry : interfaces) {
    if (!entry.up || !entry.running || entry.loopback) continue;
    if (!isRoutableAddress(entry.family, entry.bytes)) continue;
    // Settles the result at once, while a cellular entry is only remembered: wwan0 followed by a
    // usable eth0 still gives Wi-Fi. An empty list gives notReachable.
    if (!isCellularInterfaceName(entry.name)) return Reachability::Status::reachableViaWiFi;
    cellular = true;
  }
  return cellular ? Reachability::Status::reachableViaWWAN : Reachability::Status::notReachable;
}

}  // namespace net
