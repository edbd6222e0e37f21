#!/usr/bin/env python3
"""Golden replays: runs each committed key script headless and compares every file it writes
(its dumps, its shots and the tone log) with the expected copies beside it.

    run_replays.py SNORVELS [--refresh] [--runner COMMAND] [NAME ...]

A replay NAME is NAME.txt in this folder; a comment line "# args: ..." in it gives the
program's further arguments (--seed N), its dump and shot lines name files plainly. Its
expected files are in the folder NAME/. Each run writes into a temporary folder of its own,
removed afterwards. --refresh writes what the runs
produce as the new expected files instead of comparing them. --runner runs the program
through COMMAND (--runner wine for the Windows build's snorvels.exe), which must hand it
the paths of this system as they are. --exact asks each file to be the expected one byte for
byte (a build on another system writes what the Linux build wrote).
"""

import argparse
import difflib
import json
import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TONE_LOG = "tones.log"
MOST_DIFFERENCES = 20  # per file; a broken rule usually shows in the first few


def replay_names():
    return sorted(name[:-4] for name in os.listdir(HERE) if name.endswith(".txt"))


def extra_arguments(script_path):
    arguments = []
    with open(script_path, encoding="utf-8") as script:
        for line in script:
            if line.startswith("# args:"):
                arguments += shlex.split(line[len("# args:"):])
    return arguments


def run(program, name, work, folder, runner):
    """Runs the replay, its files written into folder; returns (status, standard error).

    The program runs in its own folder, where its picture files are; the script's dump and
    shot lines are pointed into folder, the script so pointed kept in work."""
    script = os.path.join(HERE, name + ".txt")
    lines = []
    with open(script, encoding="utf-8") as text:
        for line in text:
            words = line.split()
            if len(words) == 2 and words[0] in ("dump", "shot") and not words[1].startswith("#"):
                line = "%s %s\n" % (words[0], os.path.join(folder, words[1]))
            lines.append(line)
    pointed = os.path.join(work, "script.txt")
    with open(pointed, "w", encoding="utf-8") as text:
        text.writelines(lines)
    command = [program, "--headless", "--script", pointed, "--tone-log", os.path.join(folder, TONE_LOG)]
    done = subprocess.run(runner + command + extra_arguments(script), cwd=os.path.dirname(program),
                          capture_output=True, text=True, timeout=300)
    return done.returncode, done.stderr


# --- JSON: the paths where two dumps part ------------------------------------------------

def json_differences(expected, actual, path, found):
    if len(found) >= MOST_DIFFERENCES:
        return
    if isinstance(expected, dict) and isinstance(actual, dict):
        for key in expected:
            if key not in actual:
                found.append("%s.%s: missing" % (path, key))
            else:
                json_differences(expected[key], actual[key], "%s.%s" % (path, key) if path else key, found)
        for key in actual:
            if key not in expected:
                found.append("%s.%s: not expected" % (path, key))
    elif isinstance(expected, list) and isinstance(actual, list):
        if len(expected) != len(actual):
            found.append("%s: %d entries expected, %d found" % (path, len(expected), len(actual)))
        for i, (e, a) in enumerate(zip(expected, actual)):
            json_differences(e, a, "%s[%d]" % (path, i), found)
    elif expected != actual or type(expected) is not type(actual):
        found.append("%s: expected %s, got %s" % (path, json.dumps(expected), json.dumps(actual)))


def compare_json(expected_path, actual_path):
    with open(expected_path) as e, open(actual_path) as a:
        try:
            actual = json.load(a)
        except ValueError as error:
            return ["not JSON: %s" % error]
        found = []
        json_differences(json.load(e), actual, "", found)
        return found


# --- PNG: the pixels where two shots part ------------------------------------------------

def png_pixels(path):
    """The colour numbers of an indexed PNG, row by row (any bit depth, any filter)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, width = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if colour_type != 3:
                raise ValueError("not indexed colour")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            left = line[x - 1] if x else 0
            up, corner = previous[x], previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        per_byte, mask = 8 // depth, (1 << depth) - 1
        rows.append([(line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask for x in range(width)])
        previous = line
    return rows


def compare_png(expected_path, actual_path):
    try:
        expected, actual = png_pixels(expected_path), png_pixels(actual_path)
    except (ValueError, zlib.error, struct.error) as error:
        return ["cannot read the shot: %s" % error]
    if len(expected) != len(actual) or len(expected[0]) != len(actual[0]):
        return ["the shot is %dx%d, not %dx%d" % (len(actual[0]), len(actual), len(expected[0]), len(expected))]
    differing = [(x, y, e, a) for y, (er, ar) in enumerate(zip(expected, actual))
                 for x, (e, a) in enumerate(zip(er, ar)) if e != a]
    if not differing:
        return []
    xs, ys = [d[0] for d in differing], [d[1] for d in differing]
    x, y, e, a = differing[0]
    return ["%d pixels differ, within x %d..%d, y %d..%d (text rows %d..%d, columns %d..%d); "
            "first at (%d, %d): colour %d expected, %d found"
            % (len(differing), min(xs), max(xs), min(ys), max(ys), min(ys) // 16 + 1, max(ys) // 16 + 1,
               min(xs) // 8 + 1, max(xs) // 8 + 1, x, y, e, a)]


def compare_text(expected_path, actual_path):
    with open(expected_path) as e, open(actual_path) as a:
        diff = list(difflib.unified_diff(e.read().splitlines(), a.read().splitlines(), "expected", "found",
                                         n=1, lineterm=""))
    return diff[:MOST_DIFFERENCES + 2]


def compare_file(expected_path, actual_path):
    if expected_path.endswith(".json"):
        return compare_json(expected_path, actual_path)
    if expected_path.endswith(".png"):
        return compare_png(expected_path, actual_path)
    return compare_text(expected_path, actual_path)


def same_bytes(expected_path, actual_path):
    with open(expected_path, "rb") as e, open(actual_path, "rb") as a:
        return e.read() == a.read()


# --- the replays -------------------------------------------------------------------------

def check(program, name, refresh, runner, exact=False):
    """Runs one replay; returns the lines that report its faults (none when it passed)."""
    expected_folder = os.path.join(HERE, name)
    work = tempfile.mkdtemp(prefix="snorvels-replay-%s-" % name)
    folder = os.path.join(work, "files")
    os.mkdir(folder)
    try:
        status, errors = run(program, name, work, folder, runner)
        if status != 0:
            return ["the run ended with status %d: %s" % (status, errors.strip())]
        written = sorted(os.listdir(folder))
        if refresh:
            shutil.rmtree(expected_folder, ignore_errors=True)
            shutil.copytree(folder, expected_folder)
            print("replay %s: refreshed %d files" % (name, len(written)))
            return []
        expected = sorted(os.listdir(expected_folder)) if os.path.isdir(expected_folder) else []
        faults = ["%s: expected, not written" % f for f in expected if f not in written]
        faults += ["%s: written, not expected" % f for f in written if f not in expected]
        for f in expected:
            if f in written:
                found = compare_file(os.path.join(expected_folder, f), os.path.join(folder, f))
                if not found and exact and not same_bytes(os.path.join(expected_folder, f), os.path.join(folder, f)):
                    found = ["the same content written in other bytes"]
                faults += ["%s: %s" % (f, d) for d in found]
        return faults
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the snorvels program")
    parser.add_argument("--refresh", action="store_true", help="write the expected files anew")
    parser.add_argument("--runner", default="", help="the command that runs the program (wine)")
    parser.add_argument("--exact", action="store_true",
                        help="each file must be byte for byte the expected one, not only alike in content")
    parser.add_argument("names", nargs="*", help="the replays (default: all)")
    arguments = parser.parse_intermixed_args()
    names = arguments.names or replay_names()
    unknown = [n for n in names if n not in replay_names()]
    if unknown:
        parser.error("no replay named %s" % ", ".join(unknown))
    failed = 0
    for name in names:
        faults = check(os.path.abspath(arguments.program), name, arguments.refresh, shlex.split(arguments.runner),
                       arguments.exact)
        if faults:
            failed += 1
            print("replay %s: FAILED" % name)
            for fault in faults:
                print("  " + fault)
            print("  (if the change is meant: run_replays.py SNORVELS --refresh %s, and review the diff)" % name)
        elif not arguments.refresh:
            print("replay %s: passed" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
