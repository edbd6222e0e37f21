// A home router of the test's own on a loopback address: it answers SSDP searches, serves
// a UPnP description and SOAP answers over HTTP, and speaks NAT-PMP, each as a case's plan
// says, hostile ways included (numbers that are none, answers dribbled a byte every two
// seconds, answers that never come, floods, descriptions without end). It counts what it
// is asked, so a test sees what the host did.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace router_fake {

// How the router answers one kind of request.
enum class Manner {
  Answer,   // at once
  Dribble,  // a byte every two seconds
  Silent,   // never, the connection kept open
  Endless,  // an answer without a length, streamed until the host hangs up
};

enum class NatPmp {
  Off,          // its port closed
  Answers,
  Garbled,      // answers of the wrong length and kind only
  Silent,       // never answers
  KeepsForwarding,  // answers all but the question to take a forwarding back
};

struct Plan {
  std::string address;  // where it listens: a 127.x.y.z of the test's own
  // SSDP: answers to each search; with more than one, each names a description of its own.
  int ssdpAnswers = 1;
  // The LOCATION the answers give, when not the router's own description.
  std::string location;
  // The description; "{control}" stands for the control address given.
  std::string description;
  std::string controlUrl = "/ctl/IPConn";
  Manner descriptionManner = Manner::Answer;
  // SOAP: the whole HTTP answer to an action (else a success with what `values` holds),
  // and how it is sent.
  std::map<std::string, std::string> replies;
  std::map<std::string, Manner> manners;
  // NAT-PMP, granting `lifetime` when it answers, and telling `outside` as its address.
  NatPmp natpmp = NatPmp::Off;
  std::uint32_t lifetime = 600;
  std::array<std::uint8_t, 4> outside{11, 22, 33, 44};
};

// The whole HTTP answer of a success and of a fault with `code` (as text, so a case may
// give one that is no number).
std::string Success(const std::string& action, const std::map<std::string, std::string>& values);
std::string Fault(const std::string& code);
// A description of one internet gateway with a WANIPConnection service.
std::string GatewayDescription();

class FakeRouter {
 public:
  explicit FakeRouter(Plan plan);
  ~FakeRouter();
  FakeRouter(const FakeRouter&) = delete;
  FakeRouter& operator=(const FakeRouter&) = delete;

  std::uint16_t SsdpPort() const { return ssdpPort_; }
  std::uint16_t HttpPort() const { return httpPort_; }
  std::uint16_t NatPmpPort() const { return natpmpPort_; }
  std::string DescriptionUrl() const;

  std::atomic<int> searches{0};
  std::atomic<int> descriptionRequests{0};
  std::atomic<int> natpmpQuestions{0};  // of any kind
  std::atomic<int> natpmpMappings{0};   // questions with a lifetime
  std::atomic<int> natpmpRemovals{0};   // questions with lifetime 0
  std::atomic<std::uint32_t> natpmpAskedLifetime{0};
  std::atomic<long long> endlessBytes{0};  // sent of endless answers before the host hung up
  int Actions(const std::string& action);
  std::string LastBody(const std::string& action);

 private:
  struct Client {
    int socket = -1;
    std::string received;
    std::string answer;
    std::size_t sent = 0;
    Manner manner = Manner::Answer;
    double nextByte = 0;
    bool answering = false;
  };
  void Run();
  void Accept();
  void Serve(Client& client, double now);
  void Request(Client& client);
  void AnswerSearch();
  void AnswerNatPmp();

  Plan plan_;
  int ssdp_ = -1, http_ = -1, natpmp_ = -1, wake_[2] = {-1, -1};
  std::uint16_t ssdpPort_ = 0, httpPort_ = 0, natpmpPort_ = 0;
  std::vector<Client> clients_;
  std::mutex mutex_;
  std::map<std::string, int> actions_;
  std::map<std::string, std::string> bodies_;
  std::thread thread_;
};

// A TCP listener that only counts the connections made to it: an address the host must
// never be sent to.
class Bystander {
 public:
  explicit Bystander(const std::string& address);
  ~Bystander();
  Bystander(const Bystander&) = delete;
  Bystander& operator=(const Bystander&) = delete;
  std::uint16_t Port() const { return port_; }
  int Connections();

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace router_fake
