#!/usr/bin/env python3
"""A mutation campaign: does the suite notice faults a player would notice?

Each mutant below changes one line of one source file into a fault that shows in play (a
wrong colour, a key that does the wrong thing, a rule broken). For each, the campaign puts
the fault into a copy of the sources, rebuilds that copy incrementally in a build folder of
its own, runs the suite, and counts the mutant killed when a test fails (or the build
breaks, counted apart as "no build") and survived when every test passes.

    python3 tools/measure/mutation_campaign.py --check           # every mutant applies to the sources
    python3 tools/measure/mutation_campaign.py [--jobs 6] [--only NAME ...] [--report FILE]

Runs from any folder. The checkout itself is never changed: the copy and its build live in
--work (default: build-mutation/ beside the sources), kept between runs so a rerun only
rebuilds what changed. The suite run for each mutant is every test but the install and
packaging checks (they rebuild the whole program and test no behaviour a mutant here
touches): first the quick tests, then the whole-program runs, stopping at the first failure,
each test bounded by --test-timeout seconds. The
test that stopped the run is run once more alone on the mutant: a test that then passes
failed for another cause (it is reported as flaky) and the suite is run again without it,
so a flaky test cannot pass for a kill. Logs of each mutant's runs are kept in WORK/logs.
"""

import argparse
import difflib
import json
import os
import re
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Not copied: version control, build folders, caches.
SKIPPED_TOP = ('.git', '.cache')
# The packaging checks build the program again from scratch; they test the package.
EXCLUDED_TESTS = '^install_|^tools_run_anywhere$'
# The whole-program runs (end to end, the web page) take seconds each: they run once the
# quick tests have passed, so a mutant the quick ones kill costs no wait for them.
SLOW_TESTS = '^e2e_|^web_'


@dataclass
class Mutant:
    name: str
    path: str      # from the source root
    find: str      # occurs exactly once in the file; the change is one line
    replace: str
    notice: str    # what a player would notice


MUTANTS = [
    # ---- console/: the contract ----------------------------------------------------------
    Mutant('mirrored-letters', 'console/text.cpp',
           '((bits & (0x80 >> c)) ? screen.colour : 0)', '((bits & (0x01 << c)) ? screen.colour : 0)',
           'every letter on the screen is drawn mirrored'),
    Mutant('number-without-blank', 'console/text.cpp',
           'return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value);',
           'return std::to_string(value);',
           'numbers lose the blank before them: the status panel and the room numbers shift'),
    Mutant('box-without-bottom-row', 'console/drawing.cpp',
           'for (int y = top; y <= bottom; ++y) {', 'for (int y = top; y < bottom; ++y) {',
           'filled boxes lack their bottom row of pixels'),
    Mutant('paint-through-borders', 'console/drawing.cpp',
           'if (seen[index] || screen.pixels[n[1]][n[0]] == border) continue;', 'if (seen[index]) continue;',
           'a painted area floods past its border over the whole screen'),
    Mutant('brown-is-yellow', 'console/colours.cpp',
           '{0xAA, 0x55, 0x00}', '{0xAA, 0xAA, 0x00}',
           'brown shows as dark yellow'),
    Mutant('tones-overlap', 'console/tone_queue.cpp',
           'double start = toneEnds.empty() ? now : std::max(now, toneEnds.back());',
           'double start = now;',
           'the tones of a sound start together instead of one after another'),
    Mutant('backspace-keeps-digit', 'console/read_number.cpp',
           'answer.pop_back();', '(void)answer;',
           'Backspace erases a digit on the screen but the answer still holds it'),
    Mutant('cursor-up-is-down', 'console/key_places.cpp',
           '{place::Up, ScanUp},', '{place::Up, ScanDown},',
           'player 2 goes south on the up arrow'),
    Mutant('keypad-enter-is-escape', 'console/key_places.cpp',
           '{place::KeypadEnter, KeyEnter, KeyEnter}', '{place::KeypadEnter, KeyEsc, KeyEsc}',
           'the keypad Enter ends the game instead of taking'),
    Mutant('scroll-leaves-grey-row', 'console/screen.cpp',
           'std::memset(&screen.pixels[ScreenHeight - rowPixels][0], 0,',
           'std::memset(&screen.pixels[ScreenHeight - rowPixels][0], 7,',
           'scrolled text leaves a grey band at the bottom'),
    # ---- console/sdl/: the window --------------------------------------------------------
    Mutant('window-colours-swapped', 'console/sdl/window_picture.cpp',
           'colours[i] = {Palette[i].red, Palette[i].green, Palette[i].blue, 255};',
           'colours[i] = {Palette[i].blue, Palette[i].green, Palette[i].red, 255};',
           'the window shows red as blue and blue as red'),
    Mutant('window-picture-not-scaled', 'console/sdl/window_picture.cpp',
           'scale_ = std::max(1, std::min(target->w / ScreenWidth, target->h / ScreenHeight));',
           'scale_ = 1;',
           'a large window or full screen shows the picture small in its middle'),
    Mutant('window-ignores-scale', 'console/sdl/sdl_backend.cpp',
           'ScreenHeight * scale, flags);', 'ScreenHeight, flags);',
           '--scale opens the window at 640 x 480 whatever it asks'),
    Mutant('title-without-note', 'console/sdl/sdl_backend.cpp',
           'SDL_SetWindowTitle(window_, (std::string(WindowTitle) + " - " + note).c_str());',
           'SDL_SetWindowTitle(window_, WindowTitle);',
           'the join code is missing from the window title'),
    Mutant('window-shrinks-below-picture', 'console/sdl/sdl_backend.cpp',
           'SDL_SetWindowMinimumSize(window_, ScreenWidth, ScreenHeight);', '(void)ScreenWidth;',
           'the window can be made smaller than the picture, which is then cropped'),
    Mutant('mute-ignored', 'console/sdl/sdl_backend.cpp',
           'mute_ = settings.mute;', 'mute_ = false;',
           '--mute still plays the sound'),
    Mutant('caps-lock-ignored', 'console/sdl/sdl_keys.cpp',
           '(modifiers & KMOD_CAPS) != 0,', 'false,',
           'with Caps Lock on, letters come in small'),
    Mutant('speaker-stereo', 'console/sdl/sdl_speaker.cpp',
           'wanted.channels = 1;', 'wanted.channels = 2;',
           'every tone sounds an octave low and lasts twice as long'),
    Mutant('speaker-silent', 'console/sdl/sdl_speaker.cpp',
           'stream_.Fill(samples, count, now);', 'for (int i = 0; i < count; ++i) samples[i] = 0;',
           'the window plays no sound at all'),
    Mutant('second-sound-lost', 'console/sdl/sdl_speaker.cpp',
           'if (held_) LetGo();\n  // A device that cannot', '// A device that cannot',
           'after a quarter of a second of silence the window plays no sound any more'),
    Mutant('pad-b-is-a', 'console/sdl/sdl_pads.cpp',
           'case SDL_CONTROLLER_BUTTON_B: return PadButton::B;', 'case SDL_CONTROLLER_BUTTON_B: return PadButton::A;',
           "the pad's B button takes instead of catching"),
    # ---- console/headless/ ---------------------------------------------------------------
    Mutant('clock-twice-as-fast', 'console/headless/poll_clock.cpp',
           'const double next = clock + PollSeconds;', 'const double next = clock + 2 * PollSeconds;',
           'in a headless run Roamers and Tips move twice as often per key'),
    Mutant('sigterm-not-caught', 'console/headless/stop_signals_posix.cpp',
           'Catch(SIGTERM);', '(void)SIGTERM;',
           'SIGTERM kills a headless run without its ending'),
    Mutant('script-comments-typed', 'console/headless/key_script.cpp',
           "if (line[start] == '#') break;", '(void)start;',
           'a comment in a key script is typed as keys'),
    # ---- console/sound/ ------------------------------------------------------------------
    Mutant('tones-at-full-scale', 'console/sound/tone_stream.cpp',
           'constexpr float Loudness = 0.12f;', 'constexpr float Loudness = 1.0f;',
           'the speaker plays eight times as loud, clipping'),
    # ---- console/pads/ -------------------------------------------------------------------
    Mutant('rb-goes-down', 'console/pads/pad_keys.cpp',
           '{PadButton::RightShoulder, KeyRole::FloorUp},', '{PadButton::RightShoulder, KeyRole::FloorDown},',
           'RB takes the player a floor down'),
    Mutant('first-pad-ignored', 'console/pads/pad_seats.cpp',
           'const int first = firstPadPlayer == 1 ? 1 : 2;', 'const int first = 2;',
           '--first-pad 1 still gives the first pad to player 2'),
    Mutant('stick-without-dead-zone', 'console/pads/pad_input.cpp',
           'if (std::max(across, along) < PadStickDeadZone) return std::nullopt;',
           'if (std::max(across, along) < 0.02) return std::nullopt;',
           'a resting stick that drifts a little walks the player'),
    # ---- console/files/ ------------------------------------------------------------------
    Mutant('shot-colours-swapped', 'console/files/png_file.cpp',
           'colours[i] = {Palette[i].red, Palette[i].green, Palette[i].blue};',
           'colours[i] = {Palette[i].blue, Palette[i].green, Palette[i].red};',
           'screenshots show red as blue'),
    Mutant('folder-called-no-file', 'console/files/file_access.cpp',
           'if (S_ISDIR(mode)) return "is a folder";', 'if (S_ISDIR(mode)) return "is not a file";',
           'a folder given for a file is reported only as "is not a file"'),
    # ---- console/net/ --------------------------------------------------------------------
    Mutant('join-code-groups-of-five', 'console/net/join_code.cpp',
           "if (i > 0 && i % 4 == 0) shown += '-';", "if (i > 0 && i % 5 == 0) shown += '-';",
           'the join code is shown in groups of five letters'),
    Mutant('one-more-wrong-code', 'console/net/address_tally.cpp',
           'return static_cast<int>(times.size()) >= most_ && now < times.front() + seconds_;',
           'return static_cast<int>(times.size()) > most_ && now < times.front() + seconds_;',
           'wrong join codes never bar an address'),
    Mutant('guest-sees-dim-colours', 'console/net/frame_mirror.cpp',
           'row[x + 1] & 15 : 0;', 'row[x + 1] & 7 : 0;',
           "the guest's window shows every other pixel's bright colours dim"),
    Mutant('ninth-watcher', 'console/net/net_host.cpp',
           'Watchers() >= MaxWatchers', 'Watchers() > MaxWatchers',
           'a ninth watcher is let in'),
    # ---- console/program/ ----------------------------------------------------------------
    Mutant('first-pad-2-refused', 'console/program/command_line.cpp',
           'if (player != "1" && player != "2") {', 'if (player != "1") {',
           '--first-pad 2 is refused'),
    Mutant('scale-limit-8', 'console/program/command_line.cpp',
           'constexpr double MaxScale = 16;', 'constexpr double MaxScale = 8;',
           '--scale 9 to 16 is refused'),
    # ---- world/ --------------------------------------------------------------------------
    Mutant('movers-through-walls', 'world/world.cpp',
           'return !AtEdge(p, direction) && (MazeCell(p) & DirectionBit(direction)) != 0;',
           'return !AtEdge(p, direction);',
           'Roamers and Tips walk through walls'),
    Mutant('passages-out-of-the-building', 'world/world_setup.cpp',
           'if (y == Rows) cell &= ~OpenSouth;', '(void)Rows;',
           'rooms on the south edge show a passage out of the building'),
    Mutant('more-empty-rooms', 'world/world_setup.cpp',
           '{11, Nothing},', '{14, Nothing},',
           'random items leave more rooms empty and never give a Bagagezuiger in doos'),
    # ---- present/ ------------------------------------------------------------------------
    Mutant('green-frame', 'present/game_screen.cpp',
           'constexpr int FrameColour = console::Yellow;', 'constexpr int FrameColour = console::Green;',
           'the game screen has a green frame'),
    Mutant('meeting-text', 'present/player_view.cpp',
           'constexpr std::string_view HereLine = "   hier !!!    ";',
           'constexpr std::string_view HereLine = "   hier !!     ";',
           'the meeting text reads "hier !!"'),
    Mutant('room-x-shows-y', 'present/player_view.cpp',
           'PrintBig(RightAligned, console::NumberText(at.x) + ",");',
           'PrintBig(RightAligned, console::NumberText(at.y) + ",");',
           "the view shows the room's row where its column belongs"),
    # ---- screens/ ------------------------------------------------------------------------
    Mutant('percent-tenfold', 'screens/options_screen.cpp',
           'chance = static_cast<float>(answer / 100);', 'chance = static_cast<float>(answer / 10);',
           'a chance typed on the options screen counts ten times'),
    Mutant('option-8-sets-darkness', 'screens/options_screen.cpp',
           "case '8': AskPercentage(o.stairChance); break;", "case '8': AskPercentage(o.darkChance); break;",
           'option 8 changes the dark rooms instead of the stairwells'),
    Mutant('slogan-typo', 'screens/title_screen.cpp',
           '"Two players duel to death...in the arena !"', '"Two players duel to death..in the arena !"',
           'the title screen slogan lost a dot'),
    # ---- game/ ---------------------------------------------------------------------------
    Mutant('diving-suit-useless', 'game/movement.cpp',
           'if (at.floor == UnderwaterFloor && !status.divingSuit) {', 'if (at.floor == UnderwaterFloor) {',
           'a diving suit no longer keeps the player from drowning'),
    Mutant('mirror-gives-one', 'game/movement.cpp',
           'case MagischeSpiegel: AddLives(player, 10); break;', 'case MagischeSpiegel: AddLives(player, 1); break;',
           'the magic mirror gives 1 life, not 10'),
    Mutant('tips-worth-less', 'game/encounters.cpp',
           'AddLives(player, 10 + WholeDraw(16));', 'AddLives(player, 10 + WholeDraw(6));',
           'a Tip is worth 10 to 15 lives, not 10 to 25'),
    Mutant('weak-sword', 'game/items.cpp',
           'case Zwaard: return player == 1 && Hit(player, 4);', 'case Zwaard: return player == 1 && Hit(player, 2);',
           'the sword takes 2 lives, not 4'),
    Mutant('no-supply-elixir', 'game/game_loop.cpp',
           'if (FindEmptyRoom(room)) ItemCell(room) = Levenselyxer;', '(void)room;',
           'the supply drops bring no Levenselyxer'),
    Mutant('escape-does-not-end', 'game/game_loop.cpp',
           'return key != std::string(1, console::KeyEsc);', 'return true;',
           'Esc no longer ends the game'),
    Mutant('rumble-on-gain', 'game/counters.cpp',
           'if (lives < before) console::RumblePad(player);', 'if (lives > before) console::RumblePad(player);',
           'the pad rumbles when its player gains lives, not when they lose them'),
    Mutant('wrong-winner', 'game/closing_screen.cpp',
           'if (OutOfLives(2)) {', 'if (OutOfLives(1)) {',
           'the closing screen names the wrong winner'),
    # ---- console/net and the window: network play's door, place, sound and links ---------
    Mutant('door-without-tag', 'console/net/knock_check.cpp',
           'if (tag != KnockTag(knock_, connectID)) {', 'if (false) {',
           'strangers without the code are answered and hold places at the host'),
    Mutant('door-takes-copies', 'console/net/knock_check.cpp',
           'const bool again = found->second.host == from.host && found->second.port == from.port;',
           'const bool again = true;',
           "a guest's connect request copied from elsewhere is answered there"),
    Mutant('place-without-proof', 'console/net/net_host.cpp',
           'if (join.role == Role::Guest && !SameAnswer(join.place, PlaceProof(place, challenge, join.nonce))) {',
           'if (false) {',
           "one who saw a guest's visit go by takes up its place"),
    Mutant('held-place-given-away', 'console/net/net_host.cpp',
           '(join.role == Role::Guest && visit.on && !back)', '(join.role == Role::Guest && visit.on && !back && guest)',
           "another guest takes the place held for a lost one"),
    Mutant('goodbye-is-no-try', 'console/net/net_host.cpp',
           '    // A goodbye before the proof ends a try like any other way of going.\n'
           '    if (state.stage == Peer::Stage::Proving) tries.Count(peer->address.host, NetSeconds());',
           '    // A goodbye before the proof ends a try like any other way of going.',
           'goodbyes before the proof get round the tries an address has'),
    Mutant('right-code-barred', 'console/net/net_host.cpp',
           'if (!SameAnswer(join.answer, PeerAnswer(key, join.role, challenge, join.nonce))) {',
           'if (wrongCodes.Full(from, now) || !SameAnswer(join.answer, PeerAnswer(key, join.role, challenge, join.nonce))) {',
           "wrong codes from a guest's address keep its right code out"),
    Mutant('tones-one-by-one', 'console/net/net_host.cpp',
           'if (pendingTones.size() >= MaxTonesPerMessage) SendTones();', 'SendTones();',
           'every tone goes in a message of its own: a sweep floods a thin link'),
    Mutant('tones-too-soon', 'console/net/guest_tones.h',
           'constexpr double GuestToneLatency = net::ToneBatchSeconds + 0.1;', 'constexpr double GuestToneLatency = 0.05;',
           "the guest plays tones before a resend could bring them: holes at 5 % loss"),
    Mutant('resends-unbounded', 'console/net/net_link.cpp',
           'if (command->roundTripTimeout > most) command->roundTripTimeout = most;', '(void)most;',
           'a message lost again and again waits ever longer, and ENet gives a poor link up'),
    Mutant('loss-noticed-late', 'console/net/net_guest.cpp',
           'constexpr enet_uint32 LostMilliseconds = 1500;', 'constexpr enet_uint32 LostMilliseconds = 15000;',
           'a guest waits many seconds on a dead link before it joins again'),
    Mutant('host-not-told-of-loss', 'console/net/host_console.cpp',
           '        Notice(GuestLostText);', '        (void)GuestLostText;',
           "the host's window does not show that the guest is lost"),
    Mutant('title-in-no-locale', 'console/sdl/sdl_backend.cpp',
           '(std::string(WindowTitle) + " - " + note)', '(std::string(WindowTitle) + " \\u2014 " + note)',
           "the title window managers show lacks the join code"),
    # ---- set-up at tiny chances, and the network's long limits -------------------------
    Mutant('set-up-budget-spent-soon', 'world/world_setup.h',
           'constexpr long long SetUpTryBudget = 10 * SetUpTriesPerSecond;',
           'constexpr long long SetUpTryBudget = SetUpTriesPerSecond / 2;',
           'at passage chances of 0.0005 % hundreds of rooms are joined by rule, not by their draws'),
    Mutant('set-up-seconds-per-cell', 'world/world_setup.cpp',
           'long long tellAt = second * SetUpTriesPerSecond - setUpTries.drawn;',
           'long long tellAt = second * SetUpTriesPerSecond;',
           'a long set-up shows no sign that it is still working'),
    Mutant('still-working-dots-run-on', 'screens/options_screen.cpp',
           '  if (dot == 0) {', '  if (dot < 0) {',
           'the dots of a long set-up are never cleared to start again'),
    Mutant('place-kept-too-long', 'console/net/net_host.cpp',
           'constexpr double PlaceSeconds = RejoinSeconds + 30;', 'constexpr double PlaceSeconds = RejoinSeconds + 90;',
           "a lost guest's place stays closed to the next guest for three minutes"),
    Mutant('rejoining-goes-on', 'console/net/net_guest.cpp',
           'if (now - lostSince > RejoinSeconds) {', 'if (now - lostSince > 2 * RejoinSeconds) {',
           'a guest goes on joining a host that is gone for three minutes'),
    Mutant('silence-never-ends', 'console/net/net_guest.cpp',
           '} else if (silent && Silence() < SilenceMilliseconds) {', '} else if (false) {',
           'after a short silence the guest waits for a host that answers, until the screen changes'),
    Mutant('line-done-not-resent', 'console/net/net_host.cpp',
           'if (line.number <= visit.lastLineDone) {', 'if (line.number < visit.lastLineDone) {',
           'a script line that ended while the guest was away is never reported done'),
    # ---- the computer player ----------------------------------------------------------
    Mutant('computer-keys-like-clockwork', 'computer/computer_player.cpp',
           'seat.nextKeyAt = now + (1 + seat.level.keyGapSpread * seat.dice.Roll()) / seat.level.keysPerSecond;',
           'seat.nextKeyAt = now;',
           'the computer presses keys as fast as the game polls, far past a person'),
    Mutant('computer-reacts-at-once', 'computer/computer_player.cpp',
           'if (now < seat.nextKeyAt || now < seat.noticedAt + seat.level.reactionSeconds) return;',
           'if (now < seat.nextKeyAt) return;',
           'the computer answers what it sees with no reaction time'),
    Mutant('computer-types-over-a-waiting-key', 'computer/computer_player.cpp',
           '  if (!console::KeyBufferEmpty()) {', '  if (false) {',
           'the computer presses a key while another still waits: two at once'),
]


def apply(text, mutant):
    """The file's text with the mutant in it; None when `find` is not there exactly once or
    the change is more than one line (`find` may hold the lines round it, to be unique)."""
    if text.count(mutant.find) != 1:
        return None
    mutated = text.replace(mutant.find, mutant.replace, 1)
    before, after = text.split('\n'), mutated.split('\n')
    changed = [line for line in difflib.ndiff(before, after) if line[:1] in '+-']
    removed = sum(line.startswith('-') for line in changed)
    added = sum(line.startswith('+') for line in changed)
    return mutated if removed == 1 and added <= 1 else None


def check(mutants, root):
    bad = 0
    for m in mutants:
        path = os.path.join(root, m.path)
        if not os.path.isfile(path):
            print(f'{m.name}: {m.path} does not exist')
            bad += 1
            continue
        with open(path, encoding='utf-8') as f:
            text = f.read()
        if apply(text, m) is None:
            print(f'{m.name}: "{m.find}" is not in {m.path} exactly once ({text.count(m.find)} times), '
                  'or the change is not one line')
            bad += 1
    folders = sorted({folder_of(m) for m in mutants})
    print(f'{len(mutants) - bad} of {len(mutants)} mutants apply; folders: {", ".join(folders)}')
    return bad == 0


def folder_of(mutant):
    parts = mutant.path.split('/')
    if parts[0] == 'console' and len(parts) > 2:
        return '/'.join(parts[:2])
    return parts[0]


def sync_copy(source, copy):
    """Makes `copy` hold the sources as they are, rewriting only files that differ (so the
    incremental build redoes only what changed) and removing files that are gone."""
    wanted = set()
    for folder, dirs, files in os.walk(source):
        rel = os.path.relpath(folder, source)
        if rel == '.':
            dirs[:] = [d for d in dirs if d not in SKIPPED_TOP and not d.startswith('build')]
        for name in files:
            rel_file = os.path.normpath(os.path.join(rel, name))
            wanted.add(rel_file)
            src = os.path.join(source, rel_file)
            dst = os.path.join(copy, rel_file)
            with open(src, 'rb') as f:
                data = f.read()
            if os.path.isfile(dst):
                with open(dst, 'rb') as f:
                    if f.read() == data:
                        continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copy2(src, dst)
    for folder, _, files in os.walk(copy):
        for name in files:
            rel_file = os.path.normpath(os.path.relpath(os.path.join(folder, name), copy))
            if rel_file not in wanted:
                os.remove(os.path.join(copy, rel_file))


def run(command, log, timeout):
    with open(log, 'w') as out:
        try:
            return subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            return 'timeout'


def run_all(commands, log):
    """Runs the commands one after the other into one log, until one fails; its status."""
    with open(log, 'w'):
        pass
    for command in commands:
        part = log + '.part'
        status = run(command, part, 3600)
        with open(log, 'a') as out, open(part, errors='replace') as f:
            out.write(f.read())
        os.remove(part)
        if status != 0:
            return status
    return 0


def failed_tests(log):
    """The tests that failed, in the order they ended: the first is the one that stopped the
    run; those after it may only have been cut short by the stop."""
    failed = []
    with open(log, errors='replace') as f:
        for line in f:
            found = re.search(r'Test\s+#\d+: (\S+) .*(\*\*\*|Failed|Not Run)', line)
            if found and found.group(1) not in failed:
                failed.append(found.group(1))
    return failed


def exact(name):
    return '^' + re.escape(name) + '$'


def suite_verdict(suite, alone, log_stem, flaky):
    """Runs the suite on the mutant: ('killed', the test) or ('survived', ''). A test that
    fails is run once more alone; when it passes then, it failed for another reason than the
    mutant (a flaky test, noted in `flaky`), and the suite runs again without it. Tests found
    flaky before are left out from the start."""
    skipped = list(flaky)
    for attempt in range(3):
        log = f'{log_stem}.{attempt}.log' if attempt else f'{log_stem}.log'
        if run_all(suite(skipped), log) == 0:
            return 'survived', ''
        first = (failed_tests(log) or ['?'])[0]
        if first == '?':
            return 'killed', '?'
        if run(alone(first), f'{log_stem}.{first.replace("/", "_")}.alone.log', 1200) != 0:
            return 'killed', first
        flaky.append(first)
        skipped.append(first)
    return 'killed', '? (flaky: ' + ', '.join(skipped) + ')'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--check', action='store_true', help='only check that every mutant applies')
    parser.add_argument('--source', default=SOURCE_ROOT, help='the sources (default: this checkout)')
    parser.add_argument('--work', help='the copy and its build (default: SOURCE/build-mutation)')
    parser.add_argument('--jobs', type=int, default=6, help='compilers at once')
    parser.add_argument('--test-jobs', type=int, default=8, help='tests at once')
    parser.add_argument('--test-timeout', type=int, default=120, help='seconds a test may take')
    parser.add_argument('--tests', help='a ctest -R regex instead of the whole suite')
    parser.add_argument('--only', nargs='*', help='run these mutants only')
    parser.add_argument('--report', help='write the results as JSON to this file')
    args = parser.parse_args()

    source = os.path.abspath(args.source)
    mutants = [m for m in MUTANTS if not args.only or m.name in args.only]
    if args.only and len(mutants) != len(args.only):
        sys.exit(f'unknown mutants: {sorted(set(args.only) - {m.name for m in MUTANTS})}')
    if not check(mutants, source):
        sys.exit(1)
    if args.check:
        return

    work = os.path.abspath(args.work or os.path.join(source, 'build-mutation'))
    copy, build = os.path.join(work, 'src'), os.path.join(work, 'build')
    os.makedirs(work, exist_ok=True)
    sync_copy(source, copy)
    build_log = os.path.join(work, 'build.log')
    logs = os.path.join(work, 'logs')
    os.makedirs(logs, exist_ok=True)
    configure = ['cmake', '-S', copy, '-B', build, '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DBUILD_TESTING=ON',
                 '-DSNORVELS_BENCHMARKS=OFF']
    make = ['cmake', '--build', build, '-j', str(args.jobs)]
    ctest = ['ctest', '--test-dir', build, '-j', str(args.test_jobs), '--timeout', str(args.test_timeout),
             '--output-on-failure']

    def suite(skipped=()):
        """The suite as a list of ctest runs, each stopping at its first failure."""
        skip = [exact(t) for t in skipped]
        if args.tests:
            return [ctest + ['--stop-on-failure', '-R', args.tests] + (['-E', '|'.join(skip)] if skip else [])]
        return [ctest + ['--stop-on-failure', '-E', '|'.join([EXCLUDED_TESTS, SLOW_TESTS] + skip)],
                ctest + ['--stop-on-failure', '-R', SLOW_TESTS, '-E', '|'.join([EXCLUDED_TESTS] + skip)]]

    def alone(name):
        return ctest + ['-R', exact(name)]

    if run(configure, build_log, 600) != 0 or run(make, build_log, 3600) != 0:
        sys.exit(f'the unchanged sources do not build: see {build_log}')
    print('the unchanged sources: running the suite ...', flush=True)
    flaky = []  # tests that failed once and passed when run again alone on the same code
    outcome, first = suite_verdict(suite, alone, os.path.join(logs, 'unchanged'), flaky)
    if outcome != 'survived':
        sys.exit(f'the suite fails on the unchanged sources ({first}): see {logs}/unchanged*.log')
    if flaky:
        print('flaky on the unchanged sources, left out: ' + ', '.join(flaky), flush=True)

    results = []
    for number, m in enumerate(mutants, 1):
        path = os.path.join(copy, m.path)
        with open(path, encoding='utf-8') as f:
            original = f.read()
        started = time.monotonic()
        try:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(apply(original, m))
            if run(make, build_log, 1800) != 0:
                outcome, detail = 'no build', ''
                shutil.copy(build_log, os.path.join(logs, m.name + '.build.log'))
            else:
                outcome, detail = suite_verdict(suite, alone, os.path.join(logs, m.name), flaky)
        finally:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(original)
        seconds = time.monotonic() - started
        results.append({'name': m.name, 'folder': folder_of(m), 'file': m.path, 'outcome': outcome,
                        'killed_by': detail, 'notice': m.notice, 'seconds': round(seconds)})
        print(f'[{number}/{len(mutants)}] {m.name:30} {outcome:8} {seconds:5.0f} s  {detail or m.notice}', flush=True)
    # Back to the unchanged sources, so the next run starts from a matching build.
    run(make, build_log, 1800)

    print()
    by_folder = {}
    for r in results:
        by_folder.setdefault(r['folder'], []).append(r)
    for folder, rs in sorted(by_folder.items()):
        killed = sum(r['outcome'] == 'killed' for r in rs)
        built = sum(r['outcome'] != 'no build' for r in rs)
        print(f'{folder:20} killed {killed} of {built}')
    killed = sum(r['outcome'] == 'killed' for r in results)
    built = sum(r['outcome'] != 'no build' for r in results)
    survivors = [r['name'] for r in results if r['outcome'] == 'survived']
    print(f'score: {killed} of {built} killed ({100.0 * killed / max(built, 1):.0f} %); '
          f'{len(results) - built} did not build')
    if survivors:
        print('survived: ' + ', '.join(survivors))
    if flaky:
        print('failed once and passed alone on the same mutant (flaky): ' + ', '.join(sorted(set(flaky))))
    if args.report:
        with open(args.report, 'w') as f:
            json.dump({'killed': killed, 'built': built, 'flaky': sorted(set(flaky)), 'mutants': results}, f, indent=1)


if __name__ == '__main__':
    main()
