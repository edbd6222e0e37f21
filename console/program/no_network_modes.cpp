// A build without network play: the network flags are refused by name, so nothing below
// them is ever asked for.
#include <iostream>

#include "console/program/network_modes.h"

namespace console {

int CheckNetworkArguments(const NetArguments& net) {
  if (!net.wanted()) return -1;
  std::cerr << "snorvels: " << net.flag() << ": this snorvels was built without network play\n";
  return 2;
}

bool CheckPeerLine(const NetArguments& net, const ScriptLine&, std::string& error) {
  error = std::string(net.flag()) + ": this snorvels was built without network play";
  return false;
}

int RunAsPeer(const Arguments& arguments, ScriptStream*, Backend*, const GameKeys&) {
  return CheckNetworkArguments(arguments.net);
}

std::unique_ptr<Hosting> StartHosting(const NetArguments& net, Backend*, int& status) {
  status = CheckNetworkArguments(net);
  return nullptr;
}

}  // namespace console
