#include "console/net/net_guest.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "console/net/join_code.h"
#include "console/net/net_clock.h"
#include "console/net/net_link.h"

namespace console::net {
namespace {

// ENet's own timers (resends, pings, the peer's timeout) need the thread now and then.
constexpr int WaitMilliseconds = 250;
// Leaving waits this long at most for the host to acknowledge the goodbye, which over a
// lossy link may take a few resends.
constexpr double GoodbyeSeconds = 3;
// A host whose places for newcomers are taken (strangers crowding its door) is asked again
// after a pause, until the time to join is up.
constexpr double FullHostPauseSeconds = 0.2;
// ENet acknowledges our pings (PingMilliseconds apart); this long without any word, the host
// is silent.
constexpr enet_uint32 SilenceMilliseconds = 2 * PingMilliseconds;
// Silent this long, and three of the link's round trips more, the connection is taken for
// lost at once, without waiting for ENet to give it up (which takes it many seconds): the
// guest tries afresh every RejoinTrySeconds, so it is back within about a second of the
// link. A try that gets in while the host still holds the old connection takes its place.
constexpr enet_uint32 LostMilliseconds = 1500;
// Between two tries to join again, so a host that refuses at once is not asked in a spin.
constexpr double RetryPauseSeconds = 0.5;
// A try at joining again that has no answer in this time is dropped for a fresh one: ENet
// asks ever more rarely within one try, and a link that is back should be found at once.
constexpr double RejoinTrySeconds = 1;

// One last word that we leave, should everything before it have been lost: else the host
// takes the silence for a lost connection and holds player 2's place for a guest that has
// gone. On a poor link one datagram is lost as often as any, so the word goes in several of
// its own, a moment apart (a burst of loss takes neighbours together). The host takes the
// first that comes and has forgotten the peer by the next.
constexpr int LastWordCopies = 4;
constexpr auto LastWordSpacing = std::chrono::milliseconds(15);

void SayLastWord(ENetHost* host, ENetPeer* peer) {
  // Nothing still waiting for its resend may share a datagram with the word (or take its
  // place in one); what it carried is given up with the goodbye.
  enet_peer_reset_queues(peer);
  for (int copy = 1; copy < LastWordCopies; ++copy) {
    ENetProtocol command{};
    command.header.command = static_cast<enet_uint8>(ENET_PROTOCOL_COMMAND_DISCONNECT) | ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED;
    command.header.channelID = 0xFF;
    command.disconnect.data = ENET_HOST_TO_NET_32(LeavingOnPurpose);
    enet_peer_queue_outgoing_command(peer, &command, nullptr, 0, 0);
    enet_host_flush(host);
    std::this_thread::sleep_for(LastWordSpacing);
  }
  enet_peer_disconnect_now(peer, LeavingOnPurpose);  // the last copy, and the peer let go
}

constexpr std::size_t MostArrivedTones = 4096;
// A session that ran out of message numbers, which are the nonces of its sealed messages.
constexpr char SpentText[] = "the session has used up its message numbers; join again to play on";

// A host answers only a peer that knows its code (KnockCheck): silence is all a wrong code
// gets, as it is all a stranger gets.
std::string NoAnswer(const std::string& hostText) {
  return "no answer from " + hostText + " (is the join code right, is the host running there, and can its port be reached?)";
}

std::string RefusalText(Refusal reason) {
  switch (reason) {
    case Refusal::WrongCode: return "the host refused the join code: wrong code";
    case Refusal::TooManyTries: return "the host refuses us for now: too many tries from your address";
    case Refusal::GuestTaken: return "the host has a guest already; --watch to watch";
    case Refusal::WatchersFull: return "the host has as many watchers as it takes";
    case Refusal::OtherVersion: return "the host runs another version of the game";
    case Refusal::Malformed: return "the host dropped us for a message it could not take";
    case Refusal::HostFull: return "the host is full; try again later";
    case Refusal::TooSlow: return "the host gave up waiting for the proof of the code";
  }
  return "the host refused us";
}

}  // namespace

struct NetGuest::Inside {
  Inside(std::function<double()> c, std::function<void()> w, std::uint32_t last)
      : clock(std::move(c)), wakeProgram(std::move(w)), lastSequence(last) {}
  std::function<double()> clock;
  std::function<void()> wakeProgram;
  const std::uint32_t lastSequence;
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  ENetAddress address{};
  std::string hostText;  // "host:port", for messages
  KeyPair visit = DrawKeyPair();  // of this run's visit, see PlaceKeyOf
  double lostSince = -1;  // when the connection was lost; below 0 while it stands
  double heardAt = 0;     // when the host was last heard, while the connection stands
  double nextTry = 0;
  double tryingSince = 0;  // the present try at joining again began
  bool silent = false;
  std::uint32_t nextLineNumber = 1;
  std::deque<Line> openLines;  // sent and not yet done, to send again after a rejoin
  WakePipe wake;
  std::thread thread;
  std::string code;
  Role role = Role::Guest;
  // Made once from the code (slowly, on purpose); its tag opens the host's door.
  std::optional<DoorKey> door;
  std::string doorCode;
  KnockKey knock{};
  KeyPair challenge;      // ours, for the host to answer
  Nonce hostChallenge{};  // the host's, which we answer
  CodeKey key{};
  // The key is made once for the host's salt: asking again proves the code at once.
  std::optional<Salt> keySalt;
  PlaceKey place{};  // made with the host's key of places, as the key of the host's salt
  bool sealed = false;  // from the host's Welcome on, both ways
  SessionKey session{};
  enum class Stage { Connecting, Proving, In, Over } stage = Stage::Connecting;
  std::uint32_t nextIn = 0;
  std::uint32_t nextOut = 0;
  bool haveWhole = false;
  Screen building = Screen(MirrorWidth * MirrorHeight, 0);
  FrameUnstream frames;  // begins anew with each whole frame

  // Shared with the program's thread.
  std::mutex mutex;
  std::condition_variable news;
  Screen screen = Screen(MirrorWidth * MirrorHeight, 0);
  GuestNews pending;
  std::deque<Message> outbox;
  bool admitted = false;
  bool leave = false;
  bool full = false;  // refused for want of a place: worth asking again
  bool unanswered = false;  // the connection was never made or went before we were in: worth asking again
  bool spent = false;  // the session has no number left but its goodbye's

  // One try at getting in; true once admitted, false once refused or out of time.
  bool Attempt(const ENetAddress& to, double seconds);
  void Run();
  bool Connect();
  void Lost();
  // How long the host has said nothing, by ENet's clock (the peer is there). Word from it is
  // an acknowledgement of ours (ENet's lastReceiveTime counts only those) or a message.
  enet_uint32 Silence() const {
    // ENet's clock wraps; the difference of two of its times is right across the wrap.
    const auto sinceAcknowledged = static_cast<enet_uint32>(host->serviceTime - peer->lastReceiveTime);
    const auto sinceMessage = static_cast<enet_uint32>(host->serviceTime - messageTime);
    return std::min(sinceAcknowledged, sinceMessage);
  }
  enet_uint32 messageTime = 0;  // ENet's clock when the host's last message came
  void CheckSilence();
  void HostAnswers();
  void Probe();
  double probedAt = 0;
  void Handle(const ENetEvent& event);
  void Received(const std::uint8_t* data, std::size_t size);
  void Send(const Message& message) {
    // The last number is the goodbye's: a session that comes to it leaves.
    if (nextOut >= lastSequence) spent = true;
    if (spent || stage == Stage::Over) return;
    SendNumbered(message);
  }
  void SendNumbered(const Message& message) {
    const std::vector<std::uint8_t> bytes = Encode(message, nextOut++);
    SendBytes(peer, sealed ? Seal(session, false, bytes) : bytes);
  }
  void End(std::string why, bool fault);
  template <typename Change>
  void Publish(Change change) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      change();
    }
    news.notify_all();
    if (wakeProgram) wakeProgram();
  }
};

NetGuest::NetGuest(std::function<double()> clock, std::function<void()> wake, std::uint32_t lastSequence)
    : inside_(std::make_unique<Inside>(std::move(clock), std::move(wake), lastSequence)) {}

NetGuest::~NetGuest() {
  Leave();
  if (inside_->host != nullptr) enet_host_destroy(inside_->host);
}

bool NetGuest::Join(const std::string& host, std::uint16_t port, const std::string& normalCode, Role role,
                    double seconds, std::string& error) {
  Inside& in = *inside_;
  if (!StartEnet() || !in.wake.Ready()) {
    error = "the network would not start";
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) {
    error = "cannot find the host " + host;
    return false;
  }
  address.port = port;
  in.hostText = host + ":" + std::to_string(port);
  in.code = normalCode;
  in.role = role;
  if (!in.door || in.doorCode != normalCode) {
    in.door = DoorKeyOf(normalCode);
    in.doorCode = normalCode;
    in.knock = KnockKeyOf(*in.door);
    in.keySalt.reset();
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (in.Attempt(address, left)) return true;
    bool again = false;
    {
      const std::lock_guard<std::mutex> lock(in.mutex);
      error = in.pending.ended ? in.pending.why : NoAnswer(in.hostText);
      // A host that is full, or whose answer was lost on a poor link, is asked again.
      const double remaining = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
      again = (in.full || in.unanswered) && remaining > FullHostPauseSeconds;
    }
    Leave();
    if (!again) return false;
    std::this_thread::sleep_for(std::chrono::duration<double>(FullHostPauseSeconds));
  }
}

bool NetGuest::Inside::Attempt(const ENetAddress& to, double seconds) {
  stage = Stage::Connecting;
  nextIn = nextOut = 0;
  challenge = {};
  hostChallenge = Nonce{};
  sealed = haveWhole = spent = false;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    pending = GuestNews{};
    outbox.clear();
    admitted = leave = full = unanswered = false;
  }
  address = to;
  if (!Connect()) {
    End("the network would not start", true);
    return false;
  }
  thread = std::thread([this] { RunNetworkThread([this] { Run(); }); });
  std::unique_lock<std::mutex> lock(mutex);
  news.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)), [this] { return admitted || pending.ended; });
  return admitted;
}

void NetGuest::SendKeys(std::vector<std::string> keys) {
  for (std::size_t first = 0; first < keys.size(); first += MaxKeysPerMessage) {
    const auto from = keys.begin() + static_cast<long>(first);
    const auto to = keys.begin() + static_cast<long>(std::min(keys.size(), first + MaxKeysPerMessage));
    const std::lock_guard<std::mutex> lock(inside_->mutex);
    inside_->outbox.push_back(Keys{std::vector<std::string>(from, to)});
  }
  inside_->wake.Wake();
}

void NetGuest::SendLine(Line line) {
  {
    const std::lock_guard<std::mutex> lock(inside_->mutex);
    inside_->outbox.push_back(std::move(line));
  }
  inside_->wake.Wake();
}

GuestNews NetGuest::Take(Screen& screen) {
  const std::lock_guard<std::mutex> lock(inside_->mutex);
  GuestNews taken = std::move(inside_->pending);
  inside_->pending = GuestNews{};
  // The end and the waiting stay news, so every later look sees them too.
  inside_->pending.waiting = taken.waiting;
  inside_->pending.ended = taken.ended;
  inside_->pending.endedInFault = taken.endedInFault;
  inside_->pending.why = taken.why;
  if (taken.screenChanged) screen = inside_->screen;
  return taken;
}

bool NetGuest::AwaitNews(double seconds) {
  Inside& in = *inside_;
  std::unique_lock<std::mutex> lock(in.mutex);
  return in.news.wait_for(lock, std::chrono::duration<double>(seconds), [&in] {
    return in.pending.screenChanged || !in.pending.tones.empty() || in.pending.linesDone > 0 ||
           !in.pending.notices.empty() || in.pending.ended;
  });
}

void NetGuest::Leave() {
  Inside& in = *inside_;
  if (!in.thread.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(in.mutex);
    in.leave = true;
  }
  in.wake.Wake();
  in.thread.join();
}

void NetGuest::Inside::Run() {
  for (;;) {
    ENetEvent event;
    while (stage != Stage::Over && enet_host_service(host, &event, 0) > 0) Handle(event);
    std::deque<Message> sending;
    bool leaving = false;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      sending.swap(outbox);
      leaving = leave;
    }
    for (Message& message : sending) {
      // Lines wait out a lost connection and go again; keys typed meanwhile are lost, as
      // the player saw nothing move.
      if (Line* line = std::get_if<Line>(&message)) {
        line->number = nextLineNumber++;
        openLines.push_back(*line);
      }
      if (stage == Stage::In) Send(message);
    }
    if (leaving || spent || stage == Stage::Over) break;
    if (lostSince >= 0 && peer != nullptr && stage == Stage::Connecting && NetSeconds() > tryingSince + RejoinTrySeconds) {
      enet_peer_reset(peer);
      Lost();
      if (stage == Stage::Over) break;
      nextTry = NetSeconds();
    }
    if (peer == nullptr && NetSeconds() >= nextTry) {
      tryingSince = NetSeconds();
      if (!Connect()) {
        End("the network would not start", true);
        break;
      }
    }
    if (stage == Stage::In && peer != nullptr) heardAt = NetSeconds() - Silence() / 1000.0;
    CheckSilence();
    Probe();
    if (stage == Stage::In && peer != nullptr && lostSince < 0 && Silence() > LostMilliseconds + 3 * peer->roundTripTime) {
      enet_peer_reset(peer);
      Lost();
      if (stage == Stage::Over) break;
      nextTry = NetSeconds();  // at once: the link may be back already
      continue;
    }
    enet_host_flush(host);
    HoldResendsToTheLink(host);
    wake.Sleep(host->socket, MillisecondsToNextResend(host, WaitMilliseconds));
  }
  if (stage == Stage::Over || peer == nullptr) {
    if (peer != nullptr) enet_peer_disconnect_now(peer, 0);
    stage = Stage::Over;
    return;
  }
  if (stage == Stage::Connecting) {
    // Never answered: nobody to say goodbye to, and no reason to wait for an answer now.
    enet_peer_reset(peer);
    stage = Stage::Over;
    return;
  }
  // Leaving of our own accord: a goodbye, then the disconnect once it has gone out.
  if (stage == Stage::In) SendNumbered(Bye{});
  enet_peer_disconnect_later(peer, LeavingOnPurpose);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(GoodbyeSeconds);
  ENetEvent event;
  bool acknowledged = false;
  while (!acknowledged && std::chrono::steady_clock::now() < end && enet_host_service(host, &event, 20) >= 0) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    acknowledged = event.type == ENET_EVENT_TYPE_DISCONNECT;
  }
  if (!acknowledged) SayLastWord(host, peer);
  if (spent) {
    End(SpentText, false);
  } else {
    stage = Stage::Over;
  }
}

// Every try has a socket of its own. The host answers a try until it hears back, and its
// answers to a try given up (resent, or late over a slow link) would reach the next try on
// the same socket, where ENet takes an answer that names another try as a refusal: each
// spoilt try's own answer came in time to spoil the one after it, and the guest never got in.
bool NetGuest::Inside::Connect() {
  peer = nullptr;
  if (host != nullptr) enet_host_destroy(host);
  host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (host == nullptr) return false;
  host->maximumPacketSize = 2 * MaxHostMessageBytes;
  host->maximumWaitingData = 8 * MaxHostMessageBytes;
  // ENet numbers a connection one past the host's seed; the host answers only a request
  // whose tag fits its number.
  const std::uint32_t number = RandomNumber();
  host->randomSeed = number - 1;
  peer = enet_host_connect(host, &address, 1, KnockTag(knock, number));
  if (peer == nullptr || peer->connectID != number) return false;
  // A lost host is noticed within seconds; joining again does the rest.
  enet_peer_timeout(peer, 0, 2000, 5000);
  enet_peer_ping_interval(peer, PingMilliseconds);
  stage = Stage::Connecting;
  return true;
}

// The connection went without a goodbye: join again with the same code, for a while.
void NetGuest::Inside::Lost() {
  const double now = NetSeconds();
  peer = nullptr;
  if (lostSince < 0) {
    // The time to come back runs from when the link went, which ENet noticed only later.
    lostSince = heardAt > 0 ? std::min(now, heardAt) : now;
    Publish([&] {
      pending.waiting = true;
      pending.notices.push_back("the connection to the host was lost; joining again with the same code, for up to " +
                                std::to_string(static_cast<int>(RejoinSeconds)) + " s");
    });
  }
  if (now - lostSince > RejoinSeconds) {
    End("the connection to the host was lost and did not come back within " +
            std::to_string(static_cast<int>(RejoinSeconds)) + " s; the game is over for us",
        true);
    return;
  }
  // A new session: its own numbers, challenges and key.
  stage = Stage::Connecting;
  nextIn = nextOut = 0;
  challenge = {};
  hostChallenge = Nonce{};
  sealed = haveWhole = spent = silent = false;
  nextTry = now + RetryPauseSeconds;
}

// ENet pings only while nothing of its own waits for an answer, and over a lossy link a
// message and its resends may go unanswered for a while: a host silent for a ping's time is
// pinged again and again, so that silence past LostMilliseconds means a dead link, not bad luck.
void NetGuest::Inside::Probe() {
  constexpr double ProbeSeconds = 0.2;
  if (stage != Stage::In || peer == nullptr || Silence() < PingMilliseconds) return;
  const double now = NetSeconds();
  if (now < probedAt + ProbeSeconds) return;
  probedAt = now;
  enet_peer_ping(peer);
}

// The host may have nothing to say for a while (a screen that stands still): the acknowledgements
// of our pings end a silence as well as a message does, or the guest would wait on for ever.
void NetGuest::Inside::CheckSilence() {
  if (stage != Stage::In || peer == nullptr || lostSince >= 0) return;
  if (!silent && Silence() >= SilenceMilliseconds) {
    silent = true;
    Publish([&] {
      pending.waiting = true;
      pending.notices.push_back("no word from the host for " + std::to_string(SilenceMilliseconds / 1000) +
                                " s; waiting for it");
    });
  } else if (silent && Silence() < SilenceMilliseconds) {
    HostAnswers();
  }
}

void NetGuest::Inside::HostAnswers() {
  silent = false;
  Publish([&] {
    pending.waiting = false;
    pending.notices.push_back("the host answers again");
  });
}

void NetGuest::Inside::Handle(const ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      stage = Stage::Proving;
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      messageTime = host->serviceTime;
      Received(event.packet->data, event.packet->dataLength);
      enet_packet_destroy(event.packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (stage == Stage::In || lostSince >= 0) {
        Lost();
      } else if (stage == Stage::Connecting) {
        {
          const std::lock_guard<std::mutex> lock(mutex);
          unanswered = true;
        }
        End(NoAnswer(hostText), true);
      } else {
        {
          const std::lock_guard<std::mutex> lock(mutex);
          unanswered = true;
        }
        End("the host closed the connection before letting us in", true);
      }
      break;
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

void NetGuest::Inside::End(std::string why, bool fault) {
  stage = Stage::Over;
  Publish([&] {
    pending.ended = true;
    pending.endedInFault = fault;
    pending.why = std::move(why);
  });
}

void NetGuest::Inside::Received(const std::uint8_t* data, std::size_t size) {
  if (stage == Stage::Over) return;
  std::vector<std::uint8_t> opened;
  if (sealed) {
    if (!Unseal(session, true, data, size, opened)) {
      End("the host's message was not sealed under the session's key; leaving", true);
      return;
    }
    data = opened.data();
    size = opened.size();
  }
  Decoded decoded;
  std::string error;
  if (!Decode(data, size, MaxHostMessageBytes, decoded, error)) {
    End(size > 0 && data[0] != ProtocolVersion ? "the host runs another version of the game"
                                               : "the host sent " + error + "; leaving",
        true);
    return;
  }
  if (decoded.sequence != nextIn) {
    End("the host's message " + std::to_string(decoded.sequence) + " came where " + std::to_string(nextIn) +
            " was due; leaving",
        true);
    return;
  }
  ++nextIn;
  if (silent) HostAnswers();
  const Message& message = decoded.message;
  if (decoded.sequence >= lastSequence) {
    // Only a goodbye may take a session's last number.
    if (std::holds_alternative<Bye>(message)) {
      End(SpentText, false);
    } else {
      End("the host sent a message after the session's last number; leaving", true);
    }
    return;
  }
  if (const Refused* refused = std::get_if<Refused>(&message)) {
    // A full door, or a proof that took too long over a slow link, is worth another try:
    // joining again after a lost connection goes on for as long as its time lasts (the
    // link that lost the connection is the one that slows the proof).
    const bool worthAnotherTry = refused->reason == Refusal::HostFull || refused->reason == Refusal::TooSlow;
    if (worthAnotherTry && lostSince >= 0) {
      enet_peer_reset(peer);
      Lost();
      return;
    }
    if (worthAnotherTry) {
      const std::lock_guard<std::mutex> lock(mutex);
      full = true;
    }
    End(RefusalText(refused->reason), true);
    return;
  }
  if (std::holds_alternative<Bye>(message)) {
    End("the host has ended the game", false);
    return;
  }
  if (stage == Stage::Proving && challenge.open == Nonce{}) {
    const Hello* hello = std::get_if<Hello>(&message);
    if (hello == nullptr) {
      End("the host did not start as a host does; leaving", true);
      return;
    }
    if (keySalt != hello->salt) {
      if (!PlaceKeyOf(visit, hello->places, place)) {
        End("the host sent a key that is no public key; leaving", true);
        return;
      }
      key = KeyOfCode(*door, hello->salt);
      keySalt = hello->salt;
    }
    challenge = DrawKeyPair();
    hostChallenge = hello->nonce;
    const Nonce& mine = challenge.open;
    Send(net::Join{role, mine, PeerAnswer(key, role, hostChallenge, mine), visit.open,
                   PlaceProof(place, hostChallenge, mine)});
    return;
  }
  if (stage == Stage::Proving) {
    const Welcome* welcome = std::get_if<Welcome>(&message);
    if (welcome == nullptr || !SameAnswer(welcome->answer, HostAnswer(key, hostChallenge, challenge.open)) ||
        !SessionKeyOf(key, hostChallenge, challenge.open, challenge, hostChallenge, session)) {
      End("the host could not show that it knows the join code; leaving", true);
      return;
    }
    // In; we count as joined once the whole screen is here, which comes next, sealed.
    stage = Stage::In;
    // In: a poor link's run of losses no longer ends the connection (trying to get in, a
    // try without an answer is given up sooner, and the next one made).
    enet_peer_timeout(peer, 0, GiveUpMinimumMilliseconds, GiveUpMilliseconds);
    sealed = true;
    // Back after a lost connection: the lines not yet done go again; the host runs only
    // those it has not run.
    for (const Line& line : openLines) Send(line);
    return;
  }
  if (const Frame* frame = std::get_if<Frame>(&message)) {
    if (!haveWhole && !frame->whole) {
      End("the host sent a part of its screen before the whole; leaving", true);
      return;
    }
    if (!frames.Apply(*frame, building)) {
      End("the host sent a screen that does not unpack; leaving", true);
      return;
    }
    haveWhole = true;
    const bool back = lostSince >= 0;
    lostSince = -1;
    Publish([&] {
      screen = building;
      pending.screenChanged = true;
      admitted = true;
      if (back) {
        pending.waiting = false;
        pending.notices.push_back("joined the host again; playing on");
      }
    });
  } else if (const Tones* tones = std::get_if<Tones>(&message)) {
    const double now = clock();
    // The program takes the tones at once; a host that sends them faster than it can has
    // the excess dropped rather than let fill the guest's memory.
    Publish([&] {
      for (const ToneMessage& tone : tones->tones) {
        if (pending.tones.size() < MostArrivedTones) pending.tones.push_back({tone, now});
      }
    });
  } else if (const LineDone* done = std::get_if<LineDone>(&message)) {
    int finished = 0;
    while (!openLines.empty() && openLines.front().number <= done->number) {
      openLines.pop_front();
      ++finished;
    }
    Publish([&] { pending.linesDone += finished; });
  } else {
    End("the host sent a message out of turn; leaving", true);
  }
}

}  // namespace console::net
