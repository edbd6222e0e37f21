/*
 * Takes the program from its command line to its exit status. RunFromArguments has the flags
 * parsed into Arguments, then loads a headless run's script or opens the window. From there a
 * guest or watcher goes through RunAsGuest, while a game goes through RunOn, with a NetHost
 * already listening if one was asked for. The parsing steps return -1 to go on and 0 or more to
 * stop; a ProgramEnd thrown during the run brings its own status. Bad arguments and scripts end
 * with 2.
 */
#include "console/program.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/file_access.h"
#include "console/guest_console.h"
#include "console/headless_backend.h"
#include "console/host_console.h"
#include "console/join_code.h"
#include "console/net_host.h"
#include "console/key_script.h"
#include "console/printable.h"
#include "console/stop_signals.h"

namespace console {
namespace {

// Printed to standard output for --help and to standard error after an unknown argument. The
// limits and defaults are written out by hand, so a change to them in the parsing needs one here.
constexpr std::string_view Usage =
    "usage: snorvels [options]\n"
    "  --headless         no window and no sound; keys come from --script\n"
    "  --script FILE      the key script (- for standard input); needs --headless\n"
    "  --seed N           seed the random numbers with N (a whole number from 0 to\n"
    "                     4294967295) instead of the clock\n"
    "  --tone-log FILE    headless: one line per tone, CLOCK FREQUENCY TICKS\n"
    "  --scale N          window: N times 640 x 480\n"
    "  --fullscreen       window: start in full screen (Alt+Enter switches)\n"
    "  --mute             window: no sound\n"
    "  --first-pad N      the first gamepad plays player N (1 or 2, default 2),\n"
    "                     the second the other player\n"
    "  --host [PORT]      host a network game (port 7654 unless given); a guest joins\n"
    "                     with the join code shown, and plays player 2\n"
    "  --join HOST[:PORT] --code CODE\n"
    "                     play player 2 of a hosted game\n"
    "  --watch HOST[:PORT] --code CODE\n"
    "                     watch a hosted game (up to 8 watchers)\n"
    "  --code CODE        with --host: this join code (8 or more letters and digits)\n"
    "  -h, --help         this text\n"
    "  --version          the program's version\n"
    "The picture files are searched in $SNORVELS_DATA, the current folder, the program's\n"
    "folder, the install's share/snorvels, $XDG_DATA_HOME/snorvels and $XDG_DATA_DIRS.\n";

struct NetArguments {
  bool host = false;
  // The port to host on; a peer's port stays inside peerOf until RunAsGuest parses it.
  std::uint16_t port = net::DefaultPort;
  std::string peerOf;  // HOST[:PORT] of --join or --watch
  net::Role role = net::Role::Guest;
  std::string code;    // as typed
  bool wanted() const { return host || !peerOf.empty(); }
};

struct Arguments {
  NetArguments net;
  bool headless = false;
  // Empty when no script was given, "-" for standard input.
  std::string script;
  std::string toneLog;
  WindowSettings window;
  RunSettings run;
};

// The largest script read: far beyond any real one, and small enough that a script of
// nothing but keys still parses in reasonable memory.
constexpr std::size_t MaxScriptBytes = 64u << 20;
// The largest unsigned 32-bit number. A double holds every whole number up to it exactly, so
// ParseWholeNumber can count in doubles.
constexpr double MaxSeed = 4294967295.0;

// A whole number in decimal digits alone (no sign, exponent or hex) up to `most`.
bool ParseWholeNumber(const char* text, double most, double& value) {
  value = 0;
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
    value = value * 10 + (*text - '0');
    // Tested after each digit, so a long string stops early: with a limit of 65535, 99999999 is
    // refused at its fifth digit. After a refusal value holds only what was read so far.
    if (value > most) return false;
  }
  return true;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// HOST[:PORT]; false when it is not one.
bool ParsePeer(std::string_view text, std::string& host, std::uint16_t& port) {
  // Splits at the last colon; without one, substr takes the whole text. In a:b:7000 the host part
  // is a:b, which the last line refuses for its colon, so a bare IPv6 address does not pass.
  const std::size_t colon = text.rfind(':');
  host = std::string(text.substr(0, colon));
  port = net::DefaultPort;
  double number = 0;
  if (colon != std::string_view::npos) {
    const std::string digits(text.substr(colon + 1));
    if (!ParseWholeNumber(digits.c_str(), 65535, number) || number < 1) return false;
    port = static_cast<std::uint16_t>(number);
  }
  return !host.empty() && host.find_first_of(" :/") == std::string::npos;
}

// The network flags, once all are read; the exit status to stop with, or -1 to go on.
int CheckNetArguments(const Arguments& arguments) {
  // The first fault found is the one told. The later tests lean on the earlier ones: a code is
  // checked for its form only once it is known to belong to a host or a peer.
  const NetArguments& net = arguments.net;
  const char* fault = nullptr;
  if (net.host && !net.peerOf.empty()) {
    fault = "--host and --join or --watch exclude each other";
  } else if (!net.peerOf.empty() && net.code.empty()) {
    fault = "--join and --watch need --code CODE, the code the host shows";
  } else if (!net.code.empty() && !net.wanted()) {
    fault = "--code goes with --host, --join or --watch";
  } else if (!net.code.empty() && net::NormalCode(net.code).empty()) {
    fault = "a join code is 8 or more letters and digits (dashes and blanks between them are fine)";
  }
  if (fault == nullptr) return -1;
  std::cerr << "snorvels: " << fault << "\n";
  return 2;
}

// Returns the exit status to stop with, or -1 to go on.
int ParseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // A flag that needs a value but comes last matches none of its branches and falls through to
    // the bad argument message.
    const bool hasValue = i + 1 < argc;
    double number = 0;
    constexpr double MaxScale = 16;
    // Help and version stop at once, so arguments after them are not looked at.
    if (flag == "--help" || flag == "-h") {
      std::cout << Usage;
      return 0;
    } else if (flag == "--version") {
      std::cout << "snorvels " << SNORVELS_VERSION << "\n";
      return 0;
    } else if (flag == "--headless") {
      arguments.headless = true;
    } else if (flag == "--fullscreen") {
      arguments.window.fullscreen = true;
    } else if (flag == "--mute") {
      arguments.window.mute = true;
    } else if (flag == "--script" && hasValue) {
      arguments.script = argv[++i];
    } else if (flag == "--tone-log" && hasValue) {
      arguments.toneLog = argv[++i];
    } else if (flag == "--seed" && hasValue) {
      if (!ParseWholeNumber(argv[++i], MaxSeed, number)) {
        std::cerr << "snorvels: --seed takes a whole number from 0 to 4294967295, not " << Quoted(argv[i]) << "\n";
        return 2;
      }
      arguments.run.seed = number;
    } else if (flag == "--first-pad" && hasValue) {
      const std::string_view player = argv[++i];
      if (player != "1" && player != "2") {
        std::cerr << "snorvels: --first-pad takes 1 or 2, not " << Quoted(player) << "\n";
        return 2;
      }
      // Only "1" and "2" get this far, so the one character gives the number.
      arguments.window.firstPadPlayer = player[0] - '0';
    } else if (flag == "--host") {
      arguments.net.host = true;
      // The port is optional, so the next argument is taken only if it is all digits: --host
      // --mute leaves --mute for the next round, while --host 70000 is taken and refused. Port 0
      // passes here, though ParsePeer wants at least 1.
      if (hasValue && AllDigits(argv[i + 1])) {
        if (!ParseWholeNumber(argv[++i], 65535, number)) {
          std::cerr << "snorvels: --host takes a port from 0 to 65535, not " << Quoted(argv[i]) << "\n";
          return 2;
        }
        arguments.net.port = static_cast<std::uint16_t>(number);
      }
    } else if ((flag == "--join" || flag == "--watch") && hasValue) {
      // Both flags fill the same peerOf and role, so a second one would silently replace the
      // first.
      if (!arguments.net.peerOf.empty()) {
        std::cerr << "snorvels: one --join or --watch at a time\n";
        return 2;
      }
      std::string host;
      std::uint16_t port = 0;
      if (!ParsePeer(argv[++i], host, port)) {
        std::cerr << "snorvels: " << flag << " takes HOST or HOST:PORT (a port from 1 to 65535), not "
                  << Quoted(argv[i]) << "\n";
        return 2;
      }
      // Kept as typed; the host and port parsed above serve only as a check.
      arguments.net.peerOf = argv[i];
      arguments.net.role = flag == "--join" ? net::Role::Guest : net::Role::Watcher;
    } else if (flag == "--code" && hasValue) {
      arguments.net.code = argv[++i];
    } else if (flag == "--scale" && hasValue) {
      if (!ParseWholeNumber(argv[++i], MaxScale, number) || number < 1) {
        std::cerr << "snorvels: --scale takes a whole number from 1 to 16, not " << Quoted(argv[i]) << "\n";
        return 2;
      }
      arguments.window.scale = static_cast<int>(number);
    } else {
      std::cerr << "snorvels: bad argument " << Quoted(flag) << "\n" << Usage;
      return 2;
    }
  }
  // Flags that depend on each other are compared only after the loop, so their order on the
  // command line does not matter.
  if (arguments.headless && arguments.script.empty()) {
    std::cerr << "snorvels: --headless needs --script FILE\n";
    return 2;
  }
  if (!arguments.headless && (!arguments.script.empty() || !arguments.toneLog.empty())) {
    std::cerr << "snorvels: --script and --tone-log need --headless\n";
    return 2;
  }
  return CheckNetArguments(arguments);
}

// What a script may hold depends on who runs it: only a host serves, and a guest or a
// watcher sends only what the host can run. False with the message naming the line.
bool CheckScriptFor(const NetArguments& net, const std::vector<ScriptLine>& script, std::string& error) {
  // A guest's or watcher's script has rules of its own, which depend on the role; the loop below
  // is for local games and hosts.
  if (!net.peerOf.empty()) return CheckGuestScript(script, net.role, error);
  for (const ScriptLine& line : script) {
    if (line.kind == ScriptLine::Kind::Serve && !net.host) {
      error = "script line " + std::to_string(line.lineNumber) + ": serve needs --host";
      return false;
    }
  }
  return true;
}

// The backend is the console's for the length of the run, however the run ends.
class InstalledBackend {
 public:
  // Only the address is handed over, so the backend must outlive this object.
  explicit InstalledBackend(Backend& backend) { UseBackend(&backend); }
  ~InstalledBackend() { UseBackend(nullptr); }
  InstalledBackend(const InstalledBackend&) = delete;
  InstalledBackend& operator=(const InstalledBackend&) = delete;
};

// A guest or watcher: the host's screen instead of the game.
int RunAsGuest(const Arguments& arguments, std::vector<ScriptLine> script, Backend* window, const ProgramParts& parts) {
  GuestSettings settings;
  std::uint16_t port = 0;
  // The result can be ignored because ParseArguments accepted the same text with the same
  // function.
  ParsePeer(arguments.net.peerOf, settings.host, port);
  settings.port = port;
  settings.code = net::NormalCode(arguments.net.code);
  settings.role = arguments.net.role;
  settings.script = std::move(script);
  settings.toneLogPath = arguments.toneLog;
  // No window means a headless run here: RunFromArguments has already stopped a windowed run that
  // got none.
  if (window == nullptr) return RunHeadlessGuest(settings);
  const InstalledBackend installed(*window);
  try {
    return RunWindowGuest(settings, parts.gameKeys);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

// SNORVELS_POLL_BY_POLL=1 makes a headless run make every poll of its waits, for checking
// that leaping over the idle ones gives the same results.
bool EveryPollAskedFor() {
  // The null test comes first because a string_view cannot be made from a null pointer. Only
  // exactly 1 counts; an unset variable or any other value leaves the leaping on.
  const char* asked = std::getenv("SNORVELS_POLL_BY_POLL");
  return asked != nullptr && std::string_view(asked) == "1";
}

// Reads and parses the script; false with the message to stop on.
bool LoadScript(const std::string& path, std::vector<ScriptLine>& script, std::string& error) {
  std::string text;
  FileFault fault;
  bool more = false;
  // At most MaxScriptBytes are wanted; more tells a script that is too large from one that just
  // fits.
  const bool read = path == "-" ? ReadDescriptorBytes(STDIN_FILENO, MaxScriptBytes, text, more, fault)
                                : ReadFileBytes(path, MaxScriptBytes, ReadableKind::AnyStream, text, more, fault);
  const std::string name = path == "-" ? std::string("from standard input") : QuotedPath(path);
  if (!read) {
    error = "the script " + name + " " + fault.reason;
  } else if (more) {
    error = "the script " + name + " is larger than " + std::to_string(MaxScriptBytes >> 20) + " MB";
  }
  // The message doubles as the sign of failure, so error must be empty when this is called. A
  // script that could not be read whole is never parsed.
  return error.empty() && ParseKeyScript(text, script, error);
}

int RunOn(Backend& backend, const ProgramParts& parts, const RunSettings& settings) {
  const InstalledBackend installed(backend);
  try {
    parts.run(settings);
    // Reached only when the game returns by itself; a ProgramEnd thrown by it skips this call. One
    // thrown from here is caught as well and gives its status.
    backend.AtProgramEnd();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

}  // namespace

// The test is whether a seed was given, not its value, so a seed of 0 is used as it is.
double StartingSeed(const RunSettings& settings) { return settings.seed ? *settings.seed : ClockSeconds(); }

namespace {

int RunFromArguments(int argc, char** argv, const ProgramParts& parts) {
  Arguments arguments;
  // Here 0 stops the program too, as after --help; only -1 goes on.
  if (const int status = ParseArguments(argc, argv, arguments); status >= 0) return status;

  try {
    std::vector<ScriptLine> script;
    if (arguments.headless) {
      std::string error;
      // The script is checked for its role only once it has loaded, so error holds the message of
      // the first step that failed.
      if (!LoadScript(arguments.script, script, error) || !CheckScriptFor(arguments.net, script, error)) {
        std::cerr << "snorvels: " << error << "\n";
        return 2;
      }
      CatchStopSignals();
    }
    std::unique_ptr<Backend> window;
    if (!arguments.headless) {
      // A missing openWindow and one that returns nothing are treated alike: there is no display.
      window = parts.openWindow ? parts.openWindow(arguments.window) : nullptr;
      if (!window) {
        std::cerr << "snorvels: no display to open a window on. To run without one, use\n"
                     "  snorvels --headless --script FILE\n";
        return 1;
      }
    }
    if (!arguments.net.peerOf.empty()) return RunAsGuest(arguments, std::move(script), window.get(), parts);

    // A host listens before the game starts, so a guest may join at any screen.
    std::optional<net::NetHost> host;
    // Destruction runs in reverse: hostConsole, which was given the host, goes first, then the
    // host, whose callback points at the window, and the window last. Reordering these
    // declarations would break that.
    std::optional<HostConsole> hostConsole;
    if (arguments.net.host) {
      // This is the text for the player to read. Listen gets it through NormalCode, as RunAsGuest
      // does with a guest's code, so both sides use the same form however the code was typed.
      const std::string code =
          arguments.net.code.empty() ? net::DrawJoinCode() : net::ShownCode(net::NormalCode(arguments.net.code));
      std::string error;
      // The guest's keys end a rest of the window at once.
      Backend* rests = window.get();
      // The pointer is null in a headless run, and the callback then does nothing.
      host.emplace([rests] {
        if (rests != nullptr) rests->Wake();
      });
      if (!host->Listen(arguments.net.port, net::NormalCode(code), error)) {
        std::cerr << "snorvels: " << error << "\n";
        return 1;
      }
      // Told only once listening has succeeded, with the port asked of the host itself. The flush
      // lets a program reading the output through a pipe see the code before the game starts.
      std::cout << "listening on port " << host->Port() << "\njoin code: " << code << std::endl;
      hostConsole.emplace(*host, !window);
      if (window) window->ShowInTitle("join code " + code);
    }
    if (window) return RunOn(*window, parts, arguments.run);

    HeadlessSettings settings;
    settings.script = std::move(script);
    settings.toneLogPath = arguments.toneLog;
    settings.dumpState = parts.dumpState;
    // Null when nothing is hosted. The backend is declared later than hostConsole and so is
    // destroyed before it, which keeps the pointer good for the backend's whole life.
    settings.served = hostConsole ? &*hostConsole : nullptr;
    settings.leapIdlePolls = !EveryPollAskedFor();
    HeadlessBackend backend(std::move(settings));
    // RunOn has taken the backend out of the console by the time Finish gets the run's status and
    // turns it into the exit status.
    return backend.Finish(RunOn(backend, parts, arguments.run));
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramParts& parts) {
  try {
    return RunFromArguments(argc, argv, parts);
  } catch (const std::bad_alloc&) {
    // Whatever asked for it (a script of millions of lines, the system's own limit), the
    // run cannot go on; it ends as a fatal stop does, with a message rather than an abort.
    std::cerr << "snorvels: out of memory" << std::endl;
    // The same status as for a missing display or a port that cannot be listened on.
    return 1;
  }
}

}  // namespace console
