// The host's door. Strangers without the join code, from the guest's very address (as behind
// one home's router or a carrier's), send what they like while a guest who knows the code
// joins: they get no answer, and the guest gets in. Then peers that know the code's tag and
// misbehave (hold connections open without answering, crowd the places, guess codes, come
// and go): the host's limits meter them, and after each a guest tries to get in (from
// 127.0.0.1, the peers' address where a case says so).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "console/net/guest_console.h"

#include "console/net/join_code.h"
#include "console/net/net_guest.h"
#include "console/net/net_host.h"
#include "net/peer_handshake.h"
#include "net/stranger.h"

using namespace console::net;
using strangers::Knocker;
using strangers::Seconds;
using strangers::Stranger;

namespace {

constexpr char Code[] = "K7MQ2X9RTB4W";
constexpr char WrongCode[] = "K7MQ2X9RTB4X";
constexpr char Home[] = "127.0.0.1";  // the guest's address
// Seconds a guest tries to get in: more than the strangers' places last, less than the
// half minute ENet itself would hold a place, so a fault in the door shows.
constexpr double GuestPatience = 15;
constexpr double Patience = 30;  // for what loopback does at once, even under load

class Door {
 public:
  Door() {
    std::string error;
    if (!host.Listen(0, Code, error)) ADD_FAILURE() << error;
  }
  std::uint16_t Port() const { return host.Port(); }
  // The guest's error, empty when it got in.
  std::string GuestTries() {
    NetGuest guest(Seconds);
    std::string error;
    if (guest.Join(Home, Port(), Code, Role::Guest, GuestPatience, error)) {
      guest.Leave();
      return "";
    }
    return error.empty() ? "refused without a reason" : error;
  }
  // Answers the host's challenge on an open connection with `code`, as `role`.
  void Answer(Stranger& stranger, int which, const std::string& code, Role role = Role::Guest) {
    ASSERT_TRUE(stranger.AwaitMessages(which, 1)) << "no challenge";
    peer_handshake::Answer answer;
    ASSERT_TRUE(peer_handshake::AnswerHello(stranger.Received(which)[0], code, role, DrawKeyPair(), answer))
        << "the first message is not the challenge but refusal " << stranger.RefusalOn(which);
    stranger.Send(which, answer.join);
  }

  NetHost host;
  // The tag of the code's connect requests, for peers that know the code.
  const KnockKey knock = KnockKeyOf(peer_handshake::DoorOf(Code));
};

std::string From(int n) { return "127.0.0." + std::to_string(n); }
// Addresses of a case's own: ENet on the host forgets a stranger's connections only some
// seconds after the stranger has gone, and a later stranger from the same address may get
// the same port and with it what the host still sends to those.
std::string FromRange(int range, int n) { return "127.0." + std::to_string(range) + "." + std::to_string(n); }
int Reason(Refusal r) { return static_cast<int>(r); }

const std::string InAfterAWait;  // the guest gets in, perhaps after the door clears
const std::string TooManyTries = "the host refuses us for now: too many tries from your address";

struct Case {
  const char* what;
  // What the strangers do, and what they see; then what the guest sees.
  std::function<void(Door&)> strangers;
  std::string guest;
};

const Case Cases[] = {
    {"a connection that never answers the challenge is refused for it within seconds",
     [](Door& door) {
       Stranger silent(Home, door.Port(), 16, door.knock);
       const int link = silent.Open();
       ASSERT_GE(link, 0);
       const double opened = Seconds();
       EXPECT_TRUE(silent.AwaitDrop(link, Patience));
       EXPECT_EQ(silent.RefusalOn(link), Reason(Refusal::TooSlow));
       // ENet itself would have kept it twice as long; the host's own rule is what ends it.
       EXPECT_LT(Seconds() - opened, 2 * ProofSeconds + 2);
     },
     InAfterAWait},
    {"connections still proving the code have a few places per address; the next is told why",
     [](Door& door) {
       Stranger crowd(Home, door.Port(), 16, door.knock);
       std::vector<int> links;
       for (int i = 0; i < UnprovedPerAddress; ++i) links.push_back(crowd.Open());
       const int one = crowd.Open();
       ASSERT_GE(one, 0);
       EXPECT_TRUE(crowd.AwaitDrop(one));
       EXPECT_EQ(crowd.RefusalOn(one), Reason(Refusal::TooManyTries));
       // A guest behind the same address waits until the stranger lets go.
       EXPECT_EQ(door.GuestTries(), TooManyTries);
       for (const int link : links) crowd.Close(link);
       crowd.Service(0.5);
     },
     InAfterAWait},
    {"bare connect requests from the guest's address hold no place for long",
     [](Door& door) {
       Knocker knocker(Home, door.Port(), 64, door.knock);
       knocker.Knock(48);
     },
     InAfterAWait},
    {"bare connect requests from many addresses, more than ENet's places, hold none for long",
     [](Door& door) {
       std::vector<std::unique_ptr<Knocker>> knockers;
       for (int n = 2; n < 60; ++n) knockers.push_back(std::make_unique<Knocker>(From(n), door.Port(), 64, door.knock));
       for (int round = 0; round < 2; ++round) {
         for (auto& knocker : knockers) knocker->Knock(20);
       }
     },
     InAfterAWait},
    {"silent strangers from many addresses fill the places in all; a newcomer takes the oldest's",
     [](Door& door) {
       std::vector<std::unique_ptr<Stranger>> crowd;
       int full = 0;
       for (int n = 2; n < 2 + UnprovedInAll / UnprovedPerAddress + 2; ++n) {
         crowd.push_back(std::make_unique<Stranger>(From(n), door.Port(), 16, door.knock));
         for (int i = 0; i < UnprovedPerAddress; ++i) crowd.back()->Open();
       }
       const int over = static_cast<int>(crowd.size()) * UnprovedPerAddress - UnprovedInAll;
       for (const double end = Seconds() + Patience; Seconds() < end && full < over;) {
         full = 0;
         for (auto& stranger : crowd) {
           stranger->Service(0.01);
           for (int i = 0; i < UnprovedPerAddress; ++i) full += stranger->RefusalOn(i) == Reason(Refusal::HostFull);
         }
       }
       EXPECT_EQ(full, over) << "the oldest made room";
       // They stay, holding every place, while the guest comes.
       for (auto& stranger : crowd) stranger->Service(0.01);
     },
     InAfterAWait},
    {"when the places are full, the newcomer takes the place of the oldest from the busiest address",
     [](Door& door) {
       // One lone connection first, the oldest of all; then addresses holding all their
       // places, one holding one fewer, and a newcomer past the last place.
       constexpr int Full = (UnprovedInAll - 1 - (UnprovedPerAddress - 1)) / UnprovedPerAddress;
       static_assert(1 + Full * UnprovedPerAddress + (UnprovedPerAddress - 1) == UnprovedInAll);
       std::vector<std::unique_ptr<Stranger>> crowd;
       std::vector<int> opened;
       const auto open = [&](int from, int links) {
         crowd.push_back(std::make_unique<Stranger>(FromRange(2, from), door.Port(), 16, door.knock));
         opened.push_back(links);
         for (int i = 0; i < links; ++i) {
           const int link = crowd.back()->Open();
           ASSERT_TRUE(crowd.back()->AwaitMessages(link, 1)) << "the host did not take in " << FromRange(2, from);
         }
       };
       open(2, 1);
       for (int n = 0; n < Full; ++n) open(3 + n, UnprovedPerAddress);
       open(3 + Full, UnprovedPerAddress - 1);
       open(4 + Full, 1);
       Stranger& busiestFirst = *crowd[1];
       for (const double end = Seconds() + ProofSeconds; Seconds() < end && busiestFirst.Connected(0);) {
         for (auto& stranger : crowd) stranger->Service(0.005);
       }
       EXPECT_EQ(busiestFirst.RefusalOn(0), Reason(Refusal::HostFull)) << "the oldest of the busiest made room";
       int others = 0;
       for (std::size_t s = 0; s < crowd.size(); ++s) {
         for (int link = 0; link < opened[s]; ++link) {
           if (s == 1 && link == 0) continue;
           others += crowd[s]->RefusalOn(link) == Reason(Refusal::HostFull);
         }
       }
       EXPECT_EQ(others, 0) << "another connection than the oldest of the busiest address made room";
     },
     InAfterAWait},
    {"wrong codes: five judged from an address in a minute, however many connections they come on",
     [](Door& door) {
       Stranger guesser(Home, door.Port(), 16, door.knock);
       std::vector<int> first, second;
       for (int i = 0; i < UnprovedPerAddress; ++i) first.push_back(guesser.Open());
       for (const int link : first) door.Answer(guesser, link, WrongCode);
       for (const int link : first) {
         EXPECT_TRUE(guesser.AwaitDrop(link));
         EXPECT_EQ(guesser.RefusalOn(link), Reason(Refusal::WrongCode));
       }
       for (int i = 0; i < 3; ++i) second.push_back(guesser.Open());
       // The host has taken each of them in (its challenge came) before the fifth is judged.
       for (const int link : second) ASSERT_TRUE(guesser.AwaitMessages(link, 1));
       door.Answer(guesser, second[0], WrongCode);
       EXPECT_TRUE(guesser.AwaitDrop(second[0]));
       EXPECT_EQ(guesser.RefusalOn(second[0]), Reason(Refusal::TooManyTries)) << "the fifth bars the address";
       // Past the bar the right code is still judged, and let in...
       door.Answer(guesser, second[1], Code, Role::Watcher);
       EXPECT_TRUE(guesser.AwaitMessages(second[1], 2));
       EXPECT_EQ(guesser.RefusalOn(second[1]), 0) << "the right code was refused past the bar";
       EXPECT_TRUE(guesser.Connected(second[1]));
       guesser.Close(second[1]);
       // ... and a wrong one is dropped without an answer.
       door.Answer(guesser, second[2], WrongCode);
       EXPECT_FALSE(guesser.AwaitMessages(second[2], 2, 2 * ProofSeconds)) << "answered past the bar";
     },
     InAfterAWait},
    {"wrong codes from one address do not bar another",
     [](Door& door) {
       Stranger guesser(From(9), door.Port(), 16, door.knock);
       for (int i = 0; i < TriesBeforeBar; ++i) {
         const int link = guesser.Open();
         door.Answer(guesser, link, WrongCode);
         EXPECT_TRUE(guesser.AwaitDrop(link));
       }
       EXPECT_EQ(guesser.RefusalOn(TriesBeforeBar - 1), Reason(Refusal::TooManyTries));
       const int barred = guesser.Open();
       door.Answer(guesser, barred, WrongCode);
       EXPECT_FALSE(guesser.AwaitMessages(barred, 2, 2 * ProofSeconds)) << "answered past the bar";
     },
     InAfterAWait},
    {"a goodbye before the proof ends a try as any other way of going",
     [](Door& door) {
       Stranger eager(FromRange(4, 1), door.Port(), 32, door.knock);
       int refused = 0;
       for (int i = 0; i < TriesPerAddress + 2; ++i) {
         const int link = eager.Open();
         ASSERT_TRUE(eager.AwaitMessages(link, 1));  // the challenge, or the refusal
         refused += eager.RefusalOn(link) == Reason(Refusal::TooManyTries);
         eager.Send(link, Encode(Bye{}, 0));
         eager.AwaitDrop(link, 5);
       }
       EXPECT_GE(refused, 1) << "goodbyes got round the tries";
     },
     InAfterAWait},
    {"a guest who knows the code comes and goes as often as it likes: only tries that fail count",
     [](Door& door) {
       for (int i = 0; i < TriesPerAddress + 4; ++i) EXPECT_EQ(door.GuestTries(), InAfterAWait) << "visit " << i + 1;
     },
     InAfterAWait},
    {"an address that opens connections too often is told so",
     [](Door& door) {
       Stranger eager(From(11), door.Port(), 32, door.knock);
       int refused = 0;
       for (int i = 0; i < TriesPerAddress + 2; ++i) {
         const int link = eager.Open();
         eager.AwaitMessages(link, 1);  // the host has seen it
         eager.Close(link);
         eager.Service(0.01);
         refused += eager.RefusalOn(link) == Reason(Refusal::TooManyTries);
       }
       EXPECT_GE(refused, 1);
     },
     InAfterAWait},
    {"an address that used up its tries is let in again once the first of them is TrySeconds old",
     [](Door& door) {
       Stranger eager(FromRange(3, 1), door.Port(), 32, door.knock);
       const auto tryOnce = [&] {
         const int link = eager.Open();
         eager.AwaitMessages(link, 1);  // the challenge, or the refusal
         const int refusal = eager.RefusalOn(link);
         eager.Close(link);
         eager.Service(0.01);
         return refusal;
       };
       const double first = Seconds();
       for (int i = 0; i < TriesPerAddress; ++i) tryOnce();
       EXPECT_EQ(tryOnce(), Reason(Refusal::TooManyTries)) << "the tries were not used up";
       while (Seconds() < first + TrySeconds / 2) eager.Service(0.05);
       EXPECT_EQ(tryOnce(), Reason(Refusal::TooManyTries)) << "let in again half way through the stretch";
       while (Seconds() < first + TrySeconds + 1) eager.Service(0.05);
       EXPECT_EQ(tryOnce(), 0) << "still refused after the stretch";
     },
     InAfterAWait},
};

TEST(HostDoor, PeersPastTheFirstLookAreMeteredAndKeepNoGuestOut) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    Door door;
    c.strangers(door);
    EXPECT_EQ(door.GuestTries(), c.guest);
  }
}

// Strangers without the code at the guest's own address, each way of theirs in turn while
// guests join: not a byte goes back to them, and each guest gets in.
TEST(HostDoor, StrangersAtTheGuestsOwnAddressGetNoAnswerAndKeepNobodyOut) {
  for (const strangers::Attack attack : strangers::Attacks) {
    const char* what = strangers::AttackName(attack);
    SCOPED_TRACE(what);
    Door door;
    std::atomic<bool> stop{false};
    strangers::AttackTally tally;
    std::thread crowd([&] { strangers::RunAttack(attack, Home, door.Port(), door.knock, stop, tally); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the strangers are at it first
    for (int i = 0; i < 3; ++i) {
      NetGuest guest(Seconds);
      std::string error;
      const double asked = Seconds();
      EXPECT_TRUE(guest.Join(Home, door.Port(), Code, Role::Guest, GuestPatience, error)) << error;
      std::cout << what << ": guest " << i + 1 << " in after " << Seconds() - asked << " s\n";
      guest.Leave();
    }
    stop = true;
    crowd.join();
    EXPECT_GT(tally.datagrams, 0) << "the premise: the strangers were at it";
    EXPECT_EQ(tally.answered, 0) << "answered to " << tally.datagrams << " sent";
  }
}

// Peers that know the code's tag, at 249 addresses, keep every place they can get, with
// connections that never answer and bare connect requests, for as long as the test lasts
// (bounded in time, and by the places each address may open): a guest still gets in, again
// and again, within the time a guest gives itself to join.
TEST(HostDoor, AFloodFromManyAddressesKeepsAGuestOutForSecondsAtMost) {
  Door door;
  std::atomic<bool> stop{false};
  const double until = Seconds() + 90;
  long opened = 0;
  std::thread flood(
      [&] { opened = strangers::Flood(door.Port(), 2, 250, UnprovedPerAddress, 1, until, stop, door.knock); });
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the flood fills the door first
  for (int i = 0; i < 3; ++i) {
    NetGuest guest(Seconds);
    std::string error;
    const double asked = Seconds();
    EXPECT_TRUE(guest.Join(Home, door.Port(), Code, Role::Guest, console::JoinSeconds, error)) << error;
    std::cout << "guest " << i + 1 << " in after " << Seconds() - asked << " s\n";
    guest.Leave();
  }
  stop = true;
  flood.join();
  // The premise: every stranger's address asked for all the places it may hold while the
  // guests joined (how many more it opened after refusals depends on the machine's speed).
  EXPECT_GE(opened, 249 * UnprovedPerAddress) << "the flood asked for every place it may hold";
  std::cout << opened << " connections opened by the strangers\n";
}

}  // namespace
