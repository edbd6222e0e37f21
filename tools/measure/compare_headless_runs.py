#!/usr/bin/env python3
"""Records the headless runs a test makes and replays them on two builds, comparing results.

  compare_headless_runs.py wrapper RECORD_DIR SNORVELS > wrapper.sh
      writes a stand-in for SNORVELS that keeps each headless run's arguments and script in
      RECORD_DIR, then runs SNORVELS; pass it to an end-to-end test in place of the program.
  compare_headless_runs.py replay RECORD_DIR FIRST SECOND [--env NAME=VALUE ...]
      runs every recorded run on both programs (the second with the given environment),
      each shot, dump and tone log written to a folder of its own, and reports every run
      whose files, standard output, standard error or status differ. Status 1 if any do.
      Runs recorded with SNORVELS_POLL_BY_POLL set are parked runs of a signal test and
      are skipped.
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile


def wrapper(record_dir, snorvels):
    os.makedirs(record_dir, exist_ok=True)
    me = os.path.abspath(__file__)
    print(f"""#!/bin/sh
exec python3 {shlex.quote(me)} record {shlex.quote(os.path.abspath(record_dir))} {shlex.quote(os.path.abspath(snorvels))} "$@"
""")


def record(record_dir, snorvels, args):
    """Keeps the run, then runs the program on the same arguments (standard input kept)."""
    if "--headless" in args and "--script" in args:
        i = args.index("--script")
        script = args[i + 1] if i + 1 < len(args) else None
        text = None
        stdin = None
        if script == "-":
            data = sys.stdin.buffer.read()
            text = data.decode("utf-8", "replace")
            stdin = data
        elif script is not None and os.path.isfile(script):
            with open(script, "rb") as f:
                text = f.read().decode("utf-8", "replace")
        if text is not None:
            fd, path = tempfile.mkstemp(suffix=".json", dir=record_dir)
            with os.fdopen(fd, "w") as f:
                json.dump({"args": args, "script": text, "cwd": os.getcwd(),
                           "env": {k: v for k, v in os.environ.items() if k.startswith("SNORVELS_")}}, f)
        if stdin is not None:
            run = subprocess.run([snorvels] + args, input=stdin)
            sys.exit(run.returncode)
    os.execv(snorvels, [snorvels] + args)


def rewritten(script, out):
    """The script with every shot and dump file moved into `out`, numbered in order."""
    lines, n = [], 0
    for line in script.split("\n"):
        words = line.split()
        if len(words) == 2 and words[0] in ("shot", "dump"):
            n += 1
            line = f"{words[0]} {out}/{n:04d}-{words[0]}"
        lines.append(line)
    return "\n".join(lines)


def run_one(snorvels, run, out, extra_env):
    os.makedirs(out)
    args = list(run["args"])
    i = args.index("--script")
    with open(os.path.join(out, "script.txt"), "w") as f:
        f.write(rewritten(run["script"], out))
    args[i + 1] = os.path.join(out, "script.txt")
    if "--tone-log" in args:
        args[args.index("--tone-log") + 1] = os.path.join(out, "tones.log")
    env = dict(os.environ, **run["env"], **extra_env)
    cwd = run["cwd"] if os.path.isdir(run["cwd"]) else os.path.dirname(snorvels)
    done = subprocess.run([snorvels] + args, cwd=cwd, env=env, capture_output=True, timeout=3600)
    files = {}
    for name in sorted(os.listdir(out)):
        if name != "script.txt":
            with open(os.path.join(out, name), "rb") as f:
                files[name] = f.read()
    return done.returncode, done.stdout, done.stderr.replace(out.encode(), b"OUT"), files


def replay(record_dir, first, second, extra_env):
    runs = sorted(p for p in os.listdir(record_dir) if p.endswith(".json"))
    differing = skipped = 0
    with tempfile.TemporaryDirectory() as work:
        for k, name in enumerate(runs):
            with open(os.path.join(record_dir, name)) as f:
                run = json.load(f)
            if "SNORVELS_POLL_BY_POLL" in run["env"]:
                skipped += 1  # parked to be signalled, not to give results
                continue
            a = run_one(first, run, os.path.join(work, f"{k}-a"), {})
            b = run_one(second, run, os.path.join(work, f"{k}-b"), extra_env)
            if a != b:
                differing += 1
                what = [w for w, x, y in zip(("status", "stdout", "stderr", "files"), a, b) if x != y]
                print(f"DIFFERS ({', '.join(what)}): {' '.join(run['args'])}")
    print(f"{len(runs) - skipped} runs replayed ({skipped} parked runs skipped), {differing} differ")
    return 1 if differing else 0


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode == "wrapper" and len(sys.argv) == 4:
        wrapper(sys.argv[2], sys.argv[3])
    elif mode == "record":
        record(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif mode == "replay" and len(sys.argv) >= 5:
        env = {}
        rest = sys.argv[5:]
        while len(rest) >= 2 and rest[0] == "--env":
            key, _, value = rest[1].partition("=")
            env[key] = value
            rest = rest[2:]
        sys.exit(replay(sys.argv[2], os.path.abspath(sys.argv[3]), os.path.abspath(sys.argv[4]), env))
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
