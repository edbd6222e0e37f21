// The speaker on PulseAudio's asynchronous API, which PipeWire's pulse server speaks too.
//
// The server keeps about AheadSeconds of samples queued, topped up at its requests; what is
// queued beyond the samples its sink has read can still be written anew. A tone after a
// silence is written at the server's read index over the silence queued, so it sounds at
// once; a tone that falls inside what is queued (the next sweep, queued as the last tone of
// the one before sounds) is written over it from just after the samples read. To write anew
// from any sample, the tone stream is kept as it stood at the start of each piece queued;
// the samples made again up to the new tone are the ones queued before, so where the write
// lands a little early or late nothing changes but the tone.
//
// Samples are counted from the last write at the read index; sample n plays at anchor + n /
// Rate on the console's clock. A quarter of a second after the last sound has played the
// stream is corked, and two seconds later closed: neither the server nor this thread wakes
// while the game is silent.
//
// Everything below runs under the threaded main loop's lock: the program's thread takes
// it in Queue, the loop's own thread holds it in every callback.
#include <pulse/pulseaudio.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <iostream>
#include <utility>
#include <vector>

#include "console/sound/server_speaker.h"
#include "console/sound/tone_stream.h"

namespace console {
namespace {

constexpr int Rate = 44100;
// How far ahead of the sample playing the server's queue is kept: room for this thread to
// wake late. The server asks for more once RequestSeconds of it have played, and its sink
// then reads the rest less twice that ahead of what it plays (5 ms): the less it reads
// ahead, the more often it wakes, and what it has read cannot be written over without
// making it rewind. The queue is topped up at the server's requests; a timer stands in for
// one that does not come (a stream just uncorked, a request spent on a write over what was
// queued).
constexpr double AheadSeconds = 0.15;
constexpr double RequestSeconds = 0.0725;
constexpr pa_usec_t TopUpMicroseconds = 75000;
// How far behind the console's clock the speaker plays: the samples written at the read
// index that the sink has already read ahead are lost, and the program may queue a sound
// this much less RewriteAfterSeconds late and it still follows the one before it without a
// pause.
constexpr double BehindClockSeconds = 0.008;
// A tone is written over what is queued no earlier than this after the sample playing now:
// the sink has read the samples before it already.
constexpr double RewriteAfterSeconds = 0.006;
// A tone the stream may move this much earlier (to follow a sound without a pause) still
// counts as falling inside what is queued.
constexpr double ShiftSeconds = 0.01;
// The samples between two places the stream can be made anew from.
constexpr int PieceSamples = 1024;
constexpr double CorkAfterSeconds = 0.25;
// A corked stream still holds the sink to its short reads: a while later the stream is
// closed, so that the server may sleep too. The next tone opens it again.
constexpr pa_usec_t CloseAfterMicroseconds = 2000000;
// How long the first connection may take; a server that does not answer by then is none.
constexpr pa_usec_t AnswerMicroseconds = 1000000;
// A server that went away is looked for again at a tone, at most this often.
constexpr double RetrySeconds = 1.0;

class PulseSpeaker final : public ServerSpeaker {
 public:
  explicit PulseSpeaker(std::function<double()> clock) : clock_(std::move(clock)) {}
  ~PulseSpeaker() override;
  bool Open();
  void Queue(double start, double frequency, double seconds, bool newSound) override;
  void Flush() override;
  std::string Name() const override { return name_; }

 private:
  enum class State { Connecting, Ready, Lost };
  // A piece of PieceSamples queued: where it starts, and the tone stream as it stood
  // before it.
  struct Piece {
    std::int64_t start;
    ToneStream before;
  };

  void Connect();
  void OpenStream();
  void Forget();
  void Lose();
  static void OnContext(pa_context* context, void* self);
  static void OnServerInfo(pa_context* context, const pa_server_info* info, void* self);
  static void OnStream(pa_stream* stream, void* self);
  static void OnTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);
  static void OnRequest(pa_stream* stream, std::size_t bytes, void* self);
  static void OnCloseTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);
  void CloseStream();
  static void OnDeadline(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);

  double PlayTime(std::int64_t n) const { return anchor_ + static_cast<double>(n) / Rate; }
  std::int64_t Playing(double now) const { return static_cast<std::int64_t>(std::floor((now - anchor_) * Rate)); }
  // Makes pieces from written_ on until `end` (rounded up to whole pieces) into samples_.
  void Make(std::int64_t end);
  void Send(std::size_t from, std::int64_t offset, pa_seek_mode_t mode);
  void Restart(double now);
  void Rewrite(double now);
  void TopUp(double now);
  void StartTimer();
  void StopTimer();
  void StartCloser();

  std::function<double()> clock_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_mainloop_api* api_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_time_event* timer_ = nullptr;
  pa_time_event* closer_ = nullptr;
  State state_ = State::Lost;
  bool opened_ = false;
  bool timedOut_ = false;
  bool lostSinceOpen_ = false;
  double lastTry_ = -1e300;
  std::string name_;

  ToneStream live_{Rate, BehindClockSeconds};
  std::deque<Piece> pieces_;
  std::vector<float> samples_;
  double anchor_ = 0;
  std::int64_t written_ = 0;
  // The sample after the last loud one queued.
  std::int64_t lastLoud_ = 0;
  bool corked_ = true;
  // Tones have been added that fall inside what is queued.
  bool rewriteDue_ = false;
  // The stream was closed in a silence and is being opened again for the tones added since.
  bool reopening_ = false;
};

PulseSpeaker::~PulseSpeaker() {
  if (loop_ == nullptr) return;
  pa_threaded_mainloop_lock(loop_);
  Forget();
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

bool PulseSpeaker::Open() {
  loop_ = pa_threaded_mainloop_new();
  if (loop_ == nullptr) return false;
  api_ = pa_threaded_mainloop_get_api(loop_);
  pa_threaded_mainloop_set_name(loop_, "speaker");
  if (pa_threaded_mainloop_start(loop_) < 0) return false;
  pa_threaded_mainloop_lock(loop_);
  Connect();
  pa_time_event* deadline =
      context_ != nullptr ? pa_context_rttime_new(context_, pa_rtclock_now() + AnswerMicroseconds, &OnDeadline, this)
                          : nullptr;
  while (deadline != nullptr && !timedOut_ &&
         (state_ == State::Connecting || (state_ == State::Ready && name_.empty()))) {
    pa_threaded_mainloop_wait(loop_);
  }
  if (deadline != nullptr) api_->time_free(deadline);
  opened_ = state_ == State::Ready && !name_.empty();
  pa_threaded_mainloop_unlock(loop_);
  return opened_;
}

void PulseSpeaker::Connect() {
  state_ = State::Connecting;
  lastTry_ = clock_();
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Snorvels");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "snorvels");
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
  context_ = pa_context_new_with_proplist(api_, "Snorvels", properties);
  pa_proplist_free(properties);
  if (context_ == nullptr) {
    state_ = State::Lost;
    return;
  }
  pa_context_set_state_callback(context_, &OnContext, this);
  // Never starts a server of its own: a desktop without one plays through the window's audio.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) Lose();
}

void PulseSpeaker::OnContext(pa_context* context, void* self) {
  auto* speaker = static_cast<PulseSpeaker*>(self);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
      if (speaker->name_.empty()) pa_operation_unref(pa_context_get_server_info(context, &OnServerInfo, self));
      speaker->OpenStream();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      speaker->Lose();
      break;
    default:
      break;
  }
  pa_threaded_mainloop_signal(speaker->loop_, 0);
}

void PulseSpeaker::OnServerInfo(pa_context* /*context*/, const pa_server_info* info, void* self) {
  auto* speaker = static_cast<PulseSpeaker*>(self);
  speaker->name_ = info != nullptr ? std::string(info->server_name) + " " + info->server_version : "a sound server";
  pa_threaded_mainloop_signal(speaker->loop_, 0);
}

void PulseSpeaker::OpenStream() {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, Rate, 1};
  stream_ = pa_stream_new(context_, "Speaker", &spec, nullptr);
  if (stream_ == nullptr) {
    Lose();
    return;
  }
  pa_stream_set_state_callback(stream_, &OnStream, this);
  constexpr auto bytesOf = [](double seconds) { return static_cast<std::uint32_t>(std::lround(seconds * Rate)) * 4; };
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.tlength = bytesOf(AheadSeconds);
  attributes.minreq = bytesOf(RequestSeconds);
  // No start threshold: the stream plays what it has at once, and a queue that runs dry
  // (a starved thread) goes on in time with silence rather than waiting to fill again.
  attributes.prebuf = 0;
  attributes.fragsize = static_cast<std::uint32_t>(-1);
  corked_ = true;
  pa_stream_set_write_callback(stream_, &OnRequest, this);
  if (pa_stream_connect_playback(stream_, nullptr, &attributes, PA_STREAM_START_CORKED, nullptr, nullptr) < 0) Lose();
}

void PulseSpeaker::OnStream(pa_stream* stream, void* self) {
  auto* speaker = static_cast<PulseSpeaker*>(self);
  switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
      speaker->state_ = State::Ready;
      speaker->pieces_.clear();
      if (speaker->reopening_) {
        speaker->reopening_ = false;
        if (!speaker->live_.Silent()) speaker->Restart(speaker->clock_());
      } else {
        speaker->StartCloser();
      }
      if (speaker->lostSinceOpen_) {
        std::cerr << "snorvels: the sound server is back; so is the sound\n";
        speaker->lostSinceOpen_ = false;
      }
      break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
      speaker->Lose();
      break;
    default:
      break;
  }
  pa_threaded_mainloop_signal(speaker->loop_, 0);
}

void PulseSpeaker::OnDeadline(pa_mainloop_api* /*api*/, pa_time_event* /*event*/, const struct timeval* /*tv*/,
                              void* self) {
  auto* speaker = static_cast<PulseSpeaker*>(self);
  speaker->timedOut_ = true;
  pa_threaded_mainloop_signal(speaker->loop_, 0);
}

// The context and the stream are let go of here, outside their own callbacks.
void PulseSpeaker::Forget() {
  CloseStream();
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
}

void PulseSpeaker::CloseStream() {
  StopTimer();
  if (closer_ != nullptr) api_->time_free(closer_);
  closer_ = nullptr;
  reopening_ = false;
  if (stream_ == nullptr) return;
  pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
  stream_ = nullptr;
}

void PulseSpeaker::StartCloser() {
  if (closer_ == nullptr) {
    closer_ = pa_context_rttime_new(context_, pa_rtclock_now() + CloseAfterMicroseconds, &OnCloseTimer, this);
  } else {
    pa_context_rttime_restart(context_, closer_, pa_rtclock_now() + CloseAfterMicroseconds);
  }
}

void PulseSpeaker::OnCloseTimer(pa_mainloop_api* /*api*/, pa_time_event* /*event*/, const struct timeval* /*tv*/,
                                void* self) {
  auto* speaker = static_cast<PulseSpeaker*>(self);
  if (speaker->state_ == State::Ready && speaker->corked_ && speaker->live_.Silent()) {
    speaker->CloseStream();
  } else if (speaker->closer_ != nullptr) {
    speaker->api_->time_free(speaker->closer_);
    speaker->closer_ = nullptr;
  }
}

void PulseSpeaker::Lose() {
  if (state_ == State::Lost) return;
  state_ = State::Lost;
  StopTimer();
  if (opened_ && !lostSinceOpen_) {
    std::cerr << "snorvels: the sound server has gone; the game plays on silently until it is back\n";
    lostSinceOpen_ = true;
  }
}

void PulseSpeaker::Queue(double start, double frequency, double seconds, bool newSound) {
  pa_threaded_mainloop_lock(loop_);
  const double now = clock_();
  if (state_ != State::Ready) {
    if (state_ == State::Lost && now - lastTry_ >= RetrySeconds) {
      Forget();
      Connect();
    }
    pa_threaded_mainloop_unlock(loop_);
    return;
  }
  live_.Add(start, seconds, frequency, newSound);
  if (stream_ == nullptr || reopening_) {
    // Played from the start once the stream is open again: the first sound plays whole.
    if (!reopening_) {
      reopening_ = true;
      OpenStream();
    }
    pa_threaded_mainloop_unlock(loop_);
    return;
  }
  for (Piece& piece : pieces_) piece.before.Add(start, seconds, frequency, newSound);
  if (corked_ || Playing(now) >= lastLoud_) {
    Restart(now);
  } else if (live_.LastStart() - ShiftSeconds < PlayTime(written_) - BehindClockSeconds) {
    rewriteDue_ = true;
  }
  pa_threaded_mainloop_unlock(loop_);
}

void PulseSpeaker::Flush() {
  pa_threaded_mainloop_lock(loop_);
  if (rewriteDue_ && state_ == State::Ready && !corked_) Rewrite(clock_());
  pa_threaded_mainloop_unlock(loop_);
}

void PulseSpeaker::Make(std::int64_t end) {
  samples_.clear();
  while (written_ < end) {
    const double clock = PlayTime(written_ + PieceSamples);
    pieces_.push_back({written_, live_});
    const std::size_t at = samples_.size();
    samples_.resize(at + PieceSamples);
    live_.Fill(samples_.data() + at, PieceSamples, clock);
    for (int i = PieceSamples - 1; i >= 0; --i) {
      if (samples_[at + i] != 0) {
        lastLoud_ = written_ + i + 1;
        break;
      }
    }
    written_ += PieceSamples;
  }
}

void PulseSpeaker::Send(std::size_t from, std::int64_t offset, pa_seek_mode_t mode) {
  if (from >= samples_.size()) return;
  pa_stream_write(stream_, samples_.data() + from, (samples_.size() - from) * sizeof(float), nullptr, offset, mode);
}

// Everything queued beyond the sample playing is silence (or the stream is corked, its
// read index still): the new sound is written at the read index and sounds at once.
void PulseSpeaker::Restart(double now) {
  rewriteDue_ = false;
  anchor_ = now;
  live_.StartDevice(Rate);
  pieces_.clear();
  written_ = 0;
  lastLoud_ = 0;
  // At least as much as a top-up may have queued, so nothing of before is left behind it.
  Make(static_cast<std::int64_t>(AheadSeconds * Rate) + 2 * PieceSamples);
  Send(0, 0, PA_SEEK_RELATIVE_ON_READ);
  if (corked_) {
    pa_operation* uncork = pa_stream_cork(stream_, 0, nullptr, nullptr);
    if (uncork != nullptr) pa_operation_unref(uncork);
    corked_ = false;
  }
  StartTimer();
}

// The new tone falls inside what is queued: the samples from just after the one playing
// are made again from the piece they start in, and written over the queued ones.
void PulseSpeaker::Rewrite(double now) {
  rewriteDue_ = false;
  const std::int64_t from = Playing(now) + static_cast<std::int64_t>(RewriteAfterSeconds * Rate);
  if (from >= written_) return;  // all of it has played: the next top-up makes the rest
  std::size_t first = 0;
  while (first + 1 < pieces_.size() && pieces_[first + 1].start <= from) ++first;
  if (pieces_.empty() || pieces_[first].start > from) return;
  const std::int64_t end = written_;
  const std::int64_t pieceStart = pieces_[first].start;
  live_ = pieces_[first].before;
  pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first), pieces_.end());
  written_ = pieceStart;
  Make(end);
  Send(static_cast<std::size_t>(from - pieceStart), -static_cast<std::int64_t>(end - from) * 4, PA_SEEK_RELATIVE);
}

void PulseSpeaker::TopUp(double now) {
  if (rewriteDue_) Rewrite(now);
  const std::int64_t playing = Playing(now);
  while (pieces_.size() > 1 && pieces_[1].start <= playing) pieces_.pop_front();
  const std::int64_t end = playing + static_cast<std::int64_t>(AheadSeconds * Rate);
  if (end > written_) {
    Make(end);
    Send(0, 0, PA_SEEK_RELATIVE);
  }
  if (live_.Silent() && now >= PlayTime(lastLoud_) + CorkAfterSeconds) {
    pa_operation* cork = pa_stream_cork(stream_, 1, nullptr, nullptr);
    if (cork != nullptr) pa_operation_unref(cork);
    corked_ = true;
    StopTimer();
    StartCloser();
    return;
  }
  StartTimer();
}

void PulseSpeaker::StartTimer() {
  if (timer_ == nullptr) {
    timer_ = pa_context_rttime_new(context_, pa_rtclock_now() + TopUpMicroseconds, &OnTimer, this);
  } else {
    pa_context_rttime_restart(context_, timer_, pa_rtclock_now() + TopUpMicroseconds);
  }
}

void PulseSpeaker::StopTimer() {
  if (timer_ != nullptr) api_->time_free(timer_);
  timer_ = nullptr;
}

// The amount asked for is not used: the queue is kept at its length by the clock, since a
// write over what was queued counts as more written in the library's tally.
void PulseSpeaker::OnRequest(pa_stream* /*stream*/, std::size_t /*bytes*/, void* self) {
  auto* speaker = static_cast<PulseSpeaker*>(self);
  if (speaker->state_ == State::Ready && !speaker->corked_) speaker->TopUp(speaker->clock_());
}

void PulseSpeaker::OnTimer(pa_mainloop_api* /*api*/, pa_time_event* /*event*/, const struct timeval* /*tv*/,
                           void* self) {
  auto* speaker = static_cast<PulseSpeaker*>(self);
  if (speaker->state_ != State::Ready || speaker->corked_) {
    speaker->StopTimer();
    return;
  }
  speaker->TopUp(speaker->clock_());
}

}  // namespace

std::unique_ptr<ServerSpeaker> OpenServerSpeaker(std::function<double()> clock) {
  auto speaker = std::make_unique<PulseSpeaker>(std::move(clock));
  if (!speaker->Open()) return nullptr;
  return speaker;
}

}  // namespace console
