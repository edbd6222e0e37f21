// A host for the guest's tests: it carries the handshake through as a real one does, then
// sends and takes what the test likes.
#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "console/net/frame_mirror.h"
#include "console/net/join_code.h"
#include "console/net/net_guest.h"
#include "console/net/net_message.h"
#include "net/peer_handshake.h"
#include "net/stranger.h"

namespace fake_host {

using namespace console::net;
using strangers::Seconds;

inline constexpr char Code[] = "K7MQ2X9RTB4W";
inline constexpr double Patience = 30;

class FakeHost {
 public:
  // `code`: the code it believes in, another than the guest's for an impostor.
  explicit FakeHost(std::string code = Code) : code_(std::move(code)) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    host_ = enet_host_create(&address, 2, 1, 0, 0);
    host_->maximumPacketSize = 4 * MaxHostMessageBytes;
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
  }
  ~FakeHost() { enet_host_destroy(host_); }
  ENetHost* Enet() { return host_; }
  std::uint16_t Port() const { return port_; }

  // Lets `guest` join as player 2; an empty text when it got in and the whole screen has
  // gone to it, else what went wrong.
  std::string AdmitGuest(NetGuest& guest) {
    bool admitted = false;
    std::thread admit([&] { admitted = Admit(); });
    std::string error;
    const bool joined = guest.Join("127.0.0.1", port_, Code, Role::Guest, Patience, error);
    admit.join();
    if (!joined) return error.empty() ? "the guest did not get in" : error;
    return admitted ? "" : "the host did not let the guest in";
  }

  // Lets the next peer in, each in a session of its own; true once the whole screen has
  // gone to it.
  bool Admit() {
    next_ = 0;
    sealed_ = false;
    FillRandom(salt_);
    key_ = KeyOfCode(peer_handshake::DoorOf(code_), salt_);
    const KeyPair challenge = DrawKeyPair();
    ENetEvent event;
    for (const double end = Seconds() + Patience; Seconds() < end;) {
      if (enet_host_service(host_, &event, 10) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        peer_ = event.peer;
        Send(Hello{salt_, challenge.open, places_.open});
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        Decoded decoded;
        std::string error;
        const bool read = Decode(event.packet->data, event.packet->dataLength, MaxGuestMessageBytes, decoded, error);
        enet_packet_destroy(event.packet);
        const Join* join = read ? std::get_if<Join>(&decoded.message) : nullptr;
        if (join == nullptr || !SessionKeyOf(key_, challenge.open, join->nonce, challenge, join->nonce, session_)) {
          return false;
        }
        Send(Welcome{HostAnswer(key_, challenge.open, join->nonce)});
        sealed_ = true;
        Send(WholeFrame(Screen(MirrorWidth * MirrorHeight, 3), 1.0));
        return true;
      }
    }
    return false;
  }
  // Greets the next peer and then refuses it for `reason`, as a real host does; true once
  // the refusal has had time to arrive (then the peer is let go, its place free).
  bool Refuse(Refusal reason) {
    next_ = 0;
    sealed_ = false;
    ENetEvent event;
    for (const double end = Seconds() + Patience; Seconds() < end;) {
      if (enet_host_service(host_, &event, 10) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      if (event.type != ENET_EVENT_TYPE_CONNECT) continue;
      peer_ = event.peer;
      Send(Hello{salt_, Nonce{1}});
      Send(Refused{reason});
      Service(0.2);
      enet_peer_reset(peer_);
      return true;
    }
    return false;
  }
  // Ends the connection as a broken link would, without a goodbye.
  void Drop() {
    enet_peer_disconnect_now(peer_, 0);
    enet_host_flush(host_);
  }
  void Send(const Message& message) { SendBytes(Encode(message, next_++)); }
  void SendBytes(std::vector<std::uint8_t> bytes) {
    if (sealed_) bytes = Seal(session_, true, bytes);
    enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host_);
  }
  void Service(double seconds) {
    ENetEvent event;
    for (const double end = Seconds() + seconds; Seconds() < end;) {
      if (enet_host_service(host_, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(event.packet);
      }
    }
  }

 private:
  std::string code_;
  ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  ENetPeer* peer_ = nullptr;
  Salt salt_{};
  CodeKey key_{};
  KeyPair places_ = DrawKeyPair();
  SessionKey session_{};
  bool sealed_ = false;
  std::uint32_t next_ = 0;
};

}  // namespace fake_host
