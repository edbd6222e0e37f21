// A host and its peers in one process over the loopback address: who gets in, what they
// see, and what happens to a peer that sends rubbish.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <map>
#include <thread>

#include "console/net/join_code.h"
#include "console/net/net_guest.h"
#include "console/net/net_host.h"
#include "console/net/net_link.h"
#include "net/fake_host.h"
#include "net/peer_handshake.h"

using namespace console::net;

namespace {

constexpr char Code[] = "K7MQ2X9RTB4W";
constexpr double Patience = 60;  // seconds: far more than loopback ever needs, even under load

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Screen Pattern(std::uint8_t shift) {
  Screen screen(MirrorWidth * MirrorHeight);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>((i / 640 / 16 + shift) % 16);
  return screen;
}

class Session : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host.Listen(0, Code, error)) << error;
  }
  std::unique_ptr<NetGuest> Joined(Role role, std::string code = Code) {
    auto peer = std::make_unique<NetGuest>(Seconds);
    std::string error;
    EXPECT_TRUE(peer->Join("127.0.0.1", host.Port(), code, role, Patience, error)) << error;
    return peer;
  }
  std::string Refusal(Role role, std::string code) {
    NetGuest peer(Seconds);
    std::string error;
    EXPECT_FALSE(peer.Join("127.0.0.1", host.Port(), code, role, Patience, error));
    return error;
  }
  // Waits until the peer's copy of the screen equals `screen`.
  bool Sees(NetGuest& peer, const Screen& screen) {
    Screen& seen = copies.try_emplace(&peer, MirrorWidth * MirrorHeight, 0).first->second;
    for (const double end = Seconds() + Patience; Seconds() < end;) {
      peer.AwaitNews(0.1);
      peer.Take(seen);
      if (seen == screen) return true;
    }
    return false;
  }
  GuestEvent NextEvent() {
    for (const double end = Seconds() + Patience; Seconds() < end;) {
      if (host.AwaitGuestEvent(0.1)) {
        pending = host.TakeGuestEvents();
        if (!pending.empty()) break;
      }
    }
    if (pending.empty()) return {};
    GuestEvent event = pending.front();
    pending.erase(pending.begin());
    return event;
  }

  NetHost host;
  std::vector<GuestEvent> pending;
  std::map<NetGuest*, Screen> copies;  // each peer's screen as it has taken it
};

}  // namespace

TEST_F(Session, AGuestSeesTheScreenSendsKeysAndHearsTones) {
  host.OfferScreen(Pattern(1).data(), 1.0);
  auto guest = Joined(Role::Guest);
  EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Arrived);
  EXPECT_TRUE(host.GuestPresent());
  EXPECT_TRUE(Sees(*guest, Pattern(1))) << "the whole screen on joining";
  host.OfferScreen(Pattern(2).data(), 2.0);
  EXPECT_TRUE(Sees(*guest, Pattern(2))) << "then what changed";

  guest->SendKeys({"W", std::string{'\0', 72}});
  const GuestEvent keys = NextEvent();
  EXPECT_EQ(keys.kind, GuestEvent::Kind::Keys);
  EXPECT_EQ(keys.keys, (std::vector<std::string>{"W", std::string{'\0', 72}}));

  guest->SendLine(Line{Line::Kind::Wait, {}, {}, 0.5});
  EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Line);
  host.OfferTone(2.0, 2.5, 440, 1, false);
  host.ReportLineDone();
  Screen seen(MirrorWidth * MirrorHeight);
  GuestNews news;
  for (const double end = Seconds() + Patience; Seconds() < end && news.linesDone == 0;) {
    guest->AwaitNews(0.1);
    GuestNews more = guest->Take(seen);
    news.tones.insert(news.tones.end(), more.tones.begin(), more.tones.end());
    news.linesDone += more.linesDone;
  }
  ASSERT_EQ(news.tones.size(), 1u);
  EXPECT_EQ(news.tones[0].tone.start, 2.5);
  EXPECT_EQ(news.tones[0].tone.frequency, 440);
  EXPECT_FALSE(news.tones[0].tone.newSound);
  EXPECT_EQ(news.linesDone, 1);

  guest->Leave();
  EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Left);
  EXPECT_FALSE(host.GuestPresent());
  // The same code lets it in again.
  auto again = Joined(Role::Guest);
  EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Arrived);
  EXPECT_TRUE(Sees(*again, Pattern(2)));
}

TEST_F(Session, OneGuestAtATimeAndEightWatchers) {
  auto guest = Joined(Role::Guest);
  EXPECT_EQ(Refusal(Role::Guest, Code), "the host has a guest already; --watch to watch");
  std::vector<std::unique_ptr<NetGuest>> watchers;
  for (int i = 0; i < MaxWatchers; ++i) watchers.push_back(Joined(Role::Watcher));
  EXPECT_EQ(Refusal(Role::Watcher, Code), "the host has as many watchers as it takes");
  host.OfferScreen(Pattern(3).data(), 1.0);
  for (auto& watcher : watchers) EXPECT_TRUE(Sees(*watcher, Pattern(3)));
  // Watchers send nothing the game would take: a watcher's keys drop it.
  watchers[0]->SendKeys({"W"});
  GuestNews news;
  Screen seen(MirrorWidth * MirrorHeight);
  for (const double end = Seconds() + Patience; Seconds() < end && !news.ended;) {
    watchers[0]->AwaitNews(0.1);
    news = watchers[0]->Take(seen);
  }
  EXPECT_EQ(news.why, "the host dropped us for a message it could not take");
  EXPECT_TRUE(Sees(*watchers[1], Pattern(3)));
}

// A wrong code gets no answer at all, as a stranger gets: the host answers only a connect
// request with the code's tag. However often one comes, the right code gets in at once.
TEST_F(Session, AWrongCodeGetsNoAnswerAndKeepsNobodyOut) {
  const std::string silence = "no answer from 127.0.0.1:" + std::to_string(host.Port()) +
                              " (is the join code right, is the host running there, and can its port be reached?)";
  for (int i = 0; i < 3; ++i) {
    NetGuest wrong(Seconds);
    std::string error;
    EXPECT_FALSE(wrong.Join("127.0.0.1", host.Port(), "K7MQ2X9RTB4X", Role::Guest, 1.5, error));
    EXPECT_EQ(error, silence);
  }
  auto guest = Joined(Role::Guest);
  EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Arrived);
}

// A host of our own that answers every request as ours does, but believes in another code:
// it cannot answer our challenge, and we leave.
TEST(Impostor, AHostThatDoesNotKnowTheCodeIsLeft) {
  fake_host::FakeHost impostor("K7MQ2X9RTB4X");
  std::thread answering([&] { impostor.Admit(); });
  NetGuest guest(Seconds);
  std::string error;
  EXPECT_FALSE(guest.Join("127.0.0.1", impostor.Port(), Code, Role::Guest, Patience, error));
  answering.join();
  EXPECT_EQ(error, "the host could not show that it knows the join code; leaving");
}

// A client that speaks ENet but not the game: it sends raw bytes and sees what happens.
class RawClient {
 public:
  explicit RawClient(std::uint16_t port) {
    client_ = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    // It knows the code: its request has the tag, and the host answers.
    peer_ = peer_handshake::ConnectWithTag(client_, address, KnockKeyOf(peer_handshake::DoorOf(Code)));
    ENetEvent event;
    for (const double end = Seconds() + Patience; Seconds() < end && !connected_;) {
      if (enet_host_service(client_, &event, 50) > 0) Note(event);
    }
  }
  ~RawClient() { enet_host_destroy(client_); }
  bool connected() const { return connected_; }
  void Send(const std::vector<std::uint8_t>& bytes) {
    enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(client_);
  }
  // Services the connection until the host drops it (or `seconds` pass); true when it did.
  bool Dropped(double seconds = Patience) {
    ENetEvent event;
    for (const double end = Seconds() + seconds; Seconds() < end && connected_;) {
      if (enet_host_service(client_, &event, 50) > 0) Note(event);
    }
    return !connected_;
  }
  std::vector<std::vector<std::uint8_t>> received;

 private:
  void Note(const ENetEvent& event) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) connected_ = false;
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      received.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
      enet_packet_destroy(event.packet);
    }
  }
  ENetHost* client_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
};

TEST_F(Session, GarbageTruncatedOversizedAndOutOfTurnMessagesDropTheirSenderOnly) {
  host.OfferScreen(Pattern(4).data(), 1.0);
  auto guest = Joined(Role::Guest);
  EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Arrived);

  std::vector<std::uint8_t> truncatedJoin = Encode(Join{}, 0);
  truncatedJoin.resize(20);
  std::vector<std::uint8_t> outOfOrder = Encode(Join{}, 5);
  const std::vector<std::vector<std::uint8_t>> rubbish = {
      {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01, 0x02},
      truncatedJoin,
      std::vector<std::uint8_t>(MaxGuestMessageBytes + 1, 1),
      outOfOrder,
      Encode(Keys{{"W"}}, 0),  // keys before proving the code
      {},
  };
  for (const auto& bytes : rubbish) {
    RawClient raw(host.Port());
    ASSERT_TRUE(raw.connected());
    raw.Send(bytes);
    EXPECT_TRUE(raw.Dropped()) << bytes.size() << " bytes";
  }
  // A peer of another version is told so.
  RawClient other(host.Port());
  ASSERT_TRUE(other.connected());
  std::vector<std::uint8_t> later = Encode(Join{}, 0);
  later[0] = ProtocolVersion + 1;
  other.Send(later);
  EXPECT_TRUE(other.Dropped());
  ASSERT_EQ(other.received.size(), 2u);  // the challenge, then the refusal
  Decoded refusal;
  std::string error;
  ASSERT_TRUE(Decode(other.received[1].data(), other.received[1].size(), MaxHostMessageBytes, refusal, error)) << error;
  EXPECT_EQ(std::get<Refused>(refusal.message).reason, Refusal::OtherVersion);

  // The guest plays on, untouched.
  EXPECT_TRUE(host.GuestPresent());
  host.OfferScreen(Pattern(5).data(), 2.0);
  EXPECT_TRUE(Sees(*guest, Pattern(5)));
  guest->SendKeys({"D"});
  EXPECT_EQ(NextEvent().keys, std::vector<std::string>{"D"});
}

TEST_F(Session, AHostThatGoesEndsItsGuestsWithoutFault) {
  auto guest = Joined(Role::Guest);
  auto watcher = Joined(Role::Watcher);
  host.~NetHost();
  new (&host) NetHost();
  for (NetGuest* peer : {guest.get(), watcher.get()}) {
    GuestNews news;
    Screen seen(MirrorWidth * MirrorHeight);
    for (const double end = Seconds() + Patience; Seconds() < end && !news.ended;) {
      peer->AwaitNews(0.1);
      news = peer->Take(seen);
    }
    EXPECT_TRUE(news.ended);
    EXPECT_FALSE(news.endedInFault);
    EXPECT_EQ(news.why, "the host has ended the game");
  }
}

TEST_F(Session, AGuestThatSendsLinesWithoutWaitingIsDropped) {
  auto guest = Joined(Role::Guest);
  for (int i = 0; i < 100; ++i) guest->SendLine(Line{Line::Kind::Wait, {}, {}, 0.5});
  GuestNews news;
  Screen seen(MirrorWidth * MirrorHeight);
  for (const double end = Seconds() + Patience; Seconds() < end && !news.ended;) {
    guest->AwaitNews(0.1);
    news = guest->Take(seen);
  }
  EXPECT_EQ(news.why, "the host dropped us for a message it could not take");
  EXPECT_FALSE(host.GuestPresent());
}

// A client that proves the code as a guest does, then sends what it likes.
TEST_F(Session, AfterTheProofOnlyMessagesSealedUnderTheSessionCount) {
  const auto prove = [&](RawClient& raw) {
    for (const double end = Seconds() + Patience; Seconds() < end && raw.received.empty();) raw.Dropped(0.05);
    peer_handshake::Answer answer;
    EXPECT_TRUE(peer_handshake::AnswerHello(raw.received[0], Code, Role::Guest, DrawKeyPair(), answer));
    raw.Send(answer.join);
    return answer.session;
  };
  {
    RawClient raw(host.Port());
    const SessionKey session = prove(raw);
    EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Arrived);
    raw.Send(Seal(session, false, Encode(Keys{{"d"}}, 1)));
    EXPECT_EQ(NextEvent().keys, std::vector<std::string>{"d"});
    // The same message again: a replay.
    raw.Send(Seal(session, false, Encode(Keys{{"d"}}, 1)));
    EXPECT_TRUE(raw.Dropped());
    EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Left);
  }
  {
    RawClient raw(host.Port());
    prove(raw);
    EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Arrived);
    raw.Send(Encode(Keys{{"d"}}, 1));  // in clear
    EXPECT_TRUE(raw.Dropped());
    EXPECT_EQ(NextEvent().kind, GuestEvent::Kind::Left);
  }
}

// Sealed messages take their number as the nonce, so a session ends, cleanly and with the
// reason, at its last number either way; the peer may join again in a new session. Here the
// last number is small, to get there.
TEST(SessionEnd, AtTheLastMessageNumberTheSessionEndsCleanlyEitherWay) {
  const auto endOf = [](NetGuest& peer) {
    GuestNews news;
    Screen seen(MirrorWidth * MirrorHeight);
    for (const double end = Seconds() + Patience; Seconds() < end && !news.ended;) {
      peer.AwaitNews(0.1);
      news = peer.Take(seen);
    }
    return news;
  };
  const std::string spent = "the session has used up its message numbers; join again to play on";
  {
    NetHost host({}, 12);  // Hello, Welcome, the whole screen, then tones
    std::string error;
    ASSERT_TRUE(host.Listen(0, Code, error)) << error;
    NetGuest guest(Seconds, {}, 12);  // both sides know the same last number
    ASSERT_TRUE(guest.Join("127.0.0.1", host.Port(), Code, Role::Guest, Patience, error)) << error;
    // Each tone in a message of its own: the host sends what waited its time.
    for (int i = 0; i < 12; ++i) {
      host.OfferTone(1.0 + i, 1.0 + i, 440, 1, true);
      std::this_thread::sleep_for(std::chrono::duration<double>(2 * ToneBatchSeconds));
    }
    const GuestNews news = endOf(guest);
    EXPECT_TRUE(news.ended);
    EXPECT_FALSE(news.endedInFault);
    EXPECT_EQ(news.why, spent);
    NetGuest again(Seconds);
    EXPECT_TRUE(again.Join("127.0.0.1", host.Port(), Code, Role::Guest, Patience, error)) << error;
  }
  {
    NetHost host;
    std::string error;
    ASSERT_TRUE(host.Listen(0, Code, error)) << error;
    NetGuest guest(Seconds, {}, 6);  // the Join, then keys
    ASSERT_TRUE(guest.Join("127.0.0.1", host.Port(), Code, Role::Guest, Patience, error)) << error;
    for (int i = 0; i < 10; ++i) guest.SendKeys({"d"});
    const GuestNews news = endOf(guest);
    EXPECT_FALSE(news.endedInFault);
    EXPECT_EQ(news.why, spent);
    std::vector<GuestEvent> events;
    for (const double end = Seconds() + Patience; Seconds() < end && host.GuestPresent();) host.AwaitGuestEvent(0.1);
    EXPECT_FALSE(host.GuestPresent()) << "its goodbye came";
    int keys = 0;
    for (const GuestEvent& event : host.TakeGuestEvents()) keys += event.kind == GuestEvent::Kind::Keys ? 1 : 0;
    EXPECT_EQ(keys, 5) << "numbers 1 to 5";
  }
  {
    // A guest whose numbers run on past the host's last: the host takes nothing but a
    // goodbye there, and drops it at its first other message.
    NetHost host({}, 4);
    std::string error;
    ASSERT_TRUE(host.Listen(0, Code, error)) << error;
    NetGuest guest(Seconds);
    ASSERT_TRUE(guest.Join("127.0.0.1", host.Port(), Code, Role::Guest, Patience, error)) << error;
    for (int i = 0; i < 10; ++i) guest.SendKeys({"d"});
    int keys = 0;
    for (const double end = Seconds() + Patience; Seconds() < end && host.GuestPresent();) {
      host.AwaitGuestEvent(0.1);
      for (const GuestEvent& event : host.TakeGuestEvents()) keys += event.kind == GuestEvent::Kind::Keys ? 1 : 0;
    }
    for (const GuestEvent& event : host.TakeGuestEvents()) keys += event.kind == GuestEvent::Kind::Keys ? 1 : 0;
    EXPECT_FALSE(host.GuestPresent()) << "the guest was not dropped at its keys past the last number";
    EXPECT_EQ(keys, 3) << "numbers 1 to 3";
  }
}

// Out of memory on a network thread ends the program as on the game's thread.
TEST(SessionEndDeathTest, OutOfMemoryOnANetworkThreadEndsTheProgramWithStatusOne) {
  EXPECT_EXIT(
      {
        std::thread thread([] { RunNetworkThread([] { throw std::bad_alloc(); }); });
        thread.join();
      },
      testing::ExitedWithCode(1), "snorvels: out of memory");
}
