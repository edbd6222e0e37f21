// What a backend gives the console core: presenting the framebuffer, delivering keys,
// sounding tones and telling the time. The core calls it at its waiting points.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace console {

struct Icon;

// Thrown to end the run from anywhere in the program (the script ran out, the window was
// closed, a fatal stop); the program's entry catches it and exits with the status.
struct ProgramEnd {
  int status;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // A key poll: present a changed frame, take in pending events. `idle` is true when the
  // keyboard buffer is empty. `restUntil` is the clock reading before which the caller has
  // nothing to do unless a key comes (minus infinity: do not rest; infinity: only a key).
  // An idle poll may rest until an event or that moment; a headless backend may count the
  // polls in between as run, for none of them could find anything to do.
  virtual void AtPoll(bool idle, double restUntil) = 0;
  // The backend's clock in seconds; never runs backwards.
  virtual double Now() = 0;
  // Blocks until Now() reaches `clock`, taking in events meanwhile (a tone wait).
  virtual void WaitUntil(double clock) = 0;
  // Sounds a tone of `ticks` clock ticks (1/18.2 s) from `start` on the backend's clock: the
  // end of the tones queued before it, or the moment of the call when they have ended.
  // `newSound`: the program polled the keyboard since the tone before, so this tone begins
  // another sound (a sweep's ten tones are one sound).
  virtual void QueueTone(double start, double frequency, double ticks, bool newSound) = 0;
  // How far ahead of the clock the tones of one sound may be queued without the program
  // waiting at each for the one before to end (0: not at all). The program keeps its pace:
  // the waits it skipped are owed, and it waits them out whole at its next look at the keys,
  // the clock or the screen, or once its tones reach this far ahead. A device then takes a
  // long sound in larger pieces, and the program wakes once where it woke for every tone.
  virtual double QueueAhead() const { return 0; }
  // A rumble of about `seconds` on the pad that plays `player` (1 or 2), where there is one.
  virtual void RumblePad(int /*player*/, double /*seconds*/) {}
  // May be called from any thread: ends a rest in AtPoll or WaitUntil early, so that news
  // from elsewhere (network play) is taken at once.
  virtual void Wake() {}
  // The program is leaving graphics and will end.
  virtual void LeaveGraphics() {}
  // The program ran its last step.
  virtual void AtProgramEnd() {}
  // The run is about to end on a fatal stop with this text (UTF-8), already on standard
  // error; a window shows it too, for a player who has no terminal.
  virtual void ShowFatalStop(std::string_view /*text*/) {}
  // The run is about to end for a reason the player must read (a network game that ended,
  // a host that would not let us in), already on standard error; a window shows it too and
  // returns once the player has closed it. `fault`: a failure rather than the game's end.
  virtual void ShowEndNotice(std::string_view /*text*/, bool /*fault*/) {}
  // Adds a note to the window's title (network play's join code, whom a guest plays with).
  virtual void ShowInTitle(const std::string& /*note*/) {}
  // A line of news over the picture (DrawNoticeBox), apart from the framebuffer; empty
  // takes it away. A window shows it; elsewhere there is nowhere to.
  virtual void ShowNotice(std::string_view /*text*/) {}
  // ShowScreenNow: a window shows a changed frame and takes in its events without resting;
  // elsewhere the framebuffer is all there is to show.
  virtual void ShowNow() {}
  // The program's icon, for a backend with a window.
  virtual void ShowIcon(const Icon& /*icon*/) {}
};

// Installs the backend the console runs on (owned by the caller) and empties the keyboard
// buffer and the tone queue.
void UseBackend(Backend* backend);
Backend& CurrentBackend();

// The keyboard buffer holds this many keys; a key pushed into a full buffer is dropped, as
// a full keyboard buffer did.
constexpr std::size_t KeyBufferSize = 256;
// A key from the backend into the keyboard buffer: one character, or NUL plus scan code.
void PushKey(std::string key);
bool KeyBufferEmpty();

// Network play: whether a remote guest plays this player now (its keys and pad then type
// nothing here in play), and whether this key is one of such a player's own keys in play.
bool RemotePlays(int player);
bool TakenByRemote(const std::string& key);

// True once the framebuffer has changed since the last MarkPresented().
bool FrameChanged();
void MarkPresented();
// The same for network play, which sends the framebuffer on as it changes.
bool FrameUnmirrored();
void MarkMirrored();
// A guest's console shows the host's screen: all 640 x 480 colour numbers at once.
void ShowRemoteScreen(const std::uint8_t* pixels);
bool InTextMode();

}  // namespace console
