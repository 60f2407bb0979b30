#!/usr/bin/env python3
"""No folder includes a folder that includes it back, read from the #include lines.

A folder is a library's folder: engine/<module>, sdk/<service>, tools/<tool>, and app, cli,
content and game as a whole (the game's subsystems call each other and build as one library, as
content's screens and its level builders do). A module's internal/ folder belongs to the module.
The tests, the benchmarks and the fuzzers sit on top of everything and share their fixtures, so
each of them counts as one folder.
    FoldersIncludeDownwards.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys

WHOLE = {"app", "cli", "content", "game", "tests", "bench", "fuzz"}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def folder(path):
    parts = [p for p in path.split("/")[:-1] if p != "internal"]
    if not parts:
        return None
    if parts[0] in WHOLE or len(parts) == 1:
        return parts[0]
    return "/".join(parts[:2])


def main(root):
    files = subprocess.run(["git", "-C", root, "ls-files", "*.h", "*.cpp"], capture_output=True, text=True,
                           check=True).stdout.split()
    edges = {}
    for f in files:
        here = folder(f)
        if here is None:
            continue
        if not os.path.exists(os.path.join(root, f)):
            continue
        with open(os.path.join(root, f), errors="replace") as text:
            for line in text:
                m = INCLUDE.match(line)
                if not m or "/" not in m.group(1) or not os.path.exists(os.path.join(root, m.group(1))):
                    continue
                there = folder(m.group(1))
                if there and there != here:
                    edges.setdefault(here, {}).setdefault(there, f + " includes " + m.group(1))

    # Any circle, however long: a depth-first walk that meets a folder still on its path.
    circles = []
    state = {}

    def walk(node, path):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(edges.get(node, {})):
            if state.get(nxt) == "open":
                circles.append(path[path.index(nxt):] + [nxt])
            elif nxt not in state:
                walk(nxt, path)
        path.pop()
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            walk(node, [])
    for circle in circles:
        print("FAILED: folders include each other in a circle: " + " -> ".join(circle))
        for a, b in zip(circle, circle[1:]):
            print("    " + edges[a][b])
    if circles:
        return 1
    print(f"folders: {len(edges)} include only downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
