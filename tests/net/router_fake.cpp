/*
 * Answers as a plan chooses from one thread, which polls a wake pipe, the SSDP and NAT-PMP
 * sockets, the HTTP listener and the accepted connections. The constructor binds the sockets
 * before it starts that thread; the destructor wakes and joins it before closing them. A
 * connection passes from Accept to Request, which gathers one request and picks an answer and a
 * manner, then to Serve, which sends without blocking, round by round. The test sees the results
 * through atomics, or through the action counts and bodies that the mutex guards.
 */
#include "net/router_fake.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace router_fake {
namespace {

// The gap between two dribbled bytes. An answer of 300 bytes takes 299 gaps, about ten minutes, so
// a host that limits only its wait for the next byte would be held that long.
constexpr double DribbleSeconds = 2;
// The bound on filler for the router as a whole, not for each connection, since it is compared
// with endlessBytes. It keeps a host that never hangs up from being fed forever.
constexpr long long EndlessMost = 400LL * 1024 * 1024;

// Seconds on the steady clock, so that setting the machine's time cannot shift a nextByte already
// planned.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes dotted IPv4 only: inet_pton resolves no names, so a host name or an empty address throws
// here.
sockaddr_in At(const std::string& address, std::uint16_t port) {
  sockaddr_in place{};
  place.sin_family = AF_INET;
  place.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &place.sin_addr) != 1) throw std::runtime_error("bad address " + address);
  return place;
}

// A socket of `type` bound to `address` on a free port; the port in `port`.
int Bound(int type, const std::string& address, std::uint16_t& port) {
  // Non-blocking matters to the callers: Accept and Bystander::Connections call accept4 until it
  // fails, and on a blocking listener that last call would hang.
  const int socket = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const sockaddr_in place = At(address, 0);
  if (socket < 0 || bind(socket, reinterpret_cast<const sockaddr*>(&place), sizeof place) != 0) {
    throw std::runtime_error("cannot bind " + address + ": " + std::strerror(errno));
  }
  // Binding to port 0 lets the kernel choose, so the port is known only by asking the socket
  // afterwards.
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &size);
  port = ntohs(bound.sin_port);
  if (type == SOCK_STREAM) listen(socket, 64);
  return socket;
}

// The length is taken from the body, so answers built here are well formed; a case that wants a
// false Content-Length writes its whole answer into the plan's replies.
std::string HttpAnswer(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Opens the Envelope and Body elements; Success and Fault each append the closing tags, so a
// change here must be matched in both.
const std::string Envelope = "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>";

// What a working router returns when the plan has no reply for an action. The reserved port, 7655,
// is fixed whatever port was asked for, so a test can tell that the host took the router's choice.
// Actions not named here get a success without values.
std::map<std::string, std::string> SuccessValues(const std::string& action) {
  if (action == "GetStatusInfo") {
    return {{"NewConnectionStatus", "Connected"}, {"NewLastConnectionError", "ERROR_NONE"}, {"NewUptime", "100"}};
  }
  if (action == "GetExternalIPAddress") return {{"NewExternalIPAddress", "11.22.33.44"}};
  if (action == "AddAnyPortMapping") return {{"NewReservedPort", "7655"}};
  return {};
}

// Whole lines of 48 bytes until 64 KB is reached: 1366 of them, 65568 bytes.
std::string Filler() {
  std::string filler;
  while (filler.size() < 64 * 1024) filler += "<filler>a description that never ends</filler>\r\n";
  return filler;
}

}  // namespace

// Names and values go in unescaped and unchecked, which lets a case send a port such as "abc" or
// an empty one exactly as written.
std::string Success(const std::string& action, const std::map<std::string, std::string>& values) {
  std::string body = Envelope + "<u:" + action + "Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">";
  for (const auto& [name, value] : values) body += "<" + name + ">" + value + "</" + name + ">";
  return HttpAnswer("200 OK", body + "</u:" + action + "Response></s:Body></s:Envelope>\r\n");
}

std::string Fault(const std::string& code) {
  return HttpAnswer("500 Internal Server Error",
                    Envelope +
                        "<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
                        "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
                        code + "</errorCode><errorDescription>refused</errorDescription></UPnPError></detail>"
                               "</s:Fault></s:Body></s:Envelope>\r\n");
}

// Nests the connection service three devices deep, after another service with a control address of
// its own, so a host must match the service type and not take the first controlURL. The
// "{control}" mark stays in the text until Request replaces it.
std::string GatewayDescription() {
  return "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
         "<specVersion><major>1</major><minor>0</minor></specVersion><device>"
         "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
         "<friendlyName>the test's router</friendlyName><deviceList><device>"
         "<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><serviceList><service>"
         "<serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>"
         "<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId><controlURL>/ctl/CmnIfCfg</controlURL>"
         "<eventSubURL>/evt/CmnIfCfg</eventSubURL><SCPDURL>/WANCfg.xml</SCPDURL></service></serviceList>"
         "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>"
         "<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
         "<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId><controlURL>{control}</controlURL>"
         "<eventSubURL>/evt/IPConn</eventSubURL><SCPDURL>/WANIPCn.xml</SCPDURL></service></serviceList>"
         "</device></deviceList></device></deviceList></device></root>\r\n";
}

FakeRouter::FakeRouter(Plan plan) : plan_(std::move(plan)) {
  if (plan_.description.empty()) plan_.description = GatewayDescription();
  ssdp_ = Bound(SOCK_DGRAM, plan_.address, ssdpPort_);
  http_ = Bound(SOCK_STREAM, plan_.address, httpPort_);
  natpmp_ = Bound(SOCK_DGRAM, plan_.address, natpmpPort_);
  if (plan_.natpmp == NatPmp::Off) {
    // A port nothing listens on: the host hears so at once.
    close(natpmp_);
    // The port number stays in natpmpPort_, so the host still has a port to ask. The -1 makes poll
    // skip this entry and leave its revents 0, and keeps the destructor from closing the
    // descriptor twice.
    natpmp_ = -1;
  }
  if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  // Started last, because Run uses the sockets and the pipe from its first round.
  thread_ = std::thread([this] { Run(); });
}

// The byte makes the pipe readable, which ends poll at once instead of after its wait of up to a
// second. Closing waits for the join: until then the thread may still use these descriptors and
// change clients_.
FakeRouter::~FakeRouter() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
  thread_.join();
  for (const Client& client : clients_) close(client.socket);
  for (const int socket : {ssdp_, http_, natpmp_, wake_[0], wake_[1]}) {
    if (socket >= 0) close(socket);
  }
}

std::string FakeRouter::DescriptionUrl() const {
  return "http://" + plan_.address + ":" + std::to_string(httpPort_) + "/rootDesc.xml";
}

// An action never asked for gives 0; the lookup then adds an entry for it, which is why this is
// not const.
int FakeRouter::Actions(const std::string& action) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return actions_[action];
}

std::string FakeRouter::LastBody(const std::string& action) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return bodies_[action];
}

void FakeRouter::Run() {
  for (;;) {
    // The order is relied on below: four fixed entries, then one for each client, so clients_[i]
    // belongs to waits[4 + i].
    std::vector<pollfd> waits{{wake_[0], POLLIN, 0}, {ssdp_, POLLIN, 0}, {http_, POLLIN, 0}, {natpmp_, POLLIN, 0}};
    double soonest = Now() + 1;
    for (const Client& client : clients_) {
      // POLLOUT is asked for only where more can be sent at once. A silent or dribbling connection
      // is nearly always writable and would make poll return immediately, round after round.
      const bool writing = client.answering && (client.manner == Manner::Answer || client.manner == Manner::Endless);
      waits.push_back({client.socket, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0});
      if (client.answering && client.manner == Manner::Dribble) soonest = std::min(soonest, client.nextByte);
    }
    // The cast drops fractions of a millisecond, so one is added: with 0.4 ms left the wait is 1
    // ms, not a run of empty rounds of 0 ms.
    poll(waits.data(), waits.size(), std::max(0, static_cast<int>((soonest - Now()) * 1000) + 1));
    if (waits[0].revents != 0) return;
    if (waits[1].revents != 0) AnswerSearch();
    if (waits[3].revents != 0) AnswerNatPmp();
    // Those accepted now are looked at from the next round on.
    const std::size_t polled = clients_.size();
    // Comes before any reference into clients_ is taken, since adding a client may move the
    // vector's elements.
    if (waits[2].revents != 0) Accept();
    const double now = Now();
    for (std::size_t i = 0; i < polled; ++i) {
      Client& client = clients_[i];
      if ((waits[4 + i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char bytes[4096];
        const ssize_t got = recv(client.socket, bytes, sizeof bytes, 0);
        // The host hung up or the connection failed. The socket is only marked with -1 here;
        // erasing the client inside the loop would shift the later ones away from their poll
        // entries.
        if (got == 0 || (got < 0 && errno != EAGAIN)) {
          close(client.socket);
          client.socket = -1;
          continue;
        }
        if (got > 0) client.received.append(bytes, static_cast<std::size_t>(got));
        // Once an answer is chosen, further bytes are gathered but start no second request: each
        // connection gets one answer.
        if (!client.answering) Request(client);
      }
      if (client.answering) Serve(client, now);
    }
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(), [](const Client& c) { return c.socket < 0; }),
                   clients_.end());
  }
}

void FakeRouter::Accept() {
  for (;;) {
    const int socket = accept4(http_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) return;
    Client client;
    client.socket = socket;
    clients_.push_back(client);
  }
}

// Takes a whole request (head and the body its Content-Length gives) and chooses its answer.
void FakeRouter::Request(Client& client) {
  const std::size_t head = client.received.find("\r\n\r\n");
  if (head == std::string::npos) return;
  const std::string header = client.received.substr(0, head);
  std::size_t length = 0;
  // The 16 is the length of "Content-Length: ". Without that header the body counts as empty and
  // the request is complete at the blank line.
  if (const std::size_t at = header.find("Content-Length: "); at != std::string::npos) {
    length = std::stoul(header.substr(at + 16));
  }
  if (client.received.size() < head + 4 + length) return;
  client.answering = true;
  // Makes the first dribbled byte due now; only the later ones wait out the gap.
  client.nextByte = Now();
  // The path is not looked at: a GET for any address gets the description, and any other request
  // is taken as a SOAP action.
  if (header.starts_with("GET ")) {
    ++descriptionRequests;
    client.manner = plan_.descriptionManner;
    std::string description = plan_.description;
    if (const std::size_t at = description.find("{control}"); at != std::string::npos) {
      description.replace(at, 9, plan_.controlUrl);
    }
    // Without a Content-Length the answer ends only when the connection closes, so the filler
    // Serve sends after this head counts as body.
    client.answer = client.manner == Manner::Endless
                        ? "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n"
                        : HttpAnswer("200 OK", description);
    return;
  }
  // The action is what stands between the '#' and the next quote in the SOAPAction header:
  // ...WANIPConnection:1#GetStatusInfo" gives GetStatusInfo.
  const std::size_t hash = header.find('#');
  const std::string action = header.substr(hash + 1, header.find('"', hash) - hash - 1);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++actions_[action];
    bodies_[action] = client.received.substr(head + 4, length);
  }
  // Reply and manner are looked up separately, so a plan can dribble or withhold an ordinary
  // success without writing it out.
  const auto reply = plan_.replies.find(action);
  client.answer = reply != plan_.replies.end() ? reply->second : Success(action, SuccessValues(action));
  const auto manner = plan_.manners.find(action);
  client.manner = manner != plan_.manners.end() ? manner->second : Manner::Answer;
}

void FakeRouter::Serve(Client& client, double now) {
  // Returns 0 both when the socket's buffer is full and when the connection failed; the socket
  // turned -1 tells them apart. MSG_NOSIGNAL is needed because the host often hangs up midway, and
  // SIGPIPE would end the whole test process.
  const auto send_some = [&client](const char* bytes, std::size_t size) {
    const ssize_t sent = send(client.socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno != EAGAIN) {
      close(client.socket);
      client.socket = -1;
    }
    return sent > 0 ? static_cast<std::size_t>(sent) : 0;
  };
  switch (client.manner) {
    case Manner::Silent:
      return;
    case Manner::Dribble:
      if (now < client.nextByte || client.sent >= client.answer.size()) return;
      client.sent += send_some(client.answer.data() + client.sent, 1);
      client.nextByte = now + DribbleSeconds;
      return;
    case Manner::Answer:
      client.sent += send_some(client.answer.data() + client.sent, client.answer.size() - client.sent);
      // The close keeps the promise of "Connection: close". A partial send leaves the socket open,
      // and POLLOUT brings the rest in a later round.
      if (client.socket >= 0 && client.sent == client.answer.size()) {
        close(client.socket);
        client.socket = -1;
      }
      return;
    case Manner::Endless: {
      static const std::string filler = Filler();
      while (client.socket >= 0 && client.sent < client.answer.size()) {
        const std::size_t sent = send_some(client.answer.data() + client.sent, client.answer.size() - client.sent);
        if (sent == 0) return;
        client.sent += sent;
      }
      // Each send starts at the beginning of the filler, even after a partial one; only the amount
      // matters, not whole elements. A full buffer ends the turn so that the other sockets are
      // served.
      while (client.socket >= 0 && endlessBytes < EndlessMost) {
        const std::size_t sent = send_some(filler.data(), filler.size());
        if (sent == 0) return;
        endlessBytes += static_cast<long long>(sent);
      }
      return;
    }
  }
}

void FakeRouter::AnswerSearch() {
  char bytes[2048];
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const ssize_t got = recvfrom(ssdp_, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&from), &size);
  if (got <= 0 || std::string_view(bytes, static_cast<std::size_t>(got)).find("M-SEARCH") != 0) return;
  ++searches;
  for (int i = 0; i < plan_.ssdpAnswers; ++i) {
    std::string location = plan_.location;
    if (location.empty()) {
      // Several answers each get an address of their own, /desc/0.xml, /desc/1.xml and so on, so
      // the host cannot dismiss them as repeats of one device.
      location = plan_.ssdpAnswers == 1 ? DescriptionUrl()
                                        : "http://" + plan_.address + ":" + std::to_string(httpPort_) + "/desc/" +
                                              std::to_string(i) + ".xml";
    }
    const std::string answer =
        "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"
        "USN: uuid:test::urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\nEXT:\r\nSERVER: test UPnP/1.1\r\n"
        "LOCATION: " +
        location + "\r\n\r\n";
    sendto(ssdp_, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), size);
  }
}

void FakeRouter::AnswerNatPmp() {
  std::uint8_t question[64];
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const ssize_t got = recvfrom(natpmp_, question, sizeof question, 0, reinterpret_cast<sockaddr*>(&from), &size);
  // The first byte is the protocol version, 0 for NAT-PMP. A failed receive, with got at -1, ends
  // here too.
  if (got < 2 || question[0] != 0) return;
  ++natpmpQuestions;
  if (plan_.natpmp == NatPmp::Silent) return;
  const auto reply = [&](std::vector<std::uint8_t> bytes) {
    sendto(natpmp_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&from), size);
  };
  const std::vector<std::uint8_t> epoch{0, 0, 1, 0};
  if (got == 2 && question[1] == 0) {
    if (plan_.natpmp == NatPmp::Garbled) {
      reply({0, 128, 0, 0, 0, 0, 1, 0, 203, 0, 113});                 // a byte short
      reply({0, 129, 0, 0, 0, 0, 1, 0, 203, 0, 113, 7});              // the other kind's opcode
      return;
    }
    // An answer's opcode is the question's plus 128, followed by a result code of 0 for success.
    // With the epoch and the address this makes 12 bytes.
    std::vector<std::uint8_t> bytes{0, 128, 0, 0};
    bytes.insert(bytes.end(), epoch.begin(), epoch.end());
    bytes.insert(bytes.end(), plan_.outside.begin(), plan_.outside.end());
    reply(bytes);
    return;
  }
  // Only a UDP mapping question, opcode 1 and 12 bytes long, is answered from here on; others have
  // been counted in natpmpQuestions and get nothing.
  if (got != 12 || question[1] != 1) return;
  // Big-endian: bytes 0, 0, 2, 88 give 2 * 256 + 88 = 600. The top byte is widened first, since
  // shifting it as an int could run into the sign bit.
  const std::uint32_t asked = static_cast<std::uint32_t>(question[8]) << 24 | question[9] << 16 | question[10] << 8 |
                              question[11];
  const bool removal = asked == 0;
  if (removal) {
    ++natpmpRemovals;
  } else {
    ++natpmpMappings;
    natpmpAskedLifetime = asked;
  }
  // Comes after the counting, so a test sees that the removal was asked for although no answer
  // follows.
  if (removal && plan_.natpmp == NatPmp::KeepsForwarding) return;
  if (plan_.natpmp == NatPmp::Garbled) {
    reply({0, 129, 0, 0, 0, 0, 1, 0, question[4], question[5], question[4], question[5], 0, 0, 2});  // short
    return;
  }
  // The grant is the plan's, whatever was asked: a question for 600 seconds may get 1. A removal
  // is confirmed with lifetime 0 and outside port 0; a mapping gets the outside port it suggested.
  const std::uint32_t lifetime = removal ? 0 : plan_.lifetime;
  std::vector<std::uint8_t> bytes{0, 129, 0, 0};
  bytes.insert(bytes.end(), epoch.begin(), epoch.end());
  bytes.insert(bytes.end(), {question[4], question[5], removal ? std::uint8_t{0} : question[6],
                             removal ? std::uint8_t{0} : question[7]});
  for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(lifetime >> shift));
  reply(bytes);
}

Bystander::Bystander(const std::string& address) { socket_ = Bound(SOCK_STREAM, address, port_); }

Bystander::~Bystander() { close(socket_); }

// The kernel completes connections on its own and queues them, so one whose maker has already left
// is normally still counted. Each call empties the queue, so it tells only what came since the
// last.
int Bystander::Connections() {
  int connections = 0;
  for (int socket; (socket = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++connections) close(socket);
  return connections;
}

}  // namespace router_fake
