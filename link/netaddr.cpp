/*
 * Reads the machine's IPv4 addresses with getifaddrs and changes them with one rtnetlink request
 * per call. Addresses and masks travel as host-order numbers and are converted only where they
 * meet a socket structure or the netlink message. Adding and removing share one routine and differ
 * in message type and flags. The functions are also reachable through one shared table whose
 * entries can be replaced.
 */
#include "link/netaddr.h"

#include "platform/trace.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <linux/capability.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orv {

std::string Ipv4Text(uint32_t a) {
    return std::to_string((a >> 24) & 0xFF) + "." + std::to_string((a >> 16) & 0xFF) + "." +
           std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

namespace {
// The cast holds only for an IPv4 entry, which is why the caller tests the address family first.
uint32_t HostOrder(const sockaddr* sa) {
    return ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr);
}
} // namespace

bool HasIpv4Address(uint32_t address, uint32_t mask) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        ORV_TRACE("Call to getifaddrs failed.\n");
        return false;
    }
    bool present = false;
    int row = 0;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must precede the look
        // at the family.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        uint32_t a = HostOrder(i->ifa_addr);
        // A missing netmask counts as 0 and so matches only a requested mask of 0.
        uint32_t m = i->ifa_netmask ? HostOrder(i->ifa_netmask) : 0;
        ORV_TRACE("\nInterface [%d]: %s\n", row, i->ifa_name);
        ORV_TRACE("IP Address[%d]: %s\n", row, Ipv4Text(a).c_str());
        ++row;
        if (a == address && m == mask)
            present = true;
    }
    ORV_TRACE("\tNum Entries: %d\n", row);
    freeifaddrs(list);
    return present;
}

// Version 3 of the capability interface fills two 32-bit words, so data needs both elements; pid 0
// means the calling thread. CAP_NET_ADMIN is 12, which selects bit 12 of the first word. A failed
// call counts as not having the capability.
bool HasNetAdminCapability() {
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_NET_ADMIN / 32].effective & (1u << (CAP_NET_ADMIN % 32))) != 0;
}

// Counts the leading one bits, then rebuilds the mask from that count to detect stray bits:
// 0xFFFFFF00 gives 24 and matches, while 0xFF00FF00 stops at 8, expects 0xFF000000 and gives -1.
int MaskPrefixLength(uint32_t mask) {
    int n = 0;
    while (n < 32 && (mask & (0x80000000u >> n)))
        ++n;
    // Zero is handled apart because shifting a 32-bit value by 32 is undefined.
    uint32_t expected = n == 0 ? 0 : ~0u << (32 - n);
    return mask == expected ? n : -1;
}

// The loop ends at the first non-loopback interface that is up. The first loopback met is only
// remembered, whether up or not, and returned when nothing better turns up.
unsigned ChooseInterfaceForAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    unsigned loopback = 0, chosen = 0;
    for (ifaddrs* i = list; i && !chosen; i = i->ifa_next) {
        if (!i->ifa_name)
            continue;
        // The index is 0 when the name no longer resolves, for example after the interface was
        // removed since the list was taken.
        unsigned index = if_nametoindex(i->ifa_name);
        if (index == 0)
            continue;
        if (i->ifa_flags & IFF_LOOPBACK) {
            if (!loopback)
                loopback = index;
        } else if (i->ifa_flags & IFF_UP) {
            chosen = index;
        }
    }
    freeifaddrs(list);
    return chosen ? chosen : loopback;
}

namespace {

// One RTM_NEWADDR or RTM_DELADDR request and its acknowledgement.
bool ChangeIpv4Address(uint16_t type, unsigned ifIndex, uint32_t address, uint32_t mask,
                       std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    // The arguments are checked before the socket is opened, so these early returns have nothing
    // to close.
    int prefix = MaskPrefixLength(mask);
    if (prefix < 0)
        return fail("the subnet mask " + Ipv4Text(mask) + " is not a valid mask");
    if (ifIndex == 0)
        return fail("no network interface to add it to");
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return fail(std::string("netlink: ") + strerror(errno));

    // The netlink header, address message and attributes must lie in one contiguous block. The two
    // attributes take 8 bytes each of the 64, and the initializer zeroes the rest.
    struct {
        nlmsghdr header;
        ifaddrmsg message;
        char attributes[64];
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
    request.header.nlmsg_type = type;
    // NLM_F_ACK makes the kernel answer on success too, so the recv below has something to read.
    // NLM_F_EXCL makes adding an address that is already there fail instead of replacing it.
    request.header.nlmsg_flags = type == RTM_NEWADDR
                                     ? NLM_F_REQUEST | NLM_F_ACK | NLM_F_CREATE | NLM_F_EXCL
                                     : NLM_F_REQUEST | NLM_F_ACK;
    request.header.nlmsg_seq = 1;
    request.message.ifa_family = AF_INET;
    request.message.ifa_prefixlen = static_cast<unsigned char>(prefix);
    request.message.ifa_scope = RT_SCOPE_UNIVERSE;
    request.message.ifa_index = ifIndex;
    const uint32_t net = htonl(address);
    // IFA_LOCAL is the interface's own address and IFA_ADDRESS the peer's on a point-to-point
    // link; on other links both are the same, so one value fills both.
    for (unsigned short attributeType :
         {static_cast<unsigned short>(IFA_LOCAL), static_cast<unsigned short>(IFA_ADDRESS)}) {
        // Each attribute goes at the aligned end of the message so far, and nlmsg_len then grows
        // over it: 24 bytes, then 32, then 40.
        auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&request) +
                                                    NLMSG_ALIGN(request.header.nlmsg_len));
        attribute->rta_type = attributeType;
        attribute->rta_len = RTA_LENGTH(sizeof net);
        std::memcpy(RTA_DATA(attribute), &net, sizeof net);
        request.header.nlmsg_len =
            NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(attribute->rta_len);
    }

    // The port id stays 0, which addresses the kernel.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof kernel) < 0) {
        // errno is saved first because close may overwrite it.
        int e = errno;
        close(fd);
        return fail(std::string("netlink: ") + strerror(e));
    }
    // Aligned for the header, since the bytes are read through an nlmsghdr pointer below.
    alignas(nlmsghdr) char answer[4096];
    ssize_t n = recv(fd, answer, sizeof answer, 0);
    int e = errno;
    close(fd);
    // The answer must hold a whole nlmsgerr before its fields are read; the saved errno means
    // something only when recv itself failed.
    if (n < static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr))))
        return fail(std::string("netlink: ") + (n < 0 ? strerror(e) : "short answer"));
    auto* header = reinterpret_cast<nlmsghdr*>(answer);
    if (header->nlmsg_type != NLMSG_ERROR)
        return fail("netlink: unexpected answer");
    // An acknowledgement is an NLMSG_ERROR message with error 0. A refusal carries a negative
    // errno, negated here for strerror: -17 becomes 17, "File exists".
    int error = -static_cast<nlmsgerr*>(NLMSG_DATA(header))->error;
    if (error != 0)
        return fail(std::string("netlink: ") + strerror(error));
    return true;
}

} // namespace

bool AddIpv4Address(unsigned ifIndex, uint32_t address, uint32_t mask, std::string* reason) {
    return ChangeIpv4Address(RTM_NEWADDR, ifIndex, address, mask, reason);
}

bool RemoveIpv4Address(unsigned ifIndex, uint32_t address, uint32_t mask, std::string* reason) {
    return ChangeIpv4Address(RTM_DELADDR, ifIndex, address, mask, reason);
}

// Index 0 and an index that no longer has an interface both give the number form, such as "#7".
std::string InterfaceName(unsigned ifIndex) {
    char name[IF_NAMESIZE] = {};
    if (ifIndex && if_indextoname(ifIndex, name))
        return name;
    std::string number = "#"; // appended, not "#" + ...: GCC 12's -Wrestrict misreads that
    number += std::to_string(ifIndex);
    return number;
}

// One table for the whole process, filled with the real functions on first use. Callers get a
// reference, so a replaced entry stays in force for later calls.
NetAddrOps& GetNetAddrOps() {
    static NetAddrOps ops;
    return ops;
}

} // namespace orv
