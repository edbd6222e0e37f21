// A headless host's `serve` runs each guest's visit whole and in order, however the
// network's timing fell: here every visit is over before the host reaches its serve, as on
// a machine too loaded for the host to keep up with its guests.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "console/net/host_console.h"
#include "console/net/net_guest.h"
#include "console/net/net_host.h"

using namespace console;
using namespace console::net;

namespace {

constexpr char Code[] = "K7MQ2X9RTB4W";
constexpr double Patience = 60;  // seconds: far more than loopback ever needs

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A guest joins, sends one wait line of `seconds` and leaves; returns once the host has
// seen it go.
void Visit(NetHost& host, double seconds) {
  NetGuest guest(Seconds);
  std::string error;
  ASSERT_TRUE(guest.Join("127.0.0.1", host.Port(), Code, Role::Guest, Patience, error)) << error;
  guest.SendLine(Line{Line::Kind::Wait, {}, {}, seconds});
  guest.Leave();
  for (const double end = Seconds() + Patience; host.GuestPresent() && Seconds() < end;) host.AwaitGuestEvent(0.05);
  ASSERT_FALSE(host.GuestPresent()) << "the host never saw the guest leave";
}

}  // namespace

TEST(ServedVisits, VisitsOverBeforeTheServeAreEachServedWholeAndInOrder) {
  const std::vector<std::vector<double>> cases = {{0.25}, {0.25, 0.75}, {0.5, 1.5, 2.5}};
  for (const std::vector<double>& visits : cases) {
    NetHost host;
    std::string error;
    ASSERT_TRUE(host.Listen(0, Code, error)) << error;
    HostConsole console(host, true);
    for (const double seconds : visits) Visit(host, seconds);
    for (const double seconds : visits) {
      ASSERT_TRUE(console.AwaitSender(Patience)) << visits.size() << " visits: a visit was lost";
      const std::optional<ScriptLine> line = console.NextLine();
      ASSERT_TRUE(line.has_value());
      EXPECT_EQ(line->kind, ScriptLine::Kind::Wait);
      EXPECT_DOUBLE_EQ(line->seconds, seconds);
      EXPECT_FALSE(console.NextLine().has_value()) << "the serve ends where the guest left";
    }
    EXPECT_FALSE(console.AwaitSender(0.2)) << "no visit is served twice";
  }
}
