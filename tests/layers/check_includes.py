#!/usr/bin/env python3
"""Checks that every include of the program's folders follows the layers' arrows.

game -> screens -> present -> world -> console: a folder may include its own headers and
those of the folders below it, never one above. Only console/ includes the platform's
libraries (SDL, ENet, libsodium), and only the state dump the JSON library. Prints each wrong include and exits 1 if there is one.

usage: check_includes.py SOURCE_DIR
"""
import pathlib
import re
import sys

LAYERS = ["console", "world", "present", "screens", "game"]
PLATFORM_HEADERS = re.compile(r"^(SDL|SDL2/|enet/|sodium)")
JSON_HEADERS = re.compile(r"^nlohmann/")
JSON_USERS = {"game/state_dump.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def wrong_includes(root):
    for rank, layer in enumerate(LAYERS):
        allowed = set(LAYERS[: rank + 1])
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, header = match.groups()
                where = f"{path.relative_to(root)}:{number}: {line.strip()}"
                if kind == '"':
                    folder = header.split("/")[0] if "/" in header else layer
                    if ".." in header.split("/") or folder not in LAYERS:
                        yield f"{where}: include a header by its folder, as \"folder/name.h\""
                    elif folder not in allowed:
                        yield f"{where}: {layer}/ may not include {folder}/ (arrows point down)"
                elif PLATFORM_HEADERS.match(header) and layer != "console":
                    yield f"{where}: only console/ includes the platform's headers"
                elif JSON_HEADERS.match(header) and path.relative_to(root).as_posix() not in JSON_USERS:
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
