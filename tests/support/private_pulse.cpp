/*
 * Runs a pulseaudio server and a parecord recorder as child processes and hands back what a sink
 * played as float samples. The constructor prepares folders and environment variables, which the
 * children started later inherit. Record waits for the first bytes in its file, and StopRecording
 * ends the recorder before reading that file. A process id of -1 means that nothing runs.
 */
#include "support/private_pulse.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

bool OnPath(const char* tool) {
  const std::string line = std::string("command -v ") + tool + " > /dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

// Starts argv with its output into `log`; the child's pid.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& log) {
  // The parent leaves here with the child's pid, or with -1 when fork fails, which Stop ignores.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  FILE* out = std::freopen(log.c_str(), "a", stderr);
  // _exit skips the exit handlers and buffered output that the child copied from the test process.
  if (out == nullptr) _exit(127);
  if (arguments[0] != "parecord") dup2(fileno(stderr), fileno(stdout));
  execvp(argv[0], argv.data());
  _exit(127);
}

// Waiting reaps the child, and the reset to -1 makes a second Stop do nothing. Zero or a negative
// pid must not reach kill, where it would address whole groups of processes.
void Stop(pid_t& pid, int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace

bool PrivatePulse::Installed() { return OnPath("pulseaudio") && OnPath("parecord") && OnPath("pactl"); }

PrivatePulse::PrivatePulse() {
  const std::string run = folder_.File("run"), home = folder_.File("home");
  mkdir(run.c_str(), 0700);
  mkdir(home.c_str(), 0700);
  socket_ = run + "/native";
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  setenv("PULSE_RUNTIME_PATH", run.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
}

PrivatePulse::~PrivatePulse() {
  // Both children are gone before folder_, a member, is destroyed and removes their files.
  Stop(recorder_, SIGINT);
  Stop(server_, SIGTERM);
}

bool PrivatePulse::Start(std::string& log) {
  const std::string logFile = folder_.File("pulse.log");
  // Without daemonizing, server_ is the pid of the server itself, which Stop needs. With -n only
  // the two modules named here are loaded.
  server_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--log-target=stderr", "-L",
                   "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1", "-L",
                   "module-null-sink sink_name=speaker rate=44100 channels=1 format=float32le"},
                  logFile);
  for (int i = 0; i < 200; ++i) {
    if (Pactl("info")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::ifstream in(logFile);
  log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return false;
}

void PrivatePulse::Kill() {
  Stop(server_, SIGKILL);
  Stop(recorder_, SIGKILL);
}

bool PrivatePulse::Pactl(const std::string& arguments) const {
  const std::string line = "pactl " + arguments + " 2> /dev/null > /dev/null";
  return std::system(line.c_str()) == 0;
}

bool PrivatePulse::AddSink(const std::string& sink) const {
  return Pactl("load-module module-null-sink sink_name=" + sink + " rate=44100 channels=1 format=float32le");
}

bool PrivatePulse::RemoveSink(const std::string& sink) const {
  // The shell runs the inner command first, which yields the module's number. The space after the
  // name keeps "speaker" from matching "speaker2".
  return Pactl("unload-module $(pactl list short modules | awk '/sink_name=" + sink + " / {print $1}')");
}

void PrivatePulse::Record(const std::string& sink) {
  recording_ = folder_.File("recording-" + std::to_string(++recordings_) + ".raw");
  // Short pieces, so that what has come when the recorder is stopped is in the file.
  recorder_ = Spawn({"parecord", "--raw", "--format=float32le", "--rate=44100", "--channels=1",
                     "--latency-msec=20", "-d", sink + ".monitor", recording_},
                    folder_.File("parecord.log"));
  // An idle null sink has read seconds of silence ahead; the recorder gets its first samples
  // once the sink has played them, and everything after them.
  for (int i = 0; i < 400; ++i) {
    struct stat info {};
    if (stat(recording_.c_str(), &info) == 0 && info.st_size > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

std::vector<float> PrivatePulse::StopRecording() {
  // What the sink has played by now reaches the recorder first.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Stop returns once the recorder has exited, so the file no longer grows while it is read.
  Stop(recorder_, SIGINT);
  std::ifstream in(recording_, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The division drops an incomplete last sample: 10 bytes give 2 floats.
  std::vector<float> samples(bytes.size() / sizeof(float));
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}
