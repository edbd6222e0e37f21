#include "console/net/net_host.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "console/net/address_tally.h"
#include "console/net/frame_mirror.h"
#include "console/net/join_code.h"
#include "console/net/knock_check.h"
#include "console/net/net_clock.h"
#include "console/net/net_guest.h"
#include "console/net/net_link.h"

namespace console::net {
namespace {

// ENet's table of peers. Most of it is for connect requests whose handshake is not yet
// through, which take a place the moment their datagram comes and hold it at most
// ProofSeconds; FreeSlotsKept stay free, more than the requests that one look at the socket
// takes in (ENet reads up to 256 datagrams at a time), so a request always finds a place.
constexpr std::size_t PeerSlots = 1024;
constexpr std::size_t FreeSlotsKept = 320;
// ENet takes no more connect requests than this from one address while its others last.
constexpr std::size_t PeersPerAddress = 1 + MaxWatchers + 2 * UnprovedPerAddress + 8;
// A refused or leaving peer has this long to take its refusal and say goodbye.
constexpr double LeavingSeconds = 2;
// Events handled before the table of peers is looked over again.
constexpr int EventsBetweenTidies = 64;
// While peers are connected ENet's own timers (resends, pings) need the thread now and then.
constexpr int PeerWaitMilliseconds = 250;
constexpr int IdleWaitMilliseconds = 1000;
constexpr double GoodbyeSeconds = 0.5;
// Far more of the guest's keys and lines than the game takes in a moment; a guest that sends
// more is dropped rather than let fill the host's memory.
constexpr std::size_t MostWaitingEvents = 4096;
// A headless guest sends a line and waits until it is done; one with many lines still open
// is not waiting.
constexpr int MostOpenLines = 64;
// A guest whose connection is lost keeps player 2's place this long: its rejoining goes on
// somewhat less long, so a guest that comes back finds its place.
constexpr double PlaceSeconds = RejoinSeconds + 30;

void Say(const std::string& text) {
  std::fprintf(stderr, "snorvels: %s\n", text.c_str());
  std::fflush(stderr);
}

// What the host says of the peers it turns away: each, up to a few a second; beyond that
// (strangers crowding the door) how many more, once a second, so a flood of strangers does
// not become a flood of lines.
class RefusalLog {
 public:
  void Tell(const std::string& text, double now) {
    Catch(now);
    if (told_ < MostPerSecond) {
      Say(text);
      ++told_;
    } else {
      ++untold_;
    }
  }
  // Says how many went untold once their second is over.
  void Catch(double now) {
    if (now < since_ + 1) return;
    if (untold_ > 0) Say("... and " + std::to_string(untold_) + " more peers turned away");
    since_ = now;
    told_ = 0;
    untold_ = 0;
  }

 private:
  static constexpr int MostPerSecond = 8;
  double since_ = 0;
  int told_ = 0;
  long untold_ = 0;
};

const char* RefusalText(Refusal reason) {
  switch (reason) {
    case Refusal::WrongCode: return "wrong code";
    case Refusal::TooManyTries: return "too many tries from that address";
    case Refusal::GuestTaken: return "a guest plays already";
    case Refusal::WatchersFull: return "eight watchers watch already";
    case Refusal::OtherVersion: return "another version of the game";
    case Refusal::Malformed: return "a malformed message";
    case Refusal::HostFull: return "the places for connections proving the code are taken";
    case Refusal::TooSlow: return "it did not prove the code in time";
  }
  return "refused";
}

struct Peer {
  enum class Stage { Proving, Guest, Watcher, Leaving };
  Stage stage = Stage::Proving;
  KeyPair challenge;  // its open half goes in the Hello
  std::uint32_t nextIn = 0;
  std::uint32_t nextOut = 0;
  Nonce visit{};
  bool sealed = false;  // from the Welcome on, both ways
  SessionKey session{};
  double since = 0;   // its connect request came
  double leftAt = 0;  // Leaving since
  std::string address;
  // The screen as this peer's frames carry it, from its whole frame on.
  std::unique_ptr<FrameStream> frames = std::make_unique<FrameStream>();
};

// A connect request ENet has taken and whose handshake is not through, as first seen.
struct Sighting {
  enet_uint32 connectID = 0;
  double since = 0;
};

// One outgoing item, in the order the game offered them. A screen item sends whatever the
// latest screen is when it is reached.
struct Offer {
  enum class Kind { Screen, Tone, LineDone };
  Kind kind;
  ToneMessage tone;
};

std::vector<std::uint8_t> WithSequence(std::vector<std::uint8_t> bytes, std::uint32_t sequence) {
  for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<std::uint8_t>(sequence >> (8 * i));
  return bytes;
}

}  // namespace

struct NetHost::Inside {
  // Set up before the thread starts, then only the thread's.
  ENetHost* host = nullptr;
  std::uint16_t port = 0;
  Salt salt{};
  CodeKey key{};
  KeyPair places;  // of player 2's place, see PlaceKeyOf
  std::unique_ptr<KnockCheck> knock;
  long knocksTold = 0;
  double knocksToldAt = 0;
  WakePipe wake;
  std::thread thread;
  std::map<ENetPeer*, Peer> peers;
  std::unordered_map<ENetPeer*, Sighting> connecting;
  ENetPeer* guest = nullptr;
  // The guest's visit, which outlasts a lost connection: player 2's place is kept for it
  // until `heldUntil`, and its script lines are counted so that one sent again after a
  // rejoin runs only once.
  struct Visit {
    bool on = false;
    Nonce id{};  // the guest's public key of its visit
    double heldUntil = 0;  // 0 while the guest is connected
    std::uint32_t lastLineIn = 0;
    std::uint32_t lastLineDone = 0;
    std::deque<std::uint32_t> running;  // lines taken and not yet done
  } visit;
  Screen sent = Screen(MirrorWidth * MirrorHeight, 0);
  double sentClock = 0;
  // Tones offered and not yet sent, and since when the first of them waits.
  std::vector<ToneMessage> pendingTones;
  double pendingSince = 0;
  AddressTally wrongCodes{TriesBeforeBar, BarSeconds};
  AddressTally tries{TriesPerAddress, TrySeconds};
  std::function<void()> wakeGame;
  std::uint32_t lastSequence = LastSequence;
  RefusalLog refusals;

  // Shared with the game thread.
  mutable std::mutex mutex;
  std::condition_variable guestNews;
  Screen latest = Screen(MirrorWidth * MirrorHeight, 0);
  double latestClock = 0;
  std::deque<Offer> offers;
  std::deque<GuestEvent> events;
  bool guestPresent = false;
  bool stop = false;

  void Run();
  void Handle(const ENetEvent& event);
  void Connected(ENetPeer* peer);
  void Received(ENetPeer* peer, Peer& state, const std::uint8_t* data, std::size_t size);
  void Prove(ENetPeer* peer, Peer& state, const Join& join);
  void Admit(ENetPeer* peer, Peer& state, Role role);
  void Refuse(ENetPeer* peer, Peer& state, Refusal reason);
  void Drop(ENetPeer* peer, Peer& state, const std::string& why);
  void Gone(ENetPeer* peer);
  void Send(ENetPeer* peer, Peer& state, const Message& message);
  void SendSealed(ENetPeer* peer, const Peer& state, const std::vector<std::uint8_t>& bytes);
  // True when the peer's session has no number left for a message: its goodbye has gone
  // out with the last, and it is leaving.
  bool Spent(ENetPeer* peer, Peer& state);
  void SendToAll(const Message& message);
  void SendOffers();
  void SendTones();
  int MillisecondsToTones() const;
  void Tidy();
  void TidyEnetPeers(double now);
  void EndSlowProofs(double now);
  void MakeRoom();
  int UnprovedFrom(std::uint32_t address) const;
  int Unproved() const;
  void Forget(ENetPeer* peer);
  void EndHeldPlace();
  void TakeLine(ENetPeer* peer, Peer& state, Line& line);
  void SayGoodbye();
  void TellKnocks(double now);
  void Tell(GuestEvent event);
  void Tell(const std::string& refusal) { refusals.Tell(refusal, NetSeconds()); }
  int Watchers() const;
  std::size_t EventsWaiting() const;
};

NetHost::NetHost(std::function<void()> wake, std::uint32_t lastSequence) : inside_(std::make_unique<Inside>()) {
  inside_->wakeGame = std::move(wake);
  inside_->lastSequence = lastSequence;
}

NetHost::~NetHost() {
  if (inside_->thread.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(inside_->mutex);
      inside_->stop = true;
    }
    inside_->wake.Wake();
    inside_->thread.join();
  }
  if (inside_->host == nullptr) return;
  LeaveKnockCheck(inside_->host);
  enet_host_destroy(inside_->host);
}

bool NetHost::Listen(std::uint16_t port, const std::string& normalCode, std::string& error) {
  if (!StartEnet() || !inside_->wake.Ready()) {
    error = "the network would not start";
    return false;
  }
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  inside_->host = enet_host_create(&address, PeerSlots, 1, 0, 0);
  if (inside_->host == nullptr) {
    error = "cannot listen on port " + std::to_string(port) + " (in use?)";
    return false;
  }
  inside_->host->duplicatePeers = PeersPerAddress;
  // ENet's limit holds for both ways: the host's whole frames must fit, and a peer's message
  // over its own, smaller limit still arrives, to be refused by name.
  inside_->host->maximumPacketSize = MaxHostMessageBytes;
  inside_->host->maximumWaitingData = 2 * MaxHostMessageBytes;
  ENetAddress bound{};
  enet_socket_get_address(inside_->host->socket, &bound);
  inside_->port = bound.port;
  FillRandom(inside_->salt);
  const DoorKey door = DoorKeyOf(normalCode);
  inside_->key = KeyOfCode(door, inside_->salt);
  inside_->places = DrawKeyPair();
  inside_->knock = std::make_unique<KnockCheck>(door);
  UseKnockCheck(inside_->host, inside_->knock.get());
  inside_->thread = std::thread([this] { RunNetworkThread([this] { inside_->Run(); }); });
  return true;
}

std::uint16_t NetHost::Port() const { return inside_->port; }

void NetHost::OfferScreen(const std::uint8_t* pixels, double hostClock) {
  {
    const std::lock_guard<std::mutex> lock(inside_->mutex);
    if (std::memcmp(inside_->latest.data(), pixels, inside_->latest.size()) == 0) return;
    std::memcpy(inside_->latest.data(), pixels, inside_->latest.size());
    inside_->latestClock = hostClock;
    inside_->offers.push_back({Offer::Kind::Screen, {}});
  }
  inside_->wake.Wake();
}

void NetHost::OfferTone(double hostClock, double start, double frequency, double ticks, bool newSound) {
  {
    const std::lock_guard<std::mutex> lock(inside_->mutex);
    inside_->offers.push_back({Offer::Kind::Tone, {hostClock, start, frequency, ticks, newSound}});
  }
  inside_->wake.Wake();
}

void NetHost::ReportLineDone() {
  {
    const std::lock_guard<std::mutex> lock(inside_->mutex);
    inside_->offers.push_back({Offer::Kind::LineDone, {}});
  }
  inside_->wake.Wake();
}

std::vector<GuestEvent> NetHost::TakeGuestEvents() {
  const std::lock_guard<std::mutex> lock(inside_->mutex);
  std::vector<GuestEvent> taken(std::make_move_iterator(inside_->events.begin()),
                                std::make_move_iterator(inside_->events.end()));
  inside_->events.clear();
  return taken;
}

bool NetHost::AwaitGuestEvent(double seconds) {
  std::unique_lock<std::mutex> lock(inside_->mutex);
  return inside_->guestNews.wait_for(lock, std::chrono::duration<double>(seconds),
                                     [this] { return !inside_->events.empty(); });
}

bool NetHost::GuestPresent() const {
  const std::lock_guard<std::mutex> lock(inside_->mutex);
  return inside_->guestPresent;
}

void NetHost::Inside::Run() {
  for (;;) {
    bool stopping = false;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stopping = stop;
    }
    ENetEvent event;
    int handled = 0;
    while (handled < EventsBetweenTidies && enet_host_service(host, &event, 0) > 0) {
      Handle(event);
      ++handled;
    }
    // What the game offered before it stopped still goes out, before the goodbye.
    SendOffers();
    if (stopping) SendTones();
    Tidy();
    EndHeldPlace();
    enet_host_flush(host);
    if (stopping) break;
    bool pending = handled == EventsBetweenTidies;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      pending = pending || !offers.empty() || stop;
    }
    const bool quiet = peers.empty() && connecting.empty();
    HoldResendsToTheLink(host);
    const int most = std::min(MillisecondsToTones(), quiet ? IdleWaitMilliseconds : PeerWaitMilliseconds);
    if (!pending) wake.Sleep(host->socket, MillisecondsToNextResend(host, most));
  }
  SayGoodbye();
}

void NetHost::Inside::Handle(const ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      Connected(event.peer);
      break;
    case ENET_EVENT_TYPE_RECEIVE: {
      const auto found = peers.find(event.peer);
      if (found != peers.end()) Received(event.peer, found->second, event.packet->data, event.packet->dataLength);
      enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      const auto found = peers.find(event.peer);
      if (found != peers.end() && found->second.stage == Peer::Stage::Proving) {
        tries.Count(event.peer->address.host, NetSeconds());
      }
      // A guest that says it leaves has left, though its goodbye never came.
      if (found != peers.end() && event.data == LeavingOnPurpose) found->second.stage = Peer::Stage::Leaving;
      Gone(event.peer);
      peers.erase(event.peer);
      break;
    }
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

void NetHost::Inside::Connected(ENetPeer* peer) {
  const double now = NetSeconds();
  const std::uint32_t from = peer->address.host;
  // Counted before this peer is one of them. Only peers that knew the code's tag come here
  // (KnockCheck), so these limits meter them alone, never a stranger at their address.
  const bool crowded = UnprovedFrom(from) >= UnprovedPerAddress;
  // ENet hands out the slot of a peer that has gone to the next that comes.
  Peer& state = peers[peer] = Peer{};
  state.address = AddressText(peer->address);
  const auto sighted = connecting.find(peer);
  state.since = sighted != connecting.end() && sighted->second.connectID == peer->connectID ? sighted->second.since : now;
  connecting.erase(peer);
  // A host that vanishes is noticed within seconds, not ENet's half minute.
  enet_peer_timeout(peer, 0, 2000, 5000);
  enet_peer_ping_interval(peer, PingMilliseconds);
  if (crowded || tries.Full(from, now)) {
    Tell("refused " + state.address + ": " + RefusalText(Refusal::TooManyTries));
    Refuse(peer, state, Refusal::TooManyTries);
    return;
  }
  if (Unproved() > UnprovedInAll) MakeRoom();
  state.challenge = DrawKeyPair();
  Send(peer, state, Hello{salt, state.challenge.open, places.open});
}

int NetHost::Inside::UnprovedFrom(std::uint32_t address) const {
  int count = 0;
  for (const auto& [peer, state] : peers) {
    count += state.stage == Peer::Stage::Proving && peer->address.host == address ? 1 : 0;
  }
  return count;
}

int NetHost::Inside::Unproved() const {
  int count = 0;
  for (const auto& [peer, state] : peers) count += state.stage == Peer::Stage::Proving ? 1 : 0;
  return count;
}

void NetHost::Inside::MakeRoom() {
  std::unordered_map<std::uint32_t, int> held;
  for (const auto& [peer, state] : peers) {
    if (state.stage == Peer::Stage::Proving) ++held[peer->address.host];
  }
  ENetPeer* oldest = nullptr;
  for (const auto& [peer, state] : peers) {
    if (state.stage != Peer::Stage::Proving) continue;
    if (oldest == nullptr) {
      oldest = peer;
      continue;
    }
    const int mine = held[peer->address.host], theirs = held[oldest->address.host];
    if (mine > theirs || (mine == theirs && state.since < peers[oldest].since)) oldest = peer;
  }
  if (oldest == nullptr) return;
  Peer& state = peers[oldest];
  Tell("refused " + state.address + ": " + RefusalText(Refusal::HostFull));
  Refuse(oldest, state, Refusal::HostFull);
}

void NetHost::Inside::Received(ENetPeer* peer, Peer& state, const std::uint8_t* data, std::size_t size) {
  if (state.stage == Peer::Stage::Leaving) return;
  std::vector<std::uint8_t> opened;
  if (state.sealed) {
    if (size > MaxGuestMessageBytes + SealBytes) {
      Drop(peer, state, "a message of " + std::to_string(size) + " bytes, more than " +
                            std::to_string(MaxGuestMessageBytes));
      return;
    }
    if (!Unseal(state.session, false, data, size, opened)) {
      Drop(peer, state, "a message not sealed under the session's key");
      return;
    }
    data = opened.data();
    size = opened.size();
  }
  Decoded decoded;
  std::string error;
  if (!Decode(data, size, MaxGuestMessageBytes, decoded, error)) {
    if (size > 0 && data[0] != ProtocolVersion) {
      Tell("refused " + state.address + ": " + error);
      Refuse(peer, state, Refusal::OtherVersion);
      return;
    }
    Drop(peer, state, error);
    return;
  }
  if (decoded.sequence != state.nextIn) {
    Drop(peer, state, "message " + std::to_string(decoded.sequence) + " came where " +
                          std::to_string(state.nextIn) + " was due");
    return;
  }
  Message& message = decoded.message;
  if (decoded.sequence >= lastSequence && !std::holds_alternative<Bye>(message)) {
    Drop(peer, state, "a message after the session's last number, which only its goodbye may have");
    return;
  }
  ++state.nextIn;
  if (std::holds_alternative<Bye>(message)) {
    // A goodbye before the proof ends a try like any other way of going.
    if (state.stage == Peer::Stage::Proving) tries.Count(peer->address.host, NetSeconds());
    // Gone as of its goodbye, so the next guest may come while the disconnect runs its course.
    state.stage = Peer::Stage::Leaving;
    if (peer == guest) Gone(peer);
    enet_peer_disconnect_later(peer, 0);
    state.leftAt = NetSeconds();
    return;
  }
  switch (state.stage) {
    case Peer::Stage::Proving:
      if (const Join* join = std::get_if<Join>(&message)) {
        Prove(peer, state, *join);
        return;
      }
      break;
    case Peer::Stage::Guest:
      if (EventsWaiting() >= MostWaitingEvents) {
        Drop(peer, state, "it sends faster than the game takes its keys");
        return;
      }
      if (Keys* keys = std::get_if<Keys>(&message)) {
        Tell({GuestEvent::Kind::Keys, std::move(keys->keys), {}});
        return;
      }
      if (Line* line = std::get_if<Line>(&message)) {
        TakeLine(peer, state, *line);
        return;
      }
      break;
    case Peer::Stage::Watcher:
    case Peer::Stage::Leaving:
      break;
  }
  Drop(peer, state, "a message out of turn");
}

void NetHost::Inside::TakeLine(ENetPeer* peer, Peer& state, Line& line) {
  if (line.number <= visit.lastLineDone) {
    // Sent again after a rejoin; it ran, only the report was lost.
    Send(peer, state, LineDone{line.number});
    return;
  }
  if (line.number <= visit.lastLineIn) return;  // sent again; it is waiting or running
  if (line.number != visit.lastLineIn + 1) {
    Drop(peer, state, "script line " + std::to_string(line.number) + " came where " +
                          std::to_string(visit.lastLineIn + 1) + " was due");
    return;
  }
  if (visit.running.size() >= static_cast<std::size_t>(MostOpenLines)) {
    Drop(peer, state, "it sends script lines without waiting for them to run");
    return;
  }
  visit.lastLineIn = line.number;
  visit.running.push_back(line.number);
  Tell({GuestEvent::Kind::Line, {}, std::move(line)});
}

void NetHost::Inside::Prove(ENetPeer* peer, Peer& state, const Join& join) {
  const double now = NetSeconds();
  const std::uint32_t from = peer->address.host;
  const Nonce& challenge = state.challenge.open;
  // Every proof is judged, so wrong codes from a guest's address never keep out its right
  // one; an address past the bar has its wrong ones dropped without an answer.
  if (!SameAnswer(join.answer, PeerAnswer(key, join.role, challenge, join.nonce))) {
    if (wrongCodes.Full(from, now)) {
      Tell("dropped " + state.address + " unanswered: wrong code, from an address with too many just now");
      tries.Count(from, now);
      Forget(peer);
      return;
    }
    wrongCodes.Count(from, now);
    const bool barred = wrongCodes.Full(from, now);
    Tell("refused " + state.address + ": wrong code" + (barred ? "; no more answered from that address for now" : ""));
    Refuse(peer, state, barred ? Refusal::TooManyTries : Refusal::WrongCode);
    return;
  }
  SessionKey session{};
  PlaceKey place{};
  if (!SessionKeyOf(key, challenge, join.nonce, state.challenge, join.nonce, session) ||
      (join.role == Role::Guest && !PlaceKeyOf(places, join.visit, place))) {
    Drop(peer, state, "a key that is no public key");
    return;
  }
  if (join.role == Role::Guest && !SameAnswer(join.place, PlaceProof(place, challenge, join.nonce))) {
    Drop(peer, state, "a visit whose key it does not hold");
    return;
  }
  state.visit = join.visit;
  // Player 2's place is its guest's, connected or lost and held for it: only the same
  // visit, proved, takes it up again.
  const bool back = join.role == Role::Guest && visit.on && visit.id == join.visit;
  if (back && guest != nullptr) {
    // The guest is back before its old connection timed out here: the old one goes.
    Say("the guest at " + peers[guest].address + " comes back from " + state.address);
    peers.erase(guest);
    enet_peer_reset(guest);
    guest = nullptr;
    visit.heldUntil = NetSeconds() + PlaceSeconds;
  }
  const Refusal full = join.role == Role::Guest ? Refusal::GuestTaken : Refusal::WatchersFull;
  if ((join.role == Role::Guest && visit.on && !back) || (join.role == Role::Watcher && Watchers() >= MaxWatchers)) {
    Tell("refused " + state.address + ": " + RefusalText(full));
    Refuse(peer, state, full);
    return;
  }
  Send(peer, state, Welcome{HostAnswer(key, challenge, join.nonce)});
  state.session = session;
  state.sealed = true;
  Admit(peer, state, join.role);
}

void NetHost::Inside::Admit(ENetPeer* peer, Peer& state, Role role) {
  // Let in: a poor link's run of losses no longer ends the connection.
  enet_peer_timeout(peer, 0, GiveUpMinimumMilliseconds, GiveUpMilliseconds);
  Send(peer, state, state.frames->Whole(sent, sentClock));
  if (role == Role::Guest) {
    state.stage = Peer::Stage::Guest;
    guest = peer;
    if (visit.on) {
      visit.heldUntil = 0;
      Say("the guest joined again from " + state.address + "; it plays player 2 on");
      Tell({GuestEvent::Kind::Back, {}, {}});
      return;
    }
    visit = Visit{true, state.visit, 0, 0, 0, {}};
    Say("a guest joined from " + state.address + "; it plays player 2");
    Tell({GuestEvent::Kind::Arrived, {}, {}});
  } else {
    state.stage = Peer::Stage::Watcher;
    Say("a watcher joined from " + state.address);
  }
}

void NetHost::Inside::Refuse(ENetPeer* peer, Peer& state, Refusal reason) {
  // A try is a connection that went without proving the code; one that proves it costs
  // its address nothing, however often a guest comes and goes.
  if (state.stage == Peer::Stage::Proving) tries.Count(peer->address.host, NetSeconds());
  Send(peer, state, Refused{reason});
  enet_peer_disconnect_later(peer, 0);
  if (peer == guest) {
    guest = nullptr;
    visit = Visit{};
    Tell({GuestEvent::Kind::Left, {}, {}});
  }
  state.stage = Peer::Stage::Leaving;
  state.leftAt = NetSeconds();
}

void NetHost::Inside::Drop(ENetPeer* peer, Peer& state, const std::string& why) {
  Tell("dropped " + state.address + ": " + why);
  Refuse(peer, state, Refusal::Malformed);
}

void NetHost::Inside::Gone(ENetPeer* peer) {
  const auto found = peers.find(peer);
  if (found == peers.end()) return;
  if (peer != guest) return;
  guest = nullptr;
  if (found->second.stage == Peer::Stage::Leaving) {
    Say("the guest at " + found->second.address + " left");
    visit = Visit{};
    Tell({GuestEvent::Kind::Left, {}, {}});
    return;
  }
  // Gone without a goodbye: the connection was lost, and the guest joins again by itself.
  visit.heldUntil = NetSeconds() + PlaceSeconds;
  Tell({GuestEvent::Kind::Lost, {}, {}});
  Say("lost the connection to the guest at " + found->second.address + "; player 2's place is kept for it for " +
      std::to_string(static_cast<int>(PlaceSeconds)) + " s");
}

void NetHost::Inside::EndHeldPlace() {
  if (!visit.on || visit.heldUntil == 0 || NetSeconds() < visit.heldUntil) return;
  Say("the lost guest did not come back; player 2's place is free");
  visit = Visit{};
  Tell({GuestEvent::Kind::Left, {}, {}});
}

void NetHost::Inside::Tell(GuestEvent event) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (event.kind == GuestEvent::Kind::Arrived) guestPresent = true;
    if (event.kind == GuestEvent::Kind::Left) guestPresent = false;
    events.push_back(std::move(event));
  }
  guestNews.notify_all();
  if (wakeGame) wakeGame();
}

std::size_t NetHost::Inside::EventsWaiting() const {
  const std::lock_guard<std::mutex> lock(mutex);
  return events.size();
}

int NetHost::Inside::Watchers() const {
  int watchers = 0;
  for (const auto& [peer, state] : peers) watchers += state.stage == Peer::Stage::Watcher ? 1 : 0;
  return watchers;
}

void NetHost::Inside::Send(ENetPeer* peer, Peer& state, const Message& message) {
  if (Spent(peer, state)) return;
  SendSealed(peer, state, Encode(message, state.nextOut++));
}

bool NetHost::Inside::Spent(ENetPeer* peer, Peer& state) {
  if (state.nextOut < lastSequence) return false;
  if (state.nextOut == lastSequence) {
    // The last number goes to the goodbye; the peer may join again, in a new session.
    Say("the session of " + state.address + " has used up its message numbers; it is ended, to join again");
    SendSealed(peer, state, Encode(Bye{}, state.nextOut++));
    // Ended on purpose, both sides knowing: no place is held for it.
    state.stage = Peer::Stage::Leaving;
    state.leftAt = NetSeconds();
    if (peer == guest) Gone(peer);
    enet_peer_disconnect_later(peer, 0);
  }
  return true;
}

void NetHost::Inside::SendSealed(ENetPeer* peer, const Peer& state, const std::vector<std::uint8_t>& bytes) {
  SendBytes(peer, state.sealed ? Seal(state.session, true, bytes) : bytes);
}

void NetHost::Inside::SendToAll(const Message& message) {
  const std::vector<std::uint8_t> bytes = Encode(message, 0);
  for (auto& [peer, state] : peers) {
    if ((state.stage == Peer::Stage::Guest || state.stage == Peer::Stage::Watcher) && !Spent(peer, state)) {
      SendSealed(peer, state, WithSequence(bytes, state.nextOut++));
    }
  }
}

void NetHost::Inside::SendOffers() {
  std::deque<Offer> taken;
  Screen current;
  double clock = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    taken.swap(offers);
    for (const Offer& offer : taken) {
      if (offer.kind == Offer::Kind::Screen) {
        current = latest;
        clock = latestClock;
        break;
      }
    }
  }
  bool screenSent = false;
  for (const Offer& offer : taken) {
    switch (offer.kind) {
      case Offer::Kind::Screen:
        // The tones before a screen go before it, in the order the game gave them.
        SendTones();
        // Every screen offered meanwhile is in the latest one, which goes once.
        if (screenSent) break;
        screenSent = true;
        // Each peer's frames are one stream of their own, packed against all it was sent.
        for (auto& [peer, state] : peers) {
          if (state.stage != Peer::Stage::Guest && state.stage != Peer::Stage::Watcher) continue;
          if (Frame frame = state.frames->Between(sent, current, clock); !frame.regions.empty()) {
            Send(peer, state, frame);
          }
        }
        sent = current;
        sentClock = clock;
        break;
      case Offer::Kind::Tone:
        if (pendingTones.empty()) pendingSince = NetSeconds();
        pendingTones.push_back(offer.tone);
        if (pendingTones.size() >= MaxTonesPerMessage) SendTones();
        break;
      case Offer::Kind::LineDone: {
        // A line's tones are heard of before the line is done.
        SendTones();
        if (visit.running.empty()) break;
        visit.lastLineDone = visit.running.front();
        visit.running.pop_front();
        // A guest away just now hears of it when it sends the line again.
        if (guest != nullptr) Send(guest, peers[guest], LineDone{visit.lastLineDone});
        break;
      }
    }
  }
  if (!pendingTones.empty() && NetSeconds() >= pendingSince + ToneBatchSeconds) SendTones();
}

// The tones that waited their time go, in one message; so do all waiting when the game
// offers anything else.
void NetHost::Inside::SendTones() {
  if (pendingTones.empty()) return;
  SendToAll(Tones{pendingTones.back().hostClock, std::move(pendingTones)});
  pendingTones.clear();
}

int NetHost::Inside::MillisecondsToTones() const {
  if (pendingTones.empty()) return IdleWaitMilliseconds;
  return std::max(0, static_cast<int>(1000 * (pendingSince + ToneBatchSeconds - NetSeconds())) + 1);
}

void NetHost::Inside::Tidy() {
  const double now = NetSeconds();
  refusals.Catch(now);
  TellKnocks(now);
  EndSlowProofs(now);
  TidyEnetPeers(now);
}

void NetHost::Inside::EndSlowProofs(double now) {
  for (auto it = peers.begin(); it != peers.end();) {
    auto& [peer, state] = *it;
    ++it;
    if (state.stage == Peer::Stage::Proving && now > state.since + ProofSeconds) {
      Tell("refused " + state.address + ": " + RefusalText(Refusal::TooSlow));
      Refuse(peer, state, Refusal::TooSlow);
    } else if (state.stage == Peer::Stage::Leaving && now > state.leftAt + LeavingSeconds) {
      // A peer that does not take its goodbye would hold its place for ENet's half minute.
      Forget(peer);
    }
  }
}

// Connect requests hold a place in ENet's table before the game hears of them; those that
// are never carried through (a stranger's bare request) go after ProofSeconds, and when
// the table runs short the oldest requests and leavers go first.
void NetHost::Inside::TidyEnetPeers(double now) {
  std::size_t free = 0;
  std::vector<std::pair<double, ENetPeer*>> spare;
  for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer) {
    if (peer->state == ENET_PEER_STATE_DISCONNECTED) {
      ++free;
      continue;
    }
    if (peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) continue;
    auto [sighted, fresh] = connecting.try_emplace(peer, Sighting{peer->connectID, now});
    if (!fresh && sighted->second.connectID != peer->connectID) sighted->second = {peer->connectID, now};
    if (now > sighted->second.since + ProofSeconds) {
      enet_peer_reset(peer);
      connecting.erase(sighted);
      ++free;
    } else {
      spare.emplace_back(sighted->second.since, peer);
    }
  }
  // Requests that went their way without us (carried through, or timed out in ENet).
  for (auto it = connecting.begin(); it != connecting.end();) {
    it = it->first->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ? connecting.erase(it) : std::next(it);
  }
  if (free >= FreeSlotsKept) return;
  for (const auto& [peer, state] : peers) {
    if (state.stage == Peer::Stage::Leaving) spare.emplace_back(state.leftAt - ProofSeconds, peer);
  }
  const std::size_t wanted = std::min(FreeSlotsKept - free, spare.size());
  std::partial_sort(spare.begin(), spare.begin() + static_cast<long>(wanted), spare.end());
  for (std::size_t i = 0; i < wanted; ++i) {
    ENetPeer* peer = spare[i].second;
    if (peers.count(peer) != 0) {
      Forget(peer);
    } else {
      enet_peer_reset(peer);
      connecting.erase(peer);
    }
  }
}

// What strangers without the code sent is told in one line a minute at most: it was
// answered with nothing and cost little, and a flood of it must not flood the host's lines.
void NetHost::Inside::TellKnocks(double now) {
  constexpr double KnocksToldSeconds = 60;
  if (now < knocksToldAt + KnocksToldSeconds) return;
  const long dropped = knock->Dropped();
  if (dropped > knocksTold) {
    Say(std::to_string(dropped - knocksTold) + " datagrams without the join code's tag left unanswered");
  }
  knocksTold = dropped;
  knocksToldAt = now;
}

void NetHost::Inside::Forget(ENetPeer* peer) {
  Gone(peer);
  peers.erase(peer);
  enet_peer_reset(peer);
}

void NetHost::Inside::SayGoodbye() {
  SendToAll(Bye{});
  for (auto& [peer, state] : peers) enet_peer_disconnect_later(peer, 0);
  enet_host_flush(host);
  const double end = NetSeconds() + GoodbyeSeconds;
  ENetEvent event;
  while (!peers.empty() && NetSeconds() < end) {
    if (enet_host_service(host, &event, 50) > 0) {
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) peers.erase(event.peer);
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
}

}  // namespace console::net
