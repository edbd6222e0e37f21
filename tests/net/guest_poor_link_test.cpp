// A guest over a poor link. When it leaves, its goodbye and every resend of it may be lost,
// and still the host must learn that it left on purpose, not that the connection broke
// (which would hold player 2's place for minutes for a guest that has gone). When the link
// broke, joining again may be slow enough for the host to refuse a try, and the guest must
// go on trying. When the host's answer to a try comes only after the guest gave that try up,
// the next try must not be spoilt by it.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <iostream>
#include <thread>

#include "console/net/frame_mirror.h"
#include "console/net/net_clock.h"
#include "console/net/net_guest.h"
#include "console/net/net_host.h"
#include "console/net/net_link.h"
#include "net/enet_datagram.h"
#include "net/fake_host.h"
#include "net/stalled_link.h"

using namespace console::net;
using fake_host::FakeHost;
using fake_host::Patience;
using strangers::Seconds;

namespace {

// What reaches the host from the moment the guest starts to leave: nothing but the guest's
// last words, and not the first of them.
int lastWordsSeen = 0;

bool IsLastWord(const ENetHost* host) {
  const std::size_t first = enet_datagram::FirstCommand(host->receivedData, host->receivedDataLength);
  if (first == 0) return false;
  const enet_uint8 command = host->receivedData[first];
  return (command & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_DISCONNECT &&
         (command & ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED) != 0;
}

int LoseAllButLaterLastWords(ENetHost* host, ENetEvent*) {
  if (!IsLastWord(host)) return 1;
  return ++lastWordsSeen == 1 ? 1 : 0;
}

TEST(GuestLeaving, TheHostLearnsTheGuestLeftThoughItsGoodbyeAndFirstLastWordAreLost) {
  FakeHost fake;
  NetGuest guest(Seconds);
  const std::string error = fake.AdmitGuest(guest);
  ASSERT_EQ(error, "");
  fake.Service(0.2);

  lastWordsSeen = 0;
  fake.Enet()->intercept = LoseAllButLaterLastWords;
  std::thread leave([&] { guest.Leave(); });
  ENetEvent event{};
  bool gone = false;
  for (const double end = Seconds() + Patience; Seconds() < end && !gone;) {
    if (enet_host_service(fake.Enet(), &event, 10) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    gone = event.type == ENET_EVENT_TYPE_DISCONNECT;
  }
  leave.join();
  ASSERT_TRUE(gone) << "the host never heard the guest go";
  EXPECT_GE(lastWordsSeen, 2);
  EXPECT_EQ(event.data, LeavingOnPurpose) << "the host took the guest's leaving for a lost connection";
}

TEST(GuestRejoining, AHostThatRefusesATryAsTooSlowOrFullIsAskedAgain) {
  for (const Refusal reason : {Refusal::TooSlow, Refusal::HostFull}) {
    SCOPED_TRACE(static_cast<int>(reason));
    FakeHost fake;
    NetGuest guest(Seconds);
    const std::string error = fake.AdmitGuest(guest);
    ASSERT_EQ(error, "");
    fake.Drop();
    ASSERT_TRUE(fake.Refuse(reason)) << "the guest did not try to join again";
    ASSERT_TRUE(fake.Admit()) << "the guest did not try again after the refusal";
    fake.Service(0.5);
    Screen seen(MirrorWidth * MirrorHeight, 0);
    const GuestNews news = guest.Take(seen);
    EXPECT_FALSE(news.ended) << news.why;
    EXPECT_EQ(seen, Screen(MirrorWidth * MirrorHeight, 3)) << "the guest has the host's screen again";
  }
}

// A guest whose host went silent goes on joining again for 90 s from when the link went,
// then gives up with the reason; the network's clock is moved on to get there in moments.
TEST(GuestRejoining, TheGuestGivesUpNinetySecondsAfterTheLinkWent) {
  FakeHost fake;
  NetGuest guest(Seconds);
  ASSERT_EQ(fake.AdmitGuest(guest), "");
  fake.Drop();  // and from now on it answers no try
  Screen seen(MirrorWidth * MirrorHeight, 0);
  GuestNews news;
  for (const double end = Seconds() + Patience; Seconds() < end && !news.waiting;) {
    guest.AwaitNews(0.1);
    news = guest.Take(seen);
  }
  ASSERT_TRUE(news.waiting) << "the guest never noticed the host was gone";
  MoveNetClockOn(RejoinSeconds - 5);
  guest.AwaitNews(1);
  news = guest.Take(seen);
  EXPECT_FALSE(news.ended) << "gave up before its time: " << news.why;
  MoveNetClockOn(10);
  // Soon: the clock has passed the 90 s by five seconds.
  for (const double end = Seconds() + 3; Seconds() < end && !news.ended;) {
    guest.AwaitNews(0.1);
    news = guest.Take(seen);
  }
  EXPECT_TRUE(news.ended) << "still joining again after 90 s";
  EXPECT_TRUE(news.endedInFault);
  EXPECT_EQ(news.why, "the connection to the host was lost and did not come back within 90 s; the game is over for us");
}

// The host's answers to the guest's first try are held on the way back until the guest tries
// anew (its first try goes unanswered for seconds), then come all at once, a moment after its
// second try asked; from then on the link is sound. ENet takes an answer that names another
// try as a refusal of the try it reaches, and each spoilt try's own answer came late enough
// to spoil the next: the guest never got in.
TEST(GuestJoining, AnAnswerToAnEarlierTryDoesNotSpoilTheNext) {
  NetHost host;
  std::string error;
  ASSERT_TRUE(host.Listen(0, fake_host::Code, error)) << error;
  stalled_link::StalledLink link(host.Port());
  ASSERT_NE(link.Port(), 0) << "the link could not be made";
  NetGuest guest(Seconds);
  const double asked = Seconds();
  EXPECT_TRUE(guest.Join("127.0.0.1", link.Port(), fake_host::Code, Role::Guest, 15, error)) << error;
  EXPECT_TRUE(link.Released()) << "the premise: the guest tried again while the host's answers were held";
  std::cout << "in after " << Seconds() - asked << " s\n";
  guest.Leave();
}

}  // namespace
