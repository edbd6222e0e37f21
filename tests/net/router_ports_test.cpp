// The host's asking of its home router against a router of the test's own that does what a
// hostile device on the home network might: numbers that are none, answers a byte every
// two seconds or never, floods of SSDP answers, descriptions without end, addresses off the
// host's networks, NAT-PMP lifetimes of 0 and 1 second. Whatever it does, the host lives,
// tells a reason, sends nothing where it must not, and ends within InTime.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "console/net/router_http.h"
#include "console/net/router_natpmp.h"
#include "console/net/router_ports.h"
#include "console/net/router_ssdp.h"
#include "console/net/router_url.h"
#include "net/router_fake.h"

using namespace console::net;
using router_fake::Bystander;
using router_fake::FakeRouter;
using router_fake::Manner;
using router_fake::Plan;

namespace {

constexpr std::uint16_t HostPort = 40123;
constexpr double Patience = 30;  // for what the router thread does at once, even under load
// The host ends within this of its end, whatever the router does.
constexpr double InTime = 3;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each case's own addresses: its router at 127.44.N.1, what it must never reach at 127.45.N.1.
std::string RouterAddress(int n) { return "127.44." + std::to_string(n) + ".1"; }
std::string FarAddress(int n) { return "127.45." + std::to_string(n) + ".1"; }
std::uint32_t RouterIp(int n) { return *DottedAddress(RouterAddress(n)); }

// The lines the host tells, as they come.
class Heard {
 public:
  void Say(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
    came_.notify_all();
  }
  bool Await(const std::string& part, double seconds = Patience) {
    std::unique_lock<std::mutex> lock(mutex_);
    return came_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return CountLocked(part) > 0; });
  }
  int Count(const std::string& part) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return CountLocked(part);
  }
  std::string All() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::string all;
    for (const std::string& line : lines_) all += "\n  " + line;
    return all.empty() ? " (nothing)" : all;
  }

 private:
  int CountLocked(const std::string& part) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const std::string& line) { return line.find(part) != std::string::npos; }));
  }
  std::mutex mutex_;
  std::condition_variable came_;
  std::vector<std::string> lines_;
};

// What every row of a table has: what it shows, and the number of its addresses.
struct Row {
  const char* what;
  int n;
};

// A row's name for the test's: its `what`, letters and digits only.
template <typename Row>
std::string CaseName(const testing::TestParamInfo<Row>& row) {
  std::string name = row.param.what;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Waits until `condition` holds; false when it did not within Patience.
bool Eventually(const std::function<bool()>& condition) {
  for (const double end = Seconds() + Patience; Seconds() < end;) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// The host's asking, pointed at the case's router; `nearOnly` makes only the router's own
// /24 count as this machine's network, so that another loopback address stands for one
// off it.
class Asking {
 public:
  Asking(int n, Plan plan, bool nearOnly = false) : router_(Planned(n, std::move(plan))) {
    RouterSettings settings;
    settings.ssdp = {RouterIp(n), router_.SsdpPort()};
    settings.discoverySeconds = 0.5;
    settings.natpmpGateway = Endpoint{settings.ssdp.address, router_.NatPmpPort()};
    if (nearOnly) {
      settings.isNear = [network = RouterIp(n) & ~0xFFu](std::uint32_t address) { return (address & ~0xFFu) == network; };
    }
    port_.emplace(HostPort, [this](const std::string& line) { heard.Say(line); }, std::move(settings));
  }
  // Ends the host's asking; how long that took.
  double End() {
    const double start = Seconds();
    port_.reset();
    return Seconds() - start;
  }
  FakeRouter& Router() { return router_; }
  Heard heard;

 private:
  static Plan Planned(int n, Plan plan) {
    plan.address = RouterAddress(n);
    return plan;
  }
  FakeRouter router_;
  std::optional<RouterPort> port_;
};

Plan Refusing(const std::string& action, const std::string& reply) {
  Plan plan;
  plan.replies[action] = reply;
  return plan;
}

// --- a router that works: the host's own behaviour, which the hostile cases depart from ---

TEST(RouterPorts, UpnpForwardsForTenMinutesAndTakesItBack) {
  Asking asking(1, Plan{});
  ASSERT_TRUE(asking.heard.Await("the router forwards UDP port")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("the router forwards UDP port 40123; friends join with: snorvels --join "
                               "11.22.33.44:40123"),
            1)
      << asking.heard.All();
  const std::string asked = asking.Router().LastBody("AddPortMapping");
  EXPECT_NE(asked.find("<NewLeaseDuration>600</NewLeaseDuration>"), std::string::npos) << asked;
  EXPECT_NE(asked.find("<NewInternalClient>127."), std::string::npos) << asked;
  EXPECT_LT(asking.End(), InTime);
  EXPECT_EQ(asking.Router().Actions("DeletePortMapping"), 1);
  EXPECT_EQ(asking.heard.Count("the router no longer forwards UDP port 40123"), 1) << asking.heard.All();
}

TEST(RouterPorts, APortTakenOnTheRouterGivesTheOneItReserves) {
  Asking asking(2, Refusing("AddPortMapping", router_fake::Fault("718")));
  ASSERT_TRUE(asking.heard.Await("the router forwards UDP port")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("the router forwards UDP port 7655; friends join with: snorvels --join "
                               "11.22.33.44:7655"),
            1)
      << asking.heard.All();
  EXPECT_LT(asking.End(), InTime);
  EXPECT_NE(asking.Router().LastBody("DeletePortMapping").find("<NewExternalPort>7655<"), std::string::npos);
}

TEST(RouterPorts, NatPmpForwardsForTenMinutesAndTakesItBack) {
  Plan plan;
  plan.ssdpAnswers = 0;
  plan.natpmp = router_fake::NatPmp::Answers;
  Asking asking(3, plan);
  ASSERT_TRUE(asking.heard.Await("the router forwards UDP port")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("friends join with: snorvels --join 11.22.33.44:40123"), 1) << asking.heard.All();
  EXPECT_EQ(asking.Router().natpmpAskedLifetime, 600u);
  EXPECT_LT(asking.End(), InTime);
  EXPECT_EQ(asking.Router().natpmpRemovals, 1);
  EXPECT_EQ(asking.heard.Count("the router no longer forwards UDP port 40123"), 1) << asking.heard.All();
}

// --- numbers that are none: a refusal with a reason, never a crash ---

struct BadNumber : Row {
  Plan plan;
  const char* why;  // the reason told
};
void PrintTo(const BadNumber& row, std::ostream* out) { *out << row.what; }

Plan Reserving(const std::string& port) {
  Plan plan = Refusing("AddPortMapping", router_fake::Fault("718"));
  plan.replies["AddAnyPortMapping"] = router_fake::Success("AddAnyPortMapping", {{"NewReservedPort", port}});
  return plan;
}

const BadNumber BadNumbers[] = {
    {"reserved port abc", 10, Reserving("abc"), "UPnP: the router's reserved port is not a port number"},
    {"reserved port 70000", 11, Reserving("70000"), "UPnP: the router's reserved port is not a port number"},
    {"reserved port -1", 12, Reserving("-1"), "UPnP: the router's reserved port is not a port number"},
    {"reserved port empty", 13, Reserving(""), "UPnP: the router's reserved port is not a port number"},
    {"reserved port 0", 14, Reserving("0"), "UPnP: the router's reserved port is not a port number"},
    {"error code abc", 15, Refusing("AddPortMapping", router_fake::Fault("abc")),
     "UPnP: the router's error code is not a number"},
    {"error code -1", 16, Refusing("AddPortMapping", router_fake::Fault("-1")),
     "UPnP: the router's error code is not a number"},
    {"error code empty", 17, Refusing("AddPortMapping", router_fake::Fault("")),
     "UPnP: the router's error code is not a number"},
    {"Content-Length abc", 18,
     Refusing("AddPortMapping", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\nConnection: close\r\n\r\n"),
     "UPnP: the router's Content-Length is not a number"},
    {"Content-Length -1", 19,
     Refusing("AddPortMapping", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\nConnection: close\r\n\r\n"),
     "UPnP: the router's Content-Length is not a number"},
    {"status 2OO", 20, Refusing("AddPortMapping", "HTTP/1.1 2OO OK\r\nConnection: close\r\n\r\n"),
     "UPnP: the router's answer is not HTTP"},
};

class RouterBadNumbers : public testing::TestWithParam<BadNumber> {};

TEST_P(RouterBadNumbers, AreRefusedWithAReason) {
  const BadNumber& bad = GetParam();
  Asking asking(bad.n, bad.plan);
  ASSERT_TRUE(asking.heard.Await("no router forwards")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count(bad.why), 1) << asking.heard.All();
  EXPECT_LT(asking.End(), InTime);
}

INSTANTIATE_TEST_SUITE_P(Hostile, RouterBadNumbers, testing::ValuesIn(BadNumbers),
                         CaseName<BadNumber>);

TEST(RouterPorts, AnOutsideAddressThatIsNoneLeavesThePlaceholder) {
  Asking asking(21, Refusing("GetExternalIPAddress", router_fake::Success("GetExternalIPAddress",
                                                                          {{"NewExternalIPAddress", "11.22.33.444"}})));
  ASSERT_TRUE(asking.heard.Await("the router forwards UDP port")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("snorvels --join THE-ROUTERS-ADDRESS:40123"), 1) << asking.heard.All();
  EXPECT_LT(asking.End(), InTime);
}

// A gateway behind another router (a carrier's NAT, a second router at home) forwards a
// port nobody outside reaches: it is not taken, and the host says why.
TEST(RouterPorts, AGatewayWithAnOutsideAddressOffTheInternetIsNotTaken) {
  int n = 22;
  for (const char* outside : {"100.64.1.1", "192.168.0.2"}) {
    Asking asking(n++, Refusing("GetExternalIPAddress", router_fake::Success("GetExternalIPAddress",
                                                                             {{"NewExternalIPAddress", outside}})));
    ASSERT_TRUE(asking.heard.Await("no router forwards")) << asking.heard.All();
    EXPECT_EQ(asking.heard.Count("UPnP: your router's own outside address " + std::string(outside) +
                                 " is private: another router or your provider stands in front of it; friends "
                                 "cannot reach you directly"),
              1)
        << asking.heard.All();
    EXPECT_EQ(asking.Router().Actions("AddPortMapping"), 0);
    EXPECT_LT(asking.End(), InTime);
  }
  // The same told by NAT-PMP, which is not asked for a forwarding then.
  Plan plan;
  plan.ssdpAnswers = 0;
  plan.natpmp = router_fake::NatPmp::Answers;
  plan.outside = {10, 82, 1, 2};
  Asking asking(n, plan);
  ASSERT_TRUE(asking.heard.Await("no router forwards")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("NAT-PMP: your router's own outside address 10.82.1.2 is private"), 1)
      << asking.heard.All();
  EXPECT_EQ(asking.Router().natpmpMappings, 0);
  EXPECT_LT(asking.End(), InTime);
}

// --- slow, silent and endless routers: the host ends in time wherever it is cut short ---

struct Stall : Row {
  std::function<Plan()> plan;
  // When the host is cut short: once this holds of the router.
  std::function<bool(FakeRouter&, Heard&)> when;
  const char* told;  // a line the host tells as it ends, if any
};
void PrintTo(const Stall& row, std::ostream* out) { *out << row.what; }

Plan Describing(Manner manner, int answers = 1) {
  Plan plan;
  plan.descriptionManner = manner;
  plan.ssdpAnswers = answers;
  return plan;
}

Plan Acting(const std::string& action, Manner manner) {
  Plan plan;
  plan.manners[action] = manner;
  return plan;
}

bool DescriptionAsked(FakeRouter& router) { return router.descriptionRequests > 0; }
bool Described(FakeRouter& router, Heard&) { return DescriptionAsked(router); }

Plan Gatewaying(router_fake::NatPmp natpmp) {
  Plan plan;
  plan.ssdpAnswers = 0;
  plan.natpmp = natpmp;
  return plan;
}

bool Forwarded(FakeRouter&, Heard& heard) { return heard.Count("the router forwards UDP port") > 0; }

const Stall Stalls[] = {
    {{"description dribbled", 30}, [] { return Describing(Manner::Dribble); }, Described, nullptr},
    {{"description never comes", 31}, [] { return Describing(Manner::Silent); }, Described, nullptr},
    {{"description without end", 32}, [] { return Describing(Manner::Endless); }, Described, nullptr},
    {{"3000 SSDP answers whose descriptions never come", 33}, [] { return Describing(Manner::Silent, 3000); },
     Described, nullptr},
    {{"status dribbled", 34}, [] { return Acting("GetStatusInfo", Manner::Dribble); },
     [](FakeRouter& router, Heard&) { return router.Actions("GetStatusInfo") > 0; }, nullptr},
    {{"forwarding dribbled", 35}, [] { return Acting("AddPortMapping", Manner::Dribble); },
     [](FakeRouter& router, Heard&) { return router.Actions("AddPortMapping") > 0; }, nullptr},
    {{"taking back dribbled", 36}, [] { return Acting("DeletePortMapping", Manner::Dribble); }, Forwarded,
     "the router did not stop forwarding UDP port 40123: the router did not answer in time"},
    {{"taking back never answered", 37}, [] { return Acting("DeletePortMapping", Manner::Silent); }, Forwarded,
     "the router did not stop forwarding UDP port 40123: the router did not answer in time"},
    {{"NAT-PMP never answers", 38}, [] { return Gatewaying(router_fake::NatPmp::Silent); },
     [](FakeRouter& router, Heard&) { return router.natpmpQuestions > 0; }, nullptr},
    {{"NAT-PMP taking back never answered", 39}, [] { return Gatewaying(router_fake::NatPmp::KeepsForwarding); },
     Forwarded, "the router did not stop forwarding UDP port 40123: no answer"},
};

class RouterStalls : public testing::TestWithParam<Stall> {};

TEST_P(RouterStalls, TheHostEndsInTime) {
  const Stall& stall = GetParam();
  Asking asking(stall.n, stall.plan());
  ASSERT_TRUE(Eventually([&] { return stall.when(asking.Router(), asking.heard); })) << asking.heard.All();
  EXPECT_LT(asking.End(), InTime) << asking.heard.All();
  // Told by the thread itself before the host stopped waiting for it: the taking back has
  // a bound of its own, inside the host's.
  if (stall.told != nullptr) {
    EXPECT_EQ(asking.heard.Count(stall.told), 1) << asking.heard.All();
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, RouterStalls, testing::ValuesIn(Stalls),
                         CaseName<Stall>);

// Each wait of the router's thread ends at once when the host ends, not at its own deadline
// (a minute here), and says so: the reason tells the two apart.
struct Wait : Row {
  Plan plan;
  std::function<bool(FakeRouter&)> asked;  // once this holds, the host ends
  std::function<std::string(FakeRouter&, const Waiting&)> wait;  // the reason it ended with
};
void PrintTo(const Wait& row, std::ostream* out) { *out << row.what; }

std::string Fetched(FakeRouter& router, const Waiting& waiting) {
  const auto url = ParseRouterUrl(router.DescriptionUrl());
  HttpReply reply;
  std::uint32_t local = 0;
  std::string why;
  HttpExchange(*url, HttpGet(*url), waiting, reply, local, why);
  return why;
}

std::string AskedGateway(int n, FakeRouter& router, const Waiting& waiting) {
  NatPmpReply reply;
  std::string why;
  AskNatPmp(Endpoint{RouterIp(n), router.NatPmpPort()}, NatPmpAddressQuestion(),
            waiting, reply, why);
  return why;
}

const Wait Waits[] = {
    {{"an answer that never comes", 80}, Describing(Manner::Silent), DescriptionAsked, Fetched},
    {{"an answer dribbled", 81}, Describing(Manner::Dribble), DescriptionAsked, Fetched},
    {{"a gateway that never answers", 82}, Gatewaying(router_fake::NatPmp::Silent),
     [](FakeRouter& router) { return router.natpmpQuestions > 0; },
     [](FakeRouter& router, const Waiting& waiting) { return AskedGateway(82, router, waiting); }},
};

class RouterWaits : public testing::TestWithParam<Wait> {};

TEST_P(RouterWaits, EndWhenTheHostEnds) {
  const Wait& row = GetParam();
  Plan plan = row.plan;
  plan.address = RouterAddress(row.n);
  FakeRouter router(plan);
  StopSignal stop;
  std::thread ending([&] {
    Eventually([&] { return row.asked(router); });
    stop.Raise();
  });
  const std::string why = row.wait(router, Waiting{RouterClock::now() + std::chrono::minutes(1), &stop});
  ending.join();
  EXPECT_EQ(why, "the host is ending");
}

INSTANTIATE_TEST_SUITE_P(Hostile, RouterWaits, testing::ValuesIn(Waits), CaseName<Wait>);

TEST(RouterWaits, TheSearchEndsWhenTheHostEnds) {
  Plan plan = Gatewaying(router_fake::NatPmp::Off);
  plan.address = RouterAddress(83);
  FakeRouter router(plan);
  StopSignal stop;
  std::thread ending([&] {
    Eventually([&] { return router.searches > 0; });
    stop.Raise();
  });
  const double start = Seconds();
  const Discovery found = DiscoverGateways({RouterIp(83), router.SsdpPort()}, 60, [](std::uint32_t) { return true; },
                                           Waiting{RouterClock::time_point::max(), &stop});
  ending.join();
  EXPECT_TRUE(found.descriptions.empty());
  EXPECT_LT(Seconds() - start, Patience);  // of its minute
}

// Left alone, each stalled question gives up by itself: the whole exchange has one
// deadline, however the bytes trickle in, and the host goes on to NAT-PMP.
TEST(RouterPorts, ADribbledAnswerGivesUpAndNatPmpIsAsked) {
  Plan plan = Acting("AddPortMapping", Manner::Dribble);
  plan.natpmp = router_fake::NatPmp::Answers;
  Asking asking(40, plan);
  ASSERT_TRUE(asking.heard.Await("the router forwards UDP port")) << asking.heard.All();
  EXPECT_EQ(asking.Router().natpmpMappings, 1);
  EXPECT_LT(asking.End(), InTime);
}

TEST(RouterPorts, AFloodOfAnswersCostsAFewDescriptionsAtMost) {
  Asking asking(41, Describing(Manner::Silent, 3000));
  ASSERT_TRUE(asking.heard.Await("no router forwards", Patience + MaxDevices * 3)) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("UPnP: the router did not answer in time"), 1) << asking.heard.All();
  EXPECT_EQ(asking.Router().descriptionRequests, static_cast<int>(MaxDevices));
  EXPECT_LT(asking.End(), InTime);
}

struct Oversized : Row {
  Plan plan;
  const char* why;
};
void PrintTo(const Oversized& row, std::ostream* out) { *out << row.what; }

Plan WithDescription(std::string text) {
  Plan plan;
  plan.description = std::move(text);
  return plan;
}

const Oversized Oversizes[] = {
    {"description streamed without end", 42, Describing(Manner::Endless),
     "UPnP: the router's answer is larger than 64 KB"},
    {"description of 65537 bytes", 43, WithDescription(std::string(65537, ' ')),
     "UPnP: the router's Content-Length is not a number up to 65536"},
    {"answer claiming 400 MB", 44,
     Refusing("GetStatusInfo", "HTTP/1.1 200 OK\r\nContent-Length: 400000000\r\nConnection: close\r\n\r\n<"),
     "UPnP: the router's Content-Length is not a number up to 65536"},
};

class RouterOversizes : public testing::TestWithParam<Oversized> {};

TEST_P(RouterOversizes, AreReadNoFurtherThan64KB) {
  const Oversized& oversized = GetParam();
  Asking asking(oversized.n, oversized.plan);
  ASSERT_TRUE(asking.heard.Await("no router forwards")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count(oversized.why), 1) << asking.heard.All();
  // The host hung up after its 64 KB; what the kernel's buffers took up meanwhile is a few
  // megabytes, not the 400 MB on offer.
  EXPECT_LT(asking.Router().endlessBytes, 32LL << 20);
  EXPECT_LT(asking.End(), InTime);
}

INSTANTIATE_TEST_SUITE_P(Hostile, RouterOversizes, testing::ValuesIn(Oversizes),
                         CaseName<Oversized>);

// --- addresses off the host's networks: never asked, not even once ---

TEST(RouterPorts, ADescriptionOffTheNetworkIsNeverFetched) {
  Bystander far(FarAddress(50));
  Plan plan;
  plan.location = "http://" + FarAddress(50) + ":" + std::to_string(far.Port()) + "/rootDesc.xml";
  Asking asking(50, plan, true);
  ASSERT_TRUE(asking.heard.Await("no router forwards")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("UPnP: no device on this network answered"), 1) << asking.heard.All();
  EXPECT_LT(asking.End(), InTime);
  EXPECT_EQ(far.Connections(), 0);
}

TEST(RouterPorts, AControlAddressOffTheNetworkIsNeverAsked) {
  Bystander far(FarAddress(51));
  Plan plan;
  plan.controlUrl = "http://" + FarAddress(51) + ":" + std::to_string(far.Port()) + "/ctl/IPConn";
  Asking asking(51, plan, true);
  ASSERT_TRUE(asking.heard.Await("no router forwards")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("UPnP: the gateway's control address is not on this network"), 1)
      << asking.heard.All();
  EXPECT_LT(asking.End(), InTime);
  EXPECT_EQ(far.Connections(), 0);
  EXPECT_EQ(asking.Router().Actions("GetStatusInfo"), 0);
}

// The same with this machine's real networks, the address of the attack that found it.
TEST(RouterPorts, AControlAddressOnNoNetworkOfThisMachineIsRefused) {
  if (OnOwnNetwork("198.51.100.7")) GTEST_SKIP() << "this machine is on 198.51.100.0/24";
  Plan plan;
  plan.controlUrl = "http://198.51.100.7:5001/ctl/IPConn";
  Asking asking(52, plan);
  ASSERT_TRUE(asking.heard.Await("no router forwards")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("UPnP: the gateway's control address is not on this network"), 1)
      << asking.heard.All();
  EXPECT_LT(asking.End(), InTime);
}

// --- NAT-PMP lifetimes and answers that are none ---

struct Lifetime : Row {
  std::uint32_t lifetime;
  const char* told;
  int forwardings;  // lines that tell one
};
void PrintTo(const Lifetime& row, std::ostream* out) { *out << row.what; }

const Lifetime Lifetimes[] = {
    {"lifetime 0", 60, 0, "NAT-PMP: the gateway granted no forwarding", 0},
    {"lifetime 1", 61, 1, "the router forwards UDP port 40123", 1},
    {"lifetime 2", 62, 2, "the router forwards UDP port 40123", 1},
};

class RouterLifetimes : public testing::TestWithParam<Lifetime> {};

// However short the time a gateway grants, the host asks again no sooner than a minute on
// and tells the forwarding once.
TEST_P(RouterLifetimes, CauseNoFloodOfQuestionsOrLines) {
  const Lifetime& lifetime = GetParam();
  Plan plan;
  plan.ssdpAnswers = 0;
  plan.natpmp = router_fake::NatPmp::Answers;
  plan.lifetime = lifetime.lifetime;
  Asking asking(lifetime.n, plan);
  ASSERT_TRUE(asking.heard.Await(lifetime.told)) << asking.heard.All();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(asking.Router().natpmpMappings, 1);
  EXPECT_EQ(asking.heard.Count("the router forwards UDP port"), lifetime.forwardings) << asking.heard.All();
  EXPECT_LT(asking.End(), InTime);
}

INSTANTIATE_TEST_SUITE_P(Hostile, RouterLifetimes, testing::ValuesIn(Lifetimes),
                         CaseName<Lifetime>);

TEST(RouterPorts, GarbledNatPmpAnswersAreNoAnswers) {
  Plan plan;
  plan.ssdpAnswers = 0;
  plan.natpmp = router_fake::NatPmp::Garbled;
  Asking asking(63, plan);
  ASSERT_TRUE(asking.heard.Await("no router forwards")) << asking.heard.All();
  EXPECT_EQ(asking.heard.Count("NAT-PMP: no answer"), 1) << asking.heard.All();
  EXPECT_LT(asking.End(), InTime);
}

// --- the host's own output ---

// A line the host cannot get out (its output a pipe nobody reads) holds the thread where
// no deadline reaches it; the host ends all the same.
TEST(RouterPorts, TheHostEndsInTimeWhileALineCannotBeTold) {
  FakeRouter router([] {
    Plan plan;
    plan.address = RouterAddress(70);
    return plan;
  }());
  std::mutex mutex;
  std::condition_variable released;
  bool telling = false, release = false;
  RouterSettings settings;
  settings.ssdp = {RouterIp(70), router.SsdpPort()};
  settings.discoverySeconds = 0.5;
  settings.natpmpGateway = Endpoint{settings.ssdp.address, router.NatPmpPort()};
  auto port = std::make_optional<RouterPort>(
      HostPort,
      [&](const std::string&) {
        std::unique_lock<std::mutex> lock(mutex);
        telling = true;
        released.notify_all();
        released.wait(lock, [&] { return release; });
      },
      settings);
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(released.wait_for(lock, std::chrono::duration<double>(Patience), [&] { return telling; }));
  }
  const double start = Seconds();
  port.reset();
  EXPECT_LT(Seconds() - start, InTime);
  {
    const std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  released.notify_all();
  // The thread left behind has nothing more to tell and soon ends; the router it asks
  // lives until then.
  EXPECT_TRUE(Eventually([&] { return router.Actions("DeletePortMapping") > 0; }));
}

}  // namespace
