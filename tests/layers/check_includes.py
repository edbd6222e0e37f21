#!/usr/bin/env python3
"""Checks that every include of the program's folders follows the arrows.

The layers: computer -> game -> screens -> present -> world -> console; a folder may include its own
headers and those of the folders it may see, never one above. Inside console/ the same
holds for its districts: the contract (console/ itself) sees none of them, each district
sees the contract and the districts its CMakeLists.txt names, and a backend never sees
another backend. Only the window district includes SDL, only the network district ENet,
libsodium and zstd, only the files district libpng, only the sound district libpulse, only
the browser district emscripten, and only the state dump the JSON library. Prints each
wrong include and exits 1 if there is one.

usage: check_includes.py SOURCE_DIR
"""
import pathlib
import re
import sys

CONTRACT = "console"
# What each place may include besides its own headers.
SEES = {
    "console": set(),
    "console/files": {CONTRACT},
    "console/pads": {CONTRACT},
    "console/sound": set(),
    "console/headless": {CONTRACT, "console/pads", "console/files"},
    "console/sdl": {CONTRACT, "console/pads", "console/sound"},
    "console/web": {CONTRACT, "console/pads", "console/sound", "console/files", "console/program"},
    "console/net": {CONTRACT, "console/headless", "console/pads", "console/files"},
    "console/program": {CONTRACT, "console/headless", "console/pads", "console/files", "console/net"},
    "world": {CONTRACT},
    "present": {CONTRACT, "console/files", "world"},
    "screens": {CONTRACT, "world", "present"},
    "game": {CONTRACT, "world", "present", "screens"},
    "computer": {CONTRACT, "world", "present", "game"},
}
# main() wires the game, and the computer that may play it, to the program's entry and the
# window; the page's entry to the page's run of the program.
FILE_SEES = {"game/main.cpp": {"console/program", "console/sdl", "computer"},
             "game/web_main.cpp": {"console/program", "console/web", "computer"}}
# The platform's libraries by their headers, and the only places that include them.
PLATFORM = [
    (re.compile(r"^(SDL|SDL2/)"), {"console/sdl"}, "SDL"),
    (re.compile(r"^enet/"), {"console/net"}, "ENet"),
    (re.compile(r"^sodium"), {"console/net"}, "libsodium"),
    (re.compile(r"^zstd"), {"console/net"}, "zstd"),
    (re.compile(r"^miniupnpc/"), {"console/net"}, "miniupnpc"),
    (re.compile(r"^natpmp"), {"console/net"}, "libnatpmp"),
    (re.compile(r"^png\.h$"), {"console/files"}, "libpng"),
    (re.compile(r"^pulse/"), {"console/sound"}, "libpulse"),
    (re.compile(r"^emscripten"), {"console/web"}, "emscripten"),
]
JSON_HEADERS = re.compile(r"^nlohmann/")
JSON_USERS = {"game/state_dump.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def place_of_header(header):
    """The place a header "console/net/net_host.h" belongs to, or None if it names none."""
    parts = header.split("/")
    if len(parts) < 2 or ".." in parts:
        return None
    if parts[0] == CONTRACT and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def places(root):
    """Each place with the files that are its own (a district's files are not the contract's)."""
    for place in SEES:
        folder = root / place
        if folder.is_dir():
            yield place, sorted(p for p in folder.iterdir() if p.suffix in (".h", ".cpp"))
    for folder in sorted((root / CONTRACT).iterdir()):
        place = f"{CONTRACT}/{folder.name}"
        if folder.is_dir() and place not in SEES:
            yield place, None


def wrong_includes(root):
    for place, files in places(root):
        if files is None:
            yield f"{place}/: a district the include check does not know; name what it may see"
            continue
        for path in files:
            name = path.relative_to(root).as_posix()
            allowed = {place} | SEES[place] | FILE_SEES.get(name, set())
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, header = match.groups()
                where = f"{name}:{number}: {line.strip()}"
                if kind == '"':
                    seen = place_of_header(header)
                    if seen is None or (seen not in SEES and seen != place):
                        yield f"{where}: include a header by its folder, as \"folder/name.h\""
                    elif seen not in allowed:
                        yield f"{where}: {place}/ may not include {seen}/"
                    continue
                for pattern, users, library in PLATFORM:
                    if pattern.match(header) and place not in users:
                        yield f"{where}: only {' and '.join(sorted(users))}/ includes {library}"
                if JSON_HEADERS.match(header) and name not in JSON_USERS:
                    yield f"{where}: only the state dump includes the JSON library"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = list(wrong_includes(root))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} wrong includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
