"""Runs a program on a terminal of its own and answers its questions, as a person would.

usage: tty_answer.py PATIENCE [EXPECT ANSWER]... -- PROGRAM ARGUMENT...

Waits (up to PATIENCE seconds each) for every EXPECT to stand in what the program wrote to
its terminal, then types ANSWER and Enter; then reads on until the program ends. Prints
what it wrote and exits with the program's status (1 when an EXPECT never came).
"""
import os
import pty
import select
import sys
import time


def main():
    args = sys.argv[1:]
    patience = float(args.pop(0))
    split = args.index("--")
    pairs, program = args[:split], args[split + 1:]
    pid, terminal = pty.fork()
    if pid == 0:
        os.execv(program[0], program)
    seen = b""

    def read_some(deadline):
        nonlocal seen
        ready, _, _ = select.select([terminal], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            return True
        try:
            chunk = os.read(terminal, 4096)
        except OSError:  # the program has ended and closed its side
            return False
        seen += chunk
        return bool(chunk)

    for expect, answer in zip(pairs[0::2], pairs[1::2]):
        deadline = time.monotonic() + patience
        start = len(seen)
        while expect.encode() not in seen[start:] and time.monotonic() < deadline:
            if not read_some(deadline):
                break
        if expect.encode() not in seen[start:]:
            sys.stdout.write(seen.decode(errors="replace"))
            print(f"\ntty_answer: no '{expect}' came")
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            return 1
        os.write(terminal, answer.encode() + b"\n")
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline and read_some(deadline):
        pass
    _, status = os.waitpid(pid, 0)
    sys.stdout.write(seen.decode(errors="replace"))
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
