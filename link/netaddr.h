#pragma once
// The PC's own IPv4 addresses: whether one is present, and adding one through rtnetlink when
// the process already holds CAP_NET_ADMIN. No shell and no external command is ever run.
#include <cstdint>
#include <functional>
#include <string>

namespace orv {

// "a.b.c.d" of an address whose first octet is in the most significant byte.
std::string Ipv4Text(uint32_t address);
// True when some interface carries address with exactly this mask.
bool HasIpv4Address(uint32_t address, uint32_t mask);
// True when the effective capabilities include CAP_NET_ADMIN.
bool HasNetAdminCapability();
// Prefix length of a contiguous mask, -1 for any other mask.
int MaskPrefixLength(uint32_t mask);
// The interface a missing client address goes to: the first interface that is up and not the
// loopback, else the loopback; 0 when there is none.
unsigned ChooseInterfaceForAddress();
// Adds address/mask to interface ifIndex with RTM_NEWADDR. On failure *reason says why.
bool AddIpv4Address(unsigned ifIndex, uint32_t address, uint32_t mask, std::string* reason);
// Removes address/mask from interface ifIndex with RTM_DELADDR.
bool RemoveIpv4Address(unsigned ifIndex, uint32_t address, uint32_t mask, std::string* reason);
// The interface's name ("eth0"), or its number when it has none.
std::string InterfaceName(unsigned ifIndex);

// What the client-address rule uses of the machine. Tests replace it: nothing they run may
// change the machine's interfaces.
struct NetAddrOps {
    std::function<bool(uint32_t address, uint32_t mask)> hasAddress = HasIpv4Address;
    std::function<bool()> canAdd = HasNetAdminCapability;
    std::function<unsigned()> chooseInterface = ChooseInterfaceForAddress;
    std::function<std::string(unsigned)> interfaceName = InterfaceName;
    std::function<bool(unsigned, uint32_t, uint32_t, std::string*)> add = AddIpv4Address;
    std::function<bool(unsigned, uint32_t, uint32_t, std::string*)> remove = RemoveIpv4Address;
};
NetAddrOps& GetNetAddrOps();

} // namespace orv
