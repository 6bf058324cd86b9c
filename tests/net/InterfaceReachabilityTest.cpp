/*
 * Checks net::reachabilityFromInterfaces against a table of made-up interface lists, so the result
 * does not depend on the network of the machine running the tests. Small helpers build the
 * addresses, each table row pairs a list of them with the expected status, and one parameterized
 * test runs once per row. Wired and wireless links alike are expected to give reachableViaWiFi,
 * while names such as wwan0 and rmnet_data0 give reachableViaWWAN.
 */
#include "platform/net/InterfaceReachability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace interface_reachability_test {

using Status = net::Reachability::Status;
using Family = net::InterfaceAddress::Family;
using net::InterfaceAddress;

InterfaceAddress ipv4(std::string name, std::vector<std::uint8_t> bytes, bool up = true,
                      bool running = true) {
  return {std::move(name), up, running, false, Family::ipv4, std::move(bytes)};
}

// Zeros are appended up to 16 bytes, so a row needs to give only the leading ones: {0xfd, 0x12,
// 0x34} becomes fd12:3400::.
InterfaceAddress ipv6(std::string name, std::vector<std::uint8_t> bytes) {
  bytes.resize(16, 0);
  return {std::move(name), true, true, false, Family::ipv6, std::move(bytes)};
}

InterfaceAddress ipv6Loopback() {
  std::vector<std::uint8_t> bytes(16, 0);
  bytes[15] = 1;
  return {"lo", true, true, true, Family::ipv6, bytes};
}

InterfaceAddress ipv4Loopback() { return {"lo", true, true, true, Family::ipv4, {127, 0, 0, 1}}; }

// The entry getifaddrs gives for the link itself, without an address.
InterfaceAddress link(std::string name) {
  return {std::move(name), true, true, false, Family::none, {}};
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// characters gtest accepts there, with no spaces or dashes.
struct Case {
  const char* name;
  std::vector<InterfaceAddress> interfaces;
  Status expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class InterfaceReachabilityTest : public ::testing::TestWithParam<Case> {};

TEST_P(InterfaceReachabilityTest, ClassifiesTheInterfaces) {
  EXPECT_EQ(net::reachabilityFromInterfaces(GetParam().interfaces), GetParam().expected)
      << net::Reachability::statusName(net::reachabilityFromInterfaces(GetParam().interfaces));
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterfaceReachabilityTest,
    ::testing::Values(
        Case{"nothing", {}, Status::notReachable},
        Case{"loopbackOnly", {ipv4Loopback(), ipv6Loopback()}, Status::notReachable},
        Case{"loopbackAddressOnAnotherInterface", {ipv4("eth0", {127, 0, 0, 2})},
             Status::notReachable},
        Case{"ipv4LinkLocalOnly", {ipv4Loopback(), ipv4("eth0", {169, 254, 3, 7})},
             Status::notReachable},
        Case{"ipv6LinkLocalOnly", {link("wlan0"), ipv6("wlan0", {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 1})},
             Status::notReachable},
        Case{"ipv6LinkLocalUpperEndOfPrefix", {ipv6("eth0", {0xfe, 0xbf, 0, 0, 0, 0, 0, 0, 1})},
             Status::notReachable},
        Case{"linkWithoutAddress", {link("eth0")}, Status::notReachable},
        Case{"wiredWithAddress", {ipv4Loopback(), link("eth0"), ipv4("eth0", {192, 168, 1, 20})},
             Status::reachableViaWiFi},
        Case{"wirelessWithAddress", {ipv4("wlp2s0", {10, 0, 0, 5})}, Status::reachableViaWiFi},
        Case{"interfaceDown", {ipv4("eth0", {192, 168, 1, 20}, false, false)},
             Status::notReachable},
        Case{"interfaceUpButNotRunning", {ipv4("eth0", {192, 168, 1, 20}, true, false)},
             Status::notReachable},
        Case{"addressOnALoopbackFlaggedInterface",
             {{"lo", true, true, true, Family::ipv4, {10, 1, 2, 3}}}, Status::notReachable},
        Case{"truncatedAddress", {{"eth0", true, true, false, Family::ipv4, {10, 1}}},
             Status::notReachable},
        Case{"cellularOnly", {ipv4Loopback(), ipv4("wwan0", {100, 64, 12, 9})},
             Status::reachableViaWWAN},
        Case{"cellularByBusPath", {ipv4("wwp0s20f0u6", {100, 64, 12, 9})},
             Status::reachableViaWWAN},
        Case{"cellularQualcomm", {ipv6("rmnet_data0", {0x24, 0x09, 0x88, 0x01})},
             Status::reachableViaWWAN},
        Case{"cellularPlusWired", {ipv4("wwan0", {100, 64, 12, 9}), ipv4("eth0", {192, 168, 1, 20})},
             Status::reachableViaWiFi},
        Case{"cellularPlusWiredDown",
             {ipv4("wwan0", {100, 64, 12, 9}), ipv4("eth0", {192, 168, 1, 20}, false, false)},
             Status::reachableViaWWAN},
        Case{"cellularWithLinkLocalOnly", {ipv6("wwan0", {0xfe, 0x80})}, Status::notReachable},
        Case{"ipv6GlobalOnly", {ipv6("eth0", {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7})},
             Status::reachableViaWiFi},
        Case{"ipv6UniqueLocalOnly", {ipv6("eth0", {0xfd, 0x12, 0x34})}, Status::reachableViaWiFi},
        Case{"wwNotAtTheStart", {ipv4("enxww0", {192, 168, 1, 20})}, Status::reachableViaWiFi}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace interface_reachability_test
