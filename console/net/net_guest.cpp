#include "console/net/net_guest.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "console/net/join_code.h"
#include "console/net/net_link.h"

namespace console::net {
namespace {

// ENet's own timers (resends, pings, the peer's timeout) need the thread now and then.
constexpr int WaitMilliseconds = 250;
constexpr double GoodbyeSeconds = 0.5;
// A host whose places for newcomers are taken (strangers crowding its door) is asked again
// after a pause, until the time to join is up.
constexpr double FullHostPauseSeconds = 0.2;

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
  Inside(std::function<double()> c, std::function<void()> w) : clock(std::move(c)), wakeProgram(std::move(w)) {}
  std::function<double()> clock;
  std::function<void()> wakeProgram;
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  WakePipe wake;
  std::thread thread;
  std::string code;
  Role role = Role::Guest;
  Nonce challenge{};      // ours, for the host to answer
  Nonce hostChallenge{};  // the host's, which we answer
  CodeKey key{};
  // The key is made once for the host's salt: asking again proves the code at once.
  std::optional<Salt> keySalt;
  bool sealed = false;  // from the host's Welcome on, both ways
  SessionKey session{};
  enum class Stage { Connecting, Proving, In, Over } stage = Stage::Connecting;
  std::uint32_t nextIn = 0;
  std::uint32_t nextOut = 0;
  bool haveWhole = false;
  Screen building = Screen(MirrorWidth * MirrorHeight, 0);

  // Shared with the program's thread.
  std::mutex mutex;
  std::condition_variable news;
  Screen screen = Screen(MirrorWidth * MirrorHeight, 0);
  GuestNews pending;
  std::deque<Message> outbox;
  bool admitted = false;
  bool leave = false;
  bool full = false;  // refused for want of a place: worth asking again

  // One try at getting in; true once admitted, false once refused or out of time.
  bool Attempt(const ENetAddress& address, double seconds);
  void Run();
  void Handle(const ENetEvent& event);
  void Received(const std::uint8_t* data, std::size_t size);
  void Send(const Message& message) {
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

NetGuest::NetGuest(std::function<double()> clock, std::function<void()> wake)
    : inside_(std::make_unique<Inside>(std::move(clock), std::move(wake))) {}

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
  in.host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (in.host == nullptr) {
    error = "the network would not start";
    return false;
  }
  in.host->maximumPacketSize = 2 * MaxHostMessageBytes;
  in.host->maximumWaitingData = 8 * MaxHostMessageBytes;
  in.code = normalCode;
  in.role = role;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (in.Attempt(address, left)) return true;
    bool again = false;
    {
      const std::lock_guard<std::mutex> lock(in.mutex);
      error = in.pending.ended ? in.pending.why : "no answer from " + host + ":" + std::to_string(port);
      again = in.full && left > FullHostPauseSeconds;
    }
    Leave();
    if (!again) return false;
    std::this_thread::sleep_for(std::chrono::duration<double>(FullHostPauseSeconds));
  }
}

bool NetGuest::Inside::Attempt(const ENetAddress& address, double seconds) {
  stage = Stage::Connecting;
  nextIn = nextOut = 0;
  challenge = hostChallenge = Nonce{};
  sealed = haveWhole = false;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    pending = GuestNews{};
    outbox.clear();
    admitted = leave = full = false;
  }
  peer = enet_host_connect(host, &address, 1, 0);
  if (peer == nullptr) {
    End("cannot connect to the host", true);
    return false;
  }
  enet_peer_timeout(peer, 0, 2000, 5000);
  thread = std::thread([this] { Run(); });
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
  // The end stays news, so every later look sees it too.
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
    return in.pending.screenChanged || !in.pending.tones.empty() || in.pending.linesDone > 0 || in.pending.ended;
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
    if (stage == Stage::In) {
      for (const Message& message : sending) Send(message);
    }
    if (leaving || stage == Stage::Over) break;
    enet_host_flush(host);
    wake.Sleep(host->socket, WaitMilliseconds);
  }
  if (stage == Stage::Over) {
    enet_peer_disconnect_now(peer, 0);
    return;
  }
  // Leaving of our own accord: a goodbye, then the disconnect once it has gone out.
  if (stage == Stage::In) Send(Bye{});
  enet_peer_disconnect_later(peer, 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(GoodbyeSeconds);
  ENetEvent event;
  while (std::chrono::steady_clock::now() < end && enet_host_service(host, &event, 50) >= 0) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
  }
  stage = Stage::Over;
}

void NetGuest::Inside::Handle(const ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      stage = Stage::Proving;
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      Received(event.packet->data, event.packet->dataLength);
      enet_packet_destroy(event.packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (stage == Stage::In) {
        End("the host has gone; the game is over", false);
      } else if (stage == Stage::Connecting) {
        End("could not reach the host", true);
      } else {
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
  const Message& message = decoded.message;
  if (const Refused* refused = std::get_if<Refused>(&message)) {
    if (refused->reason == Refusal::HostFull) {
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
  if (stage == Stage::Proving && challenge == Nonce{}) {
    const Hello* hello = std::get_if<Hello>(&message);
    if (hello == nullptr) {
      End("the host did not start as a host does; leaving", true);
      return;
    }
    if (keySalt != hello->salt) {
      key = KeyOfCode(code, hello->salt);
      keySalt = hello->salt;
    }
    FillRandom(challenge);
    hostChallenge = hello->nonce;
    Send(net::Join{role, challenge, PeerAnswer(key, role, hostChallenge, challenge)});
    return;
  }
  if (stage == Stage::Proving) {
    const Welcome* welcome = std::get_if<Welcome>(&message);
    if (welcome == nullptr || !SameAnswer(welcome->answer, HostAnswer(key, hostChallenge, challenge))) {
      End("the host could not show that it knows the join code; leaving", true);
      return;
    }
    // In; we count as joined once the whole screen is here, which comes next, sealed.
    stage = Stage::In;
    session = SessionKeyOf(key, hostChallenge, challenge);
    sealed = true;
    return;
  }
  if (const Frame* frame = std::get_if<Frame>(&message)) {
    if (!haveWhole && !frame->whole) {
      End("the host sent a part of its screen before the whole; leaving", true);
      return;
    }
    if (!ApplyFrame(*frame, building)) {
      End("the host sent a screen that does not unpack; leaving", true);
      return;
    }
    haveWhole = true;
    Publish([&] {
      screen = building;
      pending.screenChanged = true;
      admitted = true;
    });
  } else if (const ToneMessage* tone = std::get_if<ToneMessage>(&message)) {
    const double now = clock();
    Publish([&] { pending.tones.push_back({*tone, now}); });
  } else if (std::holds_alternative<LineDone>(message)) {
    Publish([&] { ++pending.linesDone; });
  } else {
    End("the host sent a message out of turn; leaving", true);
  }
}

}  // namespace console::net
