"""Silent holes and lengths in a recording of the speaker.

    python3 tools/measure/sweep_gaps.py RECORDING.raw RATE

RECORDING is raw mono float32 (parecord --raw --format=float32le). A sound is a stretch of
samples whose silences are all shorter than BREAK; a silent run inside a sound is a hole,
which back-to-back tones never have. For rising sweeps (100 ... 1000 Hz) the length of each
sweep is found from the jumps of the half wave from 1000 Hz to 100 Hz.
"""
import array
import statistics
import sys

BREAK_SECONDS = 0.05
TICK_SECONDS = 1 / 18.2


def runs_of_sign(samples, start, end):
    """(first index, length) of each run of samples with one sign."""
    runs, first = [], start
    for i in range(start + 1, end):
        if (samples[i] > 0) != (samples[i - 1] > 0):
            runs.append((first, i - first))
            first = i
    runs.append((first, end - first))
    return runs


def half_wave(samples, at, step):
    """Length of the first whole run of one sign from `at` on, going by `step` (+1 or -1)."""
    i = at
    while 0 <= i < len(samples) and samples[i] == 0:
        i += step
    sign, n = samples[i] > 0, 0
    while 0 <= i < len(samples) and samples[i] != 0 and (samples[i] > 0) == sign:
        i, n = i + step, n + 1
    sign, n = not sign, 0
    while 0 <= i < len(samples) and samples[i] != 0 and (samples[i] > 0) == sign:
        i, n = i + step, n + 1
    return n


def between_sweeps(samples, at, length):
    """A hole after the 1000 Hz end of a rising sweep and before the next one (100 Hz, or
    200 Hz where the first tone is too short to hold a whole half wave)."""
    return half_wave(samples, at - 1, -1) <= 30 and half_wave(samples, at + length, 1) >= 100


def main():
    samples = array.array("f")
    with open(sys.argv[1], "rb") as f:
        samples.frombytes(f.read())
    rate = int(sys.argv[2])
    loud = [i for i, s in enumerate(samples) if abs(s) > 1e-4]
    if not loud:
        print("no sound recorded")
        return 1
    sounds = []
    first = previous = loud[0]
    sound_holes = []
    for i in loud[1:]:
        if i - previous > BREAK_SECONDS * rate:
            sounds.append((first, previous + 1, sound_holes))
            first, sound_holes = i, []
        elif i - previous > 1:
            sound_holes.append((previous + 1, i - previous - 1))
        previous = i
    sounds.append((first, previous + 1, sound_holes))

    print("recording: %.2f s at %d Hz, %d sounds" % (len(samples) / rate, rate, len(sounds)))
    inside, between = [], []
    for start, end, sound_holes in sounds:
        for at, length in sound_holes:
            (between if between_sweeps(samples, at, length) else inside).append(length)
        line = "  at %7.3f s: %8d samples (%.3f s), %d silent runs inside" % (
            start / rate, end - start, (end - start) / rate, len(sound_holes))
        if sound_holes:
            line += ", lengths %s" % sorted(length for _, length in sound_holes)[:12]
        print(line)
    sound_seconds = sum(end - start for start, end, _ in sounds) / rate
    for name, holes in (("inside a sweep", inside), ("between two sweeps", between)):
        print("silent runs %s: %d (%.2f per second of sound), median length %s samples" % (
            name, len(holes), len(holes) / sound_seconds, statistics.median(holes) if holes else "-"))
    print("a sweep of ten 0.1-tick tones should last %.2f samples" % (10 * 0.1 * TICK_SECONDS * rate))

    # The longest sound is the winner's endless sweep: each sweep begins where the half waves
    # grow from those of 900 and 1000 Hz (two in a row of at most 30 samples) to those of
    # 100 or 200 Hz (100 or more).
    start, end, _ = max(sounds, key=lambda s: s[1] - s[0])
    starts, short = [], 0
    for at, length in runs_of_sign(samples, start, end):
        if length <= 30:
            short += 1
        elif length >= 100 and short >= 2:
            starts.append(at)
            short = 0
        elif short < 2:
            short = 0
    if len(starts) >= 3:
        lengths = [b - a for a, b in zip(starts, starts[1:])]
        print("longest sound: %d sweeps, each median %g samples, mean %.2f (first to last start), "
              "min %d, max %d" % (len(lengths), statistics.median(lengths),
                                  (starts[-1] - starts[0]) / len(lengths), min(lengths), max(lengths)))
    return 0


sys.exit(main())
