/*
 * Turns argv into an Arguments in one pass from left to right, then checks the flags against each
 * other, which has to wait until all are read because they may come in any order. Small parsers
 * judge numbers, peers and computer seats and only return false; ParseArguments words the message
 * and stops with 2, while CheckNetFlags prints its own. A run that stops leaves the Arguments
 * partly filled, so it is fit for use only after -1.
 */
#include "console/program/command_line.h"

#include <iostream>
#include <string_view>

#include "console/files/printable.h"

namespace console {
namespace {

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
    "  --join HOST[:PORT] play player 2 of a hosted game; the join code is asked for\n"
    "                     (on the terminal, else in the window) unless SNORVELS_CODE\n"
    "                     or --code gives it\n"
    "  --watch HOST[:PORT] watch a hosted game (up to 8 watchers), as --join\n"
    "  --code CODE        the join code (12 letters and digits, as drawn); with --host\n"
    "                     it is used instead of a drawn one. Other users of this\n"
    "                     computer can read it in the process list: SNORVELS_CODE\n"
    "                     or the question keeps it to you\n"
    "  --no-router        with --host: do not ask the home router to forward the port\n"
    "  --computer N[:LEVEL] the computer plays player N (1 or 2), at LEVEL easy,\n"
    "                     normal (default), hard or random (walks at random)\n"
    "  -h, --help         this text\n"
    "  --version          the program's version\n"
    "The picture files are searched in $SNORVELS_DATA, the current folder, the program's\n"
    "folder, the install's share/snorvels and share/games/snorvels, $XDG_DATA_HOME/snorvels\n"
    "and $XDG_DATA_DIRS.\n";

// The largest scale asked for; what fits the desktop is the window's to check.
constexpr double MaxScale = 16;
// The largest 32-bit unsigned number, which a double holds exactly. Usage and the --seed message
// spell the limit out, so they change along with it.
constexpr double MaxSeed = 4294967295.0;

// A whole number in decimal digits alone (no sign, exponent or hex) up to `most`.
bool ParseWholeNumber(const char* text, double most, double& value) {
  // An empty text is refused, leading zeros pass ("007" is 7), and after a false return the value
  // may hold a part of the number.
  value = 0;
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
    value = value * 10 + (*text - '0');
    // Checked at each digit, so a long run of digits stops early and the value stays small enough
    // to be exact. With 65535 as the limit, "70000" goes 7, 70, 700, 7000 and fails at 70000.
    if (value > most) return false;
  }
  return true;
}

// Tells whether the word after --host is meant as its port. The range is not looked at here, so
// "70000" still counts as a port and gets the port message.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// HOST[:PORT] of --join or --watch; false when it is not one.
bool ParsePeer(std::string_view text, NetArguments& net) {
  // The last colon splits off the port. Without a colon, substr takes the whole text as the host
  // and the port stays unset, which leaves the choice of a default to network play.
  const std::size_t colon = text.rfind(':');
  net.peerHost = std::string(text.substr(0, colon));
  double number = 0;
  if (colon != std::string_view::npos) {
    const std::string digits(text.substr(colon + 1));
    if (!ParseWholeNumber(digits.c_str(), 65535, number) || number < 1) return false;
    net.port = static_cast<std::uint16_t>(number);
  }
  // A colon still in the host means the text had more than one: "a:b:80" splits into "a:b" and 80
  // and is refused. The host must not be empty, because joins() tells by it whether a peer was
  // given.
  return !net.peerHost.empty() && net.peerHost.find_first_of(" :/") == std::string::npos;
}

// The network flags, once all are read, as far as they go together; the code itself is
// network play's to judge. The exit status to stop with, or -1 to go on.
int CheckNetFlags(const NetArguments& net) {
  // Only the first conflict found is reported. askRouter starts out true, so false here means
  // --no-router was given.
  const char* fault = nullptr;
  if (net.host && net.joins()) {
    fault = "--host and --join or --watch exclude each other";
  } else if (!net.askRouter && !net.host) {
    fault = "--no-router goes with --host";
  } else if (!net.code.empty() && !net.wanted()) {
    fault = "--code goes with --host, --join or --watch";
  }
  if (fault == nullptr) return -1;
  std::cerr << "snorvels: " << fault << "\n";
  return 2;
}

// N[:LEVEL] of --computer; false when it is not one.
bool ParseComputer(std::string_view text, RunSettings& run) {
  // "2:hard" gives player "2" and level "hard"; "2" alone gets "normal"; "2:" has an empty level,
  // which matches none of the names and is refused.
  const std::size_t colon = text.find(':');
  const std::string_view player = text.substr(0, colon);
  const std::string_view level = colon == std::string_view::npos ? "normal" : text.substr(colon + 1);
  if (player != "1" && player != "2") return false;
  // The array is indexed by player number, so entry 0 belongs to nobody. Naming the same player
  // again replaces the earlier level.
  ComputerLevel& seat = run.computer[static_cast<std::size_t>(player[0] - '0')];
  if (level == "easy") {
    seat = ComputerLevel::Easy;
  } else if (level == "normal") {
    seat = ComputerLevel::Normal;
  } else if (level == "hard") {
    seat = ComputerLevel::Hard;
  } else if (level == "random") {
    seat = ComputerLevel::Random;
  } else {
    return false;
  }
  return true;
}

bool ComputerPlays(const RunSettings& run) {
  return run.computer[1] != ComputerLevel::None || run.computer[2] != ComputerLevel::None;
}

}  // namespace

int ParseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // A flag that needs a value but comes last fails its hasValue test and falls through to the
    // bad argument message at the end of the chain.
    const bool hasValue = i + 1 < argc;
    double number = 0;
    if (flag == "--help" || flag == "-h") {
      std::cout << Usage;
      return 0;
    } else if (flag == "--version") {
      std::cout << "snorvels " << SNORVELS_VERSION << "\n";
      return 0;
    } else if (flag == "--no-router") {
      arguments.net.askRouter = false;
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
      // The index moves on inside the condition, so argv[i] in the message is already the value
      // and not the flag. The branches below do the same.
      if (!ParseWholeNumber(argv[++i], MaxSeed, number)) {
        std::cerr << "snorvels: --seed takes a whole number from 0 to 4294967295, not " << Quoted(argv[i]) << "\n";
        return 2;
      }
      // Setting the optional, even to 0, is what keeps StartingSeed from using the clock.
      arguments.run.seed = number;
    } else if (flag == "--first-pad" && hasValue) {
      const std::string_view player = argv[++i];
      if (player != "1" && player != "2") {
        std::cerr << "snorvels: --first-pad takes 1 or 2, not " << Quoted(player) << "\n";
        return 2;
      }
      arguments.window.firstPadPlayer = player[0] - '0';
    } else if (flag == "--host") {
      arguments.net.host = true;
      // The port is optional, so the next word is only looked at and is taken when it is all
      // digits: in "--host --mute" the second word is left for the next turn of the loop. Port 0
      // is accepted here, unlike after --join.
      if (hasValue && AllDigits(argv[i + 1])) {
        if (!ParseWholeNumber(argv[++i], 65535, number)) {
          std::cerr << "snorvels: --host takes a port from 0 to 65535, not " << Quoted(argv[i]) << "\n";
          return 2;
        }
        arguments.net.port = static_cast<std::uint16_t>(number);
      }
    } else if ((flag == "--join" || flag == "--watch") && hasValue) {
      // An accepted peer has a non-empty host, so joins() shows that an earlier --join or --watch
      // was read.
      if (arguments.net.joins()) {
        std::cerr << "snorvels: one --join or --watch at a time\n";
        return 2;
      }
      if (!ParsePeer(argv[++i], arguments.net)) {
        std::cerr << "snorvels: " << flag << " takes HOST or HOST:PORT (a port from 1 to 65535), not "
                  << Quoted(argv[i]) << "\n";
        return 2;
      }
      arguments.net.watch = flag == "--watch";
    } else if (flag == "--computer" && hasValue) {
      if (!ParseComputer(argv[++i], arguments.run)) {
        std::cerr << "snorvels: --computer takes 1 or 2, then :easy, :normal or :hard if it likes, not "
                  << Quoted(argv[i]) << "\n";
        return 2;
      }
    } else if (flag == "--code" && hasValue) {
      arguments.net.code = argv[++i];
    } else if (flag == "--scale" && hasValue) {
      // 0 is refused because in WindowSettings it means the largest scale that fits, which is what
      // leaving the flag out gives.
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
  // "-" for standard input is a non-empty script name and passes.
  if (arguments.headless && arguments.script.empty()) {
    std::cerr << "snorvels: --headless needs --script FILE\n";
    return 2;
  }
  if (!arguments.headless && (!arguments.script.empty() || !arguments.toneLog.empty())) {
    std::cerr << "snorvels: --script and --tone-log need --headless\n";
    return 2;
  }
  // The computer plays at this console; a guest's seat is the host's, and a host's guest
  // takes player 2, whom nobody else may play.
  if (ComputerPlays(arguments.run) && arguments.net.wanted()) {
    std::cerr << "snorvels: --computer does not go with network play\n";
    return 2;
  }
  // Its -1 is also the answer that the whole command line is good.
  return CheckNetFlags(arguments.net);
}

}  // namespace console
