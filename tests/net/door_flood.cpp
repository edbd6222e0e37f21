// The attack clients of the host's door as a program, for tools/measure/measure_net_flood.sh:
//
//   door_flood flood PORT SECONDS [LAST]
//                                   strangers at 127.0.0.2..LAST (250) crowd the door for
//                                   SECONDS while a guest who knows the code ($SNORVELS_CODE)
//                                   joins and leaves again and again; prints its waits (LAST
//                                   1: no strangers, for comparison)
//   door_flood same PORT SECONDS ATTACK
//                                   strangers without the code at the guest's own address,
//                                   127.0.0.1, do ATTACK (silent, bare, copied, wrong, or none
//                                   for the guest alone) for
//                                   SECONDS while the guest joins and leaves again and again;
//                                   prints its waits and what the strangers sent and got back
//   door_flood knock PORT ADDRESSES REQUESTS
//                                   bare connect requests, REQUESTS from each of ADDRESSES
//                                   addresses at once; prints what the host sent back
//
// Everything goes to 127.0.0.0/8 only.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/net/join_code.h"
#include "console/net/net_guest.h"
#include "console/net/net_host.h"
#include "net/stranger.h"

using namespace console::net;
using strangers::Seconds;

namespace {

constexpr double JoinPatience = 10;

// The guest joins and leaves again and again until `until`: prints its waits, and its
// refusals as they come; true when it always got in.
bool GuestComesAndGoes(std::uint16_t port, const std::string& code, double until) {
  std::vector<double> waits;
  int refused = 0;
  while (Seconds() + 1 < until) {
    NetGuest guest(Seconds);
    std::string error;
    const double asked = Seconds();
    if (guest.Join("127.0.0.1", port, code, Role::Guest, JoinPatience, error)) {
      waits.push_back(Seconds() - asked);
      guest.Leave();
    } else {
      ++refused;
      std::printf("guest refused: %s\n", error.c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::sort(waits.begin(), waits.end());
  std::printf("guest joins: %zu, refused %d\n", waits.size(), refused);
  if (!waits.empty()) {
    std::printf("guest wait: median %.3f s, worst %.3f s\n", waits[waits.size() / 2], waits.back());
  }
  return refused == 0 && !waits.empty();
}

std::string CodeGiven() {
  const char* given = std::getenv("SNORVELS_CODE");
  const std::string code = NormalCode(given != nullptr ? given : "");
  if (code.empty()) std::fprintf(stderr, "door_flood: SNORVELS_CODE holds no join code\n");
  return code;
}

int Flood(std::uint16_t port, double seconds, int last) {
  const std::string code = CodeGiven();
  if (code.empty()) return 2;
  std::atomic<bool> stop{false};
  const double until = Seconds() + seconds;
  long opened = 0;
  // They know the code's tag, as strangers without it get no further than the first look.
  const KnockKey knock = KnockKeyOf(DoorKeyOf(code));
  std::thread flood([&] { opened = strangers::Flood(port, 2, last, UnprovedPerAddress, 1, until, stop, knock); });
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the door is crowded first
  const bool in = GuestComesAndGoes(port, code, until);
  stop = true;
  flood.join();
  std::printf("strangers' connections: %ld in %.0f s\n", opened, seconds);
  return in ? 0 : 1;
}

int Same(std::uint16_t port, double seconds, const std::string& name) {
  const std::string code = CodeGiven();
  if (code.empty()) return 2;
  const std::pair<const char*, strangers::Attack> names[] = {{"silent", strangers::Attack::SilentPeers},
                                                              {"bare", strangers::Attack::BareRequests},
                                                              {"copied", strangers::Attack::CopiedRequest},
                                                              {"wrong", strangers::Attack::WrongCodes}};
  const auto found = std::find_if(std::begin(names), std::end(names), [&](const auto& n) { return name == n.first; });
  if (found == std::end(names) && name != "none") {
    std::fprintf(stderr, "door_flood: no attack %s (silent, bare, copied, wrong, none)\n", name.c_str());
    return 2;
  }
  std::atomic<bool> stop{false};
  strangers::AttackTally tally;
  const KnockKey knock = KnockKeyOf(DoorKeyOf(code));
  // "none": the guest alone, what the host spends on it and on itself meanwhile.
  std::thread crowd([&] {
    if (found != std::end(names)) strangers::RunAttack(found->second, "127.0.0.1", port, knock, stop, tally);
  });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const bool in = GuestComesAndGoes(port, code, Seconds() + seconds);
  stop = true;
  crowd.join();
  std::printf("strangers sent: %ld datagrams, %ld bytes; answered: %ld\n", tally.datagrams, tally.bytes, tally.answered);
  return in ? 0 : 1;
}

int Knock(std::uint16_t port, int addresses, int requests) {
  std::vector<std::unique_ptr<strangers::Knocker>> knockers;
  for (int n = 0; n < addresses; ++n) {
    knockers.push_back(std::make_unique<strangers::Knocker>("127.0.1." + std::to_string(2 + n), port));
  }
  const double sent = Seconds();
  for (auto& knocker : knockers) knocker->Knock(requests);
  long datagrams = 0, bytes = 0;
  double last = sent;
  std::vector<strangers::Knocker*> all;
  for (auto& knocker : knockers) all.push_back(knocker.get());
  strangers::Knocker::Replies(all, sent + 2 * ProofSeconds + 1, datagrams, bytes, last);
  const double total = static_cast<double>(addresses) * requests;
  std::printf("bare requests: %.0f from %d addresses\n", total, addresses);
  // Each takes one of the places of ENet's table, made when the host starts, and a channel.
  std::printf("a place: %zu bytes, and %zu for its channel\n", sizeof(ENetPeer), sizeof(ENetChannel));
  std::printf("host's answers: %.2f datagrams and %.1f bytes a request (UDP payload), the last %.2f s after\n",
              static_cast<double>(datagrams) / total, static_cast<double>(bytes) / total, last - sent);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "flood" && (argc == 4 || argc == 5)) {
    return Flood(static_cast<std::uint16_t>(std::atoi(argv[2])), std::atof(argv[3]), argc == 5 ? std::atoi(argv[4]) : 250);
  }
  if (mode == "same" && argc == 5) {
    return Same(static_cast<std::uint16_t>(std::atoi(argv[2])), std::atof(argv[3]), argv[4]);
  }
  if (mode == "knock" && argc == 5) {
    return Knock(static_cast<std::uint16_t>(std::atoi(argv[2])), std::atoi(argv[3]), std::atoi(argv[4]));
  }
  std::fprintf(stderr, "usage: door_flood flood PORT SECONDS [LAST] | door_flood same PORT SECONDS ATTACK | "
               "door_flood knock PORT ADDRESSES REQUESTS\n");
  return 2;
}
