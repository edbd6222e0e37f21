/*
 * Asks the home router to forward a UDP port to this machine and keeps the forwarding renewed
 * until the RouterPort is destroyed. The constructor starts a thread on Inside::Run, which tries
 * UPnP, then NAT-PMP, and then sleeps between renewals. The destructor sets `stop`, wakes that
 * thread and joins it, and the thread takes the forwarding off before it ends. Only `stop` is
 * shared while the thread runs; the rest is set before it starts or used by it alone. Results are
 * told through `say`, which is called on that thread.
 */
#include "console/net/router_ports.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <sys/select.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "console/net/net_link.h"

namespace console::net {
namespace {

// How long the routers of the home network have to answer each way of asking: enough for a
// slow router, short enough that a host without one hears so soon.
constexpr int DiscoveryMilliseconds = 2000;
// This holds for each request: asking for the address and then for the mapping can take twice as
// long, 6 seconds.
constexpr double NatPmpSeconds = 3;
// A lease that ends by itself means that a host that dies without Unmap leaves the forwarding for
// an hour at most, where the router keeps leases.
constexpr std::uint32_t LeaseSeconds = 3600;
// A router that keeps only permanent forwardings is asked again now and then all the same,
// in case it restarted and forgot.
constexpr double PermanentRenewSeconds = 1200;
constexpr int UpnpOnlyPermanentLeases = 725;
constexpr int UpnpConflictInMapping = 718;
constexpr const char* Description = "snorvels";

using Clock = std::chrono::steady_clock;

// The host part of "http://HOST:PORT/path".
std::string UrlHost(const char* url) {
  if (url == nullptr) return {};
  std::string text(url);
  const std::size_t scheme = text.find("://");
  if (scheme == std::string::npos) return {};
  text = text.substr(scheme + 3);
  // With neither a port nor a path, find_first_of gives npos and the whole rest is the host.
  return text.substr(0, text.find_first_of(":/"));
}

}  // namespace

// Compares the address with each IPv4 interface of this machine under that interface's netmask.
// Host names are not looked up: what inet_pton cannot read as IPv4, an empty string included, is
// false.
bool OnOwnNetwork(const std::string& address) {
  in_addr wanted{};
  if (inet_pton(AF_INET, address.c_str(), &wanted) != 1) return false;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return false;
  bool own = false;
  for (const ifaddrs* entry = all; entry != nullptr && !own; entry = entry->ifa_next) {
    // An interface may come without an address or a netmask, and the casts below hold only for
    // IPv4.
    if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto ours = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
    const auto mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
    // All three values are in network byte order, so they can be masked and compared as they are.
    // With a 24-bit mask the first three of the four numbers must agree.
    own = (ours & mask) == (wanted.s_addr & mask);
  }
  freeifaddrs(all);
  return own;
}

// The state of the thread behind a RouterPort. `mutex` guards `stop` alone; the rest needs no lock
// because no two threads use it at once.
struct RouterPort::Inside {
  std::uint16_t port = 0;
  std::function<void(const std::string&)> say;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable stopped;
  bool stop = false;

  // Tells Run how to renew and Unmap how to undo; it is set only once a mapping has succeeded.
  enum class Way { None, Upnp, NatPmp } way = Way::None;
  UPNPUrls urls{};
  IGDdatas data{};
  // Set once miniupnpc has filled `urls`, whose strings must then be freed.
  bool haveUrls = false;
  char lanAddress[64] = "";
  natpmp_t natpmp{};
  bool natpmpOpen = false;
  std::string externalAddress;
  // 0 until the router has granted a port. After that the same port is asked for at each renewal,
  // so that the address friends were given stays good.
  std::uint16_t externalPort = 0;
  double renewSeconds = 0;

  // Runs after ~RouterPort has joined the thread, so nothing uses the URLs or the socket any more.
  ~Inside() {
    if (haveUrls) FreeUPNPUrls(&urls);
    if (natpmpOpen) closenatpmp(&natpmp);
  }

  // Waits up to `seconds`; true once the host is ending.
  bool Stopping(double seconds) {
    std::unique_lock<std::mutex> lock(mutex);
    // The flag is looked at before any waiting, so Stopping(0) is a plain check and a stop set
    // earlier is not missed.
    return stopped.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stop; });
  }

  void Run();
  bool FindIgd(std::string& why);
  bool MapUpnp(std::string& why);
  bool FindNatPmp(std::string& why);
  bool MapNatPmp(std::uint32_t lifetime, std::string& why);
  bool AwaitNatPmp(natpmpresp_t& response, std::string& why);
  void Unmap();
  std::string Forwarded() const {
    return "the router forwards UDP port " + std::to_string(externalPort) + "; friends join with: snorvels --join " +
           externalAddress + ":" + std::to_string(externalPort);
  }
};

RouterPort::RouterPort(std::uint16_t port, std::function<void(const std::string&)> say)
    : inside_(std::make_unique<Inside>()) {
  // The port and `say` must be in place before the thread starts, as it reads them without a lock.
  inside_->port = port;
  inside_->say = std::move(say);
  inside_->thread = std::thread([this] { RunNetworkThread([this] { inside_->Run(); }); });
}

RouterPort::~RouterPort() {
  {
    // Without the lock, the thread could find `stop` false, miss the notification and sleep on
    // until its next renewal.
    const std::lock_guard<std::mutex> lock(inside_->mutex);
    inside_->stop = true;
  }
  inside_->stopped.notify_all();
  // Only Stopping watches the flag, so this waits for a discovery or a request already under way
  // to end, and for Unmap.
  inside_->thread.join();
}

void RouterPort::Inside::Run() {
  std::string upnpWhy, natpmpWhy;
  if (FindIgd(upnpWhy) && MapUpnp(upnpWhy)) {
    way = Way::Upnp;
  } else if (!Stopping(0) && FindNatPmp(natpmpWhy) && MapNatPmp(LeaseSeconds, natpmpWhy)) {
    way = Way::NatPmp;
  }
  if (way == Way::None) {
    // When the host is already ending, NAT-PMP may not even have been tried, and the message would
    // be of no use.
    if (!Stopping(0)) {
      say("no router forwards UDP port " + std::to_string(port) + " (UPnP: " + upnpWhy + "; NAT-PMP: " + natpmpWhy +
          "); players outside this network can join only once the router forwards that port to this "
          "machine (the README tells how)");
    }
    return;
  }
  say(Forwarded());
  while (!Stopping(renewSeconds)) {
    std::string why;
    const std::uint16_t before = externalPort;
    const bool renewed = way == Way::Upnp ? MapUpnp(why) : MapNatPmp(LeaseSeconds, why);
    if (!renewed) {
      say("the router did not renew the forwarding of UDP port " + std::to_string(externalPort) + ": " + why +
          "; asking again later");
      // Must come after the call, as MapUpnp sets renewSeconds even when it is refused. The next
      // success puts the normal rest back.
      renewSeconds = 60;
    } else if (externalPort != before) {
      // The router may grant another port at a renewal, and the address given out before then no
      // longer works.
      say(Forwarded());
    }
  }
  Unmap();
}

bool RouterPort::Inside::FindIgd(std::string& why) {
  int error = 0;
  UPNPDev* found = upnpDiscover(DiscoveryMilliseconds, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
  // Only devices on this machine's own networks are asked; an answer naming any other
  // address is left alone.
  UPNPDev* near = nullptr;
  UPNPDev* far = nullptr;
  while (found != nullptr) {
    // The successor is read first, because pNext is overwritten when the device moves to the front
    // of its new list.
    UPNPDev* next = found->pNext;
    UPNPDev*& list = OnOwnNetwork(UrlHost(found->descURL)) ? near : far;
    found->pNext = list;
    list = found;
    found = next;
  }
  // Each device is now in exactly one of the two lists, so each list is freed on its own.
  if (far != nullptr) freeUPNPDevlist(far);
  if (near == nullptr) {
    why = "no answer";
    return false;
  }
  const int valid = UPNP_GetValidIGD(near, &urls, &data, lanAddress, sizeof lanAddress);
  freeUPNPDevlist(near);
  // Set before the checks below, so that the URLs are freed even when this gateway is turned down.
  haveUrls = valid != 0;
  if (valid != 1) {
    why = valid == 0 ? "no internet gateway among the devices that answered" : "the gateway is not connected";
    return false;
  }
  // The control address comes from the description the device sent and may name another host than
  // the one it was fetched from, so it is checked separately.
  if (!OnOwnNetwork(UrlHost(urls.controlURL))) {
    why = "the gateway's control address is not on this network";
    return false;
  }
  return true;
}

// Serves both the first request and the renewals; a renewal asks for the external port granted
// before.
bool RouterPort::Inside::MapUpnp(std::string& why) {
  const std::string inside = std::to_string(port);
  const std::string wanted = std::to_string(externalPort != 0 ? externalPort : port);
  const std::string lease = std::to_string(LeaseSeconds);
  int result = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, wanted.c_str(), inside.c_str(), lanAddress,
                                   Description, "UDP", nullptr, lease.c_str());
  // Renewing halfway, after 1,800 of 3,600 seconds, leaves the other half for the tries a minute
  // apart that follow a failure.
  renewSeconds = LeaseSeconds / 2.0;
  if (result == UpnpOnlyPermanentLeases) {
    // A lease of 0 asks for a permanent forwarding, which does not run out and has to be deleted
    // by Unmap.
    result = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, wanted.c_str(), inside.c_str(), lanAddress,
                                 Description, "UDP", nullptr, "0");
    renewSeconds = PermanentRenewSeconds;
  }
  char reserved[8] = "";
  if (result == UpnpConflictInMapping) {
    // The port is another machine's on the router: any free one will do.
    result = UPNP_AddAnyPortMapping(urls.controlURL, data.first.servicetype, wanted.c_str(), inside.c_str(),
                                    lanAddress, Description, "UDP", nullptr, lease.c_str(), reserved);
  }
  if (result != UPNPCOMMAND_SUCCESS) {
    why = std::string("the router refused: ") + strupnperror(result);
    return false;
  }
  // `reserved` is filled only when the router chose the port itself; otherwise the port asked for
  // is the one granted.
  externalPort = static_cast<std::uint16_t>(std::stoi(reserved[0] != '\0' ? std::string(reserved) : wanted));
  char external[64] = "";
  if (UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, external) != UPNPCOMMAND_SUCCESS ||
      external[0] == '\0') {
    // The forwarding works even when the router does not tell its address, so this counts as
    // success and the message shows a placeholder.
    std::strcpy(external, "THE-ROUTERS-ADDRESS");
  }
  externalAddress = external;
  return true;
}

bool RouterPort::Inside::FindNatPmp(std::string& why) {
  const int opened = initnatpmp(&natpmp, 0, 0);
  if (opened != 0) {
    why = opened == NATPMP_ERR_CANNOTGETGATEWAY ? "no default gateway" : "could not ask the gateway";
    return false;
  }
  // Set only after initnatpmp has succeeded, so that the destructor closes only what was opened.
  natpmpOpen = true;
  natpmpresp_t response{};
  if (sendpublicaddressrequest(&natpmp) < 0 || !AwaitNatPmp(response, why)) return false;
  char external[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &response.pnu.publicaddress.addr, external, sizeof external);
  externalAddress = external;
  return true;
}

bool RouterPort::Inside::MapNatPmp(std::uint32_t lifetime, std::string& why) {
  natpmpresp_t response{};
  const std::uint16_t wanted = externalPort != 0 ? externalPort : port;
  if (sendnewportmappingrequest(&natpmp, NATPMP_PROTOCOL_UDP, port, wanted, lifetime) < 0) {
    why = "could not ask the gateway";
    return false;
  }
  if (!AwaitNatPmp(response, why)) return false;
  // A lifetime of 0 asks for removal. The port is left as it was, since Unmap still names it in
  // its message.
  if (lifetime == 0) return true;
  externalPort = response.pnu.newportmapping.mappedpublicport;
  // Goes by the lifetime granted, not the one asked for: a router that grants 1,200 seconds is
  // asked again after 600.
  renewSeconds = response.pnu.newportmapping.lifetime / 2.0;
  return true;
}

// The answer to the request in flight, within NatPmpSeconds; libnatpmp sends it again
// meanwhile as the protocol has it.
bool RouterPort::Inside::AwaitNatPmp(natpmpresp_t& response, std::string& why) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(NatPmpSeconds));
  for (;;) {
    const int read = readnatpmpresponseorretry(&natpmp, &response);
    if (read == 0) return true;
    if (read != NATPMP_TRYAGAIN) {
      why = read == NATPMP_ERR_NOGATEWAYSUPPORT ? "the gateway does not take it" : "the gateway refused";
      return false;
    }
    timeval retry{};
    getnatpmprequesttimeout(&natpmp, &retry);
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
    if (left.count() <= 0) {
      why = "no answer";
      return false;
    }
    const long long retryMicroseconds = retry.tv_sec * 1000000LL + retry.tv_usec;
    // Sleeps until libnatpmp wants to send again, but not past the deadline: with 500 ms left and
    // a retry due in 750, it waits 500. The floor of 1 ms keeps a retry already due from spinning
    // the loop.
    const long long wait = std::min<long long>(left.count(), std::max(retryMicroseconds, 1000LL));
    timeval step{static_cast<time_t>(wait / 1000000), static_cast<suseconds_t>(wait % 1000000)};
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(natpmp.s, &readable);
    // The result does not matter: after a datagram, a timeout or an interruption the loop reads
    // again and checks the time.
    select(natpmp.s + 1, &readable, nullptr, nullptr, &step);
  }
}

void RouterPort::Inside::Unmap() {
  std::string why;
  bool removed = false;
  if (way == Way::Upnp) {
    const std::string external = std::to_string(externalPort);
    removed = UPNP_DeletePortMapping(urls.controlURL, data.first.servicetype, external.c_str(), "UDP", nullptr) ==
              UPNPCOMMAND_SUCCESS;
  } else if (way == Way::NatPmp) {
    removed = MapNatPmp(0, why);
  }
  // A failed removal is only reported and not tried again, so that the host can end.
  say(removed ? "the router no longer forwards UDP port " + std::to_string(externalPort)
              : "the router did not answer when asked to stop forwarding UDP port " + std::to_string(externalPort));
}

}  // namespace console::net
