#include "console/program/network_modes.h"

#include <iostream>
#include <mutex>
#include <optional>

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

// The host and what runs its guest's lines, together for the length of the run.
class NetHosting : public Hosting {
 public:
  explicit NetHosting(Backend* window)
      : host_([window] {
          // The guest's keys end a rest of the window at once.
          if (window != nullptr) window->Wake();
        }) {}
  bool Listen(const NetArguments& net, Backend* window, std::string& error) {
    const std::string code = net.code.empty() ? net::DrawJoinCode() : net::ShownCode(net::NormalCode(net.code));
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
  if (!net.code.empty() && net::NormalCode(net.code).empty()) {
    std::cerr << "snorvels: a join code is 8 or more letters and digits (dashes and blanks between them are fine)\n";
    return 2;
  }
  return -1;
}

bool CheckPeerScript(const NetArguments& net, const std::vector<ScriptLine>& script, std::string& error) {
  return CheckGuestScript(script, RoleOf(net), error);
}

int RunAsPeer(const Arguments& arguments, std::vector<ScriptLine> script, Backend* window, const GameKeys& keys) {
  GuestSettings settings;
  settings.host = arguments.net.peerHost;
  settings.port = PortOf(arguments.net);
  settings.code = net::NormalCode(arguments.net.code);
  settings.role = RoleOf(arguments.net);
  settings.script = std::move(script);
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
