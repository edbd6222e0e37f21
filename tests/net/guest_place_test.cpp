// Player 2's place belongs to its guest: while the guest plays, and while its lost
// connection is held for it, nobody else takes it, not a second guest with the code, nor
// one who saw the guest's visit go by on the wire; the guest itself takes it up again.
// The guest here is a peer of the test's own, so the test holds its visit's key.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/backend.h"
#include "console/net/host_console.h"
#include "console/net/join_code.h"
#include "console/net/net_clock.h"
#include "console/net/net_guest.h"
#include "console/net/net_host.h"
#include "net/peer_handshake.h"
#include "net/stranger.h"

using namespace console::net;
using strangers::Seconds;
using strangers::Stranger;

namespace {

constexpr char Code[] = "K7MQ2X9RTB4W";
constexpr double Patience = 30;
const std::string Taken = "the host has a guest already; --watch to watch";

class Place {
 public:
  Place() {
    std::string error;
    if (!host.Listen(0, Code, error)) ADD_FAILURE() << error;
  }
  // A connection from `from` that asks for player 2's place for `visit`, with a proof of
  // the place made under `proofKey` (the visit's own, unless it is a thief's); the host's
  // refusal (0: let in).
  int Ask(Stranger& peer, const KeyPair& visit, const KeyPair& proofKey) {
    const int link = peer.Open();
    if (link < 0 || !peer.AwaitMessages(link, 1)) return -1;
    peer_handshake::Answer answer;
    if (!peer_handshake::AnswerHello(peer.Received(link)[0], Code, Role::Guest, proofKey, answer)) return -1;
    if (visit.open != proofKey.open) {
      // Made for the thief's own key, claimed for the visit it saw.
      Decoded decoded;
      std::string error;
      Decode(answer.join.data(), answer.join.size(), MaxGuestMessageBytes, decoded, error);
      Join join = std::get<Join>(decoded.message);
      join.visit = visit.open;
      answer.join = Encode(join, 0);
    }
    peer.Send(link, answer.join);
    peer.AwaitMessages(link, 2);  // the Welcome, or the refusal
    last = link;
    return peer.RefusalOn(link);
  }
  // A guest of the game's own, with a visit of its own: its error, empty when it got in.
  std::string SecondGuest() {
    NetGuest guest(Seconds);
    std::string error;
    if (guest.Join("127.0.0.1", host.Port(), Code, Role::Guest, Patience, error)) return "";
    return error;
  }
  // The guest events so far.
  std::vector<GuestEvent::Kind> Events() {
    std::vector<GuestEvent::Kind> kinds;
    for (const GuestEvent& event : host.TakeGuestEvents()) kinds.push_back(event.kind);
    return kinds;
  }
  NetHost host;
  const KnockKey knock = KnockKeyOf(peer_handshake::DoorOf(Code));
  int last = -1;
};

int Reason(Refusal r) { return static_cast<int>(r); }
using Kinds = std::vector<GuestEvent::Kind>;
constexpr auto Arrived = GuestEvent::Kind::Arrived;

TEST(GuestPlace, ALostGuestsPlaceWaitsForItAndNoOtherGuestTakesIt) {
  Place place;
  const KeyPair visit = DrawKeyPair();
  Stranger guest("127.0.4.1", place.host.Port(), 16, place.knock);
  ASSERT_EQ(place.Ask(guest, visit, visit), 0);
  ASSERT_TRUE(place.host.AwaitGuestEvent(Patience));
  EXPECT_EQ(place.Events(), Kinds{Arrived});
  // Gone without a goodbye, as a lost connection goes; player 2 stays in the game meanwhile.
  guest.Close(place.last);
  guest.Service(0.5);
  EXPECT_TRUE(place.host.GuestPresent());
  // Meanwhile others with the code are told a guest plays, however often they ask.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(place.SecondGuest(), Taken) << "try " << i + 1;
  Stranger thief("127.0.4.2", place.host.Port(), 16, place.knock);
  EXPECT_EQ(place.Ask(thief, visit, DrawKeyPair()), Reason(Refusal::Malformed))
      << "one who saw the visit's key go by took up its place";
  // The guest itself comes back, from another address, and plays on: no new arrival.
  Stranger back("127.0.4.3", place.host.Port(), 16, place.knock);
  EXPECT_EQ(place.Ask(back, visit, visit), 0);
  back.Service(0.3);
  EXPECT_EQ(place.Events(), (Kinds{GuestEvent::Kind::Lost, GuestEvent::Kind::Back}))
      << "the guest's return began a new visit";
}

// The place is kept for two minutes from the loss; after that it is free, and the next guest
// with the code gets it. The network's clock is moved on to get there in moments.
TEST(GuestPlace, ALostGuestsPlaceIsFreeAfterTwoMinutes) {
  Place place;
  const KeyPair visit = DrawKeyPair();
  Stranger guest("127.0.4.21", place.host.Port(), 16, place.knock);
  ASSERT_EQ(place.Ask(guest, visit, visit), 0);
  ASSERT_TRUE(place.host.AwaitGuestEvent(Patience));
  guest.Close(place.last);
  guest.Service(0.5);
  ASSERT_EQ(place.Events(), (Kinds{Arrived, GuestEvent::Kind::Lost}));
  MoveNetClockOn(115);
  EXPECT_EQ(place.SecondGuest(), Taken) << "the place was freed before two minutes";
  MoveNetClockOn(10);
  // Soon: the clock has passed two minutes by five seconds.
  ASSERT_TRUE(place.host.AwaitGuestEvent(3)) << "the place is still held after two minutes";
  EXPECT_EQ(place.Events(), Kinds{GuestEvent::Kind::Left});
  EXPECT_EQ(place.SecondGuest(), "") << "the next guest was not let in";
}

TEST(GuestPlace, APlayingGuestIsNotDisplacedByOneWhoSawItsVisit) {
  Place place;
  const KeyPair visit = DrawKeyPair();
  Stranger guest("127.0.4.11", place.host.Port(), 16, place.knock);
  ASSERT_EQ(place.Ask(guest, visit, visit), 0);
  const int playing = place.last;
  Stranger thief("127.0.4.12", place.host.Port(), 16, place.knock);
  EXPECT_EQ(place.Ask(thief, visit, DrawKeyPair()), Reason(Refusal::Malformed));
  const KeyPair own = DrawKeyPair();
  EXPECT_EQ(place.Ask(thief, own, own), Reason(Refusal::GuestTaken)) << "a visit of its own";
  guest.Service(0.5);
  EXPECT_TRUE(guest.Connected(playing)) << "the playing guest was dropped";
  EXPECT_TRUE(place.host.GuestPresent());
}

// A backend that keeps what the host's window would show over the game.
class NoticeBackend : public console::Backend {
 public:
  void AtPoll(bool, double) override {}
  double Now() override { return Seconds(); }
  void WaitUntil(double) override {}
  void QueueTone(double, double, double, bool) override {}
  void ShowNotice(std::string_view text) override { notice = text; }
  std::string notice;
};

// The host's player sees, over the game, that the guest is lost and its place held; and
// that line goes when the guest is back.
TEST(GuestPlace, TheHostsPlayerSeesTheGuestLostAndBack) {
  NoticeBackend window;
  console::UseBackend(&window);
  Place place;
  console::HostConsole console(place.host, false);
  const auto shownSoon = [&](std::string_view text) {
    for (const double end = Seconds() + Patience; Seconds() < end && window.notice != text;) {
      place.host.AwaitGuestEvent(0.05);
      console.AtWaitingPoint();
    }
    return window.notice == text;
  };
  const KeyPair visit = DrawKeyPair();
  Stranger guest("127.0.4.21", place.host.Port(), 16, place.knock);
  ASSERT_EQ(place.Ask(guest, visit, visit), 0);
  guest.Close(place.last);
  EXPECT_TRUE(shownSoon(console::HostConsole::GuestLostText)) << "shown: " << window.notice;
  Stranger back("127.0.4.22", place.host.Port(), 16, place.knock);
  ASSERT_EQ(place.Ask(back, visit, visit), 0);
  EXPECT_TRUE(shownSoon("")) << "still shown: " << window.notice;
  console::UseBackend(nullptr);
}

}  // namespace
