#include "console/net/router_ports.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "console/net/net_link.h"
#include "console/net/router_natpmp.h"
#include "console/net/router_ssdp.h"
#include "console/net/router_upnp.h"
#include "console/net/router_wait.h"

namespace console::net {
namespace {

// How long the gateway has to answer each NAT-PMP question, its repeats included.
constexpr double NatPmpSeconds = 3;
// What friends are told to join when the router does not tell its outside address.
constexpr const char* UnknownAddress = "THE-ROUTERS-ADDRESS";

}  // namespace

struct RouterPort::Inside {
  std::uint16_t port = 0;
  std::function<void(const std::string&)> say;
  RouterSettings settings;
  std::thread thread;
  StopSignal stop;
  // Once the host has stopped waiting for the thread, nothing more is told.
  std::atomic<bool> silenced{false};
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;

  enum class Way { None, Upnp, NatPmp } way = Way::None;
  Gateway gateway;
  Endpoint natpmp;
  std::string externalAddress;
  std::uint16_t externalPort = 0;
  std::string toldAddress;
  std::uint16_t toldPort = 0;
  double renewSeconds = LeaseSeconds / 2.0;
  bool renewFailing = false;

  void Say(const std::string& line) {
    if (!silenced.load()) say(line);
  }
  // Every question while the host runs is cut short by its ending.
  Waiting Running() const { return Waiting{RouterClock::time_point::max(), &stop}; }

  void Run();
  bool TryUpnp(std::string& why);
  bool TryNatPmp(std::string& why);
  bool MapNatPmp(std::uint16_t wanted, std::string& why);
  void Renew();
  void TellIfChanged();
  void TakeBack();
};

RouterPort::RouterPort(std::uint16_t port, std::function<void(const std::string&)> say, RouterSettings settings)
    : inside_(std::make_shared<Inside>()) {
  inside_->port = port;
  inside_->say = std::move(say);
  inside_->settings = std::move(settings);
  // The thread holds the inside too, so that a thread the host could not wait for still
  // has all it uses until it ends.
  inside_->thread = std::thread([inside = inside_] {
    RunSideThread("asking the router", [&inside] { inside->Run(); });
    {
      const std::lock_guard<std::mutex> lock(inside->mutex);
      inside->finished = true;
    }
    inside->ended.notify_all();
  });
}

RouterPort::~RouterPort() {
  inside_->stop.Raise();
  std::unique_lock<std::mutex> lock(inside_->mutex);
  const bool finished = inside_->ended.wait_for(lock, std::chrono::duration<double>(EndingSeconds),
                                                [this] { return inside_->finished; });
  lock.unlock();
  if (finished) {
    inside_->thread.join();
  } else {
    // Stuck where no deadline reaches (telling a line to an output nobody reads): the host
    // ends without it.
    inside_->silenced.store(true);
    inside_->thread.detach();
  }
}

void RouterPort::Inside::Run() {
  std::string upnpWhy, natpmpWhy;
  if (TryUpnp(upnpWhy)) {
    way = Way::Upnp;
  } else if (!stop.Raised() && TryNatPmp(natpmpWhy)) {
    way = Way::NatPmp;
  }
  if (way == Way::None) {
    if (!stop.Raised()) {
      Say("no router forwards UDP port " + std::to_string(port) + " (UPnP: " + upnpWhy + "; NAT-PMP: " + natpmpWhy +
          "); players outside this network can join only once the router forwards that port to this "
          "machine (the README tells how)");
    }
    return;
  }
  TellIfChanged();
  while (!AwaitStop(Within(renewSeconds, Running()))) Renew();
  TakeBack();
}

bool RouterPort::Inside::TryUpnp(std::string& why) {
  const Discovery found = DiscoverGateways(settings.ssdp, settings.discoverySeconds, settings.isNear, Running());
  if (found.descriptions.empty()) {
    why = found.answered ? "no device on this network answered" : "no answer";
    return false;
  }
  if (!FindGateway(found.descriptions, settings.isNear, Running(), gateway, why)) return false;
  std::uint16_t external = port;
  if (!AddMapping(gateway, port, external, LeaseSeconds, Running(), why)) return false;
  externalPort = external;
  const auto outside = ExternalAddress(gateway, Running());
  externalAddress = outside ? DottedText(*outside) : UnknownAddress;
  renewSeconds = LeaseSeconds / 2.0;
  return true;
}

bool RouterPort::Inside::TryNatPmp(std::string& why) {
  if (settings.natpmpGateway) {
    natpmp = *settings.natpmpGateway;
  } else if (const auto found = DefaultGateway()) {
    natpmp = Endpoint{*found, NatPmpPort};
  } else {
    why = "no default gateway";
    return false;
  }
  return MapNatPmp(port, why);
}

// Asks the outside address and the forwarding; what the gateway grants is kept only when
// it grants both, a port and some time.
bool RouterPort::Inside::MapNatPmp(std::uint16_t wanted, std::string& why) {
  NatPmpReply address, mapping;
  if (!AskNatPmp(natpmp, NatPmpAddressQuestion(), Within(NatPmpSeconds, Running()), address, why)) return false;
  // Behind another router a forwarding is of no use: it is not asked for.
  if (address.address != 0 && !PublicAddress(address.address)) {
    why = BehindAnotherNat(address.address);
    return false;
  }
  if (!AskNatPmp(natpmp, NatPmpMappingQuestion(port, wanted, LeaseSeconds), Within(NatPmpSeconds, Running()), mapping,
                 why)) {
    return false;
  }
  if (mapping.externalPort == 0 || mapping.lifetime == 0) {
    why = "the gateway granted no forwarding";
    return false;
  }
  externalAddress = address.address != 0 ? DottedText(address.address) : UnknownAddress;
  externalPort = mapping.externalPort;
  // Renewed at half its time, as NAT-PMP has it, but never sooner than LeastRenewSeconds:
  // a gateway that grants a second does not make the host ask every half second.
  renewSeconds = std::max(LeastRenewSeconds, mapping.lifetime / 2.0);
  return true;
}

void RouterPort::Inside::Renew() {
  std::string why;
  bool renewed = false;
  if (way == Way::Upnp) {
    std::uint16_t external = externalPort;
    renewed = AddMapping(gateway, port, external, LeaseSeconds, Running(), why);
    if (renewed) {
      externalPort = external;
      if (const auto outside = ExternalAddress(gateway, Running())) externalAddress = DottedText(*outside);
      renewSeconds = LeaseSeconds / 2.0;
    }
  } else {
    renewed = MapNatPmp(externalPort, why);
  }
  if (renewed) {
    renewFailing = false;
    TellIfChanged();
    return;
  }
  if (stop.Raised()) return;
  // Told once, not at every try of a router that keeps refusing.
  if (!renewFailing) {
    Say("the router did not renew the forwarding of UDP port " + std::to_string(externalPort) + ": " + why +
        "; asking again later");
  }
  renewFailing = true;
  renewSeconds = LeastRenewSeconds;
}

// The line friends need, told again only when what they need has changed.
void RouterPort::Inside::TellIfChanged() {
  if (externalAddress == toldAddress && externalPort == toldPort) return;
  toldAddress = externalAddress;
  toldPort = externalPort;
  Say("the router forwards UDP port " + std::to_string(externalPort) + "; friends join with: snorvels --join " +
      externalAddress + ":" + std::to_string(externalPort));
}

// Only what the router granted is taken back: a question cut short by the ending may or
// may not have been granted, and its lease ends by itself.
void RouterPort::Inside::TakeBack() {
  const Waiting ending = Within(TakeBackSeconds, Waiting{RouterClock::time_point::max(), nullptr});
  std::string why;
  bool removed = false;
  if (way == Way::Upnp) {
    removed = DeleteMapping(gateway, externalPort, ending, why);
  } else {
    NatPmpReply reply;
    removed = AskNatPmp(natpmp, NatPmpMappingQuestion(port, 0, 0), ending, reply, why);
  }
  Say(removed ? "the router no longer forwards UDP port " + std::to_string(externalPort)
              : "the router did not stop forwarding UDP port " + std::to_string(externalPort) + ": " + why);
}

}  // namespace console::net
