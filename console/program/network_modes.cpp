#include "console/program/network_modes.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>

#include "console/net/code_prompt.h"
#include "console/net/guest_console.h"
#include "console/net/host_console.h"
#include "console/net/join_code.h"
#include "console/net/net_host.h"
#include "console/net/router_ports.h"
#include "console/program/installed_backend.h"

namespace console {
namespace {

std::uint16_t PortOf(const NetArguments& net) { return net.port.value_or(net::DefaultPort); }

net::Role RoleOf(const NetArguments& net) { return net.watch ? net::Role::Watcher : net::Role::Guest; }

// A line for the player on standard output, whichever thread says it.
void SayOnOutput(const std::string& line) {
  static std::mutex saying;
  const std::lock_guard<std::mutex> lock(saying);
  std::cout << line << std::endl;
}

// The join code given without the command line, where every user of the computer reads it.
constexpr char CodeVariable[] = "SNORVELS_CODE";

// The code as typed: --code, else SNORVELS_CODE; empty when neither gives one. `from`
// names where it came from, for messages.
std::string GivenCode(const NetArguments& net, std::string& from) {
  if (!net.code.empty()) {
    from = "--code";
    return net.code;
  }
  const char* variable = std::getenv(CodeVariable);
  from = CodeVariable;
  return variable != nullptr ? variable : "";
}

std::string GivenCode(const NetArguments& net) {
  std::string from;
  return GivenCode(net, from);
}

// The host and what runs its guest's lines, together for the length of the run.
class NetHosting : public Hosting {
 public:
  explicit NetHosting(Backend* window)
      : host_([window] {
          // The guest's keys end a rest of the window at once.
          if (window != nullptr) window->Wake();
        }) {}
  bool Listen(const NetArguments& net, Backend* window, std::string& error) {
    const std::string given = GivenCode(net);
    const std::string code = given.empty() ? net::DrawJoinCode() : net::ShownCode(net::NormalCode(given));
    if (!host_.Listen(PortOf(net), net::NormalCode(code), error)) return false;
    std::cout << "listening on port " << host_.Port() << "\njoin code: " << code << std::endl;
    // The router's answer comes later, on a thread of its own, while the game runs.
    if (net.askRouter) router_.emplace(host_.Port(), SayOnOutput);
    console_.emplace(host_, window == nullptr);
    if (window != nullptr) window->ShowInTitle("join code " + code);
    return true;
  }
  LineSource* ServedLines() override { return &*console_; }

 private:
  net::NetHost host_;
  std::optional<HostConsole> console_;
  // Taken back from the router before the host says goodbye.
  std::optional<net::RouterPort> router_;
};

}  // namespace

int CheckNetworkArguments(const NetArguments& net) {
  std::string from;
  const std::string given = net.wanted() ? GivenCode(net, from) : "";
  if (const std::string fault = given.empty() ? "" : net::CodeFault(given); !fault.empty()) {
    std::cerr << "snorvels: " << from << ": " << fault << "\n";
    return 2;
  }
  return -1;
}

bool CheckPeerLine(const NetArguments& net, const ScriptLine& line, std::string& error) {
  return CheckGuestLine(line, RoleOf(net), error);
}

int RunAsPeer(const Arguments& arguments, ScriptStream* script, Backend* window, const GameKeys& keys) {
  GuestSettings settings;
  settings.host = arguments.net.peerHost;
  settings.port = PortOf(arguments.net);
  settings.code = net::NormalCode(GivenCode(arguments.net));
  if (settings.code.empty()) {
    // Asked for on the terminal if there is one, else in the window; a headless run
    // without a terminal has nobody to ask.
    switch (AskCodeOnTerminal(settings.host, settings.code)) {
      case CodeAnswer::Given:
        break;
      case CodeAnswer::Refused:
        std::cerr << "snorvels: no join code was given\n";
        return 2;
      case CodeAnswer::NoTerminal:
        if (window != nullptr) break;
        std::cerr << "snorvels: " << arguments.net.flag()
                  << " needs the join code the host shows: SNORVELS_CODE, --code CODE, or a terminal to type it on\n";
        return 2;
    }
  }
  settings.role = RoleOf(arguments.net);
  settings.stream = script;
  settings.toneLogPath = arguments.toneLog;
  if (window == nullptr) return RunHeadlessGuest(settings);
  const InstalledBackend installed(*window);
  try {
    return RunWindowGuest(settings, keys);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

std::unique_ptr<Hosting> StartHosting(const NetArguments& net, Backend* window, int& status) {
  auto hosting = std::make_unique<NetHosting>(window);
  std::string error;
  if (!hosting->Listen(net, window, error)) {
    std::cerr << "snorvels: " << error << "\n";
    status = 1;
    return nullptr;
  }
  return hosting;
}

}  // namespace console
