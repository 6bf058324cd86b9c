#pragma once

#include "platform/net/Reachability.h"

#include <cstdint>
#include <string>
#include <vector>

namespace net {

// One address of one network interface, as the system lists them (an interface with several
// addresses appears once per address; one without any appears with family `none`).
struct InterfaceAddress {
  enum class Family { none, ipv4, ipv6 };

  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
  Family family = Family::none;
  std::vector<std::uint8_t> bytes;  // 4 bytes for IPv4, 16 for IPv6, network order
};

// Whether an address can carry traffic beyond the local link.
bool isRoutableAddress(InterfaceAddress::Family family, const std::vector<std::uint8_t>& bytes);

// Whether the interface name is a cellular modem's ("wwan0", "wwp0s20f0u6", "rmnet0").
bool isCellularInterfaceName(const std::string& name);

// The reachability the interfaces give: any usable non-cellular interface (wired or wireless)
// means Wi-Fi, else any usable cellular one means WWAN, else not reachable. Usable: up, running,
// not loopback, with a routable address.
Reachability::Status reachabilityFromInterfaces(const std::vector<InterfaceAddress>& interfaces);

}  // namespace net
